/*
 * Binds the password dialog to a PasswordChange. The caption, whether the old-password field is
 * used, and the help context are all taken from it. OK passes the three texts, converted to
 * Windows bytes, to PasswordChange::Ok; its result either closes the dialog or moves the focus to
 * the field that must be typed again.
 */
#include "gui/tfqzsetpw.h"

#include <QShortcut>

#include "app/passwordchange.h"
#include "gui/help/showhelp.h"
#include "ui_tfqzsetpw.h"

TfQzSetPw::TfQzSetPw(PasswordChange& change, QWidget* owner)
    : TlngForm(owner), change_(change), ui_(std::make_unique<Ui::TfQzSetPw>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(GetLangString(change.captionId()));

    // With no password set there is no old one to type: the field is
    // disabled and takes the button face's colour.
    const bool oldEnabled = change.OldPasswordEnabled();
    QLineEdit* old = ui_->edtOldPassword;
    old->setEnabled(oldEnabled);
    if (!oldEnabled) {
        QPalette face = old->palette();
        // Only the disabled colour group is changed, so the field keeps its normal look if it is
        // ever enabled.
        face.setColor(QPalette::Disabled, QPalette::Base, face.color(QPalette::Disabled, QPalette::Button));
        old->setPalette(face);
    }
    (oldEnabled ? old : ui_->edtNewPassword)->setFocus();

    connect(ui_->btnOK, &QPushButton::clicked, this, &TfQzSetPw::OkClicked);
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(ui_->btnHelp, &QPushButton::clicked, this, &TfQzSetPw::HelpClicked);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfQzSetPw::HelpClicked);
}

TfQzSetPw::~TfQzSetPw() = default;

void TfQzSetPw::OkClicked()
{
    switch (change_.Ok(ToWindowsText(ui_->edtOldPassword->text()), ToWindowsText(ui_->edtNewPassword->text()),
                       ToWindowsText(ui_->edtConfirmPassword->text()))) {
    // Only Done closes the dialog. The two focus results leave it open with the typed texts still
    // in place.
    case PasswordChange::OkResult::Done: done(Ok); break;
    case PasswordChange::OkResult::FocusOldPassword: ui_->edtOldPassword->setFocus(); break;
    case PasswordChange::OkResult::FocusNewPassword: ui_->edtNewPassword->setFocus(); break;
    }
}

void TfQzSetPw::HelpClicked()
{
    ShowHelp(change_.helpContext(), this);
}
