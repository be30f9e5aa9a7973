/*
 * Brings every menu item into a state fit for saving. RefreshMenuItems applies the default rule,
 * then walks the items by index. It deletes items bound to no candidate, gives a default icon to
 * items without icon bytes, asks the optional callback for missing list images, and renders
 * missing normal and selected pictures through RenderItemImage. The result lists the removed names
 * and whether anything changed.
 */
#include "engine/config/menurefresh.h"

#include <cstring>
#include <memory>
#include <vector>

#include "engine/config/menubitmaps.h"
#include "engine/config/menuitemrules.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int ErrorItemWithoutSystem = 1002;
constexpr int ErrorInvalidIcon = 1004;

// `bytes` as an owned image buffer of the item.
void Store(const std::vector<uint8_t>& bytes, std::unique_ptr<uint8_t[]>& image, long& size)
{
    image = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(image.get(), bytes.data(), bytes.size());
    size = static_cast<long>(bytes.size());
}

}  // namespace

MenuRefreshResult RefreshMenuItems(QZBootConfiguration& configuration, const ListImageMaker& makeListImages)
{
    MenuRefreshResult result;
    // The return value is discarded; the call is made only for its effect on the items.
    configuration.DefaultItem();
    bool defaultRemoved = false;
    for (int i = 0; i < configuration.itemCount;) {
        QZMenuItemData& item = *configuration.GetItem(i);
        if (!item.osItem) {
            // Positions are reported 1-based.
            gUIBridge->ReportErrorNumber(ErrorItemWithoutSystem, SeverityError, nullptr, {i + 1, '(', item.name, ')'});
            defaultRemoved = defaultRemoved || item.isDefault;
            // The name is copied before DeleteItem, after which `item` must not be used.
            result.removed.emplace_back(item.name);
            result.changed = true;
            configuration.DeleteItem(i);
            continue;   // the next item moved into this index
        }
        if (!item.iconImage || item.iconImageSize <= 0) {
            SetDefaultIcon(item);
            result.changed = true;
        }
        // The retry with the default icon is not checked; the callback's result is only acted on
        // the first time.
        if (makeListImages && item.listImage.empty() && !makeListImages(item)) {
            gUIBridge->ReportErrorNumber(ErrorInvalidIcon, SeverityError, nullptr, {i + 1, '(', item.name, ')'});
            SetDefaultIcon(item);
            makeListImages(item);
        }
        // Each picture is rendered only when missing, so an existing picture is kept even if the
        // icon was just replaced.
        const bool haveSelected = item.selectedImage && item.selectedImageSize > 0;
        const bool haveNormal = item.normalImage && item.normalImageSize > 0;
        if (!haveSelected) {
            Store(RenderItemImage(item.iconImage.get(), static_cast<size_t>(item.iconImageSize), item.name, true),
                  item.selectedImage, item.selectedImageSize);
        }
        if (!haveNormal) {
            Store(RenderItemImage(item.iconImage.get(), static_cast<size_t>(item.iconImageSize), item.name, false),
                  item.normalImage, item.normalImageSize);
        }
        if (!haveSelected || !haveNormal) result.changed = true;
        ++i;
    }
    if (defaultRemoved) configuration.DefaultItem();
    return result;
}
