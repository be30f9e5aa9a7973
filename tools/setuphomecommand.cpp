// trelliq setup-home: lays out the home folder X:\TRELLIQ.ZV on a described
// machine with what the product's installer copies there (the loader code,
// the home marker, the default pictures, the icon folder), through the same
// file calls the programs use. A file already there is kept unless --force.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/qzfile.h"
#include "platform/host/machine.h"
#include "platform/host/programdata.h"
#include "platform/host/win32.h"
#include "tools/toolcommand.h"

namespace {

struct SetupOptions {
    std::string drive;
    bool force = false;
};

// One installation file: below the home folder, in `subdirectory` (empty:
// the home folder itself), under `name`.
struct HomeFile {
    std::string subdirectory;
    std::string name;
    std::filesystem::path source;
};

// The files of the data folder's "home", one folder deep, in a fixed order.
std::vector<HomeFile> InstallationFiles(const std::filesystem::path& home)
{
    std::vector<HomeFile> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        if (!entry.is_regular_file()) continue;
        const std::filesystem::path relative = entry.path().lexically_relative(home);
        if (std::distance(relative.begin(), relative.end()) > 2) continue;
        files.push_back({relative.has_parent_path() ? relative.parent_path().string() : "",
                         relative.filename().string(), entry.path()});
    }
    std::sort(files.begin(), files.end(), [](const HomeFile& a, const HomeFile& b) {
        return a.subdirectory != b.subdirectory ? a.subdirectory < b.subdirectory : a.name < b.name;
    });
    return files;
}

bool HomeFileExists(const HomeFile& file)
{
    const std::string path = HomePath(file.subdirectory.empty() ? nullptr : file.subdirectory.c_str(), file.name.c_str());
    const int fd = host::_open(path.c_str(), host::O_RDONLY_ | host::O_BINARY_, 0);
    if (fd < 0) return false;
    host::_close(fd);
    return true;
}

bool CopyIn(const HomeFile& file)
{
    std::ifstream in(file.source, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (!in.good() && !in.eof()) return false;
    return WriteHomeFile(file.subdirectory.empty() ? nullptr : file.subdirectory.c_str(), file.name.c_str(),
                         bytes.data(), static_cast<long>(bytes.size()));
}

// The exit status: 0 when every file is there afterwards, 1 when one could
// not be written, 2 when the drive or the installation files are missing.
int RunSetupHome(const SetupOptions& options)
{
    const host::MachineDescription& machine = host::CurrentMachine();
    const std::string home = options.drive.empty()
                                 ? HomeDirOfProgram(machine.program)
                                 : std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(options.drive[0])))) +
                                       ":\\" + HomeDirName;
    const host::DriveDescription* drive = machine.Drive(home[0]);
    if (!drive) {
        std::cerr << "trelliq: drive " << home[0] << ": is not in the machine description\n";
        return 2;
    }
    if (drive->root.empty()) {
        std::cerr << "trelliq: drive " << home[0] << ": has no files in the machine description (give it a root folder)\n";
        return 2;
    }
    std::vector<std::filesystem::path> looked;
    const std::filesystem::path data = host::ProgramDataDir(&looked);
    if (data.empty() || !std::filesystem::is_directory(data / "home")) {
        std::cerr << "trelliq: the installation files are missing (looked for share/trelliq/home in";
        for (const auto& place : looked) std::cerr << " " << place.string();
        std::cerr << ")\n";
        return 2;
    }
    SetHomeDir(home);
    host::_mkdir(HomeDir.c_str());   // usually missing; an existing folder is fine

    int status = 0;
    std::string madeFolder;
    for (const HomeFile& file : InstallationFiles(data / "home")) {
        if (!file.subdirectory.empty() && file.subdirectory != madeFolder) {
            MakeHomeDirectory(file.subdirectory.c_str());
            madeFolder = file.subdirectory;
        }
        const std::string shown = HomePath(file.subdirectory.empty() ? nullptr : file.subdirectory.c_str(), file.name.c_str());
        if (!options.force && HomeFileExists(file)) {
            std::cout << "  kept     " << shown << "\n";
        } else if (CopyIn(file)) {
            std::cout << "  written  " << shown << "\n";
        } else {
            std::cout << "  FAILED   " << shown << "\n";
            std::cerr << "trelliq: cannot write " << shown << " (" << host::HostPathOf(shown.c_str()) << ")\n";
            status = 1;
        }
    }
    std::cout << "Home folder " << HomeDir << " in " << host::HostPathOf(HomeDir.c_str())
              << (status ? ": incomplete\n" : ": ready\n");
    return status;
}

std::string OneDriveLetter(const std::string& text)
{
    if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]))) return {};
    return "a drive letter, such as C";
}

}  // namespace

void AddSetupHomeCommands(CLI::App& app, ToolCommands& commands)
{
    auto options = std::make_shared<SetupOptions>();
    CLI::App* setup = app.add_subcommand(
        "setup-home", "lay out the home folder TRELLIQ.ZV with the files an installation puts there");
    setup->add_option("--drive", options->drive, "the drive to hold it (else the drive of the program's path)")
        ->check(CLI::Validator(OneDriveLetter, "LETTER"));
    setup->add_flag("--force", options->force, "replace files that are already there");
    commands.push_back({setup, true, [options] { return RunSetupHome(*options); }});
}
