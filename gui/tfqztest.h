#pragma once
// The hidden message viewer ("Testing"): an error number or one of the
// program's dialogs displayed on demand. The window binds its controls to
// MessageViewer.

#include <memory>

#include "app/messageviewer.h"
#include "gui/tlngform.h"

namespace Ui {
class TfQzTest;
}

class TfQzTest : public TlngForm {
    Q_OBJECT
public:
    enum Result { Closed = 2 };

    // `program` and `dialogs` must outlive the window.
    TfQzTest(ConfigurationProgram& program, ProgramDialogs& dialogs, QWidget* owner = nullptr);
    ~TfQzTest() override;

    // Escape and the close box: Close.
    void reject() override { done(Closed); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rbtnErrorsClick();
    void rbtnDialogsClick();
    void btnDisplayClick();

    MessageViewer viewer_;
    std::unique_ptr<Ui::TfQzTest> ui_;
};
