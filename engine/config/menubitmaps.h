#pragma once
// The menu pictures of the boot-time screen and their files in the home
// directory: an entry's normal and selected picture, the background
// composed of a base image, the menu head and one panel per column, and the
// check of a bitmap offered as background.
//
// Buffers returned are owned by the caller. Failures that this file reports
// go through gUIBridge (152 and 153, SeverityError) once.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ZVVirtualScreen;

inline constexpr const char* BitmapSubdir = "BMP";          // below HomeDir: bases, head, background
inline constexpr const char* MenuBitmapSubdir = "MENUBMP";  // below HomeDir: the entries' files
inline constexpr const char* DefaultBaseFile = "DEFBASE.TQB";
inline constexpr const char* CurrentBaseFile = "CURBASE.TQB";
inline constexpr const char* MenuHeadFile = "MENUHEAD.TQB";
inline constexpr const char* BackgroundFile = "BACKGRND.TQB";

inline constexpr int32_t ItemImageWidth = 158;   // pixels of an entry's picture
inline constexpr int32_t ItemImageHeight = 35;
inline constexpr int32_t MenuScreenWidth = 640;  // the boot-time screen
inline constexpr int32_t MenuScreenHeight = 480;
inline constexpr int32_t MenuBandHeight = 160;   // rows of each band of the background file
inline constexpr int MenuColumnRows = 12;        // entries per column

// An entry's picture, 158 × 35: its icon (null or not drawable: none) and
// its name (Windows characters), black on light grey, or white on dark blue
// when `selected`. Defined in the item-image library, which draws the name
// on the platform's text surface.
std::vector<uint8_t> RenderItemImage(const uint8_t* icon, size_t iconSize, const char* name, bool selected);

// The background file for `itemCount` entries: the base bitmap (not drawn
// when unusable), one panel per column of up to 12 entries, the head bitmap
// above the first column (RLE4 only).
std::vector<uint8_t> ComposeBackground(const uint8_t* base, size_t baseSize, const uint8_t* head, size_t headSize,
                                       int itemCount);

// The panel of column `column` (1 to 3) for `rows` entries; `first` for the
// first column, which is taller and carries the head.
void DrawMenuColumn(ZVVirtualScreen& screen, int column, int rows, bool first, const uint8_t* head,
                    size_t headSize);

// 1 when the bytes are a bitmap that can serve as base image: a drawable
// kind, 640 × 480, standard colours, a file-size field within `size`, an
// image-size field equal to file size minus pixel-data offset, and pixel
// data within the file. Else 0. Reports nothing.
int IsMenuBackground(const uint8_t* bytes, size_t size);

// BitmapSubdir\DEFBASE.TQB whole, with its length in `size`; null after
// reporting 152.
std::unique_ptr<uint8_t[]> ReadDefaultBase(long* size);
// BitmapSubdir\CURBASE.TQB whole; when missing, the default base, which is
// then written as the current one. Null after reporting 152.
std::unique_ptr<uint8_t[]> ReadCurrentBase(long* size);
// Replaces BitmapSubdir\CURBASE.TQB. 1, or 0 after reporting 153.
int WriteCurrentBase(const uint8_t* bytes, long size);

// Composes the background for `itemCount` entries from the current base and
// the menu head and writes BitmapSubdir\BACKGRND.TQB. 0, or the number of
// the failure, already reported: 152 when the base or the head cannot be
// read (nothing written), 153 when the background cannot be written.
int WriteBackgroundFile(int itemCount);
