/*
 * Builds test pictures as bytes and reads pictures back through ImageMagick's convert, so the
 * reader and encoder tests can compare against an independent decoder. The byte builders append
 * little-endian fields to a growing vector through Put16 and Put32. BitmapFile lays out the file
 * header, the 40-byte info header, the palette and the pixel data, and the other bitmap builders
 * wrap it. Decoding parses convert's text dump into RGBA pixels, and StandardIndex maps those back
 * to palette indices. DecodeBytesWithImageMagick relies on WriteBytes to put the bytes into a
 * temporary file first.
 */
#include "tests/bitmaps/bitmaptestsupport.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <unistd.h>

#include "engine/config/bitmapformat.h"
#include "engine/config/zvvirtualscreen.h"
#include "tests/support/scratchmachine.h"

namespace {

// Writes the low byte first and drops anything above 16 bits; for example, 0x1234 becomes 34 12.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    // The low half goes first, so 40 is written as 28 00 00 00.
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

}  // namespace

DecodedImage DecodeWithImageMagick(const std::filesystem::path& file, const std::string& format)
{
    DecodedImage image;
    // The "format:" prefix picks convert's coder whatever the file is named. The txt output gives
    // one header line and then one line per pixel. Stderr is merged so a failure can be reported
    // with its text.
    const CommandResult result =
        RunCapture("convert '" + format + ":" + file.string() + "' -depth 8 txt:- 2>&1");
    if (result.status != 0) {
        image.error = "convert failed: " + result.out;
        return image;
    }
    std::istringstream lines(result.out);
    std::string line;
    int maximum = 0;
    char space[32] = {};
    // All four header fields must parse. Otherwise the first 200 characters of the output become
    // the error.
    if (!std::getline(lines, line) ||
        std::sscanf(line.c_str(), "# ImageMagick pixel enumeration: %d,%d,%d,%31s", &image.width, &image.height,
                    &maximum, space) != 4) {
        image.error = "unexpected output: " + result.out.substr(0, 200);
        return image;
    }
    const bool alpha = std::string(space) == "srgba";
    // Pixels that convert never lists stay opaque black.
    image.rgba.assign(static_cast<size_t>(image.width) * image.height, {0, 0, 0, 255});
    while (std::getline(lines, line)) {
        int x = 0, y = 0, r = 0, g = 0, b = 0, a = 255;
        const int got = std::sscanf(line.c_str(), "%d,%d: (%d,%d,%d,%d", &x, &y, &r, &g, &b, &a);
        // Lines with fewer than five numbers, or with coordinates outside the header's size, are
        // skipped.
        if (got < 5 || x < 0 || y < 0 || x >= image.width || y >= image.height) continue;
        // A parsed fourth channel counts only when the header named srgba.
        if (!alpha) a = 255;
        image.rgba[static_cast<size_t>(y) * image.width + x] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                              static_cast<uint8_t>(b), static_cast<uint8_t>(a)};
    }
    return image;
}

DecodedImage DecodeBytesWithImageMagick(const std::vector<uint8_t>& bytes, const std::string& format)
{
    // mkstemp rewrites the X's in place, so `name` holds the created path. WriteBytes then reopens
    // it by name.
    char name[] = "/tmp/tqbitmapXXXXXX";
    const int fd = mkstemp(name);
    if (fd < 0) return DecodedImage{0, 0, {}, "no temporary file"};
    close(fd);
    WriteBytes(name, bytes);
    DecodedImage image = DecodeWithImageMagick(name, format);
    // The file is removed whether or not decoding succeeded.
    std::filesystem::remove(name);
    return image;
}

int StandardIndex(const std::array<uint8_t, 4>& rgba)
{
    for (size_t i = 0; i < StandardPalette.size(); ++i) {
        const PaletteColour& c = StandardPalette[i];
        // Alpha is ignored. With duplicate colours in the palette, the lowest index wins.
        if (c.red == rgba[0] && c.green == rgba[1] && c.blue == rgba[2]) return static_cast<int>(i);
    }
    return -1;
}

IndexGrid GridOf(const ZVVirtualScreen& screen, int x0, int y0, int w, int h)
{
    IndexGrid grid{w, h, {}};
    for (int y = 0; y < h; ++y) {
        // Rows are pushed top first, matching IndexGrid::At.
        for (int x = 0; x < w; ++x) grid.pixels.push_back(screen.GetPixel(x0 + x, y0 + y));
    }
    return grid;
}

std::vector<uint8_t> StandardPaletteEntries(uint8_t fourth)
{
    std::vector<uint8_t> out;
    // Bitmap palettes store blue, green, red and a reserved byte. `fourth` fills that reserved
    // byte.
    for (const PaletteColour& c : StandardPalette) out.insert(out.end(), {c.blue, c.green, c.red, fourth});
    return out;
}

std::vector<uint8_t> BitmapFile(int32_t width, int32_t heightField, uint32_t compression,
                                const std::vector<uint8_t>& palette, const std::vector<uint8_t>& data)
{
    // The offset is the 14-byte file header plus the 40-byte info header plus the palette; 16
    // entries give 54 + 64 = 118.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size());
    std::vector<uint8_t> out{'B', 'M'};
    Put32(out, offset + static_cast<uint32_t>(data.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    // A negative value marks top-down rows.
    Put32(out, static_cast<uint32_t>(heightField));
    Put16(out, 1);
    Put16(out, 4);
    Put32(out, compression);
    Put32(out, static_cast<uint32_t>(data.size()));
    Put32(out, 0);
    Put32(out, 0);
    // Colours used is the palette byte count divided by 4. Colours important is zero.
    Put32(out, static_cast<uint32_t>(palette.size() / 4));
    Put32(out, 0);
    out.insert(out.end(), palette.begin(), palette.end());
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> Colours256Bitmap()
{
    std::vector<uint8_t> palette;
    const std::vector<uint8_t> standard = StandardPaletteEntries();
    // 16 copies of the 16 entries make 256 entries, or 1024 bytes.
    for (int i = 0; i < 16; ++i) palette.insert(palette.end(), standard.begin(), standard.end());
    std::vector<uint8_t> bytes = BitmapFile(640, 480, 0, palette, std::vector<uint8_t>(640 * 480, 3));
    // Byte 28 is the low byte of the bits-per-pixel field, which BitmapFile always writes as 4.
    // The data already has one byte per pixel.
    bytes[28] = 8;   // bits per pixel
    return bytes;
}

std::vector<uint8_t> UncompressedBitmap(const IndexGrid& grid, bool topDown)
{
    // Four bits a pixel, rounded up to whole 32-bit words. Width 7 gives 28 bits, so 4 bytes;
    // width 9 gives 36 bits, so 8 bytes.
    const size_t stride = (static_cast<size_t>(grid.width) * 4 + 31) / 32 * 4;
    std::vector<uint8_t> data;
    for (int r = 0; r < grid.height; ++r) {
        const int y = topDown ? r : grid.height - 1 - r;
        std::vector<uint8_t> row(stride, 0);
        // An even x fills the high nibble and an odd x the low one.
        for (int x = 0; x < grid.width; ++x) row[x / 2] |= static_cast<uint8_t>(grid.At(x, y) << (x % 2 ? 0 : 4));
        data.insert(data.end(), row.begin(), row.end());
    }
    return BitmapFile(grid.width, topDown ? -grid.height : grid.height, 0, StandardPaletteEntries(), data);
}

std::vector<uint8_t> IconFile(const std::vector<int>& pixels)
{
    std::vector<uint8_t> out;
    // The icon directory holds a reserved 0, type 1 (icon) and one entry.
    Put16(out, 0);
    Put16(out, 1);
    Put16(out, 1);
    out.insert(out.end(), {32, 32, 16, 0});
    Put16(out, 1);
    Put16(out, 4);
    // 744 = 40 header + 64 palette + 512 colour bytes + 128 mask bytes. The image starts at 22,
    // after the 6-byte directory and the 16-byte entry.
    Put32(out, 744);
    Put32(out, 22);
    Put32(out, 40);
    Put32(out, 32);
    // The height counts the colour image and the mask together, 2 × 32.
    Put32(out, 64);
    Put16(out, 1);
    Put16(out, 4);
    for (int i = 0; i < 6; ++i) Put32(out, 0);
    const std::vector<uint8_t> palette = StandardPaletteEntries();
    out.insert(out.end(), palette.begin(), palette.end());
    // Colour rows are stored bottom first, 16 bytes each. A -1 is stored as colour 0.
    for (int y = 31; y >= 0; --y) {
        for (int x = 0; x < 32; x += 2) {
            const int a = pixels[y * 32 + x], b = pixels[y * 32 + x + 1];
            out.push_back(static_cast<uint8_t>((a < 0 ? 0 : a) << 4 | (b < 0 ? 0 : b)));
        }
    }
    // The mask has one bit a pixel, leftmost pixel in the top bit, set where the background shows.
    for (int y = 31; y >= 0; --y) {
        for (int x = 0; x < 32; x += 8) {
            uint8_t mask = 0;
            for (int bit = 0; bit < 8; ++bit) {
                if (pixels[y * 32 + x + bit] < 0) mask |= static_cast<uint8_t>(0x80 >> bit);
            }
            out.push_back(mask);
        }
    }
    return out;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened yields an empty vector.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string HexAround(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
    // The dump starts up to 16 bytes before the first difference and shows up to 40 bytes. When
    // one side is a prefix of the other, `at` is the shorter size.
    const size_t from = at > 16 ? at - 16 : 0;
    std::ostringstream text;
    text << "first difference at byte " << at << " (sizes " << got.size() << " and " << want.size() << ")\n";
    for (const auto* side : {&got, &want}) {
        text << (side == &got ? "got: " : "want:");
        for (size_t i = from; i < from + 40 && i < side->size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02X", (*side)[i]);
            // "[" marks the first differing byte on each side that reaches it.
            text << (i == at ? "[" : "") << hex;
        }
        text << "\n";
    }
    return text.str();
}

std::filesystem::path ResourcePath(const std::string& relative)
{
    return std::filesystem::path(TRELLIQ_SOURCE_DIR) / "resources" / relative;
}
