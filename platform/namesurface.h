#pragma once
// The platform's text surface for the names on menu pictures: one embedded
// font, drawn without antialiasing and with fixed hinting, so that a name
// gives the same pixels on every machine. Needs Qt GUI; without a running
// GUI application it starts one on the offscreen platform.

#include <array>
#include <cstdint>

inline constexpr int NameRasterWidth = 116;   // pixels
inline constexpr int NameRasterHeight = 20;
inline constexpr int NameTextTop = 3;         // top of the text cell, pixels from the raster's top
inline constexpr uint8_t NameRasterBackground = 7;
inline constexpr uint8_t NameRasterInk = 0;

struct NameRaster {
    // Row by row, top first: NameRasterBackground where the surface kept its
    // background colour, NameRasterInk elsewhere.
    std::array<uint8_t, NameRasterWidth * NameRasterHeight> pixels;
    bool drawn = false;  // false when no surface could be had: all background
};

// `name` (Windows characters) drawn at (0, NameTextTop) on a 116 × 20 surface;
// what does not fit is cut off.
NameRaster RasterizeName(const char* name);

// Advance width of `name` in pixels in the same font; -1 without a surface.
int NameTextWidth(const char* name);

// True when `name` is at most 116 pixels wide, the rule of the entry's name.
bool NameFitsWidth(const char* name);
