#include "controls/columnarithmetic.h"

namespace {

// Cuts columns off the front of `text` until column `n` is reached. Without
// a "|" left the text stays as it is, so the check list keeps returning its
// last column; the column list ends its text with "|" and stops once the
// text is used up.
QString ColumnText(QString text, int n, bool endWithSeparator)
{
    if (endWithSeparator && !text.endsWith(u'|')) text += u'|';
    QString column;
    for (int i = 1; i <= n; ++i) {
        if (endWithSeparator && text.isEmpty()) break;
        if (i > 1 && text.startsWith(u'|')) text.remove(0, 1);
        const qsizetype separator = text.indexOf(u'|');
        if (separator < 0) {
            column = text;
        } else {
            column = text.left(separator);
            text.remove(0, separator);
        }
    }
    return column;
}

}  // namespace

int ResolveItemIndex(int index, int selected, int count)
{
    if (index == SelectedItem) index = selected;
    return index >= 0 && index < count ? index : -1;
}

QString ColumnTextOfList(const QString& text, int n)
{
    return ColumnText(text, n, true);
}

QString ColumnTextOfChkList(const QString& text, int n)
{
    return ColumnText(text, n, false);
}

int TextTop(int itemTop, int itemHeight, int textHeight)
{
    const int spare = itemHeight - textHeight;
    // Division rounding toward negative infinity: a text taller than its
    // item starts above the item's top by the larger half.
    return itemTop + (spare >= 0 ? spare / 2 : -((1 - spare) / 2));
}

std::vector<ColumnCell> ColumnCells(const ColumnPositions& positions, const ColumnRightAligned& rightAligned,
                                    int width, int legendColumn)
{
    constexpr int LeftTextIndent = 7;   // from the column's line
    constexpr int RightTextIndent = 3;  // from the cell's right edge
    constexpr int LegendTextShift = 8;
    constexpr int LegendCellShift = 10;

    std::vector<ColumnCell> cells;
    for (int i = 0; i < ColumnCount; ++i) {
        const bool last = i == ColumnCount - 1 || positions[i + 1] == -1;
        if (positions[i] == -1 && last) continue;
        if (positions[i] >= width) continue;
        ColumnCell cell{};
        cell.column = i;
        cell.position = positions[i];
        cell.left = positions[i] + 1;
        cell.right = last ? width : positions[i + 1] - 1;
        cell.rightAligned = rightAligned[i];
        cell.legend = i == legendColumn;
        cell.textX = cell.rightAligned ? cell.right - RightTextIndent : cell.position + LeftTextIndent;
        if (cell.legend) {
            cell.left += LegendCellShift;
            if (!cell.rightAligned) cell.textX += LegendTextShift;
        }
        cells.push_back(cell);
    }
    return cells;
}

QRect LegendSquare(const ColumnCell& cell, int itemTop, int itemBottom)
{
    // From (left + 2, top + 5) up to, not including, (left + 9, bottom - 4)
    // of the cell before the square moved its left edge.
    const int left = cell.position + 1;
    return QRect(QPoint(left + 2, itemTop + 5), QPoint(left + 8, itemBottom - 5));
}

QRect CheckBoxRect(int position, int itemTop)
{
    return QRect(position, itemTop + 2, 12, 12);
}

std::vector<QPoint> CheckMarkPixels(const QRect& box)
{
    // Three pixels thick, starting one pixel right of and three below the
    // inside's top-left corner (the inside begins past the 2-pixel edge):
    // down two steps, then up four.
    const QPoint start = box.topLeft() + QPoint(3, 5);
    static constexpr int Drop[] = {0, 1, 2, 1, 0, -1, -2};
    std::vector<QPoint> pixels;
    for (int thickness = 0; thickness < 3; ++thickness) {
        for (int step = 0; step < 7; ++step) pixels.push_back(start + QPoint(step, Drop[step] + thickness));
    }
    return pixels;
}
