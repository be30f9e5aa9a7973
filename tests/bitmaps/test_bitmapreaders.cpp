// The readers of bitmap and icon files: the kinds that are drawn, palettes
// mapped to the standard colours or refused, both row orders, and files cut
// short or with hostile header fields, which are refused or drawn without
// reading past their bytes (each test file is held in a buffer of exactly its
// size, so a sanitizer build sees any overrun). Pictures made by other
// programs (the shipped head and icons) are compared with what ImageMagick's
// convert reads from them.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>

#include "engine/config/zvvirtualscreen.h"
#include "tests/bitmaps/bitmaptestsupport.h"

namespace {

void Poke32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

IndexGrid Pattern(int w, int h)
{
    IndexGrid g{w, h, {}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) g.pixels.push_back(static_cast<uint8_t>((x * 3 + y * 5 + x / 7) % 16));
    }
    return g;
}

// Draws `bytes` from a heap copy of exactly their size onto a raster filled
// with colour 6; returns DrawBitmap's result.
int DrawExact(ZVVirtualScreen& screen, const std::vector<uint8_t>& bytes, bool icon = false)
{
    screen.FillRect(0, 0, screen.screenWidth, screen.screenHeight, 6);
    std::unique_ptr<uint8_t[]> exact(new uint8_t[bytes.size() ? bytes.size() : 1]);
    if (!bytes.empty()) std::memcpy(exact.get(), bytes.data(), bytes.size());
    return icon ? screen.DrawIcon(0, 0, exact.get(), bytes.size()) : screen.DrawBitmap(0, 0, exact.get(), bytes.size());
}

bool Untouched(const ZVVirtualScreen& screen)
{
    for (size_t i = 0; i < static_cast<size_t>(screen.screenWidth) * screen.screenHeight; ++i) {
        if (screen.pixels[i] != 6) return false;
    }
    return true;
}

// Each pixel of a picture decoded by convert, against the raster; pixels
// that convert reads as transparent must show `behind`.
void ExpectRasterShows(const ZVVirtualScreen& screen, const DecodedImage& image, int behind = -1)
{
    ASSERT_TRUE(image.error.empty()) << image.error;
    int mismatches = 0;
    std::string first;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const auto& rgba = image.At(x, y);
            const int want = rgba[3] == 0 ? behind : StandardIndex(rgba);
            if (screen.GetPixel(x, y) != want && mismatches++ == 0) {
                first = std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(screen.GetPixel(x, y)) +
                        " != " + std::to_string(want);
            }
        }
    }
    EXPECT_EQ(mismatches, 0) << "first at " << first;
}

}  // namespace

TEST(BitmapReaders, KindsByHeader)
{
    const std::vector<uint8_t> base = UncompressedBitmap(Pattern(8, 2), false);
    struct Case { const char* name; size_t at; uint32_t value; int bytes; int kind; };
    const Case cases[] = {
        {"uncompressed, height 2", 0, 0, 0, BitmapBottomUp},
        {"height 0", 22, 0, 4, BitmapBottomUp},
        {"negative height", 22, static_cast<uint32_t>(-2), 4, BitmapTopDown},
        {"RLE4", 30, 2, 4, BitmapRle4},
        {"RLE8", 30, 1, 4, BitmapUnusable},
        {"bit fields", 30, 3, 4, BitmapUnusable},
        {"8 bits a pixel", 28, 8, 2, BitmapUnusable},
        {"2 planes", 26, 2, 2, BitmapUnusable},
        {"signature", 0, 0x4D43, 2, BitmapUnusable},
        {"core header of 12 bytes", 14, 12, 4, BitmapUnusable},
        {"header size past the end", 14, 100000, 4, BitmapUnusable},
        {"negative width", 18, static_cast<uint32_t>(-8), 4, BitmapUnusable},
        {"height -2^31", 22, 0x80000000u, 4, BitmapUnusable},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = base;
        for (int i = 0; i < c.bytes; ++i) file[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(BitmapKind(file.data(), file.size()), c.kind) << c.name;
    }
    EXPECT_EQ(BitmapKind(base.data(), 53), BitmapUnusable) << "headers cut short";
    EXPECT_EQ(BitmapKind(nullptr, 0), BitmapUnusable);
}

TEST(BitmapReaders, UncompressedRowsInBothOrdersMatchConvert)
{
    // Odd and even widths: stored rows are whole 32-bit words, whatever the width.
    for (const auto& [w, h] : {std::pair{640, 480}, {7, 5}, {158, 35}, {9, 1}}) {
        const IndexGrid grid = Pattern(w, h);
        for (const bool topDown : {false, true}) {
            SCOPED_TRACE(testing::Message() << w << "x" << h << (topDown ? " top-down" : " bottom-up"));
            const std::vector<uint8_t> file = UncompressedBitmap(grid, topDown);
            ZVVirtualScreen screen(w, h);
            ASSERT_EQ(DrawExact(screen, file), 1);
            EXPECT_EQ(GridOf(screen, 0, 0, w, h).pixels, grid.pixels);
            if (w == 640 || w == 7) ExpectRasterShows(screen, DecodeBytesWithImageMagick(file, "bmp"));
        }
    }
}

TEST(BitmapReaders, PalettesAreMappedOrRefused)
{
    // File palette order differs from the standard one: index 0 is white,
    // index 1 is navy, index 2 black.
    std::vector<uint8_t> palette{0xFF, 0xFF, 0xFF, 0, 0x80, 0x00, 0x00, 7, 0, 0, 0, 0};
    const std::vector<uint8_t> data{0x01, 0x20, 0, 0};  // 4 pixels: 0 1 2 0
    ZVVirtualScreen screen(4, 1);
    ASSERT_EQ(DrawExact(screen, BitmapFile(4, 1, 0, palette, data)), 1);
    EXPECT_EQ(GridOf(screen, 0, 0, 4, 1).pixels, (std::vector<uint8_t>{15, 4, 0, 15}));

    // A colour outside the standard set, or more than 16 entries: not drawn.
    std::vector<uint8_t> odd = palette;
    odd[4] = 0x81;
    EXPECT_EQ(DrawExact(screen, BitmapFile(4, 1, 0, odd, data)), 0);
    EXPECT_TRUE(Untouched(screen));
    std::vector<uint8_t> seventeen = StandardPaletteEntries();
    seventeen.insert(seventeen.end(), {0, 0, 0, 0});
    EXPECT_EQ(DrawExact(screen, BitmapFile(4, 1, 0, seventeen, data)), 0);
    // A colours-used count whose entries would run past the end of the file.
    std::vector<uint8_t> file = BitmapFile(4, 1, 0, palette, data);
    Poke32(file, 46, 4000);
    EXPECT_EQ(DrawExact(screen, file), 0);
    EXPECT_TRUE(Untouched(screen));
}

TEST(BitmapReaders, ShippedMenuHeadMatchesConvert)
{
    const std::filesystem::path path = ResourcePath("home/BMP/MENUHEAD.TQB");
    const std::vector<uint8_t> head = ReadBytes(path);
    ASSERT_EQ(BitmapKind(head.data(), head.size()), BitmapRle4);
    ZVVirtualScreen screen(158, 20);
    screen.FillRect(0, 0, 158, 20, 6);
    ASSERT_EQ(screen.DrawRle4Bitmap(0, 0, head.data(), head.size()), 1);
    ExpectRasterShows(screen, DecodeWithImageMagick(path, "bmp"));
}

TEST(BitmapReaders, Rle4CodesDeltasAndOddAbsoluteRuns)
{
    // 8 x 3, rows stored bottom-up: the bottom row gets an encoded run and
    // an odd absolute run, then a delta moves 2 right and 1 row up from the
    // start of the middle row.
    const std::vector<uint8_t> data{
        3, 0x9C,                      // 9 12 9
        0, 5, 0x12, 0x34, 0x50, 0,    // 1 2 3 4 5, padded to a whole word
        0, 0,                         // end of line: middle row
        0, 2, 2, 1,                   // to column 2 of the top row
        2, 0xFF,                      // 15 15
        0, 1,                         // end of picture
        5, 0x11,                      // after the end: never drawn
    };
    ZVVirtualScreen screen(8, 3);
    ASSERT_EQ(DrawExact(screen, BitmapFile(8, 3, 2, StandardPaletteEntries(), data)), 1);
    const std::vector<uint8_t> want{6, 6, 15, 15, 6, 6, 6, 6,
                                    6, 6, 6, 6, 6, 6, 6, 6,
                                    9, 12, 9, 1, 2, 3, 4, 5};
    EXPECT_EQ(GridOf(screen, 0, 0, 8, 3).pixels, want);
}

TEST(BitmapReaders, FilesCutShortAreNeverReadPastTheirEnd)
{
    const std::vector<uint8_t> uncompressed = UncompressedBitmap(Pattern(16, 6), true);
    const std::vector<uint8_t> rle = [] {
        ZVVirtualScreen s(16, 6);
        for (int y = 0; y < 6; ++y) {
            for (int x = 0; x < 16; ++x) s.SetPixel(x, y, static_cast<uint8_t>(x < 9 ? 3 : x + y));
        }
        return s.Encode();
    }();
    ZVVirtualScreen screen(16, 6);
    for (size_t cut = 0; cut < uncompressed.size(); ++cut) {
        const std::vector<uint8_t> part(uncompressed.begin(), uncompressed.begin() + static_cast<long>(cut));
        EXPECT_EQ(DrawExact(screen, part), 0) << "uncompressed cut at " << cut;
        EXPECT_TRUE(Untouched(screen)) << "uncompressed cut at " << cut;
    }
    for (size_t cut = 0; cut < rle.size(); ++cut) {
        const std::vector<uint8_t> part(rle.begin(), rle.begin() + static_cast<long>(cut));
        // Headers and palette must be whole; the runs are drawn up to the cut.
        EXPECT_EQ(DrawExact(screen, part), cut >= 118 ? 1 : 0) << "RLE4 cut at " << cut;
    }
}

TEST(BitmapReaders, HostileFieldsAreRefusedOrClipped)
{
    const std::vector<uint8_t> good = UncompressedBitmap(Pattern(16, 6), false);
    struct Case { const char* name; size_t at; uint32_t value; int drawn; };
    const Case uncompressed[] = {
        {"pixel data offset past the end", 10, 0xFFFFFFF0u, 0},
        {"pixel data offset leaves too few rows", 10, static_cast<uint32_t>(good.size() - 40), 0},
        {"height larger than the data", 22, 1000000, 0},
        {"width larger than the data", 18, 0x7FFFFFFF, 0},
        {"header size 2^32 - 1", 14, 0xFFFFFFFFu, 0},
        {"colours used 2^32 - 1", 46, 0xFFFFFFFFu, 0},
    };
    ZVVirtualScreen screen(16, 6);
    for (const Case& c : uncompressed) {
        std::vector<uint8_t> file = good;
        Poke32(file, c.at, c.value);
        EXPECT_EQ(DrawExact(screen, file), c.drawn) << c.name;
    }

    // RLE4 streams whose codes run past the end, or move the cursor far off.
    struct Stream { const char* name; std::vector<uint8_t> data; };
    const Stream streams[] = {
        {"absolute run longer than the file", {0, 200, 0x12}},
        {"delta cut short", {0, 2, 5}},
        {"lone count byte", {4}},
        {"deltas far outside", {0, 2, 255, 255, 0, 2, 255, 255, 8, 0x77, 0, 0, 0, 0, 0, 0, 4, 0x99}},
        {"many ends of line upward", std::vector<uint8_t>(4000, 0)},
    };
    for (const Stream& s : streams) {
        const std::vector<uint8_t> file = BitmapFile(16, 6, 2, StandardPaletteEntries(), s.data);
        EXPECT_EQ(DrawExact(screen, file), 1) << s.name;
    }
    std::vector<uint8_t> offset = BitmapFile(16, 6, 2, StandardPaletteEntries(), {4, 0x11, 0, 1});
    Poke32(offset, 10, static_cast<uint32_t>(offset.size() + 1));
    EXPECT_EQ(DrawExact(screen, offset), 0) << "pixel data offset past the end";
    EXPECT_TRUE(Untouched(screen));
}

TEST(BitmapReaders, UncompressedPicturesHangingOffTheRasterShowTheirInnerRows)
{
    // 5 x 6 pictures on a 4 x 4 raster, placed so that rows fall off the top
    // and the bottom (and columns off the left): the rows left inside are
    // the picture's own, in either stored order.
    const IndexGrid picture = Pattern(5, 6);
    const int places[][2] = {{0, -3}, {-2, 1}, {0, 3}, {1, -6}};
    for (const bool topDown : {false, true}) {
        const std::vector<uint8_t> file = UncompressedBitmap(picture, topDown);
        for (const auto& at : places) {
            SCOPED_TRACE(testing::Message() << (topDown ? "top-down" : "bottom-up") << " at " << at[0] << "," << at[1]);
            ZVVirtualScreen screen(4, 4);
            screen.FillRect(0, 0, 4, 4, 6);
            ASSERT_EQ(screen.DrawBitmap(at[0], at[1], file.data(), file.size()), 1);
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const int px = x - at[0], py = y - at[1];
                    const bool inside = px >= 0 && px < 5 && py >= 0 && py < 6;
                    EXPECT_EQ(screen.GetPixel(x, y), inside ? picture.pixels[py * 5 + px] : 6) << x << "," << y;
                }
            }
        }
    }

    // No width: the length check passes with any height, and 2^31 - 1 rows
    // of nothing leave the raster as it was.
    ZVVirtualScreen screen(4, 4);
    for (const int32_t height : {INT32_MAX, -INT32_MAX}) {
        const std::vector<uint8_t> empty = BitmapFile(0, height, 0, StandardPaletteEntries(), {});
        EXPECT_EQ(DrawExact(screen, empty), 1) << height;
        EXPECT_TRUE(Untouched(screen)) << height;
    }
}

TEST(BitmapReaders, ShippedIconsMatchConvertOverTheBackground)
{
    const char* icons[] = {"IBMDOS.ICO", "OS2.ICO", "WINNT.ICO", "WIN9X.ICO", "LINUX.ICO", "BEOS.ICO", "DEFAULT.ICO"};
    for (const char* name : icons) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = ResourcePath(std::string("home/ico/") + name);
        const std::vector<uint8_t> icon = ReadBytes(path);
        EXPECT_EQ(icon.size(), 766u);
        ZVVirtualScreen screen(32, 32);
        ASSERT_EQ(DrawExact(screen, icon, true), 1);
        ExpectRasterShows(screen, DecodeWithImageMagick(path, "ico"), 6);
    }
}

TEST(BitmapReaders, IconsWithoutAUsableImageAreNotDrawn)
{
    std::vector<int> pixels(32 * 32, -1);
    for (int i = 0; i < 32; ++i) pixels[i * 32 + i] = 9;
    const std::vector<uint8_t> good = IconFile(pixels);
    ZVVirtualScreen screen(32, 32);
    ASSERT_EQ(DrawExact(screen, good, true), 1);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) EXPECT_EQ(screen.GetPixel(x, y), x == y ? 9 : 6) << x << "," << y;
    }

    struct Case { const char* name; size_t at; uint32_t value; int bytes; };
    const Case cases[] = {
        {"16 x 16 entry", 6, 16, 1},
        {"256 colours", 8, 0, 1},
        {"image offset past the end", 18, 100, 4},
        {"image offset 2^32 - 1", 18, 0xFFFFFFFFu, 4},
        {"type 2 (cursor)", 2, 2, 2},
        {"colour outside the palette", 22 + 40 + 4 * 3, 0x12, 1},
        {"no entries", 4, 0, 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> file = good;
        for (int i = 0; i < c.bytes; ++i) file[c.at + i] = static_cast<uint8_t>(c.value >> (8 * i));
        EXPECT_EQ(DrawExact(screen, file, true), 0) << c.name;
        EXPECT_TRUE(Untouched(screen)) << c.name;
    }
    // A count of entries larger than the file holds: only those present are read.
    std::vector<uint8_t> many = good;
    many[4] = 0xFF;
    many[5] = 0xFF;
    EXPECT_EQ(DrawExact(screen, many, true), 1);
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_EQ(DrawExact(screen, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(cut)), true), 0)
            << "cut at " << cut;
    }
}
