// paintsplash FILE: paints the splash picture of tqcfg32 (456 x 319, our
// own artwork: a trellis with leaves behind the product's name) and writes
// it as a PNG. The picture in this folder was made with it; the program
// carries that file as its resource "IDB_TQ_SPLASH".

#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int Width = 456;
constexpr int Height = 319;

QPixmap Paint()
{
    QPixmap picture(Width, Height);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, Height);
    sky.setColorAt(0, QColor(0x10, 0x2a, 0x5c));
    sky.setColorAt(1, QColor(0x02, 0x08, 0x1c));
    painter.fillRect(picture.rect(), sky);

    // A trellis of thin diagonal laths behind the name.
    painter.setPen(QPen(QColor(0x4f, 0x8a, 0x3a, 110), 3));
    for (int x = -Height; x < Width; x += 38) {
        painter.drawLine(x, Height, x + Height, 0);
        painter.drawLine(x, 0, x + Height, Height);
    }
    // Leaves where the laths cross, on the left.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6d, 0xb8, 0x4c, 170));
    for (int i = 0; i < 9; ++i) {
        const QPointF at(40 + (i % 3) * 38, 60 + (i / 3) * 76 + (i % 3) * 19);
        painter.drawEllipse(at, 9, 5);
    }

    painter.fillRect(QRect(0, 190, Width, 70), QColor(0, 0, 0, 120));
    painter.setPen(QColor(0xf4, 0xf1, 0xe6));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 40, QFont::Bold));
    painter.drawText(QRect(0, 110, Width - 30, 80), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Trelliq"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 14));
    painter.drawText(QRect(0, 190, Width - 30, 40), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Boot manager  \u2022  Version 6.0"));
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
    painter.setPen(QColor(0xb8, 0xc4, 0xd8));
    painter.drawText(QRect(0, 225, Width - 30, 30), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Loading the configuration\u2026"));

    painter.setPen(QPen(QColor(0xf4, 0xf1, 0xe6), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: paintsplash FILE.png\n");
        return 2;
    }
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    if (!Paint().save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "paintsplash: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
