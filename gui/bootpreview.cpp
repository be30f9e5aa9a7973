/*
 * Shows the boot menu preview in a modeless dialog. Refresh has the BootScreenPreview draw the
 * program's configuration, background image and selected row into its raster. ToImage turns that
 * raster into an indexed image under the standard palette, and the label shows it as a pixmap.
 */
#include "gui/bootpreview.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstring>

#include "app/configurationprogram.h"
#include "engine/config/bitmapformat.h"
#include "engine/config/menubitmaps.h"

QImage ToImage(const ZVVirtualScreen& screen)
{
    QImage image(screen.screenWidth, screen.screenHeight, QImage::Format_Indexed8);
    QList<QRgb> colours;
    for (const PaletteColour& c : StandardPalette) colours.append(qRgb(c.red, c.green, c.blue));
    image.setColorTable(colours);
    for (int y = 0; y < screen.screenHeight; ++y) {
        // Each raster byte is a palette index. Rows are copied one at a time because a QImage pads
        // each scan line to a multiple of 4 bytes.
        std::memcpy(image.scanLine(y), screen.pixels.get() + static_cast<size_t>(y) * screen.screenWidth,
                    static_cast<size_t>(screen.screenWidth));
    }
    return image;
}

BootPreview::BootPreview(ConfigurationProgram& program, QWidget* parent)
    : QDialog(parent), program_(program), screen_(new QLabel(this))
{
    setObjectName(QStringLiteral("BootPreview"));
    setWindowTitle(QStringLiteral("Boot Menu Preview"));
    setModal(false);
    screen_->setObjectName(QStringLiteral("lblScreen"));
    screen_->setFixedSize(MenuScreenWidth, MenuScreenHeight);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setObjectName(QStringLiteral("btnClose"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(screen_);
    layout->addWidget(buttons);
    // The dialog keeps the size of the fixed screen label plus the buttons.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

BootPreview::~BootPreview() = default;

void BootPreview::Refresh()
{
    const QZBootConfiguration* configuration = program_.configuration();
    if (!configuration) return;
    const int row = program_.state().selectedRow;
    // Without a background image the size passed is 0, whatever backgroundImageSize holds.
    preview_.Draw(*configuration, program_.backgroundImage.get(),
                  program_.backgroundImage ? static_cast<size_t>(program_.backgroundImageSize) : 0, row);
    // Kept in image_ so that image() returns the screen as last drawn.
    image_ = ToImage(preview_.screen());
    screen_->setPixmap(QPixmap::fromImage(image_));
}
