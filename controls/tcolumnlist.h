#pragma once
// A list box whose items are strings split into columns at "|", each column
// drawn from its position, left- or right-aligned, optionally clipped to its
// cell, with column lines, a legend square and a colour for disabled lines.

#include <QColor>

#include <optional>

#include "controls/ownerdrawlist.h"
#include "controls/tcollistitem.h"

class TColumnList : public OwnerDrawList {
    Q_OBJECT
    Q_PROPERTY(TColListAlign Col1Align READ Col1Align WRITE setCol1Align)
    Q_PROPERTY(TColListAlign Col2Align READ Col2Align WRITE setCol2Align)
    Q_PROPERTY(TColListAlign Col3Align READ Col3Align WRITE setCol3Align)
    Q_PROPERTY(TColListAlign Col4Align READ Col4Align WRITE setCol4Align)
    Q_PROPERTY(TColListAlign Col5Align READ Col5Align WRITE setCol5Align)
    Q_PROPERTY(TColListAlign Col6Align READ Col6Align WRITE setCol6Align)
    Q_PROPERTY(TColListAlign Col7Align READ Col7Align WRITE setCol7Align)
    Q_PROPERTY(TColListAlign Col8Align READ Col8Align WRITE setCol8Align)
    Q_PROPERTY(TColListAlign Col9Align READ Col9Align WRITE setCol9Align)
    Q_PROPERTY(bool ShowColLines READ ShowColLines WRITE setShowColLines)
    Q_PROPERTY(bool ClipTextToCols READ ClipTextToCols WRITE setClipTextToCols)
    Q_PROPERTY(bool AllowDisabledLines READ AllowDisabledLines WRITE setAllowDisabledLines)
    Q_PROPERTY(QColor DisabledColor READ DisabledColor WRITE setDisabledColor)
    Q_PROPERTY(int ColLegendPos READ ColLegendPos WRITE setColLegendPos)

public:
    enum TColListAlign { claLeft, claRight };
    Q_ENUM(TColListAlign)

    explicit TColumnList(QWidget* parent = nullptr);

    // Append or insert (at 0 to the item count, -10: the selected item) an
    // item with a record holding `value` and the legend colour. Return the
    // new row, -1 when `index` is no place.
    int Add(const QString& text, int value, const QColor& color);
    int Insert(int index, const QString& text, int value, const QColor& color);

    // The record's value; -1 when `index` names no item or the item has no
    // record of the list's own.
    int GetVal(int index) const;
    // False exactly when the item has a record whose value is 0.
    bool LineEnabled(int index) const;

    static QString GetColStringFromStr(const QString& text, int n) { return ColumnTextOfList(text, n); }

    TColListAlign ColAlign(int column) const;   // 0-based
    void SetColAlign(int column, TColListAlign align);

    TColListAlign Col1Align() const { return ColAlign(0); }
    TColListAlign Col2Align() const { return ColAlign(1); }
    TColListAlign Col3Align() const { return ColAlign(2); }
    TColListAlign Col4Align() const { return ColAlign(3); }
    TColListAlign Col5Align() const { return ColAlign(4); }
    TColListAlign Col6Align() const { return ColAlign(5); }
    TColListAlign Col7Align() const { return ColAlign(6); }
    TColListAlign Col8Align() const { return ColAlign(7); }
    TColListAlign Col9Align() const { return ColAlign(8); }
    void setCol1Align(TColListAlign align) { SetColAlign(0, align); }
    void setCol2Align(TColListAlign align) { SetColAlign(1, align); }
    void setCol3Align(TColListAlign align) { SetColAlign(2, align); }
    void setCol4Align(TColListAlign align) { SetColAlign(3, align); }
    void setCol5Align(TColListAlign align) { SetColAlign(4, align); }
    void setCol6Align(TColListAlign align) { SetColAlign(5, align); }
    void setCol7Align(TColListAlign align) { SetColAlign(6, align); }
    void setCol8Align(TColListAlign align) { SetColAlign(7, align); }
    void setCol9Align(TColListAlign align) { SetColAlign(8, align); }

    bool ShowColLines() const { return showColLines; }
    void setShowColLines(bool show);
    bool ClipTextToCols() const { return clipTextToCols; }
    void setClipTextToCols(bool clip);
    bool AllowDisabledLines() const { return allowDisabledLines; }
    void setAllowDisabledLines(bool allow);
    QColor DisabledColor() const { return disabledColor; }
    void setDisabledColor(const QColor& color);
    // 0-based column with the legend square, -1 for none.
    int ColLegendPos() const { return colLegendPos; }
    void setColLegendPos(int column);

signals:
    // Before the list draws an item: a handler may change the canvas's
    // brush, which fills the item, and its pen, which the text takes.
    void OnPreDrawItem(QPainter* canvas, int index, const QRect& rect, QStyle::State state);

protected:
    void DrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state) override;

private:
    // The item's record; none for rows of the caller's and for no item.
    std::optional<TColListItem> ItemRecord(int index) const;

    std::array<TColListAlign, ColumnCount> aligns;
    bool showColLines = false;
    bool clipTextToCols = false;
    bool allowDisabledLines = false;
    QColor disabledColor;
    int colLegendPos = -1;
};
