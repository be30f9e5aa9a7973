/*
 * Helpers for pixel tests of controls. UseTestLook gives a widget fixed palette colours and an
 * unantialiased font, GrabControl renders it to a 32-bit RGB image, and ItemRectInGrab moves a
 * list item's rectangle into that image's coordinates. CountColor, InkBounds and PixelMap then
 * read one area of such an image, each first clipping the area to the image. SaveGrab writes the
 * image as a PNG and returns the path, so a test can load it again.
 */
#include "tests/controls/controltestsupport.h"

#include <QAbstractScrollArea>
#include <QDir>

void UseTestLook(QWidget& control)
{
    QPalette palette = control.palette();
    palette.setColor(QPalette::Base, QColor::fromRgb(TestLook::Base));
    palette.setColor(QPalette::Text, QColor::fromRgb(TestLook::Text));
    palette.setColor(QPalette::Highlight, QColor::fromRgb(TestLook::Highlight));
    palette.setColor(QPalette::HighlightedText, QColor::fromRgb(TestLook::HighlightedText));
    palette.setColor(QPalette::Button, QColor::fromRgb(TestLook::Button));
    palette.setColor(QPalette::Dark, QColor::fromRgb(TestLook::Dark));
    palette.setColor(QPalette::Light, QColor::fromRgb(TestLook::Light));
    palette.setColor(QPalette::Shadow, QColor::fromRgb(TestLook::Shadow));
    palette.setColor(QPalette::Midlight, QColor::fromRgb(TestLook::Midlight));
    control.setPalette(palette);
    // A named font at a fixed pixel size keeps glyph sizes the same from run to run; NoAntialias
    // means every text pixel is exactly the pen colour, which exact colour counts depend on.
    QFont font("DejaVu Sans");
    font.setPixelSize(12);
    font.setStyleStrategy(QFont::NoAntialias);
    control.setFont(font);
}

QImage GrabControl(QWidget& control)
{
    // Converting to RGB32 gives pixel() values in one known form, so they compare directly with
    // the opaque QRgb constants.
    return control.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect ItemRectInGrab(const QAbstractScrollArea& list, const QRect& itemRect)
{
    // visualItemRect is in viewport coordinates, but the grab covers the whole widget with its
    // frame; adding the viewport's origin in the list moves it over, e.g. a viewport at (1, 1)
    // turns item (0, 18) into (1, 19).
    return itemRect.translated(list.viewport()->mapTo(&list, QPoint(0, 0)));
}

int CountColor(const QImage& image, const QRect& area, QRgb color)
{
    int count = 0;
    // Intersecting with the image keeps pixel() inside the image; an area wholly outside it counts
    // 0.
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) count += image.pixel(x, y) == color;
    }
    return count;
}

QRect InkBounds(const QImage& image, const QRect& area, QRgb background)
{
    // Starts null; uniting a null QRect with a 1 x 1 rect gives that rect, so the first
    // non-background pixel starts the bounds and an all-background area stays null.
    QRect bounds;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (image.pixel(x, y) != background) bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

QString PixelMap(const QImage& image, const QRect& area, QRgb background)
{
    // The header shows the area as asked, while the rows cover only its part inside the image.
    QString map = QString("\n%1,%2 to %3,%4:\n").arg(area.left()).arg(area.top()).arg(area.right()).arg(area.bottom());
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) map += image.pixel(x, y) == background ? '.' : '#';
        map += '\n';
    }
    return map;
}

QString ColorName(QRgb color)
{
    return QColor::fromRgb(color).name();
}

QString SaveGrab(const QImage& image, const QString& name)
{
    // The folder comes from the TQCONTROLS_TEST_OUTPUT macro.
    const QString path = QDir(TQCONTROLS_TEST_OUTPUT).filePath(name + ".png");
    image.save(path);
    return path;
}
