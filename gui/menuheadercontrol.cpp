/*
 * A horizontal header whose sections come from its own item model. SetSections rebuilds the
 * model's columns from the captions and sizes them, and SectionWidths reads the sizes back.
 */
#include "gui/menuheadercontrol.h"

#include <QStandardItemModel>

MenuHeaderControl::MenuHeaderControl(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent), sections_(new QStandardItemModel(this))
{
    setModel(sections_);
    setSectionsClickable(false);
    setHighlightSections(false);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setStretchLastSection(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuHeaderControl::SetSections(const QStringList& captions, const QList<int>& widths)
{
    sections_->clear();
    sections_->setColumnCount(static_cast<int>(captions.size()));
    sections_->setHorizontalHeaderLabels(captions);
    // Widths beyond the captions are ignored, and captions without a width keep the default size:
    // captions {"Name","Size"} with widths {120} size only the first.
    for (int i = 0; i < captions.size() && i < widths.size(); ++i) resizeSection(i, widths[i]);
    // One line of text high, whatever room the form's layout offers.
    if (!captions.isEmpty()) setFixedHeight(sectionSizeFromContents(0).height());
}

QList<int> MenuHeaderControl::SectionWidths() const
{
    QList<int> widths;
    for (int i = 0; i < count(); ++i) widths.append(sectionSize(i));
    return widths;
}
