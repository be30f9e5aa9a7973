/*
 * Builds a menu row's two 16 x 16 ARGB list images from the item's icon bytes. The icon is drawn
 * twice onto 32 x 32 16-colour screens, one with a white ground. A pixel that reads the same
 * colour on both screens is opaque, and one that differs is transparent. Each 2 x 2 block is then
 * averaged over its opaque pixels into one output pixel, whose alpha follows how many of the four
 * were opaque. The selected image lays that pixel over the highlight colour.
 */
#include "app/listimages.h"

#include "engine/config/bitmapformat.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/zvvirtualscreen.h"

namespace {

constexpr int IconSide = 32;
constexpr uint8_t Black = 0;
constexpr uint8_t White = 15;

uint32_t Argb(uint8_t colour)
{
    // Only the low four bits index the 16-entry standard palette; the result is opaque, with red,
    // green and blue in bits 16, 8 and 0.
    const PaletteColour& c = StandardPalette[colour & 0x0F];
    return 0xFF000000u | uint32_t{c.red} << 16 | uint32_t{c.green} << 8 | c.blue;
}

// `a` over `b`, both ARGB; `b` opaque.
uint32_t Over(uint32_t a, uint32_t b)
{
    const uint32_t alpha = a >> 24;
    uint32_t out = 0xFF000000u;
    for (int shift = 0; shift <= 16; shift += 8) {
        const uint32_t top = (a >> shift) & 0xFF;
        const uint32_t bottom = (b >> shift) & 0xFF;
        // Rounded blend per channel: top 200, alpha 127, bottom 0 gives (25400 + 0 + 127) / 255 =
        // 100. The result's alpha stays 255.
        out |= ((top * alpha + bottom * (255 - alpha) + 127) / 255) << shift;
    }
    return out;
}

}  // namespace

bool MakeListImages(QZMenuItemData& item, uint32_t highlight)
{
    item.listImage.clear();
    item.listSelectedImage.clear();
    // Both images are cleared first, so every false return leaves them empty.
    if (!item.iconImage || item.iconImageSize <= 0) return false;
    // The icon drawn on black and on white: where the two differ the mask
    // lets the ground through, so that pixel is transparent.
    ZVVirtualScreen onBlack(IconSide, IconSide), onWhite(IconSide, IconSide);
    // Only one screen is filled; the opacity test below needs the two grounds to differ.
    onWhite.FillRect(0, 0, IconSide, IconSide, White);
    const size_t size = static_cast<size_t>(item.iconImageSize);
    if (!onBlack.DrawIcon(0, 0, item.iconImage.get(), size) || !onWhite.DrawIcon(0, 0, item.iconImage.get(), size)) {
        return false;
    }
    // 256 entries each, indexed y * 16 + x.
    item.listImage.resize(ListImageSide * ListImageSide);
    item.listSelectedImage.resize(ListImageSide * ListImageSide);
    for (int y = 0; y < ListImageSide; ++y) {
        for (int x = 0; x < ListImageSide; ++x) {
            // Each 2 x 2 block: the mean of its opaque pixels, as opaque as
            // the share of them.
            uint32_t sum[3] = {}, opaque = 0;
            for (int dy = 0; dy < 2; ++dy) {
                for (int dx = 0; dx < 2; ++dx) {
                    const uint8_t b = onBlack.GetPixel(2 * x + dx, 2 * y + dy);
                    if (b != onWhite.GetPixel(2 * x + dx, 2 * y + dy)) continue;
                    const uint32_t argb = Argb(b);
                    for (int k = 0; k < 3; ++k) sum[k] += (argb >> (8 * k)) & 0xFF;
                    ++opaque;
                }
            }
            uint32_t pixel = 0;
            if (opaque) {
                // Alpha is opaque * 255 / 4: 1 gives 63, 2 gives 127, 3 gives 191, 4 gives 255;
                // channels are rounded means, e.g. sum 255 over 2 gives (255 + 1) / 2 = 128.
                pixel = (opaque * 255 / 4) << 24;
                for (int k = 0; k < 3; ++k) pixel |= ((sum[k] + opaque / 2) / opaque) << (8 * k);
            }
            item.listImage[y * ListImageSide + x] = pixel;
            item.listSelectedImage[y * ListImageSide + x] = Over(pixel, highlight);
        }
    }
    return true;
}
