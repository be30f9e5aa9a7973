// The 16-colour raster's drawing operations: clipping at every edge, lines
// in either order of their ends, and the mask blit. Needs nothing but memory.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "engine/config/zvvirtualscreen.h"

namespace {

// Checks ZVVirtualScreen's pixel access, the clipping of rectangles and lines, and BlitMask on
// small rasters. Snapshot copies the screenWidth * screenHeight bytes of pixels, so that whole
// rasters can be compared before and after an operation. Points far outside the raster, up to
// INT32_MIN and INT32_MAX, check that nothing outside the raster is read or written.
std::vector<uint8_t> Snapshot(const ZVVirtualScreen& s)
{
    return std::vector<uint8_t>(s.pixels.get(), s.pixels.get() + static_cast<size_t>(s.screenWidth) * s.screenHeight);
}

}  // namespace

TEST(VirtualScreen, ReadsAndWritesOnlyInsideTheRaster)
{
    ZVVirtualScreen screen(640, 480);
    EXPECT_EQ(Snapshot(screen), std::vector<uint8_t>(640 * 480, 0)) << "a new raster starts cleared";
    screen.FillRect(0, 0, 640, 480, 9);
    const std::vector<uint8_t> before = Snapshot(screen);

    struct Point { int32_t x, y; };
    // Each point lies just past one edge or far out; the INT32 extremes check coordinates near
    // overflow.
    const Point outside[] = {{-1, 0}, {0, -1}, {640, 0}, {0, 480}, {640, 480}, {INT32_MIN, 0}, {0, INT32_MAX}};
    for (const Point& p : outside) {
        // A read outside returns 0 even though every pixel inside is 9.
        EXPECT_EQ(screen.GetPixel(p.x, p.y), 0) << p.x << "," << p.y;
        screen.SetPixel(p.x, p.y, 5);
    }
    EXPECT_EQ(Snapshot(screen), before) << "SetPixel outside changed the raster";

    const Point corners[] = {{0, 0}, {639, 0}, {0, 479}, {639, 479}};
    for (const Point& p : corners) {
        screen.SetPixel(p.x, p.y, 5);
        EXPECT_EQ(screen.GetPixel(p.x, p.y), 5) << p.x << "," << p.y;
    }
    // 0x1C comes back as 0x0C: only its low four bits are kept.
    screen.SetPixel(1, 1, 0x1C);
    EXPECT_EQ(screen.GetPixel(1, 1), 0x0C) << "only palette indices are stored";
}

TEST(VirtualScreen, RectanglesAndLinesAreClippedAndTakeEitherOrder)
{
    ZVVirtualScreen a(20, 10);
    ZVVirtualScreen b(20, 10);
    // Each line is drawn with its ends in order on one screen and reversed on the other; both ends
    // are included.
    a.DrawHLine(3, 2, 12, 4);
    b.DrawHLine(12, 2, 3, 4);
    a.DrawVLine(5, 8, 1, 6);
    b.DrawVLine(5, 1, 8, 6);
    EXPECT_EQ(Snapshot(a), Snapshot(b));
    // On row 2, x 5 is 6 because the vertical line was drawn after the horizontal one.
    for (int x = 0; x < 20; ++x) EXPECT_EQ(a.GetPixel(x, 2), x == 5 ? 6 : (x >= 3 && x <= 12 ? 4 : 0)) << x;
    for (int y = 0; y < 10; ++y) EXPECT_EQ(a.GetPixel(5, y), y >= 1 && y <= 8 ? 6 : 0) << y;

    ZVVirtualScreen c(20, 10);
    c.FillRect(-5, -5, 10, 8, 3);   // covers 0..4 × 0..2
    c.FillRect(18, 8, 100, 100, 2); // covers 18..19 × 8..9
    c.FillRect(0, 5, 0, 3, 7);      // empty
    // A start past the right edge with a width near INT32_MAX must draw nothing.
    c.FillRect(INT32_MAX - 1, 0, INT32_MAX, 1, 1);
    // A line from INT32_MIN to INT32_MAX is clipped to the whole of row 9.
    c.DrawHLine(INT32_MIN, 9, INT32_MAX, 1);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            // Row 9 is all 1, including 18..19, because that line was drawn after the rectangle at
            // 18..19 × 8..9.
            const int want = y == 9 ? 1 : (x < 5 && y < 3) ? 3 : (x >= 18 && y >= 8) ? 2 : 0;
            EXPECT_EQ(c.GetPixel(x, y), want) << x << "," << y;
        }
    }
}

TEST(VirtualScreen, BlitMaskReplacesBothValuesAndKeepsOthers)
{
    const uint8_t raster[2 * 3] = {5, 7, 0,
                                   0, 9, 7};
    ZVVirtualScreen screen(4, 3);
    screen.FillRect(0, 0, 4, 3, 1);
    // Blits the 3 x 2 raster at (1, 1). Source value 7 becomes 4, 0 becomes 15, and any other
    // value is copied as it is.
    screen.BlitMask(1, 1, 3, 2, raster, 7, 0, 4, 15);
    const uint8_t want[3][4] = {{1, 1, 1, 1}, {1, 5, 4, 15}, {1, 15, 9, 4}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) EXPECT_EQ(screen.GetPixel(x, y), want[y][x]) << x << "," << y;
    }
    // When a equals b, b's replacement wins.
    ZVVirtualScreen same(1, 1);
    const uint8_t one = 3;
    // a and b are both 3; the pixel ending as 12 shows b's replacement is the one applied.
    same.BlitMask(0, 0, 1, 1, &one, 3, 3, 8, 12);
    EXPECT_EQ(same.GetPixel(0, 0), 12);
}
