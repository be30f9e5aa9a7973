/*
 * A list box that draws each item as columns of a "|"-separated string and keeps a TColListItem
 * record (value and legend colour) in the item as a QVariant. Add and Insert create rows carrying
 * that record, and ItemRecord reads it back by meta type, so rows with another record or none give
 * GetVal -1 and count as enabled. Each setter stores its value and calls Invalidate, so the next
 * paint uses it. DrawItem prepares the canvas and lets OnPreDrawItem change the brush and pen. It
 * then draws the line, legend square and text of each cell from ColumnCells, and finally raises
 * OnDrawItem and draws the focus.
 */
#include "controls/tcolumnlist.h"

#include <QFontMetrics>

namespace {

// A one-pixel outline exactly on `rect`'s pixels.
void Outline(QPainter& canvas, const QRect& rect, const QColor& color)
{
    canvas.fillRect(QRect(rect.left(), rect.top(), rect.width(), 1), color);
    // bottom() and right() are the top and left plus the size minus one. For a 10×10 rect at
    // (0,0), the far edges land on pixel 9, inside the rect.
    canvas.fillRect(QRect(rect.left(), rect.bottom(), rect.width(), 1), color);
    canvas.fillRect(QRect(rect.left(), rect.top(), 1, rect.height()), color);
    canvas.fillRect(QRect(rect.right(), rect.top(), 1, rect.height()), color);
}

}  // namespace

TColumnList::TColumnList(QWidget* parent) : OwnerDrawList(parent)
{
    // Every one of the ColumnCount columns starts left-aligned.
    aligns.fill(claLeft);
    // DisabledColor is the palette's text colour until setDisabledColor is called.
    disabledColor = palette().color(QPalette::Text);
}

int TColumnList::Add(const QString& text, int value, const QColor& color)
{
    // Appending is Insert at the current count, so the record is attached the same way.
    return Insert(count(), text, value, color);
}

int TColumnList::Insert(int index, const QString& text, int value, const QColor& color)
{
    return InsertRow(index, text, QVariant::fromValue(TColListItem{value, color}), nullptr);
}

std::optional<TColListItem> TColumnList::ItemRecord(int index) const
{
    const QVariant record = OwnerDrawList::Record(index);
    // A record of any other type, or none, gives nullopt rather than a misread value.
    if (record.metaType() != QMetaType::fromType<TColListItem>()) return std::nullopt;
    return record.value<TColListItem>();
}

int TColumnList::GetVal(int index) const
{
    const std::optional<TColListItem> record = ItemRecord(index);
    // A stored value of -1 cannot be told apart from a missing record.
    return record ? record->Val : -1;
}

bool TColumnList::LineEnabled(int index) const
{
    const std::optional<TColListItem> record = ItemRecord(index);
    // Only a record whose Val is 0 disables the line; rows without a record stay enabled.
    return !record || record->Val != 0;
}

TColumnList::TColListAlign TColumnList::ColAlign(int column) const
{
    // An out-of-range column reads as left instead of indexing past aligns.
    return column >= 0 && column < ColumnCount ? aligns[column] : claLeft;
}

void TColumnList::SetColAlign(int column, TColListAlign align)
{
    // An out-of-range column is ignored, and nothing is repainted.
    if (column < 0 || column >= ColumnCount) return;
    aligns[column] = align;
    Invalidate();
}

void TColumnList::setShowColLines(bool show)
{
    showColLines = show;
    Invalidate();
}

void TColumnList::setClipTextToCols(bool clip)
{
    clipTextToCols = clip;
    Invalidate();
}

void TColumnList::setAllowDisabledLines(bool allow)
{
    allowDisabledLines = allow;
    Invalidate();
}

void TColumnList::setDisabledColor(const QColor& color)
{
    disabledColor = color;
    Invalidate();
}

void TColumnList::setColLegendPos(int column)
{
    colLegendPos = column;
    Invalidate();
}

void TColumnList::DrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state)
{
    PrepareCanvas(canvas, state);
    emit OnPreDrawItem(&canvas, index, rect, state);
    // The fill comes after the signal, so a brush set by the handler fills the item.
    canvas.fillRect(rect, canvas.brush());

    // The pen is read after the pre-draw handler, so the handler's pen is the text colour unless
    // disabled lines are allowed and this one is disabled.
    const QColor textColor = allowDisabledLines && !LineEnabled(index) ? disabledColor : canvas.pen().color();
    canvas.setPen(textColor);
    const QFontMetrics metrics(canvas.font());
    // Adding the ascent turns the text's top from TextTop into the baseline that drawText needs.
    const int baseline = TextTop(rect.top(), rect.height(), metrics.height()) + metrics.ascent();
    const std::optional<TColListItem> record = ItemRecord(index);
    const QString text = GetStr(index);

    ColumnRightAligned rightAligned{};
    for (int i = 0; i < ColumnCount; ++i) rightAligned[i] = aligns[i] == claRight;
    const int x = rect.left();
    // ColumnCells works in row-relative x, so each position is offset by the row's left edge.
    for (const ColumnCell& cell : ColumnCells(ColPositions(), rightAligned, rect.width(), colLegendPos)) {
        if (showColLines) canvas.fillRect(QRect(x + cell.position, rect.top(), 1, rect.height()), textColor);
        if (cell.legend) {
            const QRect square = LegendSquare(cell, rect.top(), rect.top() + rect.height()).translated(x, 0);
            Outline(canvas, square, textColor);
            // Rows of the caller's carry no colour: their square stays empty.
            if (record) canvas.fillRect(square.adjusted(1, 1, -1, -1), record->Color);
        }
        // cell.column is 0-based; the +1 gives the numbering that ColumnTextOfList takes.
        const QString column = ColumnTextOfList(text, cell.column + 1);
        // For right alignment, textX is the right edge: with textX 200 and a 48-pixel text,
        // drawing starts at 152.
        const int textX = x + cell.textX - (cell.rightAligned ? metrics.horizontalAdvance(column) : 0);
        // save/restore stops the IntersectClip of one cell from narrowing the clip of the next.
        canvas.save();
        if (clipTextToCols) {
            canvas.setClipRect(QRect(x + cell.left, rect.top(), cell.right - cell.left, rect.height()),
                               Qt::IntersectClip);
        }
        canvas.drawText(QPoint(textX, baseline), column);
        canvas.restore();
    }

    emit OnDrawItem(&canvas, index, rect, state);
    // Focus is drawn last, over the text and any drawing done by the OnDrawItem handler.
    DrawFocus(canvas, rect, state);
}
