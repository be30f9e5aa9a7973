#include "platform/homedir.h"

std::string HomeDir;

bool SetHomeDir(const std::string& path)
{
    if (path.size() > HomeDirMaxLength) return false;
    HomeDir = path;
    return true;
}
