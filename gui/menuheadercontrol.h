#pragma once
// A header control on its own, above a list that is not a view of a model:
// horizontal sections with captions and widths, as the forms place it.

#include <QHeaderView>
#include <QStringList>

class QStandardItemModel;

class MenuHeaderControl : public QHeaderView {
    Q_OBJECT
public:
    explicit MenuHeaderControl(QWidget* parent = nullptr);

    // Replaces the sections: one per caption, widths in pixels (the last
    // section stretches to the control's right edge).
    void SetSections(const QStringList& captions, const QList<int>& widths);
    // The width of every section, left to right.
    QList<int> SectionWidths() const;

private:
    QStandardItemModel* sections_;
};
