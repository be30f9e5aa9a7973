#pragma once
// Where the programs find the files they ship with (the home folder's
// installation files, later the help pages): share/trelliq beside the
// running program in the build folder, or ../share/trelliq from an
// installed program's bin folder. Never the source tree.

#include <filesystem>
#include <vector>

namespace host {

// The data folder of the running program; empty when neither place holds
// one. `looked` (when given) receives the places tried, for the message.
std::filesystem::path ProgramDataDir(std::vector<std::filesystem::path>* looked = nullptr);

}  // namespace host
