// The RLE4 encoder: its run rules on rows built for each rule, the header of
// the files it writes, and every file decoded again by ImageMagick (convert),
// an independent reader, pixel for pixel. Those files keep their rows top
// first under a positive height, so convert shows them upside down: row y of
// its picture is row height - 1 - y of the raster.

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "engine/config/zvvirtualscreen.h"
#include "tests/bitmaps/bitmaptestsupport.h"

namespace {

uint32_t Dword(const std::vector<uint8_t>& b, size_t at)
{
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

// The codes of an RLE4 stream as text: "E13" an encoded run, "A4" an
// absolute run, "EOL", "END"; with the data of each run collected apart.
struct Runs {
    std::vector<std::string> codes;
    std::vector<std::vector<uint8_t>> data;  // per code: colour byte or run bytes with padding
    std::string Text() const
    {
        std::string t;
        for (const auto& c : codes) t += (t.empty() ? "" : " ") + c;
        return t;
    }
};

Runs ParseRuns(const std::vector<uint8_t>& file)
{
    Runs runs;
    size_t p = Dword(file, 10);
    while (p + 1 < file.size()) {
        const uint8_t n = file[p], c = file[p + 1];
        p += 2;
        if (n) {
            runs.codes.push_back("E" + std::to_string(n));
            runs.data.push_back({c});
        } else if (c == 0) {
            runs.codes.push_back("EOL");
            runs.data.push_back({});
        } else if (c == 1) {
            runs.codes.push_back("END");
            runs.data.push_back({});
            break;
        } else if (c == 2) {
            runs.codes.push_back("DELTA");
            runs.data.push_back({});
            p += 2;
        } else {
            const size_t bytes = (c + 1u) / 2u;
            const size_t padded = bytes + (bytes & 1u);
            runs.codes.push_back("A" + std::to_string(c));
            runs.data.emplace_back(file.begin() + static_cast<long>(p),
                                   file.begin() + static_cast<long>(std::min(p + padded, file.size())));
            p += padded;
        }
    }
    return runs;
}

std::unique_ptr<ZVVirtualScreen> RowOf(const std::vector<uint8_t>& row)
{
    auto s = std::make_unique<ZVVirtualScreen>(static_cast<int32_t>(row.size()), 1);
    for (size_t x = 0; x < row.size(); ++x) s->SetPixel(static_cast<int32_t>(x), 0, row[x]);
    return s;
}

// Every pixel of `file` as convert decodes it against the raster's region.
void ExpectDecodesTo(const std::vector<uint8_t>& file, const ZVVirtualScreen& screen, int x0, int y0, int w, int h)
{
    const DecodedImage image = DecodeBytesWithImageMagick(file, "bmp");
    ASSERT_TRUE(image.error.empty()) << image.error;
    ASSERT_EQ(image.width, w);
    ASSERT_EQ(image.height, h);
    int mismatches = 0;
    std::ostringstream first;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int got = StandardIndex(image.At(x, h - 1 - y));
            const int want = screen.GetPixel(x0 + x, y0 + y);
            if (got != want && mismatches++ == 0) first << "first at " << x << "," << y << ": " << got << " != " << want;
        }
    }
    EXPECT_EQ(mismatches, 0) << first.str();
}

// A reproducible raster: runs of random length and colour, with stretches
// of single pixels in between.
void FillNoise(ZVVirtualScreen& s, uint32_t seed)
{
    uint32_t state = seed;
    auto next = [&state] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
    for (int32_t y = 0; y < s.screenHeight; ++y) {
        int32_t x = 0;
        while (x < s.screenWidth) {
            const int length = next() % 3 == 0 ? 1 + static_cast<int>(next() % 30) : 1;
            const uint8_t colour = static_cast<uint8_t>(next() % 16);
            for (int i = 0; i < length && x < s.screenWidth; ++i) s.SetPixel(x++, y, colour);
        }
    }
}

}  // namespace

TEST(Encoder, OneColourRowIsThreeEncodedRunsThenTheLastFourPixels)
{
    const auto row = RowOf(std::vector<uint8_t>(640, 9));
    const std::vector<uint8_t> file = row->Encode();
    const Runs runs = ParseRuns(file);
    EXPECT_EQ(runs.Text(), "E254 E254 E128 A4 EOL END");
    for (int i = 0; i < 3; ++i) EXPECT_EQ(runs.data[i], std::vector<uint8_t>{0x99}) << i;
    EXPECT_EQ(runs.data[3], (std::vector<uint8_t>{0x99, 0x99}));
    ExpectDecodesTo(file, *row, 0, 0, 640, 1);
}

TEST(Encoder, RowWithoutEqualNeighboursIsFourAbsoluteRuns)
{
    std::vector<uint8_t> pixels(640);
    for (size_t x = 0; x < pixels.size(); ++x) pixels[x] = static_cast<uint8_t>(x % 3 == 0 ? 12 : x % 3 == 1 ? 3 : 15);
    const auto row = RowOf(pixels);
    const std::vector<uint8_t> file = row->Encode();
    const Runs runs = ParseRuns(file);
    ASSERT_EQ(runs.Text(), "A254 A254 A128 A4 EOL END");
    // The two runs of 254 pixels fill 127 bytes and carry one padding byte.
    const size_t sizes[] = {128, 128, 64, 2};
    size_t x = 0;
    for (int r = 0; r < 4; ++r) {
        ASSERT_EQ(runs.data[r].size(), sizes[r]) << "run " << r;
        const int count = std::stoi(runs.codes[r].substr(1));
        for (int i = 0; i < count; ++i, ++x) {
            const uint8_t byte = runs.data[r][i / 2];
            EXPECT_EQ(i % 2 ? byte & 0x0F : byte >> 4, pixels[x]) << "pixel " << x;
        }
        if (r < 2) {
            EXPECT_EQ(runs.data[r].back(), 0) << "padding of run " << r;
        }
    }
    ExpectDecodesTo(file, *row, 0, 0, 640, 1);
}

TEST(Encoder, RunRulesOnShortRows)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> pixels;
        const char* runs;
    };
    std::vector<uint8_t> mixed{1, 2};
    mixed.insert(mixed.end(), 18, 5);
    std::vector<uint8_t> twoRuns(10, 4);
    twoRuns.insert(twoRuns.end(), 12, 6);
    const Case cases[] = {
        {"12 equal: a run ends 4 before the end", std::vector<uint8_t>(12, 2), "E8 A4 EOL END"},
        {"9 equal: the first run is cut to 5", std::vector<uint8_t>(9, 2), "E5 A4 EOL END"},
        {"8 equal: not more than 8 remain, absolute", std::vector<uint8_t>(8, 2), "A4 A4 EOL END"},
        {"3 pixels", {1, 2, 3}, "A3 EOL END"},
        {"an absolute run stops before 8 equal pixels", mixed, "A3 E13 A4 EOL END"},
        {"runs of two colours", twoRuns, "E10 E8 A4 EOL END"},
        // Counts 1 and 2 after a zero byte are escape codes: such rows go
        // as encoded runs of one pixel.
        {"2 pixels", {7, 8}, "E1 E1 EOL END"},
        {"1 pixel", {7}, "E1 EOL END"},
        {"no pixels", {}, "EOL END"},
    };
    for (const Case& c : cases) {
        const auto row = RowOf(c.pixels);
        const std::vector<uint8_t> file = row->Encode();
        EXPECT_EQ(ParseRuns(file).Text(), c.runs) << c.name;
        if (!c.pixels.empty()) ExpectDecodesTo(file, *row, 0, 0, static_cast<int>(c.pixels.size()), 1);
    }
}

TEST(Encoder, ItemPictureHeaderAndRowsFromTheTop)
{
    ZVVirtualScreen screen(158, 35);
    screen.FillRect(0, 0, 158, 35, 7);
    screen.FillRect(0, 0, 158, 3, 4);  // a band at the top only
    screen.DrawHLine(40, 20, 120, 0);
    const std::vector<uint8_t> file = screen.Encode();
    ASSERT_GE(file.size(), 118u);
    EXPECT_EQ(file[0], 0x42);
    EXPECT_EQ(file[1], 0x4D);
    const struct { size_t at; uint32_t want; const char* field; } fields[] = {
        {2, static_cast<uint32_t>(file.size()), "file size"}, {6, 0, "reserved"}, {10, 118, "data offset"},
        {14, 40, "header size"}, {18, 158, "width"}, {22, 35, "height, positive"},
        {26, 1 | 4 << 16, "planes and bits"}, {30, 2, "RLE4"},
        {34, static_cast<uint32_t>(file.size() - 118), "image size"}, {38, 0, "x resolution"},
        {42, 0, "y resolution"}, {46, 16, "colours used"}, {50, 16, "colours important"},
    };
    for (const auto& f : fields) EXPECT_EQ(Dword(file, f.at), f.want) << f.field;
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 54, file.begin() + 118), StandardPaletteEntries(0x05));

    // The first row stored is the top row (colour 4), the last the bottom (7).
    const Runs runs = ParseRuns(file);
    EXPECT_EQ(runs.data.front(), std::vector<uint8_t>{0x44});
    ExpectDecodesTo(file, screen, 0, 0, 158, 35);

    ZVVirtualScreen again(158, 35);
    EXPECT_EQ(again.DrawMenuPicture(0, 0, file.data(), file.size()), 1);
    EXPECT_EQ(GridOf(again, 0, 0, 158, 35).pixels, GridOf(screen, 0, 0, 158, 35).pixels);
}

TEST(Encoder, RegionsOfNoiseDecodeAsTheyWereDrawn)
{
    ZVVirtualScreen screen(200, 40);
    FillNoise(screen, 7);
    struct Region { int x, y, w, h; };
    const Region regions[] = {{0, 0, 200, 40}, {13, 5, 97, 13}, {190, 30, 20, 15}, {0, 0, 3, 40}, {5, 5, 1, 4}};
    for (const Region& r : regions) {
        SCOPED_TRACE(testing::Message() << "region " << r.x << "," << r.y << " " << r.w << "x" << r.h);
        ExpectDecodesTo(screen.EncodeRegion(r.x, r.y, r.w, r.h), screen, r.x, r.y, r.w, r.h);
    }
}

TEST(Encoder, BackgroundFileHoldsThreeBandsOfAWholeScreen)
{
    ZVVirtualScreen screen(640, 480);
    FillNoise(screen, 11);
    screen.FillRect(0, 150, 640, 20, 3);  // across the first band border
    const std::vector<uint8_t> file = screen.EncodeBackground();
    ASSERT_GT(file.size(), 10u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "TRTQ");
    size_t at = 10;
    for (int band = 0; band < 3; ++band) {
        SCOPED_TRACE(testing::Message() << "band " << band);
        const size_t size = file[4 + 2 * band] | file[5 + 2 * band] << 8;
        ASSERT_LE(at + size, file.size());
        const std::vector<uint8_t> bytes(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at + size));
        EXPECT_EQ(Dword(bytes, 2), size);
        EXPECT_EQ(Dword(bytes, 22), 160u);
        ExpectDecodesTo(bytes, screen, 0, band * 160, 640, 160);
        at += size;
    }
    EXPECT_EQ(at, file.size());
}

TEST(Encoder, WorstBandStaysBelowSixteenBits)
{
    // Five pixels that no run may take, then eight equal ones: the most
    // bytes per pixel the run rules allow (an absolute run of 5 pads to 4
    // bytes).
    ZVVirtualScreen screen(640, 160);
    for (int32_t y = 0; y < 160; ++y) {
        for (int32_t x = 0; x < 640; ++x) {
            const int k = x % 13;
            screen.SetPixel(x, y, static_cast<uint8_t>(k < 5 ? (k + y) % 16 : 6));
        }
    }
    const std::vector<uint8_t> band = screen.EncodeRegion(0, 0, 640, 160);
    EXPECT_LT(band.size(), 65536u);
    ZVVirtualScreen alternate(640, 160);
    for (int32_t y = 0; y < 160; ++y) {
        for (int32_t x = 0; x < 640; ++x) alternate.SetPixel(x, y, static_cast<uint8_t>(x % 2 ? 1 : 14));
    }
    EXPECT_LT(alternate.EncodeRegion(0, 0, 640, 160).size(), 65536u);
    ExpectDecodesTo(band, screen, 0, 0, 640, 160);
}
