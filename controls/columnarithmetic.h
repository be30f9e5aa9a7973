#pragma once
// The arithmetic of the column lists, apart from any window: which item an
// index names, the texts of an item's columns, and where each column's line,
// cell, text, legend square and check box lie inside an item rectangle.
// Every x here is in pixels from the item rectangle's left edge; a cell's
// right edge is exclusive (its first pixel past the cell), QRects count as Qt
// counts them.

#include <QPoint>
#include <QRect>
#include <QString>

#include <array>
#include <vector>

constexpr int ColumnCount = 9;
// An item index that stands for the selected item.
constexpr int SelectedItem = -10;

// Left edges of the nine columns; -1: the column does not exist.
using ColumnPositions = std::array<int, ColumnCount>;
using ColumnRightAligned = std::array<bool, ColumnCount>;

// The item `index` names in a list of `count` items whose selected item is
// `selected` (-1 for none): -10 stands for `selected`. -1 when that is no item.
int ResolveItemIndex(int index, int selected, int count);

// Column `n` (1-based) of an item string whose columns are separated by "|".
// The column list's form: a column past the last one is empty.
QString ColumnTextOfList(const QString& text, int n);
// The check list's form: a column past the last one repeats the last column
// when the text does not end with "|".
QString ColumnTextOfChkList(const QString& text, int n);

// The top of an item's text line: centred in the item, an odd spare pixel
// going below, rounded down also when the text is taller than the item.
int TextTop(int itemTop, int itemHeight, int textHeight);

struct ColumnCell {
    int column;          // 0-based
    int position;        // the column's left edge: where its line goes
    int left;            // the cell's first pixel
    int right;           // the cell's right edge (exclusive)
    int textX;           // left-aligned: where the text starts; right-aligned: where it ends
    bool rightAligned;
    bool legend;         // a legend square precedes the text
};

// The cells a column list draws in an item `width` pixels wide, left to
// right. A column is drawn when it or its successor has a position, and only
// while its position lies left of `width`. `legendColumn` is the 0-based
// column with the legend square, -1 for none.
std::vector<ColumnCell> ColumnCells(const ColumnPositions& positions, const ColumnRightAligned& rightAligned,
                                    int width, int legendColumn);

// The outline of `cell`'s legend square in an item from `itemTop` to
// `itemBottom` (exclusive); its inside is the outline shrunk by one pixel.
QRect LegendSquare(const ColumnCell& cell, int itemTop, int itemBottom);

// The check list's 12 x 12 check box for a column at `position`.
QRect CheckBoxRect(int position, int itemTop);
// The pixels of the check mark inside `box`.
std::vector<QPoint> CheckMarkPixels(const QRect& box);
