/*
 * Draws boot-screen layers into a ZVVirtualScreen. A background file's three menu-picture bands
 * are stacked MenuBandHeight rows apart. An entry's picture is drawn on its own screen first and
 * copied pixel by pixel, so it stays inside its rectangle.
 */
#include "engine/config/bootscreen.h"

#include <cstring>

#include "engine/config/menubitmaps.h"
#include "engine/config/zvvirtualscreen.h"

namespace {

// "TRTQ" and three 16-bit band sizes come before the bands.
constexpr size_t BackgroundBandsOffset = 10;

}  // namespace

bool DrawBackgroundBands(ZVVirtualScreen& screen, const uint8_t* bytes, size_t size)
{
    if (!bytes || size < BackgroundBandsOffset || std::memcmp(bytes, "TRTQ", 4) != 0) return false;
    size_t at = BackgroundBandsOffset;
    bool whole = true;
    for (int band = 0; band < 3; ++band) {
        // Each band size is two little-endian bytes, at bytes 4 to 9.
        const size_t bandSize = static_cast<size_t>(bytes[4 + 2 * band] | bytes[5 + 2 * band] << 8);
        // Comparing against size - at cannot overflow, because at never passes size.
        if (bandSize > size - at) return false;
        // The draw comes before && whole, so later bands are still drawn after one fails.
        whole = screen.DrawMenuPicture(0, band * MenuBandHeight, bytes + at, bandSize) && whole;
        at += bandSize;
    }
    return whole;
}

void DrawBootScreenEntry(ZVVirtualScreen& screen, const BootScreenEntry& entry)
{
    if (!entry.picture) return;
    // Drawn apart first so that the picture cannot reach past its rectangle.
    ZVVirtualScreen picture(entry.width, entry.height);
    // A picture that fails to draw leaves the screen untouched.
    if (!picture.DrawMenuPicture(0, 0, entry.picture, entry.pictureSize)) return;
    for (int32_t y = 0; y < picture.screenHeight; ++y) {
        for (int32_t x = 0; x < picture.screenWidth; ++x) {
            screen.SetPixel(entry.left + x, entry.top + y, picture.GetPixel(x, y));
        }
    }
}
