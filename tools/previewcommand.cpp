// trelliq preview: the boot-time screen drawn from the home directory's files
// alone, as the boot-time menu shows it: the three bands of the background
// and each entry's normal or selected picture at the rectangle that
// TRELLIQ.CFG gives it, written as a 640 x 480 PNG.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/bootscreen.h"
#include "engine/config/configfile.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzitemdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/zvvirtualscreen.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/host/machine.h"
#include "tools/drawingmodule.h"
#include "tools/toolcommand.h"

namespace {

// More than any menu holds; a larger --selected is beyond the last entry.
constexpr long MaxSelectable = 1000;

struct PreviewOptions {
    std::string out = "preview.png";
    std::string selected;  // entry position from 1, as `menu` shows it; empty: the default entry
};

// The position --selected gives (from 1), 0 when not given, -1 after saying
// why the text names no position.
int SelectedPosition(const std::string& text)
{
    if (text.empty()) return 0;
    char* end = nullptr;
    errno = 0;
    const long position = std::strtol(text.c_str(), &end, 10);
    if (*end || errno || end == text.c_str()) {
        std::cerr << "trelliq: --selected " << text << ": not an entry position (a number from 1)\n";
        return -1;
    }
    if (position < 1) {
        std::cerr << "trelliq: --selected " << text << ": entries are counted from 1\n";
        return -1;
    }
    return position > MaxSelectable ? MaxSelectable + 1 : static_cast<int>(position);
}

// `bytes` as the whole file `path`; false after one line naming the path
// and the reason (a folder, a missing folder, no permission, a full disk).
bool WriteOutputFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    bool written = file != nullptr;
    if (file) {
        written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
        written = std::fclose(file) == 0 && written;
    }
    if (!written) std::cerr << "trelliq: cannot write " << path << ": " << std::strerror(errno) << "\n";
    return written;
}

// A directory or file name read from TRELLIQ.CFG names a file of the home
// directory only: a separator, a drive or a parent step would leave it.
bool StaysInHome(const char* name)
{
    return !std::strpbrk(name, "\\/:") && !std::strstr(name, "..");
}

// A file below the home directory; null after reporting 152.
std::unique_ptr<uint8_t[]> ReadMenuFile(const char* directory, const char* name, long* size, int& reported)
{
    std::unique_ptr<uint8_t[]> bytes;
    if (*name && StaysInHome(directory) && StaysInHome(name)) {
        bytes = ReadHomeFile(*directory ? directory : nullptr, name, size);
    }
    if (!bytes) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {directory, name});
        ++reported;
    }
    return bytes;
}

// TRELLIQ.CFG itself, reported with the home directory's name as loading
// the configuration reports it.
std::unique_ptr<uint8_t[]> ReadConfigFile(long* size, int& reported)
{
    std::unique_ptr<uint8_t[]> bytes = ReadHomeFile(nullptr, ConfigFileName, size);
    if (!bytes) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {HomeDirName, ConfigFileName});
        ++reported;
    }
    return bytes;
}

int RunPreview(const PreviewOptions& options)
{
    const int position = SelectedPosition(options.selected);
    if (position < 0) return 2;
    // Writing the PNG needs the drawing module.
    if (!LoadDrawingModule()) return 2;

    SetHomeDir(HomeDirOfProgram(host::CurrentMachine().program));
    int reported = 0;
    ZVVirtualScreen screen(MenuScreenWidth, MenuScreenHeight);

    long size = 0;
    if (auto background = ReadMenuFile(BitmapSubdir, BackgroundFile, &size, reported)) {
        if (!DrawBackgroundBands(screen, background.get(), static_cast<size_t>(size))) {
            std::cerr << "trelliq: " << BitmapSubdir << "\\" << BackgroundFile << " is not a whole background file\n";
            ++reported;
        }
    }

    // The entries in file order, as the boot-time menu lists them.
    std::vector<std::unique_ptr<QZItemData>> records;
    std::vector<QZMenuItemData*> entries;
    std::unique_ptr<uint8_t[]> configBytes = ReadConfigFile(&size, reported);
    std::string text = configBytes ? std::string(reinterpret_cast<const char*>(configBytes.get()), size) : "";
    QZParseConfig parser(configBytes ? text.c_str() : nullptr, nullptr, ConfigFileName);
    while (std::unique_ptr<QZItemData> record = parser.NextItem()) {
        if (record->Kind() == KindMenuItem) entries.push_back(static_cast<QZMenuItemData*>(record.get()));
        records.push_back(std::move(record));
    }
    if (parser.status != StatusOk || parser.droppedCount) ++reported;

    if (position > static_cast<int>(entries.size())) {
        std::cerr << "trelliq: --selected " << options.selected << ": the menu has " << entries.size()
                  << (entries.size() == 1 ? " entry\n" : " entries\n");
        return 2;
    }
    int selected = position - 1;  // index into entries; -1: none
    if (selected < 0 && !entries.empty()) {
        selected = 0;
        for (size_t i = 0; i < entries.size(); ++i) {
            if (entries[i]->isDefault) {
                selected = static_cast<int>(i);
                break;
            }
        }
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const QZMenuItemData& item = *entries[i];
        const bool isSelected = static_cast<int>(i) == selected;
        long pictureSize = 0;
        auto picture = ReadMenuFile(item.bitmapDir, isSelected ? item.selectedFile : item.normalFile, &pictureSize,
                                    reported);
        if (!picture) continue;
        DrawBootScreenEntry(screen, {item.left, item.top, item.width, item.height, picture.get(),
                                     static_cast<size_t>(pictureSize)});
    }

    const std::vector<uint8_t> png = EncodePalettePng(screen.pixels.get(), screen.screenWidth, screen.screenHeight);
    if (png.empty()) {
        std::cerr << "trelliq: the drawing module could not encode the PNG for " << options.out << "\n";
        return 2;
    }
    if (!WriteOutputFile(options.out, png)) return 2;
    std::cout << "wrote " << options.out << ": " << entries.size() << " entries";
    if (selected >= 0) std::cout << ", entry " << selected + 1 << " selected";
    std::cout << "\n";
    return reported ? 1 : 0;
}

}  // namespace

void AddPreviewCommands(CLI::App& app, ToolCommands& commands)
{
    auto options = std::make_shared<PreviewOptions>();
    CLI::App* preview = app.add_subcommand(
        "preview", "draw the boot-time screen from the home directory's files (BACKGRND.TQB, TRELLIQ.CFG and the "
                   "entries' pictures) into a 640 x 480 PNG");
    preview->add_option("--out", options->out, "the PNG to write (default preview.png)");
    preview->add_option("--selected", options->selected,
                        "the entry shown selected, by its position from 1 as menu shows it (default: the default "
                        "entry)");
    commands.push_back({preview, true, [options] { return RunPreview(*options); }});
}
