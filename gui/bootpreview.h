#pragma once
// The boot menu as the boot-time screen will show it, drawn from the menu
// being edited: a modeless window beside the main window, the 640 x 480
// screen at 1:1. The main window asks it to redraw after each of its
// handlers and when the list's selection moves; the row selected in the
// list is the item selected on the screen.

#include <QDialog>
#include <QImage>

#include "engine/config/bootscreenpreview.h"

class ConfigurationProgram;
class QLabel;

class BootPreview : public QDialog {
    Q_OBJECT
public:
    // `program` must outlive the window.
    explicit BootPreview(ConfigurationProgram& program, QWidget* parent = nullptr);
    ~BootPreview() override;

    // Draws the program's menu again: its items, its background and the
    // list's selected row. Nothing without a configuration (before the
    // start-up or after the destroy order).
    void Refresh();

    // The screen as last drawn (palette image, 640 x 480).
    const QImage& image() const { return image_; }
    // The 0-based item drawn selected; -1 without items.
    int selectedItem() const { return preview_.selectedItem(); }

private:
    ConfigurationProgram& program_;
    BootScreenPreview preview_;
    QImage image_;
    QLabel* screen_;
};

// The raster as a palette image with the standard colours.
QImage ToImage(const ZVVirtualScreen& screen);
