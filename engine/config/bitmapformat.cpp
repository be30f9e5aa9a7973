/*
 * Reads the fixed headers of a 4-bit bitmap file into a BitmapHeader, classifies the file, and
 * checks that its palette and uncompressed rows lie within the given bytes. ReadBitmapHeader fills
 * the raw fields first and decides the kind last, so a rejected file still reports what was read.
 * MapBitmapPalette bounds the palette and passes it to MapPalette, which translates entries into
 * StandardPalette indices. UncompressedRowsInFile bounds the pixel data with
 * Uncompressed4BitRowBytes.
 */
#include "engine/config/bitmapformat.h"

#include <cstdlib>

#include "platform/host/littleendian.h"

BitmapHeader ReadBitmapHeader(const uint8_t* bytes, size_t size)
{
    BitmapHeader header;
    // Both fixed headers must be there before any field is read.
    if (!bytes || size < BitmapPaletteOffset) return header;
    // Without the two signature bytes the header stays empty.
    if (bytes[0] != 0x42 || bytes[1] != 0x4D) return header;
    header.fileSize = Le32(bytes + 2);
    header.dataOffset = Le32(bytes + 10);
    header.infoSize = Le32(bytes + 14);
    const int32_t width = static_cast<int32_t>(Le32(bytes + 18));
    // Kept as 64-bit so that the absolute value of -2^31 does not overflow; that height becomes 0.
    const int64_t height = static_cast<int32_t>(Le32(bytes + 22));
    const uint16_t planes = Le16(bytes + 26);
    const uint16_t bitsPerPixel = Le16(bytes + 28);
    const uint32_t compression = Le32(bytes + 30);
    header.imageSize = Le32(bytes + 34);
    const uint32_t coloursUsed = Le32(bytes + 46);
    // A colours-used field of 0 means a full 16-entry palette.
    header.colours = coloursUsed == 0 ? 16 : coloursUsed;
    header.width = width;
    header.height = static_cast<int32_t>(std::llabs(height) > INT32_MAX ? 0 : std::llabs(height));
    // For example, 14 + 40 puts the palette at byte 54.
    header.paletteOffset = BitmapFileHeaderSize + header.infoSize;

    // A shorter information header (the OS/2 form) has other fields at these
    // offsets; a negative width or the height -2^31 has no picture.
    if (header.infoSize < BitmapInfoHeaderSize || header.infoSize > size) return header;
    if (width < 0 || std::llabs(height) > INT32_MAX) return header;
    // Only single-plane, 4-bit files are accepted.
    if (planes != 1 || bitsPerPixel != 4) return header;
    if (compression == 2) {
        header.kind = BitmapRle4;
    } else if (compression == 0) {
        // The sign of the height picks the row order; any other compression value leaves the kind
        // Unusable.
        header.kind = height >= 0 ? BitmapBottomUp : BitmapTopDown;
    }
    return header;
}

int BitmapKind(const uint8_t* bytes, size_t size)
{
    return ReadBitmapHeader(bytes, size).kind;
}

int MapPalette(const uint8_t* entries, uint32_t count, uint8_t map[16])
{
    // Cleared first so that entries from count to 15 are 0; a failure part-way leaves earlier
    // entries set.
    for (int i = 0; i < 16; ++i) map[i] = 0;
    if (count > 16) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* entry = entries + 4 * i;
        int found = -1;
        for (int s = 0; s < 16 && found < 0; ++s) {
            const PaletteColour& c = StandardPalette[s];
            // Entries are stored blue, green, red, and the first matching index wins.
            if (entry[0] == c.blue && entry[1] == c.green && entry[2] == c.red) found = s;
        }
        if (found < 0) return 0;
        map[i] = static_cast<uint8_t>(found);
    }
    return 1;
}

int MapBitmapPalette(const BitmapHeader& header, const uint8_t* bytes, size_t size, uint8_t map[16])
{
    if (header.kind == BitmapUnusable || header.colours > 16) {
        for (int i = 0; i < 16; ++i) map[i] = 0;
        return 0;
    }
    // The sum is 64-bit so that a large offset cannot wrap past size.
    const uint64_t end = static_cast<uint64_t>(header.paletteOffset) + 4ull * header.colours;
    if (end > size) {
        for (int i = 0; i < 16; ++i) map[i] = 0;
        return 0;
    }
    return MapPalette(bytes + header.paletteOffset, header.colours, map);
}

uint64_t Uncompressed4BitRowBytes(int32_t width)
{
    if (width <= 0) return 0;
    // For 640 pixels: 2560 bits, +31 then /32 gives 80 words, ×4 gives 320 bytes. For 5 pixels: 20
    // bits rounds up to one word of 4 bytes.
    return (static_cast<uint64_t>(width) * 4 + 31) / 32 * 4;
}

bool UncompressedRowsInFile(const BitmapHeader& header, size_t size)
{
    if (header.kind != BitmapBottomUp && header.kind != BitmapTopDown) return false;
    // For example, 480 rows of 320 bytes need 153600 bytes after dataOffset, counted in 64 bits.
    const uint64_t end = static_cast<uint64_t>(header.dataOffset) +
                         Uncompressed4BitRowBytes(header.width) * static_cast<uint64_t>(header.height);
    return header.dataOffset <= size && end <= size;
}
