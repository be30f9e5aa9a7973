#pragma once
// Trelliq Add OS: the candidates of the OS list in clstAddOS under the
// header hdrctrlAddOS. The rows, Advanced, the drive letters, the kept
// selection and OK are AddOsChooser's; the window binds its controls to it.

#include <memory>

#include "gui/tlngform.h"

class AddOsChooser;

namespace Ui {
class TfQzAddOS;
}

class TfQzAddOS : public TlngForm {
    Q_OBJECT
public:
    // Modal results.
    enum Result { Ok = 1, Cancel = 2 };

    explicit TfQzAddOS(AddOsChooser& chooser, QWidget* owner = nullptr);
    ~TfQzAddOS() override;

    AddOsChooser& chooser() const { return chooser_; }

    // Escape and the window's close box: Cancel.
    void reject() override { done(Cancel); }

protected:
    // FormActivate: the rows as the chooser has them now.
    void showEvent(QShowEvent* event) override;

private:
    // Puts the chooser's rows into the list and selects its selected row.
    void FillList();
    void ShowAllClicked(bool checked);
    void ToggleDriveLetters();
    void OkClicked();
    void HelpClicked();
    // The list's columns follow the header's sections.
    void SectionResized();

    AddOsChooser& chooser_;
    std::unique_ptr<Ui::TfQzAddOS> ui_;
    // Set while the list is refilled: its selection signals then say nothing.
    bool filling_ = false;
};
