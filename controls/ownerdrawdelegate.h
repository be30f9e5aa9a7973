#pragma once
// Hands the painting of each item back to its owner-drawn list and gives
// every item the list's fixed height.

#include <QAbstractItemDelegate>

class OwnerDrawList;

class OwnerDrawDelegate : public QAbstractItemDelegate {
    Q_OBJECT

public:
    // `list` owns the delegate.
    explicit OwnerDrawDelegate(OwnerDrawList* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    OwnerDrawList* list;
};
