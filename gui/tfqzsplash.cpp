/*
 * The splash window draws one picture stretched over its fixed client area. It is centred on the
 * primary screen when it has no parent. UseDialogBorder gives it a framed dialog border.
 */
#include "gui/tfqzsplash.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "gui/programresources.h"

TfQzSplash::TfQzSplash(QWidget* parent)
    : QDialog(parent, Qt::SplashScreen | Qt::FramelessWindowHint), imgSplash(SplashPicture())
{
    setObjectName(QStringLiteral("fQzSplash"));
    setFixedSize(ClientWidth, ClientHeight);
    if (!parent) Centre();
}

void TfQzSplash::UseDialogBorder()
{
    // Qt hides a widget whose flags are changed, so the window must be shown again after this
    // call.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    setWindowIcon(ProgramIcon());
    setFixedSize(ClientWidth, ClientHeight);
}

void TfQzSplash::Centre()
{
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        // For example, an available area of 1920 x 1040 has its centre at (959, 519), which puts
        // the 456 x 319 frame's top-left corner at (732, 360). When there is no primary screen,
        // the window does not move.
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TfQzSplash::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The whole picture is scaled to the window's rectangle, with smoothing.
    painter.drawPixmap(rect(), imgSplash);
}
