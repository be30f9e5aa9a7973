/*
 * Specialises FileChooserForm for background bitmaps: previews are decoded as BMP and stretched to
 * the whole preview box. ConfigurationProgram is handed to the chooser, so OK and Default can
 * replace its background. ShowState adds the warning's visibility to the base form's state.
 */
#include "gui/tfqzbckbt.h"

#include "app/configurationprogram.h"
#include "ui_tfqzbckbt.h"

TfQzBckBt::TfQzBckBt(ConfigurationProgram& program, QWidget* owner)
    : FileChooserForm(ChooserKind::Background, owner), program_(program), ui_(std::make_unique<Ui::TfQzBckBt>())
{
    ui_->setupUi(this);
    BindControls({ui_->cbxDrives, ui_->dlbFolders, ui_->lblFolderPath, ui_->cbxFileType, ui_->ebxFileName,
                  ui_->flbFiles, ui_->btnOK, ui_->btnCancel, ui_->btnHelp, ui_->imgBitmap});
    connect(ui_->btnDefault, &QPushButton::clicked, this, &TfQzBckBt::DefaultClicked);
    // The fixed-size dialog keeps its size whether the warning shows or not.
    QSizePolicy policy = ui_->lblWarning->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    ui_->lblWarning->setSizePolicy(policy);
}

TfQzBckBt::~TfQzBckBt() = default;

QImage TfQzBckBt::DecodePreview(const uint8_t* bytes, size_t size) const
{
    // The byte count is narrowed to the int that QImage::fromData takes; data that is not BMP
    // gives a null image.
    return QImage::fromData(bytes, static_cast<int>(size), "BMP");
}

QPixmap TfQzBckBt::FitPreview(const QImage& image, QSize box) const
{
    // Stretched to the whole box: the box has the screen's proportions.
    return QPixmap::fromImage(image.scaled(box, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void TfQzBckBt::ShowState()
{
    FileChooserForm::ShowState();
    ui_->lblWarning->setVisible(chooser().warningVisible());
}

void TfQzBckBt::OkClicked()
{
    // The dialog stays open when the chooser's Ok refuses.
    if (chooser().Ok(&program_)) done(Ok);
}

void TfQzBckBt::Activate()
{
    chooser().Activate();
}

void TfQzBckBt::hideEvent(QHideEvent* event)
{
    chooser().Deactivate();
    FileChooserForm::hideEvent(event);
}

void TfQzBckBt::DefaultClicked()
{
    chooser().Default(program_);
    // Default closes with Ok unconditionally, unlike OkClicked, which closes only when the chooser
    // accepts.
    done(Ok);
}
