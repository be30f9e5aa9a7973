/*
 * Answers which Windows runs, whether the process is an administrator, and the restart request,
 * through the host's Windows-shaped calls. IsAdministrator and RestartComputer ask GetPlatform
 * first and open the process token only on NT.
 */
#include "platform/platformservices.h"

#include <array>

#include "platform/host/win32.h"

uint32_t GetPlatform()
{
    host::OSVERSIONINFOA info{};
    // The size field must be set before the query. A failed query yields 0, which matches neither
    // platform constant.
    info.dwOSVersionInfoSize = sizeof info;
    if (!host::GetVersionExA(&info)) return 0;
    return info.dwPlatformId;
}

int IsAdministrator()
{
    if (GetPlatform() != PlatformWindowsNT) return 0;
    host::HANDLE token = 0;
    if (!host::OpenProcessToken(host::TOKEN_QUERY, &token)) return 0;
    // The group list must fit this buffer; a longer one answers 0.
    std::array<uint8_t, 1024> buffer{};
    std::vector<host::Sid> groups;
    bool ok = host::GetTokenGroups(token, buffer.data(), static_cast<uint32_t>(buffer.size()), &groups);
    // Closed before the result is checked, so every path after a successful open releases the
    // token.
    host::CloseHandle(token);
    if (!ok) return 0;
    // Compared byte for byte with each group SID read back from the token.
    const host::Sid administrators = host::MakeSid(5, {32, 544});
    for (const host::Sid& group : groups) {
        if (group == administrators) return 1;
    }
    return 0;
}

void RestartComputer()
{
    if (GetPlatform() == PlatformWindowsNT) {
        host::HANDLE token = 0;
        if (host::OpenProcessToken(host::TOKEN_ADJUST_PRIVILEGES | host::TOKEN_QUERY, &token)) {
            host::EnableShutdownPrivilege(token);
            host::CloseHandle(token);
        }
    }
    // Whether or not the privilege was granted: ask anyway.
    host::ExitWindowsEx(host::EWX_REBOOT);
}
