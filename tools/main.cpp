// trelliq: the command-line companion of the configuration program. Shows
// what the engine sees on a machine described by a TOML file.

#include <iostream>
#include <memory>

#include "engine/messages/bebuibridge.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"
#include "tools/toolcommand.h"

namespace {

constexpr int ExitUsage = 2;

// The description: --machine, else TRELLIQ_MACHINE, else ./machine.toml.
bool LoadMachine(const std::string& option)
{
    std::string error;
    auto machine = host::LoadResolvedMachine(host::ResolveMachinePath(option), error);
    if (!machine) {
        std::cerr << "trelliq: " << error << "\n";
        return false;
    }
    for (const std::string& warning : machine->warnings) std::cerr << "trelliq: warning: " << warning << "\n";
    host::UseMachine(std::move(*machine));
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    CLI::App app{"trelliq: what the boot manager's engine sees on a machine"};
    app.require_subcommand(1);
    std::string machineFile;
    bool assumeYes = false;
    app.add_option("--machine", machineFile, "machine description (else $TRELLIQ_MACHINE, else ./machine.toml)");
    app.add_flag("--yes", assumeYes, "answer every question with Yes");
    app.set_version_flag("--version", "trelliq " TRELLIQ_VERSION, "print the version and end");

    ToolCommands commands;
    AddMachineCommands(app, commands);
    AddDiskCommands(app, commands);
    AddConfigCommands(app, commands);
    AddMenuCommands(app, commands);
    AddPreviewCommands(app, commands);
    AddInstallCommands(app, commands);
    AddSetupHomeCommands(app, commands);

    // Every usage error exits with 2, as the other errors of a command line do.
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& e) {
        return app.exit(e) == 0 ? 0 : ExitUsage;
    }

    for (const ToolCommand& command : commands) {
        if (!command.subcommand->parsed()) continue;
        if (command.needsMachine && !LoadMachine(machineFile)) return 2;
        host::SetMessageBoxPresenter(std::make_unique<host::ConsolePresenter>(assumeYes));
        BEB_UIBRIDGE bridge;
        UIBRIDGE* previous = gUIBridge;
        gUIBridge = &bridge;
        int status = command.run();
        gUIBridge = previous;
        // A critical report asked the program to end: say so in the status.
        if (status == 0 && host::ApplicationExitRequested()) status = 1;
        return status;
    }
    return 0;
}
