#pragma once
// Helpers of the menu-picture tests: an independent decoder (ImageMagick's
// convert), byte builders for bitmap and icon files that the encoder under
// test does not make, and hex dumps for byte mismatches.

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ZVVirtualScreen;

// Pixels as ImageMagick reads a file: `format` is its coder ("bmp", "ico").
struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<std::array<uint8_t, 4>> rgba;  // row by row, in the file's display order
    std::string error;                         // empty when decoded
    const std::array<uint8_t, 4>& At(int x, int y) const { return rgba[static_cast<size_t>(y) * width + x]; }
};
DecodedImage DecodeWithImageMagick(const std::filesystem::path& file, const std::string& format);
DecodedImage DecodeBytesWithImageMagick(const std::vector<uint8_t>& bytes, const std::string& format);

// The StandardPalette index of a colour, or -1.
int StandardIndex(const std::array<uint8_t, 4>& rgba);

// A w × h grid of palette indices, rows top first.
struct IndexGrid {
    int width;
    int height;
    std::vector<uint8_t> pixels;
    uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};
IndexGrid GridOf(const ZVVirtualScreen& screen, int x0, int y0, int w, int h);

// Palette entries (blue, green, red, fourth byte) of the standard colours.
std::vector<uint8_t> StandardPaletteEntries(uint8_t fourth = 0);

// A bitmap file around `data`: 4 bits a pixel, `compression`, the header's
// height field as given, `palette` entries (colours-used = entries / 4).
std::vector<uint8_t> BitmapFile(int32_t width, int32_t heightField, uint32_t compression,
                                const std::vector<uint8_t>& palette, const std::vector<uint8_t>& data);
// A 640 × 480 bitmap with 8 bits a pixel and a 256-entry palette of the
// standard colours: right in size, wrong in depth for a menu background.
std::vector<uint8_t> Colours256Bitmap();
// An uncompressed bitmap of `grid` with standard rows (whole 32-bit words),
// bottom-up or (negative height) top-down.
std::vector<uint8_t> UncompressedBitmap(const IndexGrid& grid, bool topDown);

// An icon file with one 32 × 32 16-colour image; `pixels` top first, -1
// where the background shows.
std::vector<uint8_t> IconFile(const std::vector<int>& pixels);

// The whole host file, or empty.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& file);
void WriteBytes(const std::filesystem::path& file, const std::vector<uint8_t>& bytes);

// Both byte strings around their first difference, for assertion messages.
std::string HexAround(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want);

// Where the shipped pictures are.
std::filesystem::path ResourcePath(const std::string& relative);
