/*
 * Implements the base list. Its items are AttachedItem objects that carry either a record or a
 * caller's pointer beside the text, and every column position starts at -1. The delegate installed
 * in the constructor routes each paint to the subclass's DrawItem. Reads that take an index go
 * through ValidIndex, which asks the selection model only for -10. Property setters just request a
 * repaint; the item height also forces a new layout.
 */
#include "controls/ownerdrawlist.h"

#include <QStyleOptionFocusRect>

#include "controls/ownerdrawdelegate.h"

namespace {

// An item with what the list attached to it. Kept apart from the item's
// data roles: the view lays every item out again on a change of data,
// while a changed record only needs its item repainted.
class AttachedItem : public QListWidgetItem {
public:
    AttachedItem(const QString& text, const QVariant& record, void* object)
        : QListWidgetItem(text), record(record), object(object)
    {
    }
    // Copies the record and the object too, so a cloned item stays attached.
    QListWidgetItem* clone() const override { return new AttachedItem(*this); }

    // Invalid for rows added with an object; SetRecord relies on that to refuse those rows.
    QVariant record;
    void* object;   // the caller's
};

}  // namespace

OwnerDrawList::OwnerDrawList(QWidget* parent) : QListWidget(parent)
{
    // Every column starts absent; drawing skips columns whose position is -1.
    positions.fill(-1);
    setItemDelegate(new OwnerDrawDelegate(this));
    // All items share the delegate's one height, so the view can size one item and reuse that
    // size.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Columns end at the list's right edge: nothing to scroll sideways to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void OwnerDrawList::setItemHeight(int height)
{
    // Heights below 1 are ignored, and an unchanged height skips the relayout.
    if (height < 1 || height == itemHeight) return;
    itemHeight = height;
    // The view keeps one item size for all items; lay them out again.
    scheduleDelayedItemsLayout();
    Invalidate();
}

int OwnerDrawList::ColPosition(int column) const
{
    return column >= 0 && column < ColumnCount ? positions[column] : -1;
}

void OwnerDrawList::SetColPosition(int column, int position)
{
    if (column < 0 || column >= ColumnCount) return;
    positions[column] = position;
    Invalidate();
}

int OwnerDrawList::SelectedIndex() const
{
    // With the single selection mode set in the constructor, at most one index is selected, and
    // its row is the answer.
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    return selected.isEmpty() ? -1 : selected.first().row();
}

int OwnerDrawList::ValidIndex(int index) const
{
    // The selection is queried only for -10; any other index passes -1, which ResolveItemIndex
    // then leaves unused.
    return ResolveItemIndex(index, index == SelectedItem ? SelectedIndex() : -1, count());
}

QString OwnerDrawList::GetStr(int index) const
{
    const int row = ValidIndex(index);
    return row < 0 ? QString() : item(row)->text();
}

int OwnerDrawList::AddObject(const QString& text, void* object)
{
    return InsertRow(count(), text, QVariant(), object);
}

int OwnerDrawList::InsertObject(int index, const QString& text, void* object)
{
    return InsertRow(index, text, QVariant(), object);
}

void* OwnerDrawList::GetObject(int index) const
{
    const int row = ValidIndex(index);
    // dynamic_cast gives null for items not made by InsertRow, so such items report no object.
    const auto* attached = row < 0 ? nullptr : dynamic_cast<const AttachedItem*>(item(row));
    return attached ? attached->object : nullptr;
}

void OwnerDrawList::PrepareCanvas(QPainter& canvas, QStyle::State state) const
{
    // Disabled takes precedence over active; an enabled item in an inactive window takes the
    // Inactive group.
    const QPalette::ColorGroup group = !(state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (state & QStyle::State_Active) ? QPalette::Active
                                                                        : QPalette::Inactive;
    const bool selected = state & QStyle::State_Selected;
    canvas.setBrush(palette().brush(group, selected ? QPalette::Highlight : QPalette::Base));
    canvas.setPen(palette().color(group, selected ? QPalette::HighlightedText : QPalette::Text));
    canvas.setFont(font());
}

void OwnerDrawList::DrawFocus(QPainter& canvas, const QRect& rect, QStyle::State state) const
{
    if (!(state & QStyle::State_HasFocus)) return;
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect;
    // Adds State_KeyboardFocusChange, so the frame is requested as it would be after keyboard
    // navigation.
    option.state = state | QStyle::State_KeyboardFocusChange;
    // The fill colour PrepareCanvas chose, so the style can set the frame against the item's
    // background.
    option.backgroundColor = canvas.brush().color();
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &canvas, this);
}

int OwnerDrawList::InsertRow(int index, const QString& text, const QVariant& record, void* object)
{
    // Unlike ValidIndex, the item count itself is accepted, as the place after the last item: with
    // 3 items, 3 appends and 4 gives -1. With no selection, -10 gives -1.
    const int row = index == SelectedItem ? SelectedIndex() : index;
    if (row < 0 || row > count()) return -1;
    insertItem(row, new AttachedItem(text, record, object));
    return row;
}

QVariant OwnerDrawList::Record(int index) const
{
    const int row = ValidIndex(index);
    const auto* attached = row < 0 ? nullptr : dynamic_cast<const AttachedItem*>(item(row));
    return attached ? attached->record : QVariant();
}

void OwnerDrawList::SetRecord(int index, const QVariant& record)
{
    const int row = ValidIndex(index);
    auto* attached = row < 0 ? nullptr : dynamic_cast<AttachedItem*>(item(row));
    // Rows without a valid record, the caller's object rows, are left alone, so a record never
    // appears on them.
    if (!attached || !attached->record.isValid()) return;
    attached->record = record;
    // Repaints only this item's rectangle, with no new layout.
    viewport()->update(visualItemRect(attached));
}

void OwnerDrawList::Invalidate()
{
    viewport()->update();
}
