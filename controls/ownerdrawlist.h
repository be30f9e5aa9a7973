#pragma once
// The list box both column lists derive from: items of one fixed height that
// the list draws itself, nine column positions, and item strings that carry
// either a record of the list's own (made by the subclass's Add and Insert)
// or an object of the caller's, which the list keeps as a pointer only and
// never frees or reads. Every operation taking an item index accepts -10
// for the selected item.

#include <QListWidget>
#include <QPainter>
#include <QStyle>

#include "controls/columnarithmetic.h"

class OwnerDrawList : public QListWidget {
    Q_OBJECT
    Q_PROPERTY(int ItemHeight READ ItemHeight WRITE setItemHeight)
    Q_PROPERTY(int Col1Position READ Col1Position WRITE setCol1Position)
    Q_PROPERTY(int Col2Position READ Col2Position WRITE setCol2Position)
    Q_PROPERTY(int Col3Position READ Col3Position WRITE setCol3Position)
    Q_PROPERTY(int Col4Position READ Col4Position WRITE setCol4Position)
    Q_PROPERTY(int Col5Position READ Col5Position WRITE setCol5Position)
    Q_PROPERTY(int Col6Position READ Col6Position WRITE setCol6Position)
    Q_PROPERTY(int Col7Position READ Col7Position WRITE setCol7Position)
    Q_PROPERTY(int Col8Position READ Col8Position WRITE setCol8Position)
    Q_PROPERTY(int Col9Position READ Col9Position WRITE setCol9Position)

public:
    explicit OwnerDrawList(QWidget* parent = nullptr);

    // Pixels; the list's items are all this high.
    int ItemHeight() const { return itemHeight; }
    void setItemHeight(int height);

    // `column` 0-based; the position is in pixels from the item's left edge.
    int ColPosition(int column) const;
    void SetColPosition(int column, int position);
    const ColumnPositions& ColPositions() const { return positions; }

    int Col1Position() const { return positions[0]; }
    int Col2Position() const { return positions[1]; }
    int Col3Position() const { return positions[2]; }
    int Col4Position() const { return positions[3]; }
    int Col5Position() const { return positions[4]; }
    int Col6Position() const { return positions[5]; }
    int Col7Position() const { return positions[6]; }
    int Col8Position() const { return positions[7]; }
    int Col9Position() const { return positions[8]; }
    void setCol1Position(int position) { SetColPosition(0, position); }
    void setCol2Position(int position) { SetColPosition(1, position); }
    void setCol3Position(int position) { SetColPosition(2, position); }
    void setCol4Position(int position) { SetColPosition(3, position); }
    void setCol5Position(int position) { SetColPosition(4, position); }
    void setCol6Position(int position) { SetColPosition(5, position); }
    void setCol7Position(int position) { SetColPosition(6, position); }
    void setCol8Position(int position) { SetColPosition(7, position); }
    void setCol9Position(int position) { SetColPosition(8, position); }

    // The selected item, -1 for none.
    int SelectedIndex() const;
    // The item `index` names (-10: the selected one), -1 when it names none.
    int ValidIndex(int index) const;

    // The whole item string, empty when `index` names no item.
    QString GetStr(int index) const;

    // Rows with an object of the caller's. Return the new row, -1 when
    // `index` (0 to the item count, -10: the selected item) is no place.
    int AddObject(const QString& text, void* object);
    int InsertObject(int index, const QString& text, void* object);
    // The caller's object of the item, null for none.
    void* GetObject(int index) const;

signals:
    // After the list has drawn an item; `rect` spans the list's whole width.
    void OnDrawItem(QPainter* canvas, int index, const QRect& rect, QStyle::State state);

protected:
    friend class OwnerDrawDelegate;

    // Draws item `index` (valid) into `rect`; the canvas is restored after.
    virtual void DrawItem(QPainter& canvas, int index, const QRect& rect, QStyle::State state) = 0;

    // The canvas as the list box hands it over: the window's or the
    // selection's colours and the list's font.
    void PrepareCanvas(QPainter& canvas, QStyle::State state) const;
    void DrawFocus(QPainter& canvas, const QRect& rect, QStyle::State state) const;

    // Inserts an item with a record of the list's own or an object of the
    // caller's; the row, or -1 when `index` is no place.
    int InsertRow(int index, const QString& text, const QVariant& record, void* object);
    // The item's record; invalid for no item and for items without one.
    QVariant Record(int index) const;
    // Replaces the record of an item that has one and repaints that item.
    void SetRecord(int index, const QVariant& record);

    // Property setters repaint the whole list.
    void Invalidate();

private:
    int itemHeight = 16;
    ColumnPositions positions;
};
