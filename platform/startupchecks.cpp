/*
 * Gates the configuration program's start. On NT it requires administrator rights and no open
 * window of the disk tool. Unless told to skip, it refuses to run while another holder has the
 * shared engine mutex, then creates that mutex itself. Each refusal goes through Refuse, which
 * shows a stop box and requests application exit.
 */
#include "platform/startupchecks.h"

#include "engine/messages/uibridge.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "platform/platformservices.h"

namespace {

constexpr int TextProductTitle = 85;          // "Trelliq Configuration"
constexpr int TextError = 445;                // "Error"
constexpr int TextOtherProducts = 340;        // "You must shut down other Norvane products ..."
constexpr int TextCloseDiskAdministrator = 356;
constexpr int TextDiskAdministrator = 357;    // the tool's window title
constexpr int TextNeedAdministrator = 358;

bool Refuse(const std::string& text, bool ownerless = false)
{
    gUIBridge->ShowStopBox(TextError, text, ownerless);
    host::RequestApplicationExit();
    // Returning false lets each check read as return Refuse(...).
    return false;
}

}  // namespace

bool CheckStartupConflicts(bool skipMutexTest)
{
    if (GetPlatform() == PlatformWindowsNT) {
        if (!IsAdministrator()) return Refuse(gUIBridge->GetString(TextNeedAdministrator));
        // Matched by window class and by the title from the string table, so the title follows the
        // program's text language.
        if (host::FindWindowA("fdFrame", gUIBridge->GetString(TextDiskAdministrator))) {
            return Refuse(gUIBridge->GetString(TextCloseDiskAdministrator));
        }
    }
    if (!skipMutexTest) {
        host::HANDLE other = host::OpenMutexA(host::MUTEX_ALL_ACCESS, false, EngineMutexName);
        // Only opening the mutex proves another holder exists; the handle is closed at once, and
        // the box for this case is shown without an owner.
        if (other) {
            host::CloseHandle(other);
            return Refuse(FormatNumbered(gUIBridge->GetString(TextOtherProducts),
                                         gUIBridge->GetString(TextProductTitle)),
                          true);
        }
    }
    // Owned until the process ends, so that the maker's other tools see us.
    host::CreateMutexA(true, EngineMutexName);
    return true;
}
