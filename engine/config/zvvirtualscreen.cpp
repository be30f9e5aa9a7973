#include "engine/config/zvvirtualscreen.h"

#include <algorithm>

#include "platform/host/littleendian.h"

namespace {

// The 32 × 32 16-colour image of an icon file: a 40-byte information header,
// 16 palette entries, the XOR image (4 bits a pixel) and the AND mask (1 bit
// a pixel), both rows bottom-up.
constexpr int32_t IconSide = 32;
constexpr uint32_t IconXorRowBytes = 16;
constexpr uint32_t IconAndRowBytes = 4;
constexpr uint32_t IconXorOffset = BitmapInfoHeaderSize + 16 * 4;
constexpr uint32_t IconAndOffset = IconXorOffset + IconSide * IconXorRowBytes;
constexpr uint32_t IconImageBytes = IconAndOffset + IconSide * IconAndRowBytes;  // 744
constexpr size_t IconDirectoryOffset = 6;
constexpr size_t IconEntryBytes = 16;

}  // namespace

ZVVirtualScreen::ZVVirtualScreen(int32_t width, int32_t height)
    : screenWidth(std::max(width, 0)), screenHeight(std::max(height, 0)),
      pixels(new uint8_t[static_cast<size_t>(screenWidth) * static_cast<size_t>(screenHeight)]())
{
}

ZVVirtualScreen::~ZVVirtualScreen() = default;

void ZVVirtualScreen::SetPixel(int32_t x, int32_t y, uint8_t colour)
{
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return;
    // Only palette indices reach the raster: the encoder doubles a colour
    // into both nibbles of a byte.
    pixels[static_cast<size_t>(y) * static_cast<size_t>(screenWidth) + static_cast<size_t>(x)] = colour & 0x0F;
}

uint8_t ZVVirtualScreen::GetPixel(int32_t x, int32_t y) const
{
    if (x < 0 || y < 0 || x >= screenWidth || y >= screenHeight) return 0;
    return pixels[static_cast<size_t>(y) * static_cast<size_t>(screenWidth) + static_cast<size_t>(x)];
}

void ZVVirtualScreen::FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour)
{
    // Only the part inside the raster is visited; sums in 64 bits so that a
    // rectangle reaching past 2^31 does not wrap.
    const int64_t left = std::max<int64_t>(x, 0);
    const int64_t top = std::max<int64_t>(y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(x) + w, screenWidth);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(y) + h, screenHeight);
    for (int64_t row = top; row < bottom; ++row) {
        for (int64_t column = left; column < right; ++column) {
            SetPixel(static_cast<int32_t>(column), static_cast<int32_t>(row), colour);
        }
    }
}

void ZVVirtualScreen::DrawHLine(int32_t x1, int32_t y, int32_t x2, uint8_t colour)
{
    if (x1 > x2) std::swap(x1, x2);
    const int32_t from = std::max(x1, 0);
    const int32_t to = std::min(x2, screenWidth - 1);
    for (int32_t x = from; x <= to; ++x) SetPixel(x, y, colour);
}

void ZVVirtualScreen::DrawVLine(int32_t x, int32_t y1, int32_t y2, uint8_t colour)
{
    if (y1 > y2) std::swap(y1, y2);
    const int32_t from = std::max(y1, 0);
    const int32_t to = std::min(y2, screenHeight - 1);
    for (int32_t y = from; y <= to; ++y) SetPixel(x, y, colour);
}

void ZVVirtualScreen::BlitMask(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* bytes, uint8_t a,
                               uint8_t b, uint8_t replaceA, uint8_t replaceB)
{
    if (!bytes || w <= 0 || h <= 0) return;
    for (int32_t row = 0; row < h; ++row) {
        for (int32_t column = 0; column < w; ++column) {
            const uint8_t value = bytes[static_cast<size_t>(row) * static_cast<size_t>(w) + column];
            const uint8_t colour = value == b ? replaceB : value == a ? replaceA : value;
            SetPixel(static_cast<int32_t>(static_cast<int64_t>(x) + column),
                     static_cast<int32_t>(static_cast<int64_t>(y) + row), colour);
        }
    }
}

namespace {

// Stores colourAt(i) at (x + i, y) for i from 0 to count - 1 wherever that
// lies inside the raster. The clipping is worked out once for the span, in
// 64 bits: a hostile file may have moved the cursor far outside.
template <typename ColourAt>
void PlotSpan(ZVVirtualScreen& screen, int64_t x, int64_t y, int64_t count, ColourAt colourAt)
{
    if (y < 0 || y >= screen.screenHeight) return;
    const int64_t first = std::max<int64_t>(0, -x);
    const int64_t end = std::min<int64_t>(count, static_cast<int64_t>(screen.screenWidth) - x);
    uint8_t* row = screen.pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(screen.screenWidth);
    for (int64_t i = first; i < end; ++i) row[x + i] = colourAt(i) & 0x0F;
}

}  // namespace

int ZVVirtualScreen::DrawBitmap(int32_t x, int32_t y, const uint8_t* bytes, size_t size)
{
    const BitmapHeader header = ReadBitmapHeader(bytes, size);
    if (header.kind == BitmapRle4) return DrawRle4Bitmap(x, y, bytes, size);
    if (header.kind != BitmapBottomUp && header.kind != BitmapTopDown) return 0;
    uint8_t map[16];
    if (!MapBitmapPalette(header, bytes, size, map)) return 0;
    // A file cut short is not drawn at all rather than drawn in part.
    if (!UncompressedRowsInFile(header, size)) return 0;
    const uint64_t rowBytes = Uncompressed4BitRowBytes(header.width);
    // The picture covers raster rows y to y + height - 1; only those inside
    // the raster are visited. A zero-width picture passes the length check
    // with any height, up to 2^31 - 1 rows of nothing.
    const int64_t top = y;
    const int64_t firstRow = std::max<int64_t>(0, top);
    const int64_t endRow = std::min<int64_t>(screenHeight, top + header.height);
    for (int64_t screenRow = firstRow; screenRow < endRow; ++screenRow) {
        const int64_t r = header.kind == BitmapTopDown ? screenRow - top : top + header.height - 1 - screenRow;
        const uint8_t* row = bytes + header.dataOffset + static_cast<uint64_t>(r) * rowBytes;
        PlotSpan(*this, x, screenRow, header.width, [&](int64_t column) {
            const uint8_t byte = row[column / 2];
            return map[column % 2 == 0 ? byte >> 4 : byte & 0x0F];
        });
    }
    return 1;
}

int ZVVirtualScreen::DrawRle4Bitmap(int32_t x, int32_t y, const uint8_t* bytes, size_t size)
{
    return DrawRle4(x, y, bytes, size, false);
}

int ZVVirtualScreen::DrawMenuPicture(int32_t x, int32_t y, const uint8_t* bytes, size_t size)
{
    return DrawRle4(x, y, bytes, size, true);
}

int ZVVirtualScreen::DrawRle4(int32_t x, int32_t y, const uint8_t* bytes, size_t size, bool firstRowAtTop)
{
    const BitmapHeader header = ReadBitmapHeader(bytes, size);
    if (header.kind != BitmapRle4) return 0;
    uint8_t map[16];
    if (!MapBitmapPalette(header, bytes, size, map)) return 0;
    if (header.dataOffset > size) return 0;

    // The cursor in 64 bits: deltas of up to 255 pixels each may move it
    // anywhere, and everything outside the raster is clipped.
    int64_t cx = x;
    int64_t cy = firstRowAtTop ? static_cast<int64_t>(y) : static_cast<int64_t>(y) + header.height - 1;
    const int64_t nextRow = firstRowAtTop ? 1 : -1;
    size_t p = header.dataOffset;
    // Every code is read only when all its bytes lie within the file.
    while (size - p >= 2) {
        const uint8_t count = bytes[p];
        const uint8_t second = bytes[p + 1];
        p += 2;
        if (count != 0) {
            const uint8_t high = map[second >> 4];
            const uint8_t low = map[second & 0x0F];
            // Runs off the raster are skipped whole: a hostile file of runs
            // far outside costs no more than its own length.
            PlotSpan(*this, cx, cy, count, [&](int64_t i) { return i % 2 == 0 ? high : low; });
            cx += count;
        } else if (second == 0) {
            cx = x;
            cy += nextRow;
        } else if (second == 1) {
            break;
        } else if (second == 2) {
            if (size - p < 2) break;
            cx += bytes[p];
            cy += nextRow * bytes[p + 1];
            p += 2;
        } else {
            const size_t dataBytes = (second + 1u) / 2u;
            if (size - p < dataBytes) break;  // a run cut short by the end of the file
            PlotSpan(*this, cx, cy, second, [&](int64_t i) {
                const uint8_t byte = bytes[p + static_cast<size_t>(i) / 2];
                return map[i % 2 == 0 ? byte >> 4 : byte & 0x0F];
            });
            cx += second;
            // Runs are padded to whole 16-bit words; a missing pad byte at the
            // very end just ends the loop.
            p += std::min(size - p, dataBytes + (dataBytes & 1u));
        }
    }
    return 1;
}

int ZVVirtualScreen::DrawIcon(int32_t x, int32_t y, const uint8_t* bytes, size_t size)
{
    if (!bytes || size < IconDirectoryOffset) return 0;
    if (Le16(bytes) != 0 || Le16(bytes + 2) != 1) return 0;
    const size_t count = Le16(bytes + 4);
    const uint8_t* image = nullptr;
    // Only directory entries that lie within the file are looked at.
    for (size_t i = 0; i < count && IconDirectoryOffset + (i + 1) * IconEntryBytes <= size; ++i) {
        const uint8_t* entry = bytes + IconDirectoryOffset + i * IconEntryBytes;
        if (entry[0] != 32 || entry[1] != 32 || entry[2] != 16) continue;
        const uint64_t offset = Le32(entry + 12);
        if (offset + IconImageBytes > size) return 0;
        image = bytes + offset;
        break;
    }
    if (!image) return 0;
    uint8_t map[16];
    if (!MapPalette(image + BitmapInfoHeaderSize, 16, map)) return 0;

    // Screen row y + i shows stored row 31 - i: both images are bottom-up.
    const uint8_t* mask = image + IconAndOffset;
    for (int32_t i = 0; i < IconSide; ++i) {
        const uint8_t* row = mask + (IconSide - 1 - i) * IconAndRowBytes;
        for (int32_t column = 0; column < IconSide; ++column) {
            if (((row[column / 8] >> (7 - column % 8)) & 1) == 0) {
                PlotSpan(*this, static_cast<int64_t>(x) + column, static_cast<int64_t>(y) + i, 1,
                         [](int64_t) { return uint8_t{0}; });
            }
        }
    }
    const uint8_t* colours = image + IconXorOffset;
    for (int32_t i = 0; i < IconSide; ++i) {
        const uint8_t* row = colours + (IconSide - 1 - i) * IconXorRowBytes;
        for (int32_t column = 0; column < IconSide; ++column) {
            const uint8_t byte = row[column / 2];
            const uint8_t colour = map[column % 2 == 0 ? byte >> 4 : byte & 0x0F];
            const int64_t sx = static_cast<int64_t>(x) + column;
            const int64_t sy = static_cast<int64_t>(y) + i;
            if (sx < INT32_MIN || sx > INT32_MAX || sy < INT32_MIN || sy > INT32_MAX) continue;
            const int32_t px = static_cast<int32_t>(sx);
            const int32_t py = static_cast<int32_t>(sy);
            SetPixel(px, py, GetPixel(px, py) ^ colour);
        }
    }
    return 1;
}
