#include "controls/tintllabel.h"

#include <QEvent>

TIntlLabel::TIntlLabel(QWidget* parent) : QLabel(parent) {}

void TIntlLabel::Loaded()
{
    // A label without a font of its own already follows its parent.
    if (!testAttribute(Qt::WA_SetFont) || !parentWidget()) return;
    const QFont own = font();

    setFont(QFont());   // the parent's font: its face and character set
    QFont face = font();
    face.setWeight(own.weight());
    face.setItalic(own.italic());
    face.setUnderline(own.underline());
    face.setStrikeOut(own.strikeOut());
    if (own.pointSizeF() > 0) {
        face.setPointSizeF(own.pointSizeF());
    } else {
        face.setPixelSize(own.pixelSize());
    }
    // The colour lives in the palette, which the font change leaves alone.
    setFont(face);
}

bool TIntlLabel::event(QEvent* event)
{
    if (event->type() == QEvent::Polish) Loaded();
    return QLabel::event(event);
}
