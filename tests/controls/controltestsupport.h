#pragma once
// Looking at a grabbed control: a fixed look to grab it in, pixels counted
// by colour, the bounds of what was drawn in an area, a text map of an area
// for failure messages, and the PNG in the test's output folder.

#include <QImage>
#include <QRect>
#include <QString>
#include <QWidget>

class QAbstractScrollArea;

// The colours every grabbed control is drawn with: each role its own colour,
// so a pixel tells which role painted it.
namespace TestLook {
constexpr QRgb Base = 0xffffffff;
constexpr QRgb Text = 0xff000000;
constexpr QRgb Highlight = 0xff000080;
constexpr QRgb HighlightedText = 0xffffffff;
constexpr QRgb Button = 0xffc0c0c0;
constexpr QRgb Dark = 0xff800000;       // button shadow
constexpr QRgb Light = 0xff00ff00;      // button highlight
constexpr QRgb Shadow = 0xff0000ff;     // dark shadow
constexpr QRgb Midlight = 0xffffff00;   // 3D light
}  // namespace TestLook

// Gives `control` the test palette and a font drawn without antialiasing,
// so text pixels are exactly the pen's colour.
void UseTestLook(QWidget& control);

// The control as it paints itself, 32-bit RGB.
QImage GrabControl(QWidget& control);
// A list item's rectangle in the grabbed image of its list.
QRect ItemRectInGrab(const QAbstractScrollArea& list, const QRect& itemRect);

int CountColor(const QImage& image, const QRect& area, QRgb color);
// The smallest rectangle holding every pixel of `area` other than
// `background`; null when there is none.
QRect InkBounds(const QImage& image, const QRect& area, QRgb background);
// One character per pixel of `area`: '.' for `background`, '#' else.
QString PixelMap(const QImage& image, const QRect& area, QRgb background);
QString ColorName(QRgb color);

// Writes `image` as NAME.png into the test's output folder; its path.
QString SaveGrab(const QImage& image, const QString& name);
