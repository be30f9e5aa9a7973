// The encoder against its readers: a raster written with EncodeRegion reads
// back unchanged through DrawMenuPicture (rows top first, as the boot-time
// menu reads them) and upside down through DrawRle4Bitmap (a standard
// bitmap's order). Input: width - 3 (16 bits, little-endian), a height
// byte (below 240: 1 to 40 rows; from 240: 160 down to 145), the region's
// offset in the raster, then the pixels two per byte, high
// nibble first; pixels past the input repeat the last one.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/config/bitmapformat.h"
#include "engine/config/zvvirtualscreen.h"
#include "fuzz/fuzzmachine.h"

namespace {

// An absolute run needs 3 pixels (counts 0 to 2 are escapes), so rows are at
// least 3 pixels wide. Most rasters are at most an item picture's height,
// which keeps runs fast; a few reach a background band's 160 rows.
constexpr int32_t MaxWidth = 700;
constexpr int32_t LowHeights = 40;
constexpr uint8_t BandHeights = 240;   // height byte from which heights are 145 to 160

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 4) return 0;
    const int32_t w = 3 + (data[0] | data[1] << 8) % (MaxWidth - 2);
    const int32_t h = data[2] < BandHeights ? 1 + data[2] % LowHeights : 160 - (data[2] - BandHeights);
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
    if (file.size() < 2 || file[file.size() - 2] != 0 || file[file.size() - 1] != 1)
        PropertyFailed("the encoded file does not end with the end of the picture");
    if (w <= 640 && h <= 160 && file.size() > 0xFFFF) PropertyFailed("a background band past 16 bits");

    ZVVirtualScreen straight(w, h);
    ZVVirtualScreen mirrored(w, h);
    std::fill_n(straight.pixels.get(), static_cast<size_t>(w) * h, 0x0C);
    std::fill_n(mirrored.pixels.get(), static_cast<size_t>(w) * h, 0x0C);
    if (!straight.DrawMenuPicture(0, 0, file.data(), file.size())) PropertyFailed("the encoded file is not drawn");
    if (!mirrored.DrawRle4Bitmap(0, 0, file.data(), file.size())) PropertyFailed("the encoded file is not drawn");
    std::vector<uint8_t> expected(static_cast<size_t>(w));
    for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) expected[static_cast<size_t>(x)] = source.GetPixel(x + dx, y + dy);
        if (!std::equal(expected.begin(), expected.end(), straight.pixels.get() + static_cast<size_t>(y) * w))
            PropertyFailed("the picture reads back changed");
        if (!std::equal(expected.begin(), expected.end(), mirrored.pixels.get() + static_cast<size_t>(h - 1 - y) * w))
            PropertyFailed("the bitmap reads back changed");
    }
    return 0;
}
