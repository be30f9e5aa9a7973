#pragma once
// The splash window shown while the configuration program starts: no
// border, centred, one picture filling its 456 x 319 client area. A plain
// window, not a language form (it shows no texts of the tables).

#include <QPixmap>
#include <QWidget>

class QLabel;

class TfQzSplash : public QWidget {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 456;
    static constexpr int ClientHeight = 319;

    explicit TfQzSplash(QWidget* parent = nullptr);

    // The picture: the product's name and version on our own artwork.
    static QPixmap SplashPicture();

    // Centres the window on the primary screen.
    void Centre();

private:
    QLabel* imgSplash;
};
