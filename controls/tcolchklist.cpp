/*
 * Implements the check list. Each record is a TStrListItem stored in its item's QVariant.
 * ItemRecord reads it back, and ChangeRecord writes a changed copy through SetRecord, which
 * repaints only that item. DrawItem fills the item and writes the text of each column that has a
 * position. It then draws the check box, emits OnDrawItem, and draws the focus frame last, over
 * whatever the handlers drew.
 */
#include "controls/tcolchklist.h"

#include <QFontMetrics>

namespace {

void HorizontalLine(QPainter& canvas, int x, int y, int length, const QColor& color)
{
    // fillRect with a colour ignores the canvas pen, so the box's edges come out the same whatever
    // pen the item has.
    canvas.fillRect(QRect(x, y, length, 1), color);
}

void VerticalLine(QPainter& canvas, int x, int y, int length, const QColor& color)
{
    canvas.fillRect(QRect(x, y, 1, length), color);
}

// The 12 x 12 box with a sunken edge: the outer ring shadow above and left,
// highlight below and right; the inner ring dark shadow and light.
void DrawCheckBox(QPainter& canvas, const QPalette& palette, const QRect& box, bool enabled, bool checked)
{
    const int x = box.left();
    const int y = box.top();
    const int size = box.width();
    // For a 12-pixel box at (x, y), the dark lines run 11 pixels along the top row and the left
    // column. The light lines take the full 12 pixels of row y+11 and column x+11, so the
    // bottom-left and top-right corners end up light.
    HorizontalLine(canvas, x, y, size - 1, palette.color(QPalette::Dark));
    VerticalLine(canvas, x, y, size - 1, palette.color(QPalette::Dark));
    HorizontalLine(canvas, x, y + size - 1, size, palette.color(QPalette::Light));
    VerticalLine(canvas, x + size - 1, y, size, palette.color(QPalette::Light));
    // Inner ring: shadow for 9 pixels from (x+1, y+1); midlight for 10 pixels along row y+10 and
    // column x+10.
    HorizontalLine(canvas, x + 1, y + 1, size - 3, palette.color(QPalette::Shadow));
    VerticalLine(canvas, x + 1, y + 1, size - 3, palette.color(QPalette::Shadow));
    HorizontalLine(canvas, x + 1, y + size - 2, size - 2, palette.color(QPalette::Midlight));
    VerticalLine(canvas, x + size - 2, y + 1, size - 2, palette.color(QPalette::Midlight));

    // The inside is 8 x 8 from (x+2, y+2); disabled items fill it with the button colour instead
    // of the base colour.
    canvas.fillRect(box.adjusted(2, 2, -2, -2), palette.color(enabled ? QPalette::Base : QPalette::Button));
    if (!checked) return;
    // An enabled mark is always black, whatever the palette.
    const QColor mark = enabled ? QColor(Qt::black) : palette.color(QPalette::Dark);
    for (const QPoint& pixel : CheckMarkPixels(box)) canvas.fillRect(QRect(pixel, QSize(1, 1)), mark);
}

}  // namespace

TColChkList::TColChkList(QWidget* parent) : OwnerDrawList(parent)
{
    aligns.fill(ckaLeft);
}

int TColChkList::Add(const QString& text, int value)
{
    return Insert(count(), text, value);
}

int TColChkList::Insert(int index, const QString& text, int value)
{
    TStrListItem record;
    record.Value = value;
    // Only Value is set; the other fields keep TStrListItem's defaults. The null object marks this
    // as a row with a record.
    return InsertRow(index, text, QVariant::fromValue(record), nullptr);
}

std::optional<TStrListItem> TColChkList::ItemRecord(int index) const
{
    const QVariant record = OwnerDrawList::Record(index);
    // Rows of the caller's hold an invalid QVariant, whose type never matches, so they give none.
    if (record.metaType() != QMetaType::fromType<TStrListItem>()) return std::nullopt;
    return record.value<TStrListItem>();
}

template <class Change> void TColChkList::ChangeRecord(int index, Change change)
{
    // Works on a copy; the change reaches the item only through SetRecord.
    std::optional<TStrListItem> record = ItemRecord(index);
    if (!record) return;
    change(*record);
    SetRecord(index, QVariant::fromValue(*record));
}

int TColChkList::GetVal(int index) const
{
    const std::optional<TStrListItem> record = ItemRecord(index);
    return record ? record->Value : -1;
}

bool TColChkList::IsChecked(int index) const
{
    const std::optional<TStrListItem> record = ItemRecord(index);
    return record && record->Checked;
}

bool TColChkList::IsEnabled(int index) const
{
    const std::optional<TStrListItem> record = ItemRecord(index);
    // Items without a record count as enabled, so they draw with the normal pen.
    return !record || record->Enabled;
}

double TColChkList::GetFVal(int index) const
{
    const std::optional<TStrListItem> record = ItemRecord(index);
    return record ? record->FVal : 0;
}

void TColChkList::SetChecked(bool checked, int index)
{
    ChangeRecord(index, [checked](TStrListItem& record) { record.Checked = checked; });
}

void TColChkList::SetEnabled(bool enabled, int index)
{
    ChangeRecord(index, [enabled](TStrListItem& record) { record.Enabled = enabled; });
}

void TColChkList::SetFVal(double value, int index)
{
    ChangeRecord(index, [value](TStrListItem& record) { record.FVal = value; });
}

void TColChkList::setCheckBoxCol(int column)
{
    // No range check here; a column outside 0 to 8 makes ColPosition return -1, so no box is
    // drawn.
    checkBoxCol = column;
    Invalidate();
}

TColChkList::TColChkListAlign TColChkList::ColAlign(int column) const
{
    return column >= 0 && column < ColumnCount ? aligns[column] : ckaLeft;
}

void TColChkList::SetColAlign(int column, TColChkListAlign align)
{
    if (column < 0 || column >= ColumnCount) return;
    aligns[column] = align;
    Invalidate();
}

void TColChkList::DrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state)
{
    PrepareCanvas(canvas, state);
    // Fills the whole row with the brush PrepareCanvas chose, either selection or base.
    canvas.fillRect(rect, canvas.brush());

    const bool enabled = IsEnabled(index);
    // Disabled items change only the text pen; the background keeps the selection colour.
    if (!enabled) canvas.setPen(palette().color(QPalette::Dark));
    const QFontMetrics metrics(canvas.font());
    // Example: item top 0, height 16, font height 13 and ascent 10 give a spare of 3, a text top
    // of 1 and a baseline of 11.
    const int baseline = TextTop(rect.top(), rect.height(), metrics.height()) + metrics.ascent();
    const QString text = GetStr(index);
    const int x = rect.left();
    for (int i = 0; i < ColumnCount; ++i) {
        // Skipped columns still count, so text column i+1 always goes to column i, however many
        // positions are missing.
        if (ColPosition(i) == -1) continue;
        const QString column = ColumnTextOfChkList(text, i + 1);
        // Right-aligned text ends at the position: at position 100, a text 30 pixels wide starts
        // at 70.
        const int shift = aligns[i] == ckaRight ? metrics.horizontalAdvance(column) : 0;
        canvas.drawText(QPoint(x + ColPosition(i) - shift, baseline), column);
    }
    // The box is drawn after the texts, so it covers any text in its column.
    if (ColPosition(checkBoxCol) != -1) {
        DrawCheckBox(canvas, palette(), CheckBoxRect(x + ColPosition(checkBoxCol), rect.top()), enabled,
                     IsChecked(index));
    }

    // Handlers draw with the canvas as the item left it; the focus frame follows them.
    emit OnDrawItem(&canvas, index, rect, state);
    DrawFocus(canvas, rect, state);
}
