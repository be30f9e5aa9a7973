// The encoder against its readers: a raster written with EncodeRegion reads
// back unchanged through DrawMenuPicture (rows top first, as the boot-time
// menu reads them) and upside down through DrawRle4Bitmap (a standard
// bitmap's order). Input: width - 3 (16 bits, little-endian), a height
// byte (1 to 4 rows), the region's offset in the raster, then the pixels two
// per byte, high nibble first; pixels past the input repeat the last one.
//
// The encoder treats every row on its own, so a few rows show all it does;
// the size of a whole background band follows from the longest row, which is
// checked here instead of encoding 160 rows each time.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/config/bitmapformat.h"
#include "engine/config/zvvirtualscreen.h"
#include "fuzz/fuzzmachine.h"

namespace {

// An absolute run needs 3 pixels (counts 0 to 2 are escapes), so rows are at
// least 3 pixels wide.
constexpr int32_t MaxWidth = 700;
constexpr int32_t MaxHeight = 4;

// A background band is 640 x 160 and its size is stored in 16 bits: with the
// headers and the end of the picture, no row of it may take more than this.
constexpr int32_t BandWidth = 640;
constexpr size_t BandRowBytes = (0xFFFF - BitmapDataOffset - 2) / 160;

// Bytes of each encoded row, its end-of-row code included, read from the
// codes themselves. Fails on codes the encoder never writes.
std::vector<size_t> RowSizes(const std::vector<uint8_t>& file)
{
    std::vector<size_t> rows;
    size_t at = BitmapDataOffset, rowStart = at;
    while (at + 1 < file.size()) {
        const uint8_t count = file[at], code = file[at + 1];
        if (count != 0) {
            at += 2;
        } else if (code == 0) {
            at += 2;
            rows.push_back(at - rowStart);
            rowStart = at;
        } else if (code == 1) {
            if (at + 2 != file.size() || rowStart != at) PropertyFailed("the end of the picture is misplaced");
            return rows;
        } else if (code == 2) {
            PropertyFailed("the encoder wrote a delta");
        } else {
            const size_t dataBytes = (code + 1u) / 2;
            at += 2 + dataBytes + dataBytes % 2;
        }
    }
    PropertyFailed("the encoded file does not end with the end of the picture");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const int32_t w = 3 + (data[0] | data[1] << 8) % (MaxWidth - 2);
    const int32_t h = 1 + data[2] % MaxHeight;
    // The region may start one pixel left of or above the raster, whose
    // pixels there count as 0.
    const int32_t dx = (data[3] & 3) == 3 ? -1 : data[3] & 3;
    const int32_t dy = (data[3] >> 2 & 3) == 3 ? -1 : data[3] >> 2 & 3;
    const uint8_t* pixels = data + 4;
    const size_t count = (size - 4) * 2;

    ZVVirtualScreen source(w, h);
    uint8_t* raster = source.pixels.get();
    const size_t total = static_cast<size_t>(w) * h;
    const size_t given = std::min(total, count);
    for (size_t i = 0; i < given; ++i) raster[i] = i % 2 == 0 ? pixels[i / 2] >> 4 : pixels[i / 2] & 0x0F;
    std::fill(raster + given, raster + total, given == 0 ? 0 : raster[given - 1]);
    const std::vector<uint8_t> file = source.EncodeRegion(dx, dy, w, h);

    const BitmapHeader header = ReadBitmapHeader(file.data(), file.size());
    if (header.kind != BitmapRle4 || header.width != w || header.height != h)
        PropertyFailed("the encoded file has other headers");
    if (header.fileSize != file.size() || header.imageSize != file.size() - BitmapDataOffset)
        PropertyFailed("the encoded file's sizes are wrong");
    const std::vector<size_t> rows = RowSizes(file);
    if (rows.size() != static_cast<size_t>(h)) PropertyFailed("the encoded file has another number of rows");
    if (w <= BandWidth && *std::max_element(rows.begin(), rows.end()) > BandRowBytes)
        PropertyFailed("a row too long for a background band");

    ZVVirtualScreen straight(w, h);
    ZVVirtualScreen mirrored(w, h);
    std::fill_n(straight.pixels.get(), total, 0x0C);
    std::fill_n(mirrored.pixels.get(), total, 0x0C);
    if (!straight.DrawMenuPicture(0, 0, file.data(), file.size())) PropertyFailed("the encoded file is not drawn");
    if (!mirrored.DrawRle4Bitmap(0, 0, file.data(), file.size())) PropertyFailed("the encoded file is not drawn");
    std::vector<uint8_t> expected(static_cast<size_t>(w));
    for (int32_t y = 0; y < h; ++y) {
        const int32_t sy = y + dy;
        for (int32_t x = 0; x < w; ++x) {
            const int32_t sx = x + dx;
            const bool inside = sx >= 0 && sx < w && sy >= 0 && sy < h;
            expected[static_cast<size_t>(x)] = inside ? raster[static_cast<size_t>(sy) * w + sx] : 0;
        }
        if (!std::equal(expected.begin(), expected.end(), straight.pixels.get() + static_cast<size_t>(y) * w))
            PropertyFailed("the picture reads back changed");
        if (!std::equal(expected.begin(), expected.end(), mirrored.pixels.get() + static_cast<size_t>(h - 1 - y) * w))
            PropertyFailed("the bitmap reads back changed");
    }
    return 0;
}
