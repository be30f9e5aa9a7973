// trelliq install: drives the install library as a product installer does:
// loads it with dlopen, sets the home drive first when asked, calls one
// export, prints its result and unloads it. The library builds its own disk
// list from TRELLIQ_MACHINE, so this command only resolves the description's
// path (as every command does) and hands it on.

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>

#include "install/tqinstl.h"
#include "platform/host/machine.h"
#include "platform/host/programdata.h"
#include "tools/toolcommand.h"
#include "tools/trackhistorycommand.h"

namespace {

struct InstallOptions {
    std::string drive;
    bool yes = false;
    std::string library;
};

enum class Export { Drives, WriteMbr, Enabled, CheckBitmap, RestoreMbr };

// libtqinstl.so in the folder of the running trelliq, else in the
// installed library folder.
std::string ProgramsInstallLibrary()
{
    return host::ProgramLibraryPath("libtqinstl.so").string();
}

// The library for the length of one command; unloading it frees its disk
// list and bridge.
class LoadedLibrary {
public:
    explicit LoadedLibrary(const std::string& path) : handle_(::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
    ~LoadedLibrary()
    {
        if (handle_) ::dlclose(handle_);
    }
    LoadedLibrary(const LoadedLibrary&) = delete;
    LoadedLibrary& operator=(const LoadedLibrary&) = delete;

    bool loaded() const { return handle_ != nullptr; }

    // The export, or null after saying which one is missing.
    template <typename Function>
    Function Bind(const char* name) const
    {
        void* symbol = ::dlsym(handle_, name);
        if (!symbol) std::fprintf(stderr, "trelliq: the install library has no export %s\n", name);
        return reinterpret_cast<Function>(symbol);
    }

private:
    void* handle_;
};

bool GlobalFlag(const CLI::App& app, const char* name)
{
    const CLI::Option* option = app.get_option_no_throw(name);
    return option && option->count() > 0;
}

std::string GlobalText(const CLI::App& app, const char* name)
{
    const CLI::Option* option = app.get_option_no_throw(name);
    return option && option->count() > 0 ? option->as<std::string>() : std::string();
}

// The exit status: 0 when the export succeeded, 1 otherwise, 2 when the
// library or one of its exports could not be had.
int RunExport(const CLI::App& app, const InstallOptions& options, Export which, const std::string& bitmap)
{
    // The library reads its machine and its answer to questions from the
    // environment at load, as it would in an installer's process. It gets the
    // description every other command would use, as an absolute path.
    // Without one, the library says how to name one.
    const host::MachinePath machine = host::ResolveMachinePath(GlobalText(app, "--machine"));
    std::error_code missing;
    if (!machine.fallback || std::filesystem::exists(machine.path, missing)) {
        ::setenv("TRELLIQ_MACHINE", machine.path.c_str(), 1);
    }
    if (options.yes || GlobalFlag(app, "--yes")) ::setenv("TRELLIQ_ASSUME_YES", "1", 1);

    const std::string path = options.library.empty() ? ProgramsInstallLibrary() : options.library;
    const LoadedLibrary library(path);
    if (!library.loaded()) {
        std::fprintf(stderr, "trelliq: cannot load the install library: %s\n", ::dlerror());
        return 2;
    }
    if (!options.drive.empty()) {
        const auto setDrive = library.Bind<TqSetInstallExeDriveFn>("_dll_SetInstallExeDrive");
        if (!setDrive) return 2;
        setDrive(options.drive[0]);
    }

    switch (which) {
    case Export::Drives: {
        const auto call = library.Bind<TqGetInstallDriveLettersFn>("_dll_GetInstallDriveLetters");
        if (!call) return 2;
        char letters[5] = {};   // the most the export may write: four letters and the zero
        const int32_t result = call(letters);
        std::printf("%d \"%s\"\n", result, letters);
        return result == 0 ? 0 : 1;
    }
    case Export::WriteMbr: {
        const auto call = library.Bind<TqWriteTrelliqMBRFn>("_dll_WriteTrelliqMBR");
        if (!call) return 2;
        const int32_t result = call();
        std::printf("%d\n", result);
        return result == 0 ? 0 : 1;
    }
    case Export::Enabled: {
        const auto call = library.Bind<TqIsTrelliqEnabledFn>("_dll_IsTrelliqEnabled");
        if (!call) return 2;
        const int32_t result = call();
        std::printf("%d\n", result);
        return result == 1 ? 0 : 1;
    }
    case Export::CheckBitmap: {
        const auto call = library.Bind<TqIsBitmapUseableAsBackgroundFn>("_dll_IsBitmapUseableAsBackground");
        if (!call) return 2;
        const int32_t result = call(bitmap.c_str());
        std::printf("%d\n", result);
        return result == 1 ? 0 : 1;
    }
    case Export::RestoreMbr: {
        const auto call = library.Bind<TqRestoreMBRLiteFn>("_dll_RestoreMBRLite");
        if (!call) return 2;
        const bool result = call();
        std::printf("%s\n", result ? "true" : "false");
        return result ? 0 : 1;
    }
    }
    return 1;
}

std::string OneDriveLetter(const std::string& text)
{
    if (text.size() == 1 && std::isalpha(static_cast<unsigned char>(text[0]))) return {};
    return "a drive letter, such as D";
}

}  // namespace

void AddInstallCommands(CLI::App& app, ToolCommands& commands)
{
    CLI::App* install = app.add_subcommand("install", "call the install library as a product installer does");
    install->require_subcommand(1);
    auto options = std::make_shared<InstallOptions>();
    install->add_option("--drive", options->drive, "home drive letter, set before the call")
        ->check(CLI::Validator(OneDriveLetter, "LETTER"));
    install->add_flag("--yes", options->yes, "answer the library's questions with Yes");
    install->add_option("--library", options->library, "the library to load (else trelliq's own libtqinstl.so)");
    auto bitmap = std::make_shared<std::string>();

    struct Command { const char* name; const char* help; Export which; };
    const Command table[] = {
        {"drives", "the drives that can take the home directory", Export::Drives},
        {"write-mbr", "write the loader into the first track of disk 1", Export::WriteMbr},
        {"enabled", "whether the loader is in the master boot record", Export::Enabled},
        {"check-bitmap", "whether a bitmap (a Windows path) can be the menu background", Export::CheckBitmap},
        {"restore-mbr", "put back the saved master boot record code", Export::RestoreMbr},
    };
    for (const Command& c : table) {
        CLI::App* sub = install->add_subcommand(c.name, c.help);
        sub->fallthrough();
        if (c.which == Export::CheckBitmap) sub->add_option("PATH", *bitmap, "Windows path of the bitmap")->required();
        const Export which = c.which;
        commands.push_back({sub, false, [&app, options, bitmap, which] {
                                const int status = RunExport(app, *options, which, *bitmap);
                                // The library reads no configuration: whether the loader
                                // was replaced is told from here.
                                if (which == Export::Enabled && status != 2) {
                                    std::fflush(stdout);
                                    PrintReplacedLoaderNoticeFor(GlobalText(app, "--machine"), options->drive, std::cout);
                                }
                                return status;
                            }});
    }
    AddTrackHistoryCommands(
        *install, commands, [&app, options] { return options->yes || GlobalFlag(app, "--yes"); },
        [options] { return options->drive; });
}
