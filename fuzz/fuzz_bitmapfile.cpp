// A bitmap file offered as a menu picture or background: its kind, the
// background check and every reader that draws it. A file that a reader
// refuses leaves the raster as it was; one that passes the background
// check is drawn.

#include <cstdint>
#include <cstring>

#include "engine/config/bitmapformat.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/zvvirtualscreen.h"
#include "fuzz/fuzzmachine.h"

namespace {

// One raster for every run, of the boot-time menu's size.
ZVVirtualScreen& Screen()
{
    static ZVVirtualScreen screen(MenuScreenWidth, MenuScreenHeight);
    return screen;
}

constexpr size_t ScreenBytes = static_cast<size_t>(MenuScreenWidth) * MenuScreenHeight;

void Clear(ZVVirtualScreen& screen) { std::memset(screen.pixels.get(), 0x0A, ScreenBytes); }

// Most inputs are refused: the raster is refilled only after a drawing.
bool drawnOn = true;

bool Untouched(const ZVVirtualScreen& screen)
{
    const uint8_t* p = screen.pixels.get();
    return p[0] == 0x0A && std::memcmp(p, p + 1, ScreenBytes - 1) == 0;
}

// Draws with `draw` at a place the input chooses among a few (inside, and
// hanging over each edge). Returns what the reader returned.
template <typename Draw>
int DrawChecked(ZVVirtualScreen& screen, Draw draw, const char* refused)
{
    if (drawnOn) Clear(screen);
    const int drawn = draw();
    drawnOn = drawn != 0;
    if (!drawn && !Untouched(screen)) PropertyFailed(refused);
    return drawn;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZVVirtualScreen& screen = Screen();
    const int kind = BitmapKind(data, size);
    const BitmapHeader header = ReadBitmapHeader(data, size);
    if (kind != header.kind) PropertyFailed("BitmapKind and the header disagree");
    const int background = IsMenuBackground(data, size);
    if (background && (kind == BitmapUnusable || header.width != MenuScreenWidth || header.height != MenuScreenHeight))
        PropertyFailed("a background that is not a 640 x 480 drawable bitmap");

    // Places: the corner, and hanging off the top left and the bottom right.
    const int32_t places[][2] = {{0, 0}, {-7, -5}, {MenuScreenWidth - 9, MenuScreenHeight - 3}};
    const auto& at = places[size % 3];
    const int drawn = DrawChecked(
        screen, [&] { return screen.DrawBitmap(at[0], at[1], data, size); }, "a refused bitmap drew pixels");
    if (kind == BitmapUnusable && drawn) PropertyFailed("an unusable bitmap was drawn");
    if (background && !drawn) PropertyFailed("an accepted background is not drawn");

    const int rle = DrawChecked(
        screen, [&] { return screen.DrawRle4Bitmap(at[0], at[1], data, size); }, "a refused RLE4 bitmap drew pixels");
    if (rle && kind != BitmapRle4) PropertyFailed("DrawRle4Bitmap drew another kind");
    if (kind == BitmapRle4 && rle != drawn) PropertyFailed("DrawBitmap and DrawRle4Bitmap disagree");
    const int menu = DrawChecked(
        screen, [&] { return screen.DrawMenuPicture(at[0], at[1], data, size); }, "a refused menu picture drew pixels");
    if (menu != rle) PropertyFailed("the two RLE4 readers accept different files");
    return 0;
}
