/*
 * A fixed, non-clickable header over its own item model. SetSections rebuilds the columns from the
 * captions and applies widths the user may later drag, and SectionWidths reads the current widths
 * back.
 */
#include "gui/sectionheader.h"

#include <QStandardItemModel>

SectionHeader::SectionHeader(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), captions_(new QStandardItemModel(this))
{
    setModel(captions_);
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    // With no stretched last section, the widths stay as set or dragged, so SectionWidths returns
    // them as they are.
    setStretchLastSection(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One line high; as wide as the list under it, whatever its sections add up to.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
}

void SectionHeader::SetSections(const QStringList& captions, const std::vector<int>& widths)
{
    captions_->clear();
    captions_->setColumnCount(static_cast<int>(captions.size()));
    captions_->setHorizontalHeaderLabels(captions);
    // Widths beyond the captions are ignored.
    for (int i = 0; i < captions.size() && i < static_cast<int>(widths.size()); ++i) resizeSection(i, widths[i]);
}

std::vector<int> SectionHeader::SectionWidths() const
{
    std::vector<int> widths;
    for (int i = 0; i < count(); ++i) widths.push_back(sectionSize(i));
    return widths;
}
