#pragma once
// The main window of the configuration program. It only binds its controls
// (the .ui form) to ConfigurationProgram: every handler calls the program,
// then the whole of the program's state() is applied to the controls.

#include <QHash>

#include <memory>

#include "app/configurationprogram.h"
#include "gui/tlngform.h"

namespace Ui {
class TfQzMain;
}
class BootPreview;
class QAction;
class QMenu;
class TfQzSplash;

class TfQzMain : public TlngForm {
    Q_OBJECT
public:
    // Colour of the list's text while the list is disabled (the classic
    // inactive caption colour).
    static const QColor InactiveCaptionColour;

    // `program` must outlive the window; `splash` (may be null) is hidden
    // when the window is first shown.
    explicit TfQzMain(ConfigurationProgram& program, TfQzSplash* splash = nullptr, QWidget* parent = nullptr);
    // Runs FormDestroy.
    ~TfQzMain() override;

    // The start-up (the program's 19 steps), then the caption, the
    // application name and the controls.
    StartupOutcome Start(const ProgramStart& start);

    ConfigurationProgram& program() { return program_; }
    // The window's pop-up menu (the form's, also on the list).
    QMenu* popupMenu() const { return popup_; }
    // The help context F1 opens with `widget` focused (or `action` hovered).
    int HelpContextOf(const QObject* object) const;

    // Makes the controls show the program's state(), and the boot menu
    // preview (when open) the menu.
    void ApplyState();
    // Opens the boot menu preview, or brings it to the front.
    void ShowPreview();
    // The preview window; null until first opened.
    BootPreview* preview() const { return preview_; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;   // Escape and Cancel: the close query decides
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Runs a handler of the program, then applies its state.
    template <typename Handler>
    void Run(Handler handler);
    void Bind(QAction* action, void (ConfigurationProgram::*handler)());
    void SaveExit();
    void ShowChanges();   // File "Show Changes...": what Save/Exit would write
    bool QueryClose();
    void SetupHelp();
    void HeaderSectionResized();
    bool KeyDown(QWidget* target, class QKeyEvent* key);
    void mnuTestClick();

    std::unique_ptr<Ui::TfQzMain> ui;
    ConfigurationProgram& program_;
    TfQzSplash* splash_;
    QMenu* popup_;
    QHash<const QObject*, int> helpContexts_;
    BootPreview* preview_ = nullptr;   // a child of the window, made on first use
    bool applying_ = false;
    bool closeAllowed_ = false;
};
