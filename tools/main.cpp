// trelliq: the command-line companion of the configuration program. Shows
// what the engine sees on a machine described by a TOML file.

#include <CLI/CLI.hpp>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/messages/bebuibridge.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"
#include "tools/machinecheck.h"

namespace {

// The description: --machine, else TRELLIQ_MACHINE, else ./machine.toml.
bool LoadMachine(const std::string& option)
{
    std::string path = option;
    if (path.empty()) {
        const char* env = std::getenv("TRELLIQ_MACHINE");
        path = env && *env ? env : "machine.toml";
    }
    std::string error;
    auto machine = host::LoadMachineDescription(path, error);
    if (!machine) {
        std::cerr << "trelliq: " << error << "\n";
        return false;
    }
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

    CLI::App* machine = app.add_subcommand("machine", "the machine description");
    machine->require_subcommand(1);
    CLI::App* check = machine->add_subcommand("check", "load a description and print what the host sees");

    CLI11_PARSE(app, argc, argv);

    if (!LoadMachine(machineFile)) return 2;
    host::SetMessageBoxPresenter(std::make_unique<host::ConsolePresenter>(assumeYes));
    auto bridge = std::make_unique<BEB_UIBRIDGE>();
    gUIBridge = bridge.get();

    int status = 0;
    if (check->parsed()) PrintMachineCheck(std::cout);

    gUIBridge = nullptr;
    if (host::ApplicationExitRequested()) status = 1;
    return status;
}
