#include "gui/tfqzsplash.h"

#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

TfQzSplash::TfQzSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imgSplash(new QLabel(this))
{
    setObjectName(QStringLiteral("fQzSplash"));
    setFixedSize(ClientWidth, ClientHeight);
    imgSplash->setObjectName(QStringLiteral("imgSplash"));
    imgSplash->setGeometry(0, 0, ClientWidth, ClientHeight);
    imgSplash->setScaledContents(true);
    imgSplash->setPixmap(SplashPicture());
    Centre();
}

void TfQzSplash::Centre()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

QPixmap TfQzSplash::SplashPicture()
{
    QPixmap picture(ClientWidth, ClientHeight);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);

    QLinearGradient sky(0, 0, 0, ClientHeight);
    sky.setColorAt(0, QColor(0x10, 0x2a, 0x5c));
    sky.setColorAt(1, QColor(0x02, 0x08, 0x1c));
    painter.fillRect(picture.rect(), sky);

    // A trellis of thin diagonal laths behind the name.
    painter.setPen(QPen(QColor(0x4f, 0x8a, 0x3a, 110), 3));
    for (int x = -ClientHeight; x < ClientWidth; x += 38) {
        painter.drawLine(x, ClientHeight, x + ClientHeight, 0);
        painter.drawLine(x, 0, x + ClientHeight, ClientHeight);
    }
    // Leaves where the laths cross, on the left.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x6d, 0xb8, 0x4c, 170));
    for (int i = 0; i < 9; ++i) {
        const QPointF at(40 + (i % 3) * 38, 60 + (i / 3) * 76 + (i % 3) * 19);
        painter.drawEllipse(at, 9, 5);
    }

    painter.fillRect(QRect(0, 190, ClientWidth, 70), QColor(0, 0, 0, 120));
    painter.setPen(QColor(0xf4, 0xf1, 0xe6));
    QFont title(QStringLiteral("DejaVu Sans"), 40, QFont::Bold);
    painter.setFont(title);
    painter.drawText(QRect(0, 110, ClientWidth - 30, 80), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("Trelliq"));
    QFont version(QStringLiteral("DejaVu Sans"), 14);
    painter.setFont(version);
    painter.drawText(QRect(0, 190, ClientWidth - 30, 40), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Boot manager  \u2022  Version 6.0"));
    QFont small(QStringLiteral("DejaVu Sans"), 9);
    painter.setFont(small);
    painter.setPen(QColor(0xb8, 0xc4, 0xd8));
    painter.drawText(QRect(0, 225, ClientWidth - 30, 30), Qt::AlignRight | Qt::AlignVCenter,
                     QStringLiteral("Loading the configuration\u2026"));

    painter.setPen(QPen(QColor(0xf4, 0xf1, 0xe6), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    return picture;
}
