#pragma once
// What the main window's list refresh does to the menu besides showing it:
// one default item, items whose partition is gone removed, and every item
// given an icon and its two pictures. The window and the command-line
// program run it before a save.

#include <functional>
#include <string>
#include <vector>

class QZBootConfiguration;
class QZMenuItemData;

struct MenuRefreshResult {
    std::vector<std::string> removed;  // names of the items removed, in menu order
    bool changed = false;              // an item was removed or got an icon or a picture
};

// Makes an item's two list images from its icon bytes; false when the icon
// cannot be read.
using ListImageMaker = std::function<bool(QZMenuItemData& item)>;

// Walks the items in order: an item bound to no candidate is reported as
// 1002 with its position and name and deleted; an item without icon bytes
// gets the default icon of its kind; an item without list images gets them
// from `makeListImages` (when given), and an icon it cannot read is reported
// as 1004 with the item's position and name and replaced by the default
// icon; a missing normal or selected picture is rendered from the icon and
// the name. The default rule runs before and, when the default item was
// removed, after the walk.
MenuRefreshResult RefreshMenuItems(QZBootConfiguration& configuration, const ListImageMaker& makeListImages = {});
