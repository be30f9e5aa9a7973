/*
 * Finds the data folder and the loadable libraries that the running program ships with, starting
 * from the folder of its executable as resolved through /proc/self/exe. ProgramDataDir tries
 * share/trelliq beside the executable first, then one level up. ProgramLibraryPathFrom takes an
 * existing file beside the program, then one under the installed library folder. Otherwise it
 * picks by which share folder exists, so that a message names the expected file.
 */
#include "platform/host/programdata.h"

// The private library folder under the installed prefix, as the package
// lays it out (set by the build).
#ifndef TRELLIQ_LIBRARY_FOLDER
#error "TRELLIQ_LIBRARY_FOLDER must name the installed library folder"
#endif

namespace host {

namespace {

std::filesystem::path ProgramFolder()
{
    std::error_code error;
    // On failure, as when /proc is not mounted, the path is empty, and both public functions read
    // that as having no program folder.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path() : self.parent_path();
}

}  // namespace

std::filesystem::path ProgramDataDir(std::vector<std::filesystem::path>* looked)
{
    const std::filesystem::path bin = ProgramFolder();
    if (bin.empty()) return {};
    std::error_code error;
    // Build layout first, then installed: for bin /opt/t/bin this tries /opt/t/bin/share/trelliq,
    // then /opt/t/share/trelliq.
    for (const std::filesystem::path& place : {bin / "share" / "trelliq", bin.parent_path() / "share" / "trelliq"}) {
        if (looked) looked->push_back(place);
        if (std::filesystem::is_directory(place, error)) return place;
    }
    return {};
}

std::filesystem::path ProgramLibraryPathFrom(const std::filesystem::path& bin, const std::string& fileName)
{
    const std::filesystem::path beside = bin / fileName;
    const std::filesystem::path installed = bin.parent_path() / TRELLIQ_LIBRARY_FOLDER / fileName;
    std::error_code error;
    if (std::filesystem::exists(beside, error)) return beside;
    if (std::filesystem::exists(installed, error)) return installed;
    // The layout counts as installed only when share/trelliq sits one level up and not beside the
    // program; a folder holding both counts as a build folder.
    const bool installedLayout = !std::filesystem::is_directory(bin / "share" / "trelliq", error) &&
                                 std::filesystem::is_directory(bin.parent_path() / "share" / "trelliq", error);
    return installedLayout ? installed : beside;
}

std::filesystem::path ProgramLibraryPath(const std::string& fileName)
{
    const std::filesystem::path bin = ProgramFolder();
    // Without a program folder the bare file name is returned.
    return bin.empty() ? std::filesystem::path(fileName) : ProgramLibraryPathFrom(bin, fileName);
}

}  // namespace host
