#pragma once
// The two 16 x 16 images a menu row shows, made from the item's icon file
// without the windowing toolkit: the icon's 32 x 32 16-colour image, as the
// menu pictures draw it, reduced by two.

#include <cstdint>

class QZMenuItemData;

inline constexpr int ListImageSide = 16;
// The highlight colour of a selected row unless the window gives another
// (ARGB; the classic Windows highlight).
inline constexpr uint32_t DefaultHighlightColour = 0xFF000080;

// Fills item.listImage (transparent where the icon is) and
// item.listSelectedImage (on `highlight`), both ARGB row by row. False,
// leaving both empty, when the icon bytes hold no drawable image.
bool MakeListImages(QZMenuItemData& item, uint32_t highlight = DefaultHighlightColour);
