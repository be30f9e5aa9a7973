/*
 * Finds the help folder. A folder chosen through SetHelpFolder is the only candidate; otherwise
 * the candidate is "help" under the data folder, or, when none was found, "help" under each data
 * place tried. The first candidate that is a directory wins.
 */
#include "gui/help/helpfolder.h"

#include "platform/host/programdata.h"

namespace {

std::filesystem::path& ChosenFolder()
{
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

void SetHelpFolder(const std::filesystem::path& folder)
{
    ChosenFolder() = folder;
}

std::filesystem::path HelpFolder(std::vector<std::filesystem::path>* looked)
{
    std::vector<std::filesystem::path> candidates;
    if (!ChosenFolder().empty()) {
        candidates.push_back(ChosenFolder());
    } else {
        std::vector<std::filesystem::path> dataPlaces;
        const std::filesystem::path data = host::ProgramDataDir(&dataPlaces);
        if (!data.empty()) {
            candidates.push_back(data / "help");
        } else {
            for (const std::filesystem::path& place : dataPlaces) candidates.push_back(place / "help");
        }
    }
    if (looked) *looked = candidates;
    std::error_code error;
    for (const std::filesystem::path& folder : candidates) {
        // The error_code overload makes an unreadable candidate count as no directory instead of
        // throwing.
        if (std::filesystem::is_directory(folder, error)) return folder;
    }
    return {};
}
