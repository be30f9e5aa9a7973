#pragma once
// Where the programs find the files they ship with (the home folder's
// installation files, the help pages, the libraries they load): beside the
// running program in the build folder, or under the installed prefix from
// an installed program's bin folder (../share/trelliq, ../lib/trelliq).
// Never the source tree.

#include <filesystem>
#include <string>
#include <vector>

namespace host {

// The data folder of the running program; empty when neither place holds
// one. `looked` (when given) receives the places tried, for the message.
std::filesystem::path ProgramDataDir(std::vector<std::filesystem::path>* looked = nullptr);

// A library the running program loads by path (the drawing module, the
// install library): the first of <bin>/NAME and <bin>/../lib/trelliq/NAME
// that exists. When neither does, the one of the layout the program runs
// in (installed: ../share/trelliq there and no share/trelliq beside it), so
// that a message names the file that should have been there.
std::filesystem::path ProgramLibraryPath(const std::string& fileName);

// The same for a program in the folder `bin`.
std::filesystem::path ProgramLibraryPathFrom(const std::filesystem::path& bin, const std::string& fileName);

}  // namespace host
