// An entry's picture: the name raster of the platform's text surface (Qt on
// the offscreen platform with the embedded font) against golden rasters in
// tests/fixtures/bitmaps/names, and whole pictures decoded by ImageMagick's
// convert. TRELLIQ_UPDATE_GOLDEN=1 writes the golden rasters anew; look at
// them before committing them.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "engine/config/menubitmaps.h"
#include "engine/config/zvvirtualscreen.h"
#include "platform/namesurface.h"
#include "tests/bitmaps/bitmaptestsupport.h"

namespace {

// Checks the name raster drawn by RasterizeName and the item picture built by RenderItemImage.
// AsText turns a raster into lines of '#' and '.', which are compared with golden text files, or
// written over them when TRELLIQ_UPDATE_GOLDEN is set. InkColumns counts the columns that hold
// ink, to check cutting and blank names. The picture test works out the expected palette index of
// every pixel from the icon decoded by ImageMagick and from the same name raster. It compares
// those indices with the BMP that RenderItemImage returns, which ImageMagick also decodes.
std::filesystem::path GoldenPath(const std::string& file)
{
    return std::filesystem::path(TRELLIQ_SOURCE_DIR) / "tests/fixtures/bitmaps/names" / file;
}

// 20 lines of 116 characters: '#' ink, '.' background.
std::string AsText(const NameRaster& raster)
{
    std::string text;
    for (int y = 0; y < NameRasterHeight; ++y) {
        for (int x = 0; x < NameRasterWidth; ++x) {
            // Pixels are stored row by row, so pixel (x, y) sits at y * NameRasterWidth + x. Any
            // value other than NameRasterInk prints as background.
            text += raster.pixels[static_cast<size_t>(y) * NameRasterWidth + x] == NameRasterInk ? '#' : '.';
        }
        text += '\n';
    }
    return text;
}

// Counts the columns in [from, to) that hold ink; to is exclusive, so (0, NameRasterWidth) covers
// the whole raster.
int InkColumns(const NameRaster& raster, int from, int to)
{
    int columns = 0;
    for (int x = from; x < to; ++x) {
        bool ink = false;
        // A column counts as inked when any of its rows holds 0; the bool adds 0 or 1 to columns.
        for (int y = 0; y < NameRasterHeight; ++y) ink |= raster.pixels[static_cast<size_t>(y) * NameRasterWidth + x] == 0;
        columns += ink;
    }
    return columns;
}

}  // namespace

// Each case draws one name and compares its text form with its golden file byte for byte.
TEST(NameSurface, NamesMatchTheirGoldenRasters)
{
    struct Case { const char* file; const char* name; };
    const Case cases[] = {
        {"windows-nt-2000.txt", "Windows NT/2000"},
        {"win9x-or-msdos.txt", "Win9x or MSDOS"},
        {"linux.txt", "Linux"},
        {"os2.txt", "OS/2"},
        {"accents.txt", "\xDC" "berall Gr\xF6\xDF" "e \x80 5"},   // Windows characters
        {"cut-off.txt", "Windows NT Workstation 4.0 (SP6)"},
    };
    // getenv returns nullptr only when the variable is unset, so any value at all switches the
    // test to writing the golden files.
    const bool update = std::getenv("TRELLIQ_UPDATE_GOLDEN") != nullptr;
    for (const Case& c : cases) {
        const NameRaster raster = RasterizeName(c.name);
        // drawn false means no text surface was available; ASSERT stops the test at the first such
        // case.
        ASSERT_TRUE(raster.drawn) << "no text surface";
        const std::string text = AsText(raster);
        if (update) {
            // create_directories lets an update run work even when the names folder does not exist
            // yet.
            std::filesystem::create_directories(GoldenPath(c.file).parent_path());
            std::ofstream(GoldenPath(c.file), std::ios::binary) << text;
            // In update mode nothing is compared, so the test passes with whatever was drawn.
            continue;
        }
        // If the golden file is missing, golden stays empty and the comparison fails, printing the
        // drawn raster.
        std::ifstream in(GoldenPath(c.file), std::ios::binary);
        std::stringstream golden;
        golden << in.rdbuf();
        EXPECT_EQ(text, golden.str()) << c.name << " differs from " << c.file << "; drawn:\n" << text;
    }
}

// The fit rule is checked against the advance width that NameTextWidth reports; the cut is checked
// on the raster itself.
TEST(NameSurface, WidthRuleAndCutting)
{
    EXPECT_TRUE(NameFitsWidth(""));
    EXPECT_TRUE(NameFitsWidth("Windows NT/2000"));
    EXPECT_FALSE(NameFitsWidth("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    // The rule is the advance width against 116 pixels.
    std::string name;
    while (NameTextWidth((name + "m").c_str()) <= NameRasterWidth) name += "m";
    // name is the longest run of 'm' whose width is at most NameRasterWidth, so it fits and one
    // more 'm' does not: the bound is inclusive.
    EXPECT_TRUE(NameFitsWidth(name.c_str()));
    EXPECT_FALSE(NameFitsWidth((name + "m").c_str()));
    // Shows that the loop stopped near the edge. Because one more 'm' passes 116, this holds
    // whenever one 'm' advances 12 pixels or fewer.
    EXPECT_GT(NameTextWidth(name.c_str()), NameRasterWidth - 12);

    const NameRaster empty = RasterizeName("");
    EXPECT_EQ(InkColumns(empty, 0, NameRasterWidth), 0);
    // A null name is drawn like an empty one, with no column inked.
    const NameRaster nothing = RasterizeName(nullptr);
    EXPECT_EQ(InkColumns(nothing, 0, NameRasterWidth), 0);
    // A long name reaches the last columns: it is cut, not shrunk.
    const NameRaster long_ = RasterizeName("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    // Ink in the last four columns shows the text runs to the right edge rather than being scaled
    // down to fit.
    EXPECT_GT(InkColumns(long_, NameRasterWidth - 4, NameRasterWidth), 0);
    // The text cell's top is row 3: ascenders start below it (accents on
    // capitals may reach above it).
    const NameRaster tall = RasterizeName("bdfhklt |");
    // Every pixel in the rows above NameTextTop must keep the background value 7, even under
    // ascenders and '|'.
    for (int y = 0; y < NameTextTop; ++y) {
        for (int x = 0; x < NameRasterWidth; ++x) EXPECT_EQ(tall.pixels[y * NameRasterWidth + x], 7) << x << "," << y;
    }
    int inkNearTop = 0;
    // Some ink within the first three rows from NameTextTop shows the text is not placed any lower
    // than that.
    for (int y = NameTextTop; y < NameTextTop + 3; ++y) {
        for (int x = 0; x < NameRasterWidth; ++x) inkNearTop += tall.pixels[y * NameRasterWidth + x] == NameRasterInk;
    }
    EXPECT_GT(inkNearTop, 0) << "ascenders begin just below the cell's top";
}

// Pictures are 158 x 35. The icon, when given, covers 32 x 32 pixels from (5, 2). The 116 x 20
// name raster sits at (40, 9), ending before x 156 and y 29.
TEST(ItemImage, PicturesShowIconAndNameInTheirColours)
{
    const std::filesystem::path iconPath = ResourcePath("home/ico/LINUX.ICO");
    const std::vector<uint8_t> icon = ReadBytes(iconPath);
    const DecodedImage iconPixels = DecodeWithImageMagick(iconPath, "ico");
    ASSERT_TRUE(iconPixels.error.empty()) << iconPixels.error;
    const char* name = "Linux 2.4";
    const NameRaster raster = RasterizeName(name);

    for (const bool selected : {false, true}) {
        for (const bool withIcon : {true, false}) {
            SCOPED_TRACE(testing::Message() << (selected ? "selected" : "normal") << (withIcon ? ", icon" : ", no icon"));
            // Fill and text palette indices are 7 and 0 normally, and 4 and 15 when the entry is
            // selected.
            const int fill = selected ? 4 : 7, text = selected ? 15 : 0;
            const std::vector<uint8_t> file =
                RenderItemImage(withIcon ? icon.data() : nullptr, icon.size(), name, selected);
            const DecodedImage image = DecodeBytesWithImageMagick(file, "bmp");
            ASSERT_TRUE(image.error.empty()) << image.error;
            ASSERT_EQ(image.width, 158);
            ASSERT_EQ(image.height, 35);
            int mismatches = 0;
            std::string first;
            for (int y = 0; y < 35; ++y) {
                for (int x = 0; x < 158; ++x) {
                    int want = fill;
                    // Icon pixels with alpha 0 keep the fill; any other icon pixel must be its
                    // standard palette index.
                    if (withIcon && x >= 5 && x < 37 && y >= 2 && y < 34) {
                        const auto& rgba = iconPixels.At(x - 5, y - 2);
                        if (rgba[3] != 0) want = StandardIndex(rgba);
                    }
                    // Only ink pixels of the raster take the text colour; its background pixels
                    // show whatever lies beneath.
                    if (x >= 40 && x < 156 && y >= 9 && y < 29 &&
                        raster.pixels[static_cast<size_t>(y - 9) * NameRasterWidth + (x - 40)] == NameRasterInk) {
                        want = text;
                    }
                    // Stored top row first: convert shows the picture upside down.
                    const int got = StandardIndex(image.At(x, 34 - y));
                    // Every mismatch is counted, but only the first is described: mismatches++ ==
                    // 0 is true only once.
                    if (got != want && mismatches++ == 0) {
                        first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(got) + " != " +
                                std::to_string(want);
                    }
                }
            }
            EXPECT_EQ(mismatches, 0) << "first at " << first;
        }
    }
    // Guards against an all-background raster, which would let the picture match with no name
    // drawn at all.
    EXPECT_GT(InkColumns(raster, 0, NameRasterWidth), 10) << "the name left ink";
}
