/*
 * Builds the question window: Yes and No each end the modal run with their own result, Yes starts
 * with the focus, and SetOsName only fills the label naming the system.
 */
#include "gui/tfqznewos.h"

#include "ui_tfqznewos.h"

TfQzNewOS::TfQzNewOS(QWidget* owner) : TlngForm(owner), ui_(std::make_unique<Ui::TfQzNewOS>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    connect(ui_->btnYes, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(ui_->btnNo, &QPushButton::clicked, this, [this] { done(No); });
    ui_->btnYes->setFocus();
}

TfQzNewOS::~TfQzNewOS() = default;

void TfQzNewOS::SetOsName(const QString& name)
{
    ui_->lblOSName->setText(name);
}
