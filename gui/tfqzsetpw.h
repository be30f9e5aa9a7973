#pragma once
// Setting or changing a password (configuration, boot-time or item): the
// old, the new and the confirmed text. Caption, help context, whether the
// old text is asked and what OK does come from the PasswordChange.

#include <memory>

#include "gui/tlngform.h"

class PasswordChange;

namespace Ui {
class TfQzSetPw;
}

class TfQzSetPw : public TlngForm {
    Q_OBJECT
public:
    // Modal results.
    enum Result { Ok = 1, Cancel = 2 };

    TfQzSetPw(PasswordChange& change, QWidget* owner = nullptr);
    ~TfQzSetPw() override;

    // Escape and the window's close box: Cancel.
    void reject() override { done(Cancel); }

private:
    void OkClicked();
    void HelpClicked();

    PasswordChange& change_;
    std::unique_ptr<Ui::TfQzSetPw> ui_;
};
