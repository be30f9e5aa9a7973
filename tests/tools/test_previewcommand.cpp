// `trelliq preview` run as a user runs it: a home directory on drive C of a
// scratch machine holding a composed background, three entries' pictures and
// TRELLIQ.CFG; the PNG it writes is read back with Qt's image reader.
// Names in TRELLIQ.CFG that would leave the home directory must be reported
// as unreadable and never opened.

#include <gtest/gtest.h>

#include <QImage>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/configfile.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"
#include "engine/config/zvvirtualscreen.h"
#include "tests/bitmaps/bitmaptestsupport.h"
#include "tests/support/scratchmachine.h"

namespace {

// The PNG as palette indices (-1 for a colour outside the standard set).
struct Png {
    int width = 0;
    int height = 0;
    // Row-major palette indices, filled by ReadPng row by row; At does the multiplication in
    // size_t, so y * width is not computed in int.
    std::vector<int> pixels;
    int At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Loads the file with QImage and maps every pixel through StandardIndex. A file Qt cannot read
// gives a null image of 0 by 0 with no pixels, and the callers' 640 by 480 size checks catch that
// before At is used.
Png ReadPng(const std::filesystem::path& path)
{
    Png png;
    const QImage image(QString::fromStdString(path.string()));
    png.width = image.width();
    png.height = image.height();
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            const QRgb c = image.pixel(x, y);
            // Alpha is passed as 255 whatever the file holds, so only the red, green and blue
            // values choose the index.
            png.pixels.push_back(StandardIndex({static_cast<uint8_t>(qRed(c)), static_cast<uint8_t>(qGreen(c)),
                                                static_cast<uint8_t>(qBlue(c)), 255}));
        }
    }
    return png;
}

// One menu entry as WriteConfig stores it. The name, the bitmap folder and the two picture names
// go into TRELLIQ.CFG unchanged, so a test can put any name there, including ones that leave the
// home directory.
struct Entry {
    const char* name;
    const char* bitmapDir;
    const char* normalFile;
    const char* selectedFile;
    bool isDefault;
};

class PreviewCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // The background the command draws is composed from these two resources. The base alone is
        // also drawn into baseScreen, so tests can compare pixels outside the menu panel against
        // it.
        const std::vector<uint8_t> base = ReadBytes(ResourcePath("home/BMP/DEFBASE.TQB"));
        const std::vector<uint8_t> head = ReadBytes(ResourcePath("home/BMP/MENUHEAD.TQB"));
        WriteBytes(Home() / "BMP/BACKGRND.TQB", ComposeBackground(base.data(), base.size(), head.data(), head.size(), 3));
        baseScreen = std::make_unique<ZVVirtualScreen>(640, 480);
        baseScreen->DrawBitmap(0, 0, base.data(), base.size());
        const std::vector<uint8_t> icon = ReadBytes(ResourcePath("home/ico/DEFAULT.ICO"));
        // Entry i's pictures, NORMi.TQB and SELi.TQB, come from the same icon and name and differ
        // only in the selected flag. Rows tells them apart by their fill: 7 for normal and 4 for
        // selected.
        for (int i = 0; i < 3; ++i) {
            const std::string name = "System " + std::to_string(i);
            WriteBytes(Home() / ("MENUBMP/NORM" + std::to_string(i) + ".TQB"),
                       RenderItemImage(icon.data(), icon.size(), name.c_str(), false));
            WriteBytes(Home() / ("MENUBMP/SEL" + std::to_string(i) + ".TQB"),
                       RenderItemImage(icon.data(), icon.size(), name.c_str(), true));
        }
        // A picture outside the home directory, in a colour no entry has.
        ZVVirtualScreen outside(158, 35);
        outside.FillRect(0, 0, 158, 35, 13);
        // One copy goes in each folder an escaping name can reach: OUTSIDE beside the home
        // directory, the drive root, and the home directory itself. If any of them is drawn,
        // colour 13 appears, and Rows reports that as -1.
        for (const char* path : {"c/OUTSIDE/NORM2.TQB", "c/NORM2.TQB", "c/TRELLIQ.ZV/NORM2.TQB"}) {
            WriteBytes(scratch.folder() / path, outside.Encode());
        }
        // One drive C whose root is the scratch folder's c, so Home() is C:\TRELLIQ.ZV on the
        // scratch machine.
        machine = scratch.Describe("[windows]\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n").string();
    }

    std::filesystem::path Home() { return scratch.folder() / "c/TRELLIQ.ZV"; }

    // Writes TRELLIQ.CFG through the engine's own record types and writer, so the file is what a
    // save would store: default timer and configuration records first, then one menu item per
    // entry in order.
    void WriteConfig(const std::vector<Entry>& entries)
    {
        QZParseConfig parser(nullptr, nullptr, ConfigFileName);
        QZTimerData timer(&parser);
        QZConfigData config(&parser);
        std::vector<std::unique_ptr<QZMenuItemData>> items;
        std::vector<QZItemData*> records{&timer, &config};
        for (size_t i = 0; i < entries.size(); ++i) {
            auto item = std::make_unique<QZMenuItemData>(&parser);
            std::snprintf(item->name, sizeof item->name, "%s", entries[i].name);
            std::snprintf(item->bitmapDir, sizeof item->bitmapDir, "%s", entries[i].bitmapDir);
            std::snprintf(item->normalFile, sizeof item->normalFile, "%s", entries[i].normalFile);
            std::snprintf(item->selectedFile, sizeof item->selectedFile, "%s", entries[i].selectedFile);
            // Icon names cycle from ICON0.TQI to ICON9.TQI by position; no such files are written
            // here.
            std::snprintf(item->iconFile, sizeof item->iconFile, "ICON%d.TQI", static_cast<int>(i % 10));
            item->left = static_cast<int16_t>(47);
            // Each item sits in a 158 by 35 rectangle at x 47, stacked 35 apart from y 33, the
            // same rectangles Rows scans. Entry 2, for example, starts at y 103.
            item->top = static_cast<int16_t>(35 * i + 33);
            item->width = 158;
            item->height = 35;
            item->isDefault = entries[i].isDefault;
            // records holds borrowed pointers; items owns the objects until WriteConfigText has
            // run.
            records.push_back(item.get());
            items.push_back(std::move(item));
        }
        // A failed ASSERT here returns only from WriteConfig; the calling test goes on with
        // whatever TRELLIQ.CFG is on disk.
        ASSERT_TRUE(WriteConfigText(parser, records));
        WriteBytes(Home() / "TRELLIQ.CFG",
                   std::vector<uint8_t>(parser.Output(), parser.Output() + parser.OutputLength()));
    }

    CommandResult Preview(const std::string& options)
    {
        return PreviewTo(scratch.folder() / "preview.png", options);
    }

    // runAs is put in front of the executable so the command can run as another user; the output
    // path is quoted for the shell.
    CommandResult PreviewTo(const std::filesystem::path& out, const std::string& options, const std::string& runAs = "")
    {
        return RunCapture(runAs + std::string(TRELLIQ_EXE) + " --machine " + machine + " preview --out '" +
                          out.string() + "' " + options);
    }

    // The entry rows as the PNG shows them: the fill colour of each entry's
    // picture (4 selected, 7 normal) or, when none was drawn, what shows
    // there; -1 when the rectangle holds colour 13 anywhere.
    std::vector<int> Rows(const Png& png, int count)
    {
        std::vector<int> rows;
        for (int i = 0; i < count; ++i) {
            const int top = 35 * i + 33;
            // The sample is 150 pixels into the picture and 2 down. For entry 1, whose rectangle
            // starts at y 68, it is pixel (197, 70).
            int colour = png.At(47 + 150, top + 2);
            // Any colour 13 anywhere in the rectangle overrides the sample, so one drawn outside
            // picture is seen even if the sampled point looks normal.
            for (int y = top; y < top + 35; ++y) {
                for (int x = 47; x < 47 + 158; ++x) {
                    if (png.At(x, y) == 13) colour = -1;
                }
            }
            rows.push_back(colour);
        }
        return rows;
    }

    ScratchMachine scratch;
    std::string machine;
    // The base image alone, without the menu panel, for comparing pixels outside the panel.
    std::unique_ptr<ZVVirtualScreen> baseScreen;
};

// Entry 1 is the default, so without --selected the middle row is the selected one.
const std::vector<Entry> ThreeEntries = {
    {"System 0", "MENUBMP", "NORM0.TQB", "SEL0.TQB", false},
    {"System 1", "MENUBMP", "NORM1.TQB", "SEL1.TQB", true},
    {"System 2", "MENUBMP", "NORM2.TQB", "SEL2.TQB", false},
};

}  // namespace

TEST_F(PreviewCommand, DrawsTheBackgroundAndEachEntryWithTheDefaultSelected)
{
    WriteConfig(ThreeEntries);
    struct Case { const char* options; std::vector<int> rows; };
    // --selected counts from 1 and overrides the default: 1 selects the first row and 3 the last.
    const Case cases[] = {
        {"", {7, 4, 7}},
        {"--selected 1", {4, 7, 7}},
        {"--selected 3", {7, 7, 4}},
    };
    for (const Case& c : cases) {
        // Names the options in any failure, since all cases share one loop.
        SCOPED_TRACE(c.options);
        const CommandResult run = Preview(c.options);
        ASSERT_EQ(run.status, 0) << run.out;
        const Png png = ReadPng(scratch.folder() / "preview.png");
        ASSERT_EQ(png.width, 640);
        ASSERT_EQ(png.height, 480);
        EXPECT_EQ(Rows(png, 3), c.rows);
        // Outside the panel the base image shows; the panel's frame is there.
        for (const auto& [x, y] : {std::pair{600, 300}, {10, 10}, {300, 470}, {400, 100}}) {
            EXPECT_EQ(png.At(x, y), baseScreen->GetPixel(x, y)) << x << "," << y;
        }
        // Two points at exact palette indices, just outside the entry columns 47 to 204: 15 to the
        // left at (44, 7) and 0 to the right at (207, 140).
        EXPECT_EQ(png.At(44, 7), 15);
        EXPECT_EQ(png.At(207, 140), 0);
    }
}

// Positions count from 1, as `trelliq menu` shows them; anything else is a
// usage error that writes nothing.
TEST_F(PreviewCommand, SelectedOutsideTheMenuIsAUsageError)
{
    WriteConfig(ThreeEntries);
    struct Case { const char* selected; const char* line; };
    // Zero and negative values get the counted-from-1 message. Values past the last entry, even
    // one far beyond int range, get the entry count. Trailing text after a number is rejected as
    // not a position.
    const Case cases[] = {
        {"0", "trelliq: --selected 0: entries are counted from 1\n"},
        {"-1", "trelliq: --selected -1: entries are counted from 1\n"},
        {"4", "trelliq: --selected 4: the menu has 3 entries\n"},
        {"99999999999", "trelliq: --selected 99999999999: the menu has 3 entries\n"},
        {"2x", "trelliq: --selected 2x: not an entry position (a number from 1)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        const CommandResult run = Preview(std::string("--selected=") + c.selected);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, c.line);
        // Checked after every case: no refusal leaves preview.png behind.
        EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "preview.png"));
    }
}

// An --out that cannot be written is named with the reason, exit 2. As root
// the folder's permissions do not stop a write, so that case runs as nobody.
TEST_F(PreviewCommand, AnOutputThatCannotBeWrittenIsNamed)
{
    WriteConfig(ThreeEntries);
    const std::filesystem::path locked = scratch.MakeFolder("locked");
    // Removing every write bit keeps the owner, and anyone else who is not root, from creating
    // files in locked.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_write | std::filesystem::perms::group_write |
                                             std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    std::string asNobody;
    if (::geteuid() == 0) {
        // As root the write is not stopped by permissions, so that case runs as uid and gid 65534.
        // That user needs read and search on the scratch folder to reach locked at all.
        std::filesystem::permissions(scratch.folder(), std::filesystem::perms::others_read |
                                                           std::filesystem::perms::others_exec,
                                     std::filesystem::perm_options::add);
        asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    }
    struct Case { std::filesystem::path out; std::string runAs; const char* reason; };
    // The reasons are the system's error texts for four cases: the folder itself, a missing
    // parent, a parent path that names a file, and a folder without write permission.
    const Case cases[] = {
        {scratch.folder(), "", "Is a directory"},
        {scratch.folder() / "missing/preview.png", "", "No such file or directory"},
        {scratch.folder() / "machine.toml/preview.png", "", "Not a directory"},
        {locked / "preview.png", asNobody, "Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.out);
        const CommandResult run = PreviewTo(c.out, "", c.runAs);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "trelliq: cannot write " + c.out.string() + ": " + c.reason + "\n");
    }
    // Nothing, not even a partial file, was left in locked.
    EXPECT_TRUE(std::filesystem::is_empty(locked));
}

TEST_F(PreviewCommand, NamesLeavingTheHomeDirectoryAreNeverOpened)
{
    struct Case { const char* bitmapDir; const char* normalFile; const char* reported; };
    // The reported name is the folder and the file joined with a backslash exactly as given, so an
    // empty folder shows as a leading backslash.
    const Case cases[] = {
        {"..\\OUTSIDE", "NORM2.TQB", "'..\\OUTSIDE\\NORM2.TQB'"},
        {"MENUBMP", "..\\NORM2.TQB", "'MENUBMP\\..\\NORM2.TQB'"},
        {"C:", "NORM2.TQB", "'C:\\NORM2.TQB'"},
        {"", "C:\\NORM2.TQB", "'\\C:\\NORM2.TQB'"},
        {"..", "NORM2.TQB", "'..\\NORM2.TQB'"},
        {"OUTSIDE/..", "NORM2.TQB", "'OUTSIDE/..\\NORM2.TQB'"},
        {"", "NORM2.TQB", nullptr},  // the home directory itself is fine
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitmapDir << " | " << c.normalFile);
        std::vector<Entry> entries = ThreeEntries;
        // Only the third entry's normal picture moves; its selected picture stays SEL2.TQB in
        // MENUBMP.
        entries[2].bitmapDir = c.bitmapDir;
        entries[2].normalFile = c.normalFile;
        // Each case rewrites TRELLIQ.CFG, and each run rewrites preview.png.
        WriteConfig(entries);
        const CommandResult run = Preview("");
        const Png png = ReadPng(scratch.folder() / "preview.png");
        ASSERT_EQ(png.width, 640);
        if (!c.reported) {
            EXPECT_EQ(run.status, 0) << run.out;
            // The plain name opens the colour-13 NORM2.TQB in the home directory, so row 2 reads
            // -1. This proves pictures there really are looked up.
            EXPECT_EQ(Rows(png, 3), (std::vector<int>{7, 4, -1}));
            continue;
        }
        // A refused name is reported with status 1, but the PNG is still written.
        EXPECT_EQ(run.status, 1) << run.out;
        EXPECT_NE(run.out.find("Error #8152"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find(std::string("Read file failed on file ") + c.reported), std::string::npos) << run.out;
        // Row 2 keeps the panel's normal fill 7 with no colour 13 anywhere, so none of the outside
        // copies was drawn.
        EXPECT_EQ(Rows(png, 3), (std::vector<int>{7, 4, 7})) << "the panel shows where the picture would be";
    }
}
