/*
 * Separates the host's "--" options, with the machine file they name, from the program's
 * arguments. It then reads switch letters from arguments that begin with '-' or '/'. The two
 * public functions share no state.
 */
#include "app/commandline.h"

#include <cctype>

namespace {

constexpr const char* MachineOption = "--machine";

char Upper(char c)
{
    // The cast to unsigned char keeps negative char values out of toupper's domain.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

// True when `word` (upper case) starts at `at` of `text`, compared upper-cased.
bool SwitchAt(const std::string& text, size_t at, const char* word)
{
    for (size_t i = 0; word[i]; ++i) {
        // A word that would run past the end of the text fails the match instead of being read
        // beyond it.
        if (at + i >= text.size() || Upper(text[at + i]) != word[i]) return false;
    }
    return true;
}

void ScanArgument(const std::string& argument, ProgramSwitches& switches)
{
    // Starts at 1 to skip the leading '-' or '/'. Example: in "-RAU", R sets reboot, A then
    // matches AU and sets autoAdd, and the U is tried alone and matches nothing.
    for (size_t at = 1; at < argument.size(); ++at) {
        if (SwitchAt(argument, at, "M")) switches.removeMenuBar = true;
        else if (SwitchAt(argument, at, "R")) switches.reboot = true;
        else if (SwitchAt(argument, at, "I")) switches.install = true;
        else if (SwitchAt(argument, at, "AU")) switches.autoAdd = true;
        else if (SwitchAt(argument, at, "N")) switches.askNew = true;
        else if (SwitchAt(argument, at, "L")) switches.driveLetters = true;
        else if (SwitchAt(argument, at, "SX")) switches.logMode = true;
        else if (SwitchAt(argument, at, "AME")) switches.skipMutexCheck = true;
        else if (SwitchAt(argument, at, "P")) {
            // "PD:\X": the home directory is "D:\X". Anything else after P
            // ("PDX") is ignored with the rest of the argument.
            if (at + 2 < argument.size() && argument[at + 2] == ':') switches.homeDir = argument.substr(at + 1);
            return;
        }
    }
}

}  // namespace

SplitCommandLine SplitHostOptions(const std::vector<std::string>& arguments)
{
    SplitCommandLine split;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // Searching backward from position 0 tests only the prefix.
        if (argument.rfind("--", 0) != 0) {
            split.arguments.push_back(argument);
            continue;
        }
        split.hostOptions.push_back(argument);
        if (argument == MachineOption) {
            // When "--machine" is the last argument there is no value to take, and machine is set
            // to an empty string rather than left unset.
            if (i + 1 < arguments.size()) {
                split.machine = arguments[++i];
                split.hostOptions.push_back(*split.machine);
            } else {
                split.machine = "";   // given without its file: the caller refuses it
            }
        } else if (argument.rfind(std::string(MachineOption) + "=", 0) == 0) {
            // "--machine=a.cfg" gives "a.cfg", and only the whole option goes into hostOptions. A
            // later machine option overrides an earlier one.
            split.machine = argument.substr(std::string(MachineOption).size() + 1);
        }
    }
    return split;
}

ProgramSwitches ScanSwitches(const std::vector<std::string>& arguments)
{
    ProgramSwitches switches;
    for (const std::string& argument : arguments) {
        if (!argument.empty() && (argument[0] == '-' || argument[0] == '/')) ScanArgument(argument, switches);
    }
    return switches;
}
