// The menu background: which bitmaps can serve as base image, the panels
// that ComposeBackground draws for a number of entries (checked against the
// entries' rectangles), and the files of the bitmap subdirectory with their
// reports. Needs a scratch machine whose drive C holds the home directory,
// and the shipped DEFBASE.TQB and MENUHEAD.TQB.

#include <gtest/gtest.h>

#include "engine/config/menubitmaps.h"
#include "engine/config/zvvirtualscreen.h"
#include "platform/homedir.h"
#include "tests/bitmaps/bitmaptestsupport.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// Checks which bitmap files IsMenuBackground accepts as a base and what DrawBitmap draws from
// them. It then checks the panels that ComposeBackground lays over the base for a given number of
// entries, and the file functions that read the current base, write BACKGRND.TQB and report
// failures. Show reads a composed file back as three bands of 160 rows: each band's size is a
// little-endian 16-bit word at offset 4, 6 or 8, and the band data follows one after another from
// byte 10. Test bitmaps come from Stripes, with single fields changed in place by Poke32. The
// shipped DEFBASE.TQB and MENUHEAD.TQB are read once and cached.
void Poke32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

IndexGrid Stripes(int w, int h)
{
    IndexGrid g{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) g.pixels.push_back(static_cast<uint8_t>((y / 10 + x / 64) % 16));
    }
    return g;
}

// The background file drawn back as the boot-time menu reads it.
std::unique_ptr<ZVVirtualScreen> Show(const std::vector<uint8_t>& background)
{
    auto screen = std::make_unique<ZVVirtualScreen>(640, 480);
    size_t at = 10;
    for (int band = 0; band < 3; ++band) {
        // The size is assembled low byte first from two bytes.
        const size_t size = background[4 + 2 * band] | background[5 + 2 * band] << 8;
        // Each band must draw (DrawMenuPicture returns 1) at rows 0, 160 and 320 in turn, and at
        // then steps past it.
        EXPECT_EQ(screen->DrawMenuPicture(0, band * 160, background.data() + at, size), 1);
        at += size;
    }
    return screen;
}

const std::vector<uint8_t>& DefaultBase()
{
    // The static local is read on first use and shared by every later test.
    static const std::vector<uint8_t> bytes = ReadBytes(ResourcePath("home/BMP/DEFBASE.TQB"));
    return bytes;
}
const std::vector<uint8_t>& MenuHead()
{
    static const std::vector<uint8_t> bytes = ReadBytes(ResourcePath("home/BMP/MENUHEAD.TQB"));
    return bytes;
}

}  // namespace

TEST(MenuBackground, WhichBitmapsServeAsBase)
{
    // A 640 x 480 uncompressed bitmap stored bottom up. Most other cases are copies of it with one
    // field or byte changed.
    const std::vector<uint8_t> bottomUp = UncompressedBitmap(Stripes(640, 480), false);
    auto with = [&](size_t at, uint32_t value) {
        std::vector<uint8_t> b = bottomUp;
        Poke32(b, at, value);
        return b;
    };
    std::vector<uint8_t> oddColour = bottomUp;
    // The palette starts at byte 54 with four bytes per entry, so this changes the third byte of
    // entry 5.
    oddColour[54 + 4 * 5 + 2] = 0x81;  // the red of entry 5
    // The fields at offsets 2 and 34 are set to match a file cut to 128 bytes, which leaves only
    // 10 bytes of rows.
    std::vector<uint8_t> cut = with(2, 118 + 10);
    Poke32(cut, 34, 10);
    cut.resize(118 + 10);
    // An RLE4 file as ZVVirtualScreen::Encode writes it: the top half in colour 3, the bottom half
    // 0.
    ZVVirtualScreen rle(640, 480);
    rle.FillRect(0, 0, 640, 240, 3);

    // background is what IsMenuBackground must return, and drawn is what DrawBitmap must return.
    // DrawBitmap draws more than is accepted as base, such as 640 x 479 or the menu head.
    struct Case { const char* name; std::vector<uint8_t> bytes; int background; int drawn; };
    const Case cases[] = {
        {"the shipped default base", DefaultBase(), 1, 1},
        {"uncompressed, bottom-up", bottomUp, 1, 1},
        {"uncompressed, negative height", UncompressedBitmap(Stripes(640, 480), true), 1, 1},
        {"RLE4 as this system writes it", rle.Encode(), 1, 1},
        {"image size 0", with(34, 0), 0, 1},
        {"a colour outside the standard set", oddColour, 0, 0},
        {"file size field beyond the bytes", with(2, static_cast<uint32_t>(bottomUp.size() + 1)), 0, 1},
        {"640 x 479", UncompressedBitmap(Stripes(640, 479), false), 0, 1},
        {"639 x 480", UncompressedBitmap(Stripes(639, 480), false), 0, 1},
        {"fields consistent but the rows missing", cut, 0, 0},
        {"the menu head", MenuHead(), 0, 1},
    };
    // One screen is reused for every case, since only the return values are checked here.
    ZVVirtualScreen screen(640, 480);
    for (const Case& c : cases) {
        EXPECT_EQ(IsMenuBackground(c.bytes.data(), c.bytes.size()), c.background) << c.name;
        EXPECT_EQ(screen.DrawBitmap(0, 0, c.bytes.data(), c.bytes.size()), c.drawn) << c.name;
    }

    // Both row orders draw the same picture.
    ZVVirtualScreen topDown(640, 480);
    const std::vector<uint8_t> topFirst = UncompressedBitmap(Stripes(640, 480), true);
    ASSERT_EQ(topDown.DrawBitmap(0, 0, topFirst.data(), topFirst.size()), 1);
    // The top-down file must give exactly the Stripes grid, row 0 first.
    EXPECT_EQ(GridOf(topDown, 0, 0, 640, 480).pixels, Stripes(640, 480).pixels);
}

TEST(MenuBackground, PanelsHoldEveryEntryRectangle)
{
    // The base and the head are each drawn alone, the head at (47, 11), so that pixels the panels
    // must leave unchanged can be compared with them.
    ZVVirtualScreen baseOnly(640, 480);
    ASSERT_EQ(baseOnly.DrawBitmap(0, 0, DefaultBase().data(), DefaultBase().size()), 1);
    ZVVirtualScreen headOnly(640, 480);
    ASSERT_EQ(headOnly.DrawRle4Bitmap(47, 11, MenuHead().data(), MenuHead().size()), 1);

    // The counts sit on both sides of the 12-entry column steps. 40 goes past the 36 rectangles
    // that three columns hold.
    for (const int count : {0, 1, 12, 13, 24, 25, 36, 40}) {
        SCOPED_TRACE(testing::Message() << count << " entries");
        const auto screen = Show(ComposeBackground(DefaultBase().data(), DefaultBase().size(), MenuHead().data(),
                                                   MenuHead().size(), count));
        for (int column = 1; column <= 3; ++column) {
            // The entry rows in this column: 13 entries, for example, give 12 in column 1, 1 in
            // column 2 and 0 in column 3.
            const int rows = std::clamp(count - 12 * (column - 1), 0, 12);
            // Column 1 is drawn even with no entries; columns 2 and 3 are drawn only when they
            // hold an entry.
            const bool drawn = column == 1 || rows > 0;
            // The left edges are 44, 208 and 372. Column 1 starts at row 7 under the head, the
            // others at row 30. The bottom yb is 35 per row plus 35: 12 rows give 455, 0 rows give
            // 35.
            const int x0 = 164 * column - 120, y0 = column == 1 ? 7 : 30, yb = 35 * rows + 35;
            if (!drawn) {
                // An undrawn column must show the base unchanged, sampled every 7 rows down its
                // middle.
                for (int y = 0; y < 480; y += 7) {
                    EXPECT_EQ(screen->GetPixel(x0 + 80, y), baseOnly.GetPixel(x0 + 80, y)) << "column " << column;
                }
                continue;
            }
            // The frame: white top and left, black and dark grey right and bottom.
            EXPECT_EQ(screen->GetPixel(x0, y0), 15);
            EXPECT_EQ(screen->GetPixel(x0 + 162, y0 + 1), 15);
            EXPECT_EQ(screen->GetPixel(x0 + 1, yb - 2), 15);
            EXPECT_EQ(screen->GetPixel(x0 + 163, y0 + 1), 0);
            EXPECT_EQ(screen->GetPixel(x0 + 162, y0 + 2), 8);
            EXPECT_EQ(screen->GetPixel(x0 + 80, yb), 0);
            EXPECT_EQ(screen->GetPixel(x0 + 80, yb - 1), 8);
            // The row just below yb must be base again, so the panel ends exactly at yb.
            EXPECT_EQ(screen->GetPixel(x0 + 80, yb + 1), baseOnly.GetPixel(x0 + 80, yb + 1)) << "below the panel";
            if (column == 1) {
                // Only column 1 is checked on its left; x0 - 1 of columns 2 and 3 is the previous
                // column's right edge, x0 + 163.
                EXPECT_EQ(screen->GetPixel(x0 - 1, y0 + 5), baseOnly.GetPixel(x0 - 1, y0 + 5)) << "left of the panel";
            }
        }
        // Each entry's rectangle (left, top as the layout places them, 158 x 35)
        // lies on the panel's plain grey.
        for (int i = 0; i < std::min(count, 36); ++i) {
            // Entry i goes in column i / 12 and row i % 12; entry 13, for example, is at left 211,
            // top 68.
            const int left = (i / 12) * 164 + 47, top = (i % 12) * 35 + 33;
            int off = 0;
            for (int y = top; y < top + 35; ++y) {
                // Any pixel inside the rectangle other than 7 counts.
                for (int x = left; x < left + 158; ++x) off += screen->GetPixel(x, y) != 7;
            }
            EXPECT_EQ(off, 0) << "entry " << i << " at " << left << "," << top;
        }
        // The head above the first entry.
        int headDifferences = 0;
        // Rows 11 to 30, 158 columns from x 47: the head must come out exactly as when drawn
        // alone.
        for (int y = 11; y < 31; ++y) {
            for (int x = 47; x < 47 + 158; ++x) headDifferences += screen->GetPixel(x, y) != headOnly.GetPixel(x, y);
        }
        EXPECT_EQ(headDifferences, 0);
    }
}

TEST(MenuBackground, NoEntriesGivesAFrameOf29RowsUnderTheHead)
{
    const auto screen = Show(ComposeBackground(DefaultBase().data(), DefaultBase().size(), MenuHead().data(),
                                               MenuHead().size(), 0));
    // With 0 entries column 1 spans rows 7 to 35: white top at 7, dark grey at 34 and the black
    // bottom at 35.
    EXPECT_EQ(screen->GetPixel(100, 7), 15);
    EXPECT_EQ(screen->GetPixel(100, 34), 8);
    EXPECT_EQ(screen->GetPixel(100, 35), 0);
    // x 207 is x0 + 163 of column 1, its black right edge.
    EXPECT_EQ(screen->GetPixel(207, 20), 0);
    // An unusable base is not drawn: what lies outside the panel stays 0.
    const std::vector<uint8_t> none{'B', 'M'};
    // Two bytes 'BM' make no usable base, and no head is given, so only the panel is drawn.
    const auto bare = Show(ComposeBackground(none.data(), none.size(), nullptr, 0, 0));
    EXPECT_EQ(bare->GetPixel(300, 300), 0);
    EXPECT_EQ(bare->GetPixel(100, 20), 7) << "no head drawn, the panel shows";
}

// Fixture for the file functions: Use mounts drive C on the scratch folder's c directory and sets
// the home directory, and Bmp gives the host path of a file in BMP.
class BackgroundFiles : public testing::Test {
protected:
    void Use(const std::string& extra = "")
    {
        ASSERT_TRUE(scratch.Use("[windows]\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n" + extra));
        SetHomeDir("C:\\TRELLIQ.ZV");
    }
    std::filesystem::path Bmp(const std::string& name) { return scratch.folder() / "c/TRELLIQ.ZV/BMP" / name; }
    void Ship()
    {
        WriteBytes(Bmp("DEFBASE.TQB"), DefaultBase());
        WriteBytes(Bmp("MENUHEAD.TQB"), MenuHead());
    }

    ScratchMachine scratch;
    // Never handed to the code under test; the tests read its reports after each call.
    RecordingBridge bridge;
};

TEST_F(BackgroundFiles, MissingCurrentBaseIsTheDefaultWrittenBack)
{
    Ship();
    Use();
    long size = 0;
    // With no CURBASE.TQB, ReadCurrentBase returns DEFBASE.TQB's bytes, sets size and writes them
    // back as CURBASE.TQB, all without a report.
    const auto base = ReadCurrentBase(&size);
    ASSERT_TRUE(base) << bridge.Describe();
    EXPECT_EQ(std::vector<uint8_t>(base.get(), base.get() + size), DefaultBase());
    EXPECT_EQ(ReadBytes(Bmp("CURBASE.TQB")), DefaultBase());
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();

    // A current base of its own is read as it is.
    const std::vector<uint8_t> own = UncompressedBitmap(Stripes(640, 480), true);
    // WriteCurrentBase returns 1 on success, and the next read returns this base byte for byte.
    ASSERT_EQ(WriteCurrentBase(own.data(), static_cast<long>(own.size())), 1);
    const auto again = ReadCurrentBase(&size);
    EXPECT_EQ(std::vector<uint8_t>(again.get(), again.get() + size), own);

    // WriteBackgroundFile returns 0 on success and builds the file from the current base and the
    // head, here for 13 entries.
    ASSERT_EQ(WriteBackgroundFile(13), 0) << bridge.Describe();
    const std::vector<uint8_t> written = ReadBytes(Bmp("BACKGRND.TQB"));
    const std::vector<uint8_t> want = ComposeBackground(own.data(), own.size(), MenuHead().data(), MenuHead().size(), 13);
    EXPECT_EQ(written, want) << HexAround(written, want);
    // Columns end at x 535, so x 600 lies outside every panel and shows the chosen base's stripes.
    EXPECT_EQ(Show(written)->GetPixel(600, 300), Stripes(640, 480).At(600, 300)) << "drawn on the chosen base";
}

TEST_F(BackgroundFiles, ReportsFailuresWithTheirFiles)
{
    struct Case {
        const char* name;
        // Which files exist before the call, and whether BACKGRND.TQB is a folder that cannot be
        // replaced by a file.
        bool defaultBase, currentBase, head, backgroundIsFolder;
        std::string faults;
        int result;
        std::vector<std::string> texts;
        // Whether BACKGRND.TQB is a regular file afterwards.
        bool written;
    };
    const Case cases[] = {
        {"no base at all", false, false, true, false, "", 152,
         {"Read file failed on file 'BMP\\DEFBASE.TQB'", "Read file failed on file 'BMP\\CURBASE.TQB'"}, false},
        {"no head", true, true, false, false, "", 152, {"Read file failed on file 'BMP\\MENUHEAD.TQB'"}, false},
        {"background cannot be replaced", true, true, true, true, "", 153,
         {"Write file failed on file 'BMP\\BACKGRND.TQB'"}, false},
        {"default cannot be written back: used all the same", true, false, true, false,
         "[faults]\nfile_rename = 1\n", 0, {"Write file failed on file 'BMP\\CURBASE.TQB'"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new machine and bridge, so the files and reports of one case do not
        // reach the next.
        ScratchMachine machine;
        RecordingBridge reports;
        const std::filesystem::path bmp = machine.folder() / "c/TRELLIQ.ZV/BMP";
        std::filesystem::create_directories(bmp);
        if (c.defaultBase) WriteBytes(bmp / "DEFBASE.TQB", DefaultBase());
        // CURBASE.TQB gets the default's bytes, so the cases that have it read a valid current
        // base.
        if (c.currentBase) WriteBytes(bmp / "CURBASE.TQB", DefaultBase());
        if (c.head) WriteBytes(bmp / "MENUHEAD.TQB", MenuHead());
        if (c.backgroundIsFolder) std::filesystem::create_directories(bmp / "BACKGRND.TQB");
        ASSERT_TRUE(machine.Use("[windows]\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n" + c.faults));
        SetHomeDir("C:\\TRELLIQ.ZV");

        EXPECT_EQ(WriteBackgroundFile(3), c.result) << reports.Describe();
        ASSERT_EQ(reports.reports().size(), c.texts.size()) << reports.Describe();
        for (size_t i = 0; i < c.texts.size(); ++i) {
            // Read failures must carry 152 and write failures 153, told apart here by the first
            // letter of the expected text.
            EXPECT_EQ(reports.reports()[i].number, c.texts[i][0] == 'R' ? 152 : 153);
            EXPECT_EQ(reports.reports()[i].severity, SeverityError);
            EXPECT_NE(reports.reports()[i].text.find(c.texts[i]), std::string::npos) << reports.Describe();
        }
        // Only the case whose CURBASE.TQB write-back fails still writes BACKGRND.TQB; every other
        // failing case leaves none.
        EXPECT_EQ(std::filesystem::is_regular_file(bmp / "BACKGRND.TQB"), c.written);
    }
}
