// RenderItemImage: an entry's picture from its icon and its name. Kept apart
// from the other menu bitmaps because it needs the platform's text surface,
// which the install library does without.

#include "engine/config/menubitmaps.h"
#include "engine/config/zvvirtualscreen.h"
#include "platform/namesurface.h"

namespace {

constexpr int32_t IconLeft = 5;
constexpr int32_t IconTop = 2;
constexpr int32_t NameLeft = 40;
constexpr int32_t NameTop = 9;

struct ItemColours {
    uint8_t fill;
    uint8_t text;
};
constexpr ItemColours NormalColours{7, 0};     // black on light grey
constexpr ItemColours SelectedColours{4, 15};  // white on dark blue

}  // namespace

std::vector<uint8_t> RenderItemImage(const uint8_t* icon, size_t iconSize, const char* name, bool selected)
{
    const NameRaster raster = RasterizeName(name);
    const ItemColours colours = selected ? SelectedColours : NormalColours;
    ZVVirtualScreen screen(ItemImageWidth, ItemImageHeight);
    screen.FillRect(0, 0, ItemImageWidth, ItemImageHeight, colours.fill);
    if (icon) screen.DrawIcon(IconLeft, IconTop, icon, iconSize);
    screen.BlitMask(NameLeft, NameTop, NameRasterWidth, NameRasterHeight, raster.pixels.data(), NameRasterBackground,
                    NameRasterInk, colours.fill, colours.text);
    return screen.Encode();
}
