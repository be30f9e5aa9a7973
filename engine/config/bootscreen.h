#pragma once
// The boot-time screen as the boot-time menu draws it: the three bands of
// a background file, then each entry's picture clipped to its rectangle.
// Composed into memory; the callers decide where the bytes come from (the
// home directory's files, or the menu being edited).

#include <cstddef>
#include <cstdint>
#include <vector>

class ZVVirtualScreen;

// One entry on the screen: its rectangle in pixels and the picture file
// drawn there (the normal or selected one; null or not a picture: nothing
// is drawn, as at boot time). The bytes are borrowed.
struct BootScreenEntry {
    int32_t left = 0;
    int32_t top = 0;
    int32_t width = 0;
    int32_t height = 0;
    const uint8_t* picture = nullptr;
    size_t pictureSize = 0;
};

// Draws the bands of a background file (BACKGRND.TQB's bytes), each at its
// rows. False when the bytes are not a whole background file; the bands
// before the broken one are drawn.
bool DrawBackgroundBands(ZVVirtualScreen& screen, const uint8_t* bytes, size_t size);

// Draws an entry's picture clipped to its rectangle.
void DrawBootScreenEntry(ZVVirtualScreen& screen, const BootScreenEntry& entry);
