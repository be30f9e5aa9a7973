// An icon file chosen for a menu entry: DrawIcon draws its 32 x 32
// 16-colour image inside that square and nowhere else, or nothing at all.

#include <cstdint>
#include <cstring>

#include "engine/config/zvvirtualscreen.h"
#include "fuzz/fuzzmachine.h"

namespace {

constexpr int32_t Side = 48;    // the raster: the icon square with a margin
constexpr int32_t Fill = 0x0B;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ZVVirtualScreen screen(Side, Side);
    // Inside, and hanging over the top left and the bottom right.
    const int32_t places[][2] = {{8, 8}, {-20, -3}, {Side - 12, Side - 30}};
    const auto& at = places[size % 3];
    std::memset(screen.pixels.get(), Fill, static_cast<size_t>(Side) * Side);
    const int drawn = screen.DrawIcon(at[0], at[1], data, size);
    for (int32_t y = 0; y < Side; ++y) {
        for (int32_t x = 0; x < Side; ++x) {
            const bool inside = x >= at[0] && x < at[0] + 32 && y >= at[1] && y < at[1] + 32;
            if (screen.GetPixel(x, y) != Fill && !(drawn && inside))
                PropertyFailed(drawn ? "an icon drew outside its square" : "a refused icon drew pixels");
        }
    }
    return 0;
}
