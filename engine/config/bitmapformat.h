#pragma once
// The 16-colour Windows bitmap files that menu pictures are read from and
// written as: the fixed palette, the kinds of file that can be drawn, and
// the header fields, each read only when it lies within the file's bytes.

#include <array>
#include <cstddef>
#include <cstdint>

struct PaletteColour {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};

// The 16 colours of every menu picture; a raster pixel is an index into it.
inline constexpr std::array<PaletteColour, 16> StandardPalette = {{
    {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
    {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
    {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF},
}};

// The fourth byte of every palette entry this system writes; never read.
inline constexpr uint8_t PaletteEntryFill = 0x05;

inline constexpr uint32_t BitmapFileHeaderSize = 14;
inline constexpr uint32_t BitmapInfoHeaderSize = 40;
inline constexpr uint32_t BitmapPaletteOffset = BitmapFileHeaderSize + BitmapInfoHeaderSize;  // 54
inline constexpr uint32_t BitmapDataOffset = BitmapPaletteOffset + 16 * 4;                    // 118

// What BitmapKind gives.
enum BitmapKindValue : int {
    BitmapUnusable = 0,  // not drawn
    BitmapRle4 = 1,      // compression 2
    BitmapBottomUp = 2,  // uncompressed, height 0 or more: first stored row at the bottom
    BitmapTopDown = 3,   // uncompressed, negative height: first stored row at the top
};

// The header fields of a bitmap file. Offsets are bytes from the start of
// the file; `kind` is BitmapUnusable when the headers do not lie within the
// file, the information header is shorter than 40 bytes, or the width is
// negative.
struct BitmapHeader {
    int kind = BitmapUnusable;
    uint32_t fileSize = 0;       // the file-size field (not checked here)
    uint32_t dataOffset = 0;     // the pixel-data offset field
    uint32_t infoSize = 0;       // size of the information header
    int32_t width = 0;           // pixels
    int32_t height = 0;          // pixels, the absolute value of the field
    uint32_t imageSize = 0;      // the image-size field
    uint32_t paletteOffset = 0;  // the palette follows the information header
    uint32_t colours = 0;        // palette entries: colours used, or 16 when that is 0
};

BitmapHeader ReadBitmapHeader(const uint8_t* bytes, size_t size);

// BitmapKindValue of the file's `size` bytes.
int BitmapKind(const uint8_t* bytes, size_t size);

// Maps `count` palette entries of 4 bytes each (blue, green, red, ignored)
// to the first StandardPalette index of the same colour; `map` entries from
// `count` to 15 become 0. Returns 1, or 0 when `count` is above 16 or an
// entry has a colour outside StandardPalette. `entries` holds 4 × `count`
// bytes (the caller checks them against the file's length).
int MapPalette(const uint8_t* entries, uint32_t count, uint8_t map[16]);

// MapPalette of a bitmap file's palette; 0 also when the palette does not
// lie within the file's `size` bytes.
int MapBitmapPalette(const BitmapHeader& header, const uint8_t* bytes, size_t size, uint8_t map[16]);

// Bytes of one stored row of an uncompressed 4-bit bitmap `width` pixels
// wide: whole 32-bit words (320 for the 640 pixels of a screen).
uint64_t Uncompressed4BitRowBytes(int32_t width);

// True when every row of an uncompressed bitmap lies within the file.
bool UncompressedRowsInFile(const BitmapHeader& header, size_t size);
