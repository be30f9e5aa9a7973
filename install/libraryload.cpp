// Load and unload of the install library, run by the dynamic loader of the
// hosting process (dlopen and dlclose, or its start and end).
//
// Constructors run in link order, and the engine's own static initialisers
// (HomeDir's among them) must not undo what the load sets: this file is
// linked after the engine, as the last object of the library.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>

#include "engine/disk/diskrun.h"
#include "engine/messages/bebuibridge.h"
#include "install/installlibrary.h"
#include "platform/homedir.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"

int32_t HomeDriveNumber = InstallHomeDrive;

namespace {

BEB_UIBRIDGE* gLibraryBridge = nullptr;
UIBRIDGE* gBridgeBefore = nullptr;
DiskRun* gDiskRun = nullptr;   // the disk list of the load, when the machine could be read

bool AssumeYes()
{
    const char* yes = std::getenv("TRELLIQ_ASSUME_YES");
    return yes && std::strcmp(yes, "1") == 0;
}

// The machine that the disk list is built from: $TRELLIQ_MACHINE, else
// machine.toml in the working folder, as the programs find it. A missing or
// malformed description is said once, on standard error, in one line naming
// the file and the key; the library then has no disk list and its exports
// fail.
bool LoadInstallMachine()
{
    std::string error;
    std::optional<host::MachineDescription> machine =
        host::LoadResolvedMachine(host::ResolveMachinePath(std::string()), error);
    if (!machine) {
        std::fprintf(stderr, "tqinstl: %s\n", error.c_str());
        return false;
    }
    for (const std::string& warning : machine->warnings) std::fprintf(stderr, "tqinstl: warning: %s\n", warning.c_str());
    host::UseMachine(std::move(*machine));
    return true;
}

__attribute__((constructor)) void LoadInstallLibrary()
{
    // The boxes go to standard error, whatever the hosting process (the
    // library links no toolkit to draw them with); a question is asked on
    // the controlling terminal and answered No without one, the safe answer
    // to every question the library asks.
    host::SetMessageBoxPresenter(std::make_unique<host::ConsolePresenter>(AssumeYes()));
    if (!gLibraryBridge) {
        gBridgeBefore = gUIBridge;
        gLibraryBridge = new BEB_UIBRIDGE;
        gUIBridge = gLibraryBridge;
    }
    // Nothing may escape into the dynamic loader: the installer's process
    // would end. Without a disk list the exports fail cleanly instead.
    try {
        if (!gDiskRun && LoadInstallMachine()) gDiskRun = new DiskRun(nullptr, false);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tqinstl: no disk list: %s\n", e.what());
    }
    SetHomeDir(InstallHomeDir);
    HomeDriveNumber = InstallHomeDrive;
}

__attribute__((destructor)) void UnloadInstallLibrary()
{
    delete gDiskRun;    // the disk list, then the 9x driver handle
    gDiskRun = nullptr;
    host::ForgetMachine();
    if (gLibraryBridge) {
        gUIBridge = gBridgeBefore;
        delete gLibraryBridge;
        gLibraryBridge = nullptr;
    }
    host::SetMessageBoxPresenter(nullptr);
}

}  // namespace
