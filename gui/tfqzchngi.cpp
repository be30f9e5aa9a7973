#include "gui/tfqzchngi.h"

#include "ui_tfqzchngi.h"

TfQzChngI::TfQzChngI(QWidget* owner) : FileChooserForm(ChooserKind::Icon, owner), ui_(std::make_unique<Ui::TfQzChngI>())
{
    ui_->setupUi(this);
    BindControls({ui_->cbxDrives, ui_->dlbFolders, ui_->lblFolderPath, ui_->cbxFileType, ui_->ebxFileName,
                  ui_->flbFiles, ui_->btnOK, ui_->btnCancel, ui_->btnHelp, ui_->imgIcon});
}

TfQzChngI::~TfQzChngI() = default;

void TfQzChngI::SetItem(const std::string& name, int position)
{
    itemName_ = name;
    itemPosition_ = position;
}

QImage TfQzChngI::DecodePreview(const uint8_t* bytes, size_t size) const
{
    // Any icon the toolkit reads is accepted; size and colours are free.
    return QImage::fromData(bytes, static_cast<int>(size), "ICO");
}

QPixmap TfQzChngI::FitPreview(const QImage& image, QSize box) const
{
    // Centred at its own size; only a larger icon is scaled down to fit.
    if (image.width() <= box.width() && image.height() <= box.height()) return QPixmap::fromImage(image);
    return QPixmap::fromImage(image.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void TfQzChngI::OkClicked()
{
    if (chooser().Ok(nullptr)) done(Ok);
}

void TfQzChngI::Activate()
{
    chooser().Activate(itemName_, itemPosition_);
    setWindowTitle(FromWindowsText(chooser().IconCaption().c_str()));
}
