/*
 * Password dialog that clears its state on each showing and, on OK, keeps the field's text
 * converted to Windows text through PasswordText before closing.
 */
#include "gui/tfqzentpw.h"

#include "app/passwordchange.h"
#include "ui_tfqzentpw.h"

TfQzEntPw::TfQzEntPw(QWidget* owner) : TlngForm(owner), ui_(std::make_unique<Ui::TfQzEntPw>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    connect(ui_->btnPassword, &QPushButton::clicked, this, &TfQzEntPw::OkClicked);
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { done(Cancel); });
}

TfQzEntPw::~TfQzEntPw() = default;

void TfQzEntPw::showEvent(QShowEvent* event)
{
    // Reset on every showing, so a reused dialog never reports an earlier OK or password.
    okPressed_ = false;
    password_.clear();
    ui_->edtPassword->clear();
    ui_->edtPassword->setFocus();
    TlngForm::showEvent(event);
}

void TfQzEntPw::OkClicked()
{
    password_ = PasswordText(ToWindowsText(ui_->edtPassword->text()));
    okPressed_ = true;
    done(Ok);
}
