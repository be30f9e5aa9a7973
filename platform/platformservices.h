#pragma once
// Which Windows runs, administrator rights, and the restart.

#include <cstdint>

inline constexpr uint32_t PlatformWindows9x = 1;
inline constexpr uint32_t PlatformWindowsNT = 2;

// The version query's platform id: 1 for Windows 95/98, 2 for Windows NT.
uint32_t GetPlatform();

// 1 when the process runs on Windows NT and its token holds the built-in
// Administrators group (S-1-5-32-544), else 0.
int IsAdministrator();

// Asks Windows to restart (after enabling the shutdown privilege on NT).
void RestartComputer();
