#pragma once
// A header control standing on its own above a column list: captions and
// widths of its sections, no sorting, no clicks. Forms place it as a custom
// widget (a QHeaderView needs its orientation, which a form cannot give).

#include <QHeaderView>
#include <QStringList>

#include <vector>

class QStandardItemModel;

class SectionHeader : public QHeaderView {
    Q_OBJECT
public:
    explicit SectionHeader(QWidget* parent = nullptr);

    // Replaces the sections; `widths` holds one width per caption.
    void SetSections(const QStringList& captions, const std::vector<int>& widths);
    // The widths of the sections, in order.
    std::vector<int> SectionWidths() const;

    // As high as its captions: a scroll area's minimum would make it taller.
    QSize minimumSizeHint() const override { return sizeHint(); }

private:
    QStandardItemModel* captions_;
};
