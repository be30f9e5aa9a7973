#pragma once
// Add New OS to Menu: asks whether one newly detected system becomes a menu
// item. The caller names the system (lblOSName) before showing it.

#include <memory>

#include "gui/tlngform.h"

namespace Ui {
class TfQzNewOS;
}

class TfQzNewOS : public TlngForm {
    Q_OBJECT
public:
    // Modal results.
    enum Result { Yes = 1, No = 2 };

    explicit TfQzNewOS(QWidget* owner = nullptr);
    ~TfQzNewOS() override;

    void SetOsName(const QString& name);

    // Escape and the window's close box: No.
    void reject() override { done(No); }

private:
    std::unique_ptr<Ui::TfQzNewOS> ui_;
};
