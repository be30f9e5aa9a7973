/*
 * Builds and checks the bitmap files of the boot-time menu screen in the home directory.
 * WriteBackgroundFile reads the current base image, falling back to the default base and saving it
 * as current, reads the head bitmap, lets ComposeBackground draw the base and one raised panel per
 * column of entries onto a virtual screen, and writes the encoded result. IsMenuBackground checks
 * a bitmap offered as base without reporting anything; the read and write helpers report their
 * failures through gUIBridge.
 */
#include "engine/config/menubitmaps.h"

#include <algorithm>

#include "engine/config/zvvirtualscreen.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homefiles.h"

namespace {

// Panel geometry of the background, pixels: columns 164 apart, item rows 35
// high; the first column's panel starts higher to hold the head.
constexpr int32_t ColumnPitch = 164;
constexpr int32_t RowPitch = 35;
constexpr int32_t FirstPanelTop = 7;
constexpr int32_t OtherPanelTop = 30;
constexpr int32_t HeadLeft = 47;
constexpr int32_t HeadTop = 11;

enum PanelColour : uint8_t { Black = 0, DarkGrey = 8, LightGrey = 7, White = 15 };

}  // namespace

void DrawMenuColumn(ZVVirtualScreen& screen, int column, int rows, bool first, const uint8_t* head,
                    size_t headSize)
{
    // Example: column 1 starts at x 44 (164 − 120), column 2 at 208, column 3 at 372, so column
    // 3's right edge at 535 stays within the 640-pixel screen.
    const int32_t x0 = ColumnPitch * column - 120;
    const int32_t y0 = first ? FirstPanelTop : OtherPanelTop;
    // yb is the bottom edge row. Both fills end on it: y0 plus fill height is 35 × rows + 36 for
    // either panel (7 + 29 or 30 + 6). Example: 12 rows give yb = 455.
    const int32_t yb = RowPitch * rows + RowPitch;
    screen.FillRect(x0, y0, ColumnPitch, RowPitch * rows + (first ? 29 : 6), LightGrey);
    // Raised frame: light on the top and left, shadow on the right and bottom.
    screen.DrawHLine(x0, y0, x0 + 163, White);
    // Each bevel is two pixels wide; the inner line is one pixel shorter at each end so the
    // corners meet diagonally.
    screen.DrawHLine(x0 + 1, y0 + 1, x0 + 162, White);
    screen.DrawVLine(x0, y0 + 1, yb, White);
    screen.DrawVLine(x0 + 1, y0 + 2, yb - 1, White);
    screen.DrawVLine(x0 + 163, y0 + 1, yb, Black);
    screen.DrawVLine(x0 + 162, y0 + 2, yb - 1, DarkGrey);
    screen.DrawHLine(x0, yb, x0 + 163, Black);
    screen.DrawHLine(x0 + 1, yb - 1, x0 + 162, DarkGrey);
    // The head goes at a fixed position, not relative to x0, and only on the first column.
    if (first) screen.DrawRle4Bitmap(HeadLeft, HeadTop, head, headSize);
}

std::vector<uint8_t> ComposeBackground(const uint8_t* base, size_t baseSize, const uint8_t* head, size_t headSize,
                                       int itemCount)
{
    ZVVirtualScreen screen(MenuScreenWidth, MenuScreenHeight);
    screen.DrawBitmap(0, 0, base, baseSize);
    for (int column = 1; column <= 3; ++column) {
        // Example: 30 entries give column 1 30 → 12 rows, column 2 18 → 12, column 3 6 → 6. With 0
        // entries, column 1 is still drawn as an empty panel with the head, and the loop stops at
        // column 2.
        const int n = itemCount - MenuColumnRows * (column - 1);
        if (column > 1 && n <= 0) break;
        DrawMenuColumn(screen, column, std::clamp(n, 0, MenuColumnRows), column == 1, head, headSize);
    }
    return screen.EncodeBackground();
}

int IsMenuBackground(const uint8_t* bytes, size_t size)
{
    const BitmapHeader header = ReadBitmapHeader(bytes, size);
    if (header.kind == BitmapUnusable) return 0;
    if (header.width != MenuScreenWidth || header.height != MenuScreenHeight) return 0;
    uint8_t map[16];
    if (!MapBitmapPalette(header, bytes, size, map)) return 0;
    // The file-size field must fit the buffer before it is used. The 64-bit casts make the
    // subtraction signed, so a data offset larger than the file size yields a negative value
    // instead of wrapping.
    if (header.fileSize > size) return 0;
    if (static_cast<int64_t>(header.imageSize) !=
        static_cast<int64_t>(header.fileSize) - static_cast<int64_t>(header.dataOffset)) {
        return 0;
    }
    // A bitmap that would not be drawn is no background: its pixel data must
    // lie within the file as well.
    if (header.kind == BitmapRle4) return header.dataOffset <= size ? 1 : 0;
    return UncompressedRowsInFile(header, size) ? 1 : 0;
}

std::unique_ptr<uint8_t[]> ReadDefaultBase(long* size)
{
    long length = 0;
    std::unique_ptr<uint8_t[]> bytes = ReadHomeFile(BitmapSubdir, DefaultBaseFile, &length);
    if (!bytes) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {BitmapSubdir, DefaultBaseFile});
        return nullptr;
    }
    if (size) *size = length;
    return bytes;
}

std::unique_ptr<uint8_t[]> ReadCurrentBase(long* size)
{
    long length = 0;
    std::unique_ptr<uint8_t[]> bytes = ReadHomeFile(BitmapSubdir, CurrentBaseFile, &length);
    if (!bytes) {
        // ReadDefaultBase reports its own failure first, so when both files are missing two
        // reports are made.
        bytes = ReadDefaultBase(&length);
        if (!bytes) {
            gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {BitmapSubdir, CurrentBaseFile});
            return nullptr;
        }
        // The default becomes the current base; a failed write is reported
        // and the default is used all the same.
        WriteCurrentBase(bytes.get(), length);
    }
    if (size) *size = length;
    return bytes;
}

int WriteCurrentBase(const uint8_t* bytes, long size)
{
    if (!WriteHomeFile(BitmapSubdir, CurrentBaseFile, bytes, size)) {
        gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {BitmapSubdir, CurrentBaseFile});
        return 0;
    }
    return 1;
}

int WriteBackgroundFile(int itemCount)
{
    long baseSize = 0;
    const std::unique_ptr<uint8_t[]> base = ReadCurrentBase(&baseSize);
    // ReadCurrentBase has already reported, so only the number is returned here.
    if (!base) return ErrorReadFile;
    long headSize = 0;
    const std::unique_ptr<uint8_t[]> head = ReadHomeFile(BitmapSubdir, MenuHeadFile, &headSize);
    if (!head) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {BitmapSubdir, MenuHeadFile});
        return ErrorReadFile;
    }
    const std::vector<uint8_t> background = ComposeBackground(base.get(), static_cast<size_t>(baseSize), head.get(),
                                                              static_cast<size_t>(headSize), itemCount);
    if (!WriteHomeFile(BitmapSubdir, BackgroundFile, background.data(), static_cast<long>(background.size()))) {
        gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {BitmapSubdir, BackgroundFile});
        return ErrorWriteFile;
    }
    // 0 means the background was composed and written.
    return 0;
}
