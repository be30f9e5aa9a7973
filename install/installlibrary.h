#pragma once
// The install library's own state, made when the library is loaded and
// freed when it is unloaded (libraryload.cpp). The bridge and the disk list
// are the engine's gUIBridge and gDiskList.

#include <cstdint>

inline constexpr const char* InstallHomeDir = "C:\\TRELLIQ.ZV";
inline constexpr int32_t InstallHomeDrive = 3;   // C:

// The home drive as a number: the letter's code minus 0x40 (A is 1, C is 3).
extern int32_t HomeDriveNumber;
