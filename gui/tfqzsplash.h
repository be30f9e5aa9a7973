#pragma once
// The splash window: centred, one picture (the resource "IDB_TQ_SPLASH")
// stretched over its 456 x 319 client area. At start-up it has no border;
// the viewer shows it modally with a dialog border (ShowAsDialog). A plain
// window, not a language form (it shows no texts of the tables).

#include <QDialog>
#include <QPixmap>

class TfQzSplash : public QDialog {
    Q_OBJECT
public:
    static constexpr int ClientWidth = 456;
    static constexpr int ClientHeight = 319;

    // Without `parent`: the borderless start-up window, centred on the
    // screen. With one: centred on it when shown.
    explicit TfQzSplash(QWidget* parent = nullptr);

    // The program icon in the system menu and a dialog border (fixed size).
    void UseDialogBorder();

    // Centres the window on the primary screen.
    void Centre();

    const QPixmap& picture() const { return imgSplash; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap imgSplash;
};
