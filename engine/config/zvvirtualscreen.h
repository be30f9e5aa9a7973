#pragma once
// The off-screen 16-colour raster on which the menu pictures are drawn, one
// byte per pixel (a StandardPalette index), and its readers of bitmap and
// icon files and its RLE4 encoder.
//
// All drawing is clipped to the raster: pixels outside it are left out. Readers take the file's bytes and their count and never read
// beyond them: a file whose headers, palette or pixel data do not lie within
// its bytes is not drawn.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/config/bitmapformat.h"

class ZVVirtualScreen {
public:
    // A raster of `width` × `height` pixels, all 0 at first (a negative size
    // counts as 0).
    ZVVirtualScreen(int32_t width, int32_t height);
    virtual ~ZVVirtualScreen();
    ZVVirtualScreen(const ZVVirtualScreen&) = delete;
    ZVVirtualScreen& operator=(const ZVVirtualScreen&) = delete;

    // Stores `colour` (its low 4 bits) inside the raster; outside, nothing.
    void SetPixel(int32_t x, int32_t y, uint8_t colour);
    // The colour at (x, y), or 0 outside the raster.
    uint8_t GetPixel(int32_t x, int32_t y) const;

    // Pixels x to x + w - 1, y to y + h - 1.
    void FillRect(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour);
    // Every pixel between the two ends, both included, in either order.
    void DrawHLine(int32_t x1, int32_t y, int32_t x2, uint8_t colour);
    void DrawVLine(int32_t x, int32_t y1, int32_t y2, uint8_t colour);
    // Draws the w × h byte raster `bytes` (rows top first) at (x, y): a
    // value equal to `b` as `replaceB`, else one equal to `a` as `replaceA`,
    // else the value itself.
    void BlitMask(int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* bytes, uint8_t a, uint8_t b,
                  uint8_t replaceA, uint8_t replaceB);

    // Draws a bitmap file with its top-left corner at (x, y): RLE4 through
    // DrawRle4Bitmap, the uncompressed kinds row by row. 1 when drawn, 0 for
    // an unusable kind, palette or file.
    int DrawBitmap(int32_t x, int32_t y, const uint8_t* bytes, size_t size);
    // An RLE4 bitmap as Windows stores it, first stored row at the bottom
    // (y + height - 1). 1 when drawn; 0 unless it is RLE4 with a usable
    // palette. Drawing stops at the end-of-picture code or at the end of the
    // bytes, whichever comes first.
    int DrawRle4Bitmap(int32_t x, int32_t y, const uint8_t* bytes, size_t size);
    // An RLE4 picture as this system writes it and the boot-time menu reads
    // it: the first stored row at the top (y), each end of line moving down.
    // 1 when drawn, as DrawRle4Bitmap.
    int DrawMenuPicture(int32_t x, int32_t y, const uint8_t* bytes, size_t size);
    // The 32 × 32 16-colour image of an icon file: the AND mask, then the
    // XOR image. 1 when drawn; 0 when the file has no such image, it does
    // not lie within the bytes, or its palette is not standard.
    int DrawIcon(int32_t x, int32_t y, const uint8_t* bytes, size_t size);

    // A bitmap file (RLE4, StandardPalette, rows stored top first under a
    // positive height) of the rectangle; pixels outside the raster are 0.
    std::vector<uint8_t> EncodeRegion(int32_t x0, int32_t y0, int32_t w, int32_t h) const;
    // EncodeRegion of the whole raster.
    std::vector<uint8_t> Encode() const;
    // The background file of a 640 × 480 raster: "TRTQ", the three band
    // sizes (16-bit) and the bands of rows 0-159, 160-319 and 320-479.
    std::vector<uint8_t> EncodeBackground() const;

    int32_t screenWidth;
    int32_t screenHeight;
    std::unique_ptr<uint8_t[]> pixels;  // screenWidth × screenHeight, top row first

private:
    int DrawRle4(int32_t x, int32_t y, const uint8_t* bytes, size_t size, bool firstRowAtTop);
};
