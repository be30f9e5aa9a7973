#pragma once
// How `trelliq` commands plug into the program: each command file adds its
// subcommands to the app and returns what to run when one was chosen. The
// program loads the machine description and installs the bridge first when
// the command needs them.

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

struct ToolCommand {
    CLI::App* subcommand;     // run when this one was parsed
    bool needsMachine;
    std::function<int()> run; // the exit status
};

using ToolCommands = std::vector<ToolCommand>;

void AddMachineCommands(CLI::App& app, ToolCommands& commands);
void AddDescribeHostCommand(CLI::App& machine, ToolCommands& commands);
void AddDiskCommands(CLI::App& app, ToolCommands& commands);
void AddConfigCommands(CLI::App& app, ToolCommands& commands);
void AddMenuCommands(CLI::App& app, ToolCommands& commands);
void AddPreviewCommands(CLI::App& app, ToolCommands& commands);
void AddInstallCommands(CLI::App& app, ToolCommands& commands);
void AddSetupHomeCommands(CLI::App& app, ToolCommands& commands);
