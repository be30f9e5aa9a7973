#pragma once
// Where the help pages are read from: the folder "help" of the programs'
// data folder (share/trelliq beside the program, or ../share/trelliq from
// an installed program's bin folder), unless SetHelpFolder chose another.

#include <filesystem>
#include <vector>

// The help folder, or an empty path when there is none. `looked` (when
// given) receives the folders tried, for the message that says so.
std::filesystem::path HelpFolder(std::vector<std::filesystem::path>* looked = nullptr);

// Pages are read from `folder` from now on; an empty path goes back to the
// data folder's. For a program that ships its pages elsewhere, and tests.
void SetHelpFolder(const std::filesystem::path& folder);
