#pragma once
// A column list with a check box in one column: each item made by Add or
// Insert carries a checked and an enabled flag, a value and a real number.

#include <optional>

#include "controls/ownerdrawlist.h"
#include "controls/tstrlistitem.h"

class TColChkList : public OwnerDrawList {
    Q_OBJECT
    Q_PROPERTY(int CheckBoxCol READ CheckBoxCol WRITE setCheckBoxCol)
    Q_PROPERTY(TColChkListAlign Col1Align READ Col1Align WRITE setCol1Align)
    Q_PROPERTY(TColChkListAlign Col2Align READ Col2Align WRITE setCol2Align)
    Q_PROPERTY(TColChkListAlign Col3Align READ Col3Align WRITE setCol3Align)
    Q_PROPERTY(TColChkListAlign Col4Align READ Col4Align WRITE setCol4Align)
    Q_PROPERTY(TColChkListAlign Col5Align READ Col5Align WRITE setCol5Align)
    Q_PROPERTY(TColChkListAlign Col6Align READ Col6Align WRITE setCol6Align)
    Q_PROPERTY(TColChkListAlign Col7Align READ Col7Align WRITE setCol7Align)
    Q_PROPERTY(TColChkListAlign Col8Align READ Col8Align WRITE setCol8Align)
    Q_PROPERTY(TColChkListAlign Col9Align READ Col9Align WRITE setCol9Align)

public:
    enum TColChkListAlign { ckaLeft, ckaRight };
    Q_ENUM(TColChkListAlign)

    explicit TColChkList(QWidget* parent = nullptr);

    // Append or insert (at 0 to the item count, -10: the selected item) an
    // item with a fresh record holding `value`. Return the new row, -1 when
    // `index` is no place.
    int Add(const QString& text, int value);
    int Insert(int index, const QString& text, int value);

    // Out of range or without a record of the list's own: -1, not checked,
    // enabled, 0.
    int GetVal(int index) const;
    bool IsChecked(int index) const;
    bool IsEnabled(int index) const;
    double GetFVal(int index) const;

    // Change the item's record, if it has one, and repaint that item only.
    void SetChecked(bool checked, int index);
    void SetEnabled(bool enabled, int index);
    void SetFVal(double value, int index);

    static QString GetColStringFromStr(const QString& text, int n) { return ColumnTextOfChkList(text, n); }

    // 0-based column that shows the check box, -1 for none.
    int CheckBoxCol() const { return checkBoxCol; }
    void setCheckBoxCol(int column);

    TColChkListAlign ColAlign(int column) const;   // 0-based
    void SetColAlign(int column, TColChkListAlign align);

    TColChkListAlign Col1Align() const { return ColAlign(0); }
    TColChkListAlign Col2Align() const { return ColAlign(1); }
    TColChkListAlign Col3Align() const { return ColAlign(2); }
    TColChkListAlign Col4Align() const { return ColAlign(3); }
    TColChkListAlign Col5Align() const { return ColAlign(4); }
    TColChkListAlign Col6Align() const { return ColAlign(5); }
    TColChkListAlign Col7Align() const { return ColAlign(6); }
    TColChkListAlign Col8Align() const { return ColAlign(7); }
    TColChkListAlign Col9Align() const { return ColAlign(8); }
    void setCol1Align(TColChkListAlign align) { SetColAlign(0, align); }
    void setCol2Align(TColChkListAlign align) { SetColAlign(1, align); }
    void setCol3Align(TColChkListAlign align) { SetColAlign(2, align); }
    void setCol4Align(TColChkListAlign align) { SetColAlign(3, align); }
    void setCol5Align(TColChkListAlign align) { SetColAlign(4, align); }
    void setCol6Align(TColChkListAlign align) { SetColAlign(5, align); }
    void setCol7Align(TColChkListAlign align) { SetColAlign(6, align); }
    void setCol8Align(TColChkListAlign align) { SetColAlign(7, align); }
    void setCol9Align(TColChkListAlign align) { SetColAlign(8, align); }

protected:
    void DrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state) override;

private:
    // The item's record; none for rows of the caller's and for no item.
    std::optional<TStrListItem> ItemRecord(int index) const;
    // Stores a changed record back into an item that has one.
    template <class Change> void ChangeRecord(int index, Change change);

    std::array<TColChkListAlign, ColumnCount> aligns;
    int checkBoxCol = -1;
};
