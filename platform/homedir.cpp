/*
 * Holds the global home-directory path, caps its length, and derives a default home from the path
 * a program was started from.
 */
#include "platform/homedir.h"

#include <cctype>

std::string HomeDir;

bool SetHomeDir(const std::string& path)
{
    if (path.size() > HomeDirMaxLength) return false;
    HomeDir = path;
    return true;
}

std::string HomeDirOfProgram(const std::string& programPath)
{
    const size_t cut = programPath.find_last_of('\\');
    std::string home = cut == std::string::npos ? programPath : programPath.substr(0, cut);
    // A drive letter below C falls back: "A:\SETUP.EXE" gives "A:", whose 'A' sends it to
    // C:\TRELLIQ.ZV. A path without a backslash is kept whole.
    if (home.empty() || std::toupper(static_cast<unsigned char>(home[0])) < 'C') home = "C:\\TRELLIQ.ZV";
    return home;
}
