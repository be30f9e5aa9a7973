#pragma once
// The configuration program's command line: the host's own options (every
// argument beginning with "--"; "--machine FILE" takes the next argument)
// are taken out first, then the program's switches are scanned.

#include <optional>
#include <string>
#include <vector>

struct SplitCommandLine {
    std::vector<std::string> hostOptions;  // in their order, values included
    std::optional<std::string> machine;    // from "--machine FILE" or "--machine=FILE"
    std::vector<std::string> arguments;    // the program's own, argv[0] left out
};

// `arguments` without argv[0].
SplitCommandLine SplitHostOptions(const std::vector<std::string>& arguments);

// What the switches asked for.
struct ProgramSwitches {
    bool removeMenuBar = false;        // M
    bool reboot = false;               // R: rebootOnExit
    bool install = false;              // I: installMode
    bool autoAdd = false;              // AU: autoAddMode
    bool askNew = false;               // N: askNewMode
    bool driveLetters = false;         // L: showDriveLetters
    bool logMode = false;              // SX: LogMode, the unattended run
    bool skipMutexCheck = false;       // AME
    std::optional<std::string> homeDir;  // P, the last one given
};

// Scans every argument beginning with '-' or '/' character by character
// after that first one. Each character is upper-cased and tested against M,
// R, I, AU, N, L, SX, AME and P in that order; the first that matches takes
// it and the scan goes on with the next character, so the letters of a
// multi-letter switch are tested again on their own (the M of AME also
// removes the menu bar). A character that matches nothing is skipped.
// P followed by a drive letter and ':' makes the rest of the argument from
// the drive letter on the home directory; after P the rest of the argument
// is never scanned. Other arguments are ignored.
ProgramSwitches ScanSwitches(const std::vector<std::string>& arguments);
