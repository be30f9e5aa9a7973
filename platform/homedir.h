#pragma once
// HomeDir: the full Windows path of the home directory TRELLIQ.ZV on the home
// partition, for example "C:\TRELLIQ.ZV"; its first character is the home
// drive letter. Every file of the home directory is placed below it.

#include <string>

inline constexpr size_t HomeDirMaxLength = 256;
inline constexpr const char* HomeDirName = "TRELLIQ.ZV";  // the name messages use

extern std::string HomeDir;

// Sets HomeDir; a text longer than 256 characters is refused (false).
bool SetHomeDir(const std::string& path);

// The home directory of a program started from `programPath` (a Windows
// path): its folder without the last backslash, or "C:\TRELLIQ.ZV" when the
// program runs from a floppy drive (A: or B:).
std::string HomeDirOfProgram(const std::string& programPath);
