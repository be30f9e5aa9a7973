#pragma once
// Entering a password (the configuration password at start). The caller
// sets the caption and, after OK, reads the entered text.

#include <memory>
#include <string>

#include "gui/tlngform.h"

namespace Ui {
class TfQzEntPw;
}

class TfQzEntPw : public TlngForm {
    Q_OBJECT
public:
    // Modal results.
    enum Result { Ok = 1, Cancel = 2 };

    explicit TfQzEntPw(QWidget* owner = nullptr);
    ~TfQzEntPw() override;

    // Whether the dialog was closed with OK since it was last shown.
    bool okPressed() const { return okPressed_; }
    // The text entered when OK was pressed: Windows text, at most 16
    // characters; empty otherwise.
    const std::string& password() const { return password_; }

    // Escape and the window's close box: Cancel.
    void reject() override { done(Cancel); }

protected:
    // FormActivate: nothing entered yet.
    void showEvent(QShowEvent* event) override;

private:
    void OkClicked();

    std::unique_ptr<Ui::TfQzEntPw> ui_;
    bool okPressed_ = false;
    std::string password_;
};
