#pragma once
// `trelliq install history` and `trelliq install restore-track`, and the
// notice of a replaced loader that `install enabled` and `disks` print.
// They run on the engine in this process: the install library has no
// export for them.

#include <CLI/CLI.hpp>

#include <functional>
#include <iosfwd>
#include <string>

#include "tools/toolcommand.h"

// `yes` and `drive` give the install command's options when the command runs.
void AddTrackHistoryCommands(CLI::App& install, ToolCommands& commands, std::function<bool()> yes,
                             std::function<std::string()> drive);

// The notice line when the configuration has the boot manager enabled but
// another system replaced the loader; nothing otherwise. Needs the machine
// in use, HomeDir and the disk list.
void PrintReplacedLoaderNotice(std::ostream& out);

// The same from a process that has not loaded the machine (install
// enabled, after the library is unloaded): loads the description named by
// `machineOption` (else the usual places) and the home directory on
// `drive` (else the program's). Says nothing when it cannot be loaded.
void PrintReplacedLoaderNoticeFor(const std::string& machineOption, const std::string& drive, std::ostream& out);
