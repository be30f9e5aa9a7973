#pragma once
// The running Windows version as one flag bit.

#include <cstdint>

inline constexpr uint32_t OsWindows95 = 0x100;
inline constexpr uint32_t OsWindows95Osr2 = 0x200;
inline constexpr uint32_t OsWindows98 = 0x400;
inline constexpr uint32_t OsWindowsNT3 = 0x10000;
inline constexpr uint32_t OsWindowsNT4 = 0x20000;
inline constexpr uint32_t OsWindows2000 = 0x40000;

uint32_t OsVersionFlags();
// Windows 95 OSR2, 98 and later Windows 9x: FAT32 volumes get letters.
int Fat32CapableWindows();
