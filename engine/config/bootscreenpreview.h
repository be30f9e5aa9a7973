#pragma once
// The boot-time screen of the menu being edited, before anything is saved:
// the background that the next save would compose for this many items, each
// item's picture at the place the save gives it, one item selected. Drawn
// into memory through the same code as the saved screen (bootscreen.h);
// nothing is written and nothing reported. A missing or broken picture is
// drawn as the boot-time menu draws it: not at all.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/config/zvvirtualscreen.h"

class QZBootConfiguration;
class QZMenuItemData;

class BootScreenPreview {
public:
    BootScreenPreview();
    ~BootScreenPreview();
    BootScreenPreview(const BootScreenPreview&) = delete;
    BootScreenPreview& operator=(const BootScreenPreview&) = delete;

    // Draws `configuration` with the item at 0-based `selected` selected
    // (outside the list: the default item, as the boot-time menu starts).
    // `base` is the base image the save would store (CURBASE.TQB's bytes,
    // borrowed); null: the home directory's current base, else its default
    // one, only read. The menu head is read from the home directory once.
    // The background is composed again only when the base or the number of
    // items changed.
    const ZVVirtualScreen& Draw(const QZBootConfiguration& configuration, const uint8_t* base, size_t baseSize,
                                int selected);

    const ZVVirtualScreen& screen() const { return screen_; }
    // The 0-based item drawn selected by the last Draw; -1 without items.
    int selectedItem() const { return selected_; }

private:
    void ComposeBackgroundFor(const uint8_t* base, size_t baseSize, int itemCount);

    ZVVirtualScreen screen_;
    ZVVirtualScreen background_;         // the bands as last composed
    std::vector<uint8_t> backgroundBase_;  // the base they were composed from
    int backgroundItems_ = -1;           // and the item count; -1: none yet
    std::vector<uint8_t> head_;
    bool headRead_ = false;
    int selected_ = -1;
};

// The item the boot-time menu starts on: the first flagged default, else
// the first; -1 without items.
int StartItemOf(const QZBootConfiguration& configuration);
