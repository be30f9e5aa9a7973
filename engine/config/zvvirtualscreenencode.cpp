// The RLE4 encoder of ZVVirtualScreen and the background file. The run rules
// are those the boot-time menu's decoder was written against: keep them.

#include "engine/config/zvvirtualscreen.h"

#include <algorithm>

#include "platform/host/littleendian.h"

namespace {

constexpr int EncodedRunMinimum = 8;   // equal pixels that start an encoded run
constexpr int RowEndReserve = 4;       // an encoded run ends this many pixels before the row's end
constexpr int RunLimit = 254;          // pixels of one run
constexpr int AbsoluteRunMinimum = 3;  // counts 0 to 2 after a zero byte are escape codes

// One row's pixels with the rule tests the encoder asks of them.
class RowPixels {
public:
    // Pixels outside the raster count as 0.
    RowPixels(const ZVVirtualScreen& screen, int32_t x0, int32_t y, int32_t w) : row_(static_cast<size_t>(w))
    {
        if (y < 0 || y >= screen.screenHeight) return;
        const int64_t first = std::max<int64_t>(0, -static_cast<int64_t>(x0));
        const int64_t end = std::min<int64_t>(w, static_cast<int64_t>(screen.screenWidth) - x0);
        const uint8_t* line = screen.pixels.get() + static_cast<size_t>(y) * static_cast<size_t>(screen.screenWidth);
        for (int64_t i = first; i < end; ++i) row_[static_cast<size_t>(i)] = line[x0 + i];
    }
    uint8_t operator[](int32_t i) const { return row_[static_cast<size_t>(i)]; }
    // The pixel at i equals each of the 7 after it (all inside the row).
    bool StartsEncodedRun(int32_t i) const
    {
        for (int k = 1; k < EncodedRunMinimum; ++k) {
            if (row_[static_cast<size_t>(i + k)] != row_[static_cast<size_t>(i)]) return false;
        }
        return true;
    }

private:
    std::vector<uint8_t> row_;
};

void EncodeRow(const RowPixels& row, int32_t w, std::vector<uint8_t>& out)
{
    int32_t x = 0;
    while (x < w) {
        if (x < w - EncodedRunMinimum && row.StartsEncodedRun(x)) {
            int32_t n = 1;
            while (n < RunLimit && x + n < w - RowEndReserve && row[x + n] == row[x]) ++n;
            out.push_back(static_cast<uint8_t>(n));
            out.push_back(static_cast<uint8_t>(row[x] * 17));
            x += n;
            continue;
        }
        int32_t m = 0;
        for (;;) {
            ++m;
            const int32_t remaining = w - (x + m);
            if (remaining == 0) break;
            if (m >= AbsoluteRunMinimum && remaining == RowEndReserve) break;
            if (m >= AbsoluteRunMinimum && remaining > EncodedRunMinimum && row.StartsEncodedRun(x + m)) break;
            if (m % 2 == 0 && m >= RunLimit) break;
        }
        if (m < AbsoluteRunMinimum) {
            // Only a row narrower than 3 pixels gets here; a count of 1 or 2
            // after a zero byte would read as end of picture or a delta, so
            // those pixels go as encoded runs of one.
            for (int32_t i = 0; i < m; ++i) {
                out.push_back(1);
                out.push_back(static_cast<uint8_t>(row[x + i] * 17));
            }
            x += m;
            continue;
        }
        out.push_back(0);
        out.push_back(static_cast<uint8_t>(m));
        const int32_t dataBytes = (m + 1) / 2;
        for (int32_t i = 0; i < dataBytes; ++i) {
            const uint8_t high = row[x + 2 * i];
            const uint8_t low = 2 * i + 1 < m ? row[x + 2 * i + 1] : 0;
            out.push_back(static_cast<uint8_t>(high << 4 | low));
        }
        if (dataBytes % 2 != 0) out.push_back(0);
        x += m;
    }
    out.push_back(0);
    out.push_back(0);
}

}  // namespace

std::vector<uint8_t> ZVVirtualScreen::EncodeRegion(int32_t x0, int32_t y0, int32_t w, int32_t h) const
{
    const int32_t columns = std::max(w, 0);
    const int32_t rows = std::max(h, 0);
    // One scratch buffer, large enough for the worst row (two bytes a pixel
    // for rows under 3 pixels, less otherwise) so it never grows.
    std::vector<uint8_t> scratch;
    scratch.reserve(BitmapDataOffset + static_cast<size_t>(rows) * (2 * static_cast<size_t>(columns) + 2) + 2);
    scratch.resize(BitmapDataOffset);
    for (int32_t r = 0; r < rows; ++r) {
        const int64_t y = static_cast<int64_t>(y0) + r;
        if (y > INT32_MAX) break;
        EncodeRow(RowPixels(*this, x0, static_cast<int32_t>(y), columns), columns, scratch);
    }
    scratch.push_back(0);
    scratch.push_back(1);

    uint8_t* header = scratch.data();
    const uint32_t fileSize = static_cast<uint32_t>(scratch.size());
    header[0] = 0x42;
    header[1] = 0x4D;
    PutLe32(header + 2, fileSize);
    PutLe32(header + 6, 0);
    PutLe32(header + 10, BitmapDataOffset);
    PutLe32(header + 14, BitmapInfoHeaderSize);
    PutLe32(header + 18, static_cast<uint32_t>(w));
    // Positive although the rows are stored top first: the boot-time menu
    // reads them in that order.
    PutLe32(header + 22, static_cast<uint32_t>(h));
    PutLe16(header + 26, 1);
    PutLe16(header + 28, 4);
    PutLe32(header + 30, 2);
    PutLe32(header + 34, fileSize - BitmapDataOffset);
    PutLe32(header + 38, 0);
    PutLe32(header + 42, 0);
    PutLe32(header + 46, 16);
    PutLe32(header + 50, 16);
    for (size_t i = 0; i < StandardPalette.size(); ++i) {
        uint8_t* entry = header + BitmapPaletteOffset + 4 * i;
        entry[0] = StandardPalette[i].blue;
        entry[1] = StandardPalette[i].green;
        entry[2] = StandardPalette[i].red;
        entry[3] = PaletteEntryFill;
    }
    return std::vector<uint8_t>(scratch.begin(), scratch.end());
}

std::vector<uint8_t> ZVVirtualScreen::Encode() const
{
    return EncodeRegion(0, 0, screenWidth, screenHeight);
}

std::vector<uint8_t> ZVVirtualScreen::EncodeBackground() const
{
    constexpr size_t BandsOffset = 10;
    constexpr int32_t Bands = 3;
    constexpr int32_t BandWidth = 640;
    constexpr int32_t BandHeight = 160;
    std::vector<uint8_t> out(BandsOffset);
    out[0] = 'T';
    out[1] = 'R';
    out[2] = 'T';
    out[3] = 'Q';
    for (int32_t band = 0; band < Bands; ++band) {
        const std::vector<uint8_t> bytes = EncodeRegion(0, band * BandHeight, BandWidth, BandHeight);
        // At most about 64000 bytes even when every run is absolute.
        PutLe16(out.data() + 4 + 2 * band, static_cast<uint32_t>(bytes.size()) & 0xFFFF);
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}
