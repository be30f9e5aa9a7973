#pragma once
// The rescue diskette tool, rsqkit\setup.exe beside the program. It is only
// ever asked for through the host, which records the request and runs
// nothing.

#include <string>

// "%s%srsqkit\setup.exe" with the drive ("C:") and the folder
// ("\TRELLIQ.ZV\") of `programPath`, the program's own Windows path.
std::string RescueToolCommandLine(const std::string& programPath);

// The file search finds the tool.
bool RescueToolPresent(const std::string& commandLine);

// A new process with `commandLine`: no inherited handles, the default error
// mode, normal priority, shown normally. Not waited for; a failure is
// ignored.
void StartRescueTool(const std::string& commandLine);
