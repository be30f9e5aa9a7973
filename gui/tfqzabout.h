#pragma once
// The about box: the program icon, the product and maker, "Patents
// pending.", the version and the legal notice; OK (also Escape) and Tech
// Support, which offers the support page of the help pages and opens it
// with the desktop's opener.

#include <memory>

#include "gui/tlngform.h"

namespace Ui {
class TfQzAbout;
}

class TfQzAbout : public TlngForm {
    Q_OBJECT
public:
    enum Result { Ok = 1 };
    static constexpr int HelpContext = 16;

    explicit TfQzAbout(QWidget* owner = nullptr);
    ~TfQzAbout() override;

    // Escape and the close box: OK.
    void reject() override { done(Ok); }

private:
    void btnTechSupportClick();

    std::unique_ptr<Ui::TfQzAbout> ui_;
};
