/*
 * Composes a preview of the boot-time menu in two layers. The first is a cached background built
 * from the base image, the menu head and the item count; the second is a screen rebuilt on each
 * Draw. ComposeBackgroundFor rebuilds background_ only when the base bytes or the count differ
 * from the last composition, and it reads the head file once. Draw copies the background into
 * screen_, chooses the selected item, and draws each item's held or freshly rendered picture at
 * its ItemRectangleAt place.
 */
#include "engine/config/bootscreenpreview.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/config/bootscreen.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzmenuitemdata.h"
#include "platform/homefiles.h"

namespace {

std::vector<uint8_t> ReadQuietly(const char* subdirectory, const char* name)
{
    long size = 0;
    const std::unique_ptr<uint8_t[]> bytes = ReadHomeFile(subdirectory, name, &size);
    // A failed read or an empty file gives an empty vector.
    if (!bytes || size <= 0) return {};
    return std::vector<uint8_t>(bytes.get(), bytes.get() + size);
}

// The picture a save would write for `item`: the one held, or rendered as
// the list's refresh renders a missing one.
const uint8_t* PictureOf(const QZMenuItemData& item, bool selected, size_t& size, std::vector<uint8_t>& rendered)
{
    // The held picture is picked by whether the item is drawn selected.
    const std::unique_ptr<uint8_t[]>& held = selected ? item.selectedImage : item.normalImage;
    const long heldSize = selected ? item.selectedImageSize : item.normalImageSize;
    if (held && heldSize > 0) {
        size = static_cast<size_t>(heldSize);
        return held.get();
    }
    // The icon is passed only when present with a positive size; otherwise RenderItemImage gets
    // null.
    const size_t iconSize = item.iconImage && item.iconImageSize > 0 ? static_cast<size_t>(item.iconImageSize) : 0;
    rendered = RenderItemImage(iconSize ? item.iconImage.get() : nullptr, iconSize, item.name, selected);
    size = rendered.size();
    // The pointer is into `rendered`, so it is valid only until the next call reassigns it; Draw
    // draws each entry before that.
    return rendered.data();
}

}  // namespace

BootScreenPreview::BootScreenPreview()
    : screen_(MenuScreenWidth, MenuScreenHeight), background_(MenuScreenWidth, MenuScreenHeight)
{
}

BootScreenPreview::~BootScreenPreview() = default;

int StartItemOf(const QZBootConfiguration& configuration)
{
    for (int i = 0; i < configuration.itemCount; ++i) {
        // The first item flagged default wins.
        if (configuration.GetItem(i)->isDefault) return i;
    }
    return configuration.itemCount > 0 ? 0 : -1;
}

void BootScreenPreview::ComposeBackgroundFor(const uint8_t* base, size_t baseSize, int itemCount)
{
    std::vector<uint8_t> fromHome;
    if (!base || baseSize == 0) {
        // What the save falls back to, read without making it the current one.
        fromHome = ReadQuietly(BitmapSubdir, CurrentBaseFile);
        // When both files are missing, the base stays empty.
        if (fromHome.empty()) fromHome = ReadQuietly(BitmapSubdir, DefaultBaseFile);
        base = fromHome.data();
        baseSize = fromHome.size();
    }
    // For an empty base, the byte comparison is skipped, so memcmp never gets a pointer from an
    // empty vector.
    if (itemCount == backgroundItems_ && baseSize == backgroundBase_.size() &&
        (baseSize == 0 || std::memcmp(base, backgroundBase_.data(), baseSize) == 0)) {
        return;
    }
    // The flag keeps a missing head file from being read again on every rebuild.
    if (!headRead_) {
        head_ = ReadQuietly(BitmapSubdir, MenuHeadFile);
        headRead_ = true;
    }
    // Through the file's encoding, so that the screen is what the boot-time
    // menu will read back, not the raster before it was encoded.
    const std::vector<uint8_t> file = ComposeBackground(base, baseSize, head_.data(), head_.size(), itemCount);
    // Cleared to 0 so that bands which fail to draw leave zeros, not the previous background.
    std::fill_n(background_.pixels.get(), MenuScreenWidth * MenuScreenHeight, 0);
    DrawBackgroundBands(background_, file.data(), file.size());
    // The cache is recorded even when some bands failed, so the same input is not composed again.
    backgroundBase_.assign(base, base + baseSize);
    backgroundItems_ = itemCount;
}

const ZVVirtualScreen& BootScreenPreview::Draw(const QZBootConfiguration& configuration, const uint8_t* base,
                                               size_t baseSize, int selected)
{
    // Items past MaxMenuSlots are not drawn.
    const int count = std::clamp(configuration.itemCount, 0, MaxMenuSlots);
    ComposeBackgroundFor(base, baseSize, count);
    // Copying the whole background removes the pictures of the previous Draw.
    std::memcpy(screen_.pixels.get(), background_.pixels.get(), static_cast<size_t>(MenuScreenWidth) * MenuScreenHeight);
    // For example, selected 5 with 3 items falls back to StartItemOf.
    selected_ = selected >= 0 && selected < count ? selected : StartItemOf(configuration);
    std::vector<uint8_t> rendered;
    for (int i = 0; i < count; ++i) {
        const QZMenuItemData& item = *configuration.GetItem(i);
        const ItemRectangle place = ItemRectangleAt(i);
        BootScreenEntry entry{place.left, place.top, place.width, place.height, nullptr, 0};
        entry.picture = PictureOf(item, i == selected_, entry.pictureSize, rendered);
        DrawBootScreenEntry(screen_, entry);
    }
    return screen_;
}
