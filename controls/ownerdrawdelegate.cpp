#include "controls/ownerdrawdelegate.h"

#include "controls/ownerdrawlist.h"

OwnerDrawDelegate::OwnerDrawDelegate(OwnerDrawList* list) : QAbstractItemDelegate(list), list(list) {}

void OwnerDrawDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    painter->save();
    list->DrawItem(*painter, index.row(), option.rect, option.state);
    painter->restore();
}

QSize OwnerDrawDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    // No width of its own: the view gives each item the viewport's width.
    return QSize(1, list->ItemHeight());
}
