// trelliq preview: the boot-time screen drawn from the home directory's files
// alone, as the boot-time menu shows it: the three bands of the background
// and each entry's normal or selected picture at the rectangle that
// TRELLIQ.CFG gives it, written as a 640 x 480 PNG.

#include <QColor>
#include <QImage>
#include <QString>

#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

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
#include "tools/toolcommand.h"

namespace {

constexpr size_t BackgroundBandsOffset = 10;

struct PreviewOptions {
    std::string out = "preview.png";
    int selected = -1;  // entry position from 0; -1: the default entry
};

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

// The bands of BACKGRND.TQB, each at its rows; false when the file is not
// a background file or a band does not lie within it.
bool DrawBackground(ZVVirtualScreen& screen, const uint8_t* bytes, size_t size)
{
    if (size < BackgroundBandsOffset || std::memcmp(bytes, "TRTQ", 4) != 0) return false;
    size_t at = BackgroundBandsOffset;
    bool whole = true;
    for (int band = 0; band < 3; ++band) {
        const size_t bandSize = static_cast<size_t>(bytes[4 + 2 * band] | bytes[5 + 2 * band] << 8);
        if (bandSize > size - at) return false;
        whole = screen.DrawMenuPicture(0, band * MenuBandHeight, bytes + at, bandSize) && whole;
        at += bandSize;
    }
    return whole;
}

// An entry's picture clipped to its rectangle.
void DrawEntry(ZVVirtualScreen& screen, const QZMenuItemData& item, const uint8_t* bytes, size_t size)
{
    ZVVirtualScreen picture(item.width, item.height);
    if (!picture.DrawMenuPicture(0, 0, bytes, size)) return;
    for (int32_t y = 0; y < picture.screenHeight; ++y) {
        for (int32_t x = 0; x < picture.screenWidth; ++x) {
            screen.SetPixel(item.left + x, item.top + y, picture.GetPixel(x, y));
        }
    }
}

bool SavePng(const ZVVirtualScreen& screen, const std::string& path)
{
    QImage image(screen.screenWidth, screen.screenHeight, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const PaletteColour& c : StandardPalette) colours.append(qRgb(c.red, c.green, c.blue));
    image.setColorTable(colours);
    for (int32_t y = 0; y < screen.screenHeight; ++y) {
        std::memcpy(image.scanLine(y), screen.pixels.get() + static_cast<size_t>(y) * screen.screenWidth,
                    static_cast<size_t>(screen.screenWidth));
    }
    return image.save(QString::fromStdString(path), "PNG");
}

int RunPreview(const PreviewOptions& options)
{
    SetHomeDir(HomeDirOfProgram(host::CurrentMachine().program));
    int reported = 0;
    ZVVirtualScreen screen(MenuScreenWidth, MenuScreenHeight);

    long size = 0;
    if (auto background = ReadMenuFile(BitmapSubdir, BackgroundFile, &size, reported)) {
        if (!DrawBackground(screen, background.get(), static_cast<size_t>(size))) {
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

    int selected = options.selected;
    if (selected >= static_cast<int>(entries.size())) {
        std::cerr << "trelliq: there is no entry " << selected << "; the menu has " << entries.size() << "\n";
        return 2;
    }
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
        if (picture) DrawEntry(screen, item, picture.get(), static_cast<size_t>(pictureSize));
    }

    if (!SavePng(screen, options.out)) {
        std::cerr << "trelliq: cannot write " << options.out << "\n";
        return 2;
    }
    std::cout << "wrote " << options.out << ": " << entries.size() << " entries";
    if (selected >= 0) std::cout << ", entry " << selected << " selected";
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
    preview->add_option("--selected", options->selected, "the entry shown selected, by position from 0 (default: "
                                                         "the default entry)")
        ->check(CLI::NonNegativeNumber);
    commands.push_back({preview, true, [options] { return RunPreview(*options); }});
}
