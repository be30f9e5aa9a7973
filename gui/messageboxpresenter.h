#pragma once
// The host's message boxes as QMessageBox dialogs, for the configuration
// program. A critical report asks the application to end after its box
// (host::RequestApplicationExit, set once the box is closed): the
// application then quits as soon as control is back in its event loop,
// while the call that reported returns normally.

#include "platform/host/messagebox.h"

class QMessageBox;

class QtMessageBoxPresenter : public host::MessageBoxPresenter {
public:
    int Show(const std::string& title, const std::string& text, uint32_t style, bool ownerless) override;

    // A box as Show presents it, not yet shown (tests look at it).
    static QMessageBox* MakeBox(const std::string& title, const std::string& text, uint32_t style,
                                bool ownerless);
    // The answer (IDOK ...) of a box that MakeBox made, after it was closed.
    static int AnswerOf(const QMessageBox& box);
};
