/*
 * Calls GetVersionExA on every call and maps the platform and version numbers onto one flag bit.
 * Anything unlisted, or a failed call, gives 0, and nothing is cached.
 */
#include "engine/disk/osversion.h"

#include "platform/host/win32.h"

namespace {

// Windows 95 OSR2 says " B" (or "B") in its service-pack text.
bool IsOsr2(const char* servicePack)
{
    // Either of the first two characters at or above 'B' counts, so " B" and "C" both qualify
    // while "" and " A" do not.
    return servicePack[0] >= 'B' || (servicePack[0] != '\0' && servicePack[1] >= 'B');
}

}  // namespace

uint32_t OsVersionFlags()
{
    host::OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!host::GetVersionExA(&info)) return 0;
    if (info.dwPlatformId == host::VER_PLATFORM_WIN32_WINDOWS) {
        if (info.dwMajorVersion != 4) return 0;
        // Any 9x minor version above 0 is reported with the 98 flag.
        if (info.dwMinorVersion > 0) return OsWindows98;
        return IsOsr2(info.szCSDVersion) ? OsWindows95Osr2 : OsWindows95;
    }
    if (info.dwPlatformId == host::VER_PLATFORM_WIN32_NT) {
        switch (info.dwMajorVersion) {
        case 3: return OsWindowsNT3;
        case 4: return OsWindowsNT4;
        case 5: return OsWindows2000;
        // NT major versions above 5 get no flag.
        default: return 0;
        }
    }
    return 0;
}

int Fat32CapableWindows()
{
    host::OSVERSIONINFOA info{};
    info.dwOSVersionInfoSize = sizeof info;
    if (!host::GetVersionExA(&info)) return 0;
    // This is the same test that makes OsVersionFlags answer the 98 or OSR2 flag.
    return info.dwPlatformId == host::VER_PLATFORM_WIN32_WINDOWS && info.dwMajorVersion == 4 &&
                   (info.dwMinorVersion > 0 || IsOsr2(info.szCSDVersion))
               ? 1
               : 0;
}
