/*
 * Main configuration window: it forwards button, menu and pop-up commands to ConfigurationProgram
 * and then redraws its controls from the program's MainWindowState through ApplyState. Run wraps
 * these handlers, so a command is dropped while ApplyState rebuilds the controls (applying_), and
 * the state is applied again after the command. An application-wide event filter gives F1 help for
 * the focused object and passes Ctrl+Alt letter keys and some mouse presses to the program.
 * Closing goes through QueryClose, which asks the program until it once agrees; Save & Exit sets
 * that agreement directly after a successful save.
 */
#include "gui/tfqzmain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QImage>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

#include <optional>

#include "app/headercolumns.h"
#include "app/listimages.h"
#include "app/programdialogs.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/messages/uibridge.h"
#include "gui/bootpreview.h"
#include "gui/help/helptopics.h"
#include "gui/help/showhelp.h"
#include "gui/savechanges.h"
#include "gui/tfqzsplash.h"
#include "gui/tfqztest.h"
#include "ui_tfqzmain.h"

namespace {

// Pixel offsets of the row image from the top-left corner of its row rectangle, used in
// OnDrawItem.
constexpr int ImageLeft = 1;             // the row image's place in its row
constexpr int ImageTop = 2;

// The upper-case letter of a letter key, 0 for any other key.
char LetterOf(int key)
{
    // Relies on Qt::Key_A to Key_Z being consecutive; for example, Key_C gives 'A' + 2 = 'C'.
    return key >= Qt::Key_A && key <= Qt::Key_Z ? static_cast<char>('A' + (key - Qt::Key_A)) : 0;
}

// True for a press of a modifier key by itself; KeyDown lets such presses through before its
// Ctrl+Alt check.
bool ModifierOnly(int key)
{
    return key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Shift || key == Qt::Key_Meta ||
           key == Qt::Key_AltGr;
}

}  // namespace

// Pen colour of the rows while the list is disabled, set in OnPreDrawItem.
const QColor TfQzMain::InactiveCaptionColour(0x80, 0x80, 0x80);

TfQzMain::TfQzMain(ConfigurationProgram& program, TfQzSplash* splash, QWidget* parent)
    : TlngForm(parent), ui(std::make_unique<Ui::TfQzMain>()), program_(program), splash_(splash),
      popup_(new QMenu(this))
{
    ui->setupUi(this);
    // The menu bar is taken out of the form's layout and made its menu bar, so the layout places
    // it at the top above every other widget.
    layout()->removeWidget(ui->mnuMain);
    layout()->setMenuBar(ui->mnuMain);
    setObjectName(QStringLiteral("fQzMain"));
    // The same string as SingleInstance::WindowClass.
    setProperty("windowClass", QStringLiteral("ZVTrelliq"));
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // Two sections of 200 and 100 pixels; HeaderSectionResized places the list's columns from
    // these widths.
    ui->hdrctrlMenuHeader->SetSections({QStringLiteral("Menu Name"), QStringLiteral("Default")}, {200, 100});
    ui->hdrctrlMenuHeader->setStretchLastSection(true);   // "Default" reaches the list's right edge
    connect(ui->hdrctrlMenuHeader, &QHeaderView::sectionResized, this, [this] { HeaderSectionResized(); });

    popup_->setObjectName(QStringLiteral("PopupMenu"));
    popup_->addActions({ui->PopupAdd, ui->PopupDelete, ui->PopupDefault, ui->PopupProp});
    popup_->addSeparator();
    popup_->addAction(ui->PopupQZBootEnabled);
    popup_->addSeparator();
    popup_->addActions({ui->PopupCancel, ui->PopupSaveExit});
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(mapToGlobal(at)); });
    ui->clstMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    // The list reports points relative to its viewport, so it is mapped from there to screen
    // coordinates.
    connect(ui->clstMenu, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { popup_->exec(ui->clstMenu->viewport()->mapToGlobal(at)); });

    // Makes the three delay menu items mutually exclusive; ApplyState still sets their checks from
    // the state.
    auto* delayGroup = new QActionGroup(this);
    for (QAction* action : {ui->mnuNone, ui->mnuIndefinite, ui->mnuTimed}) delayGroup->addAction(action);

    // Buttons, their menu items and the pop-up's share a handler.
    auto click = [this](QAbstractButton* button, void (ConfigurationProgram::*handler)()) {
        // The inner lambda runs at once inside Run, so its capture by reference ends with the
        // call.
        connect(button, &QAbstractButton::clicked, this, [this, handler] { Run([&] { (program_.*handler)(); }); });
    };
    click(ui->btnAdd, &ConfigurationProgram::btnAddClick);
    click(ui->btnDelete, &ConfigurationProgram::btnDeleteClick);
    click(ui->btnDefault, &ConfigurationProgram::btnDefaultClick);
    click(ui->btnProp, &ConfigurationProgram::btnPropClick);
    click(ui->bbtnUp, &ConfigurationProgram::bbtnUpClick);
    click(ui->bbtnDn, &ConfigurationProgram::bbtnDnClick);
    click(ui->rbtnNone, &ConfigurationProgram::rbtnNoneClick);
    click(ui->rbtnIndefinite, &ConfigurationProgram::rbtnIndefiniteClick);
    click(ui->rbtnTimed, &ConfigurationProgram::rbtnTimedClick);
    Bind(ui->mnuAdd, &ConfigurationProgram::btnAddClick);
    Bind(ui->PopupAdd, &ConfigurationProgram::btnAddClick);
    Bind(ui->mnuDelete, &ConfigurationProgram::btnDeleteClick);
    Bind(ui->PopupDelete, &ConfigurationProgram::btnDeleteClick);
    Bind(ui->mnuDefault, &ConfigurationProgram::btnDefaultClick);
    Bind(ui->PopupDefault, &ConfigurationProgram::btnDefaultClick);
    Bind(ui->mnuProp, &ConfigurationProgram::btnPropClick);
    Bind(ui->PopupProp, &ConfigurationProgram::btnPropClick);
    Bind(ui->mnuNone, &ConfigurationProgram::rbtnNoneClick);
    Bind(ui->mnuIndefinite, &ConfigurationProgram::rbtnIndefiniteClick);
    Bind(ui->mnuTimed, &ConfigurationProgram::rbtnTimedClick);
    Bind(ui->mnuEnabled, &ConfigurationProgram::mnuEnabledClick);
    Bind(ui->PopupQZBootEnabled, &ConfigurationProgram::mnuEnabledClick);
    Bind(ui->mnuAdvancedPartitionHiding, &ConfigurationProgram::mnuAdvancedPartitionHidingClick);
    Bind(ui->mnuConfigPassword, &ConfigurationProgram::mnuConfigPasswordClick);
    Bind(ui->mnuSetBoottimePassword, &ConfigurationProgram::mnuSetBoottimePasswordClick);
    Bind(ui->mnuBackBit, &ConfigurationProgram::mnuBackBitClick);
    Bind(ui->mnuCreateRescue, &ConfigurationProgram::mnuCreateRescueClick);
    // chkEnable passes its new checked state; the other buttons call handlers that take no
    // arguments.
    connect(ui->chkEnable, &QAbstractButton::clicked, this,
            [this](bool checked) { Run([&] { program_.chkEnableClick(checked); }); });

    connect(ui->btnSaveExit, &QAbstractButton::clicked, this, &TfQzMain::SaveExit);
    connect(ui->mnuSaveExit, &QAction::triggered, this, &TfQzMain::SaveExit);
    connect(ui->mnuShowChanges, &QAction::triggered, this, &TfQzMain::ShowChanges);
    connect(ui->PopupSaveExit, &QAction::triggered, this, &TfQzMain::SaveExit);
    // Cancel and Quit go through close(), so closeEvent and QueryClose decide whether the window
    // really closes.
    connect(ui->btnCancel, &QAbstractButton::clicked, this, &QWidget::close);
    connect(ui->mnuQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->PopupCancel, &QAction::triggered, this, &QWidget::close);
    connect(ui->btnHelp, &QAbstractButton::clicked, this, [this] { ShowHelp(HelpContextMainWindow, this); });
    connect(ui->mnuTopicList, &QAction::triggered, this, [this] { ShowHelpContents(this); });
    connect(ui->mnuAbout, &QAction::triggered, this, [this] { Run([&] { program_.dialogs().ShowAbout(); }); });
    connect(ui->mnuTest, &QAction::triggered, this, &TfQzMain::mnuTestClick);
    connect(ui->btnPreview, &QAbstractButton::clicked, this, &TfQzMain::ShowPreview);
    connect(ui->mnuPreview, &QAction::triggered, this, &TfQzMain::ShowPreview);

    connect(ui->clstMenu, &QListWidget::currentRowChanged, this, [this](int row) {
        // Ignored while ApplyState rebuilds the list, whose clear and setCurrentRow calls would
        // otherwise report rows back to the program.
        if (applying_) return;
        program_.SelectRow(row);
        // An open preview follows the selection without a full ApplyState.
        if (preview_ && preview_->isVisible()) preview_->Refresh();
    });
    connect(ui->clstMenu, &QListWidget::itemDoubleClicked, this,
            [this] { Run([&] { program_.btnPropClick(); }); });
    // Each edit sends the trimmed text at once; ApplyState rewrites the field only when the state
    // differs from that trimmed text.
    connect(ui->ebxDelaySec, &QLineEdit::textEdited, this,
            [this](const QString& text) { program_.SetDelayText(ToWindowsText(text.trimmed())); });

    connect(ui->clstMenu, &TColumnList::OnPreDrawItem, this, [this](QPainter* canvas, int, const QRect&, QStyle::State) {
        if (!ui->clstMenu->isEnabled()) canvas->setPen(InactiveCaptionColour);
    });
    connect(ui->clstMenu, &OwnerDrawList::OnDrawItem, this,
            [this](QPainter* canvas, int index, const QRect& rect, QStyle::State state) {
                // Each row's object is the item ApplyState stored with AddObject; a row without
                // one draws no image.
                const auto* item = static_cast<const QZMenuItemData*>(ui->clstMenu->GetObject(index));
                if (!item) return;
                const std::vector<uint32_t>& pixels =
                    state.testFlag(QStyle::State_Selected) ? item->listSelectedImage : item->listImage;
                // Any other size is skipped, because the QImage below reads exactly ListImageSide
                // squared 32-bit pixels.
                if (pixels.size() != static_cast<size_t>(ListImageSide * ListImageSide)) return;
                // Wraps the item's pixel vector without copying it; the row stride is 4 bytes per
                // pixel times the side.
                const QImage image(reinterpret_cast<const uchar*>(pixels.data()), ListImageSide, ListImageSide,
                                   ListImageSide * 4, QImage::Format_ARGB32);
                canvas->drawImage(rect.left() + ImageLeft, rect.top() + ImageTop, image);
            });

    // Keys and mouse presses are seen before the controls take them, as
    // the window's own keys need (F1, Ctrl+Alt, Shift+Alt right click).
    qApp->installEventFilter(this);
    // Runs after setupUi, because it reads the menu and action pointers that setupUi creates.
    SetupHelp();
}

TfQzMain::~TfQzMain()
{
    // Removes the application-wide filter first, so no event reaches this object while it is
    // destroyed.
    qApp->removeEventFilter(this);
    program_.FormDestroy();
}

template <typename Handler>
void TfQzMain::Run(Handler handler)
{
    // A handler reached while ApplyState runs is dropped, so the program is not changed
    // mid-rebuild and ApplyState is not re-entered.
    if (applying_) return;
    handler();
    ApplyState();
}

void TfQzMain::ShowChanges()
{
    // The save itself, in the host's dry run: nothing is written and the
    // program's state is as before, so the window is shown without asking.
    std::optional<SaveChangeList> list;
    // The optional stays empty when Run dropped the command, and then no window opens.
    Run([&] { list = program_.PreviewSave(); });
    if (!list) return;
    auto* window = new SaveChangesWindow(*list, this);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // open() shows the window modally without blocking; WA_DeleteOnClose frees it once it is
    // closed.
    window->open();
}

void TfQzMain::Bind(QAction* action, void (ConfigurationProgram::*handler)())
{
    connect(action, &QAction::triggered, this, [this, handler] { Run([&] { (program_.*handler)(); }); });
}

StartupOutcome TfQzMain::Start(const ProgramStart& start)
{
    // Set before Start, so the program has the palette's highlight colour from its first use.
    program_.highlightColour = palette().color(QPalette::Active, QPalette::Highlight).rgba();
    const StartupOutcome outcome = program_.Start(start);
    // The captions come from the language strings only when the bridge exists; otherwise the
    // window keeps its designed title.
    if (gUIBridge) {
        setWindowTitle(GetLangString(ConfigurationProgram::WindowCaptionText));
        QCoreApplication::setApplicationName(GetLangString(ConfigurationProgram::ApplicationTitleText));
    }
    // Also after an unattended save: the rows stay valid until FormDestroy.
    ApplyState();
    ui->clstMenu->setFocus();
    return outcome;
}

void TfQzMain::ApplyState()
{
    const MainWindowState& s = program_.state();
    // Set for the whole rebuild: row-change signals from clear and setCurrentRow, and any handler
    // reached through Run, are ignored until it is cleared at the end.
    applying_ = true;

    TColumnList& list = *ui->clstMenu;
    list.clear();
    for (const MenuRow& row : s.rows) list.AddObject(FromWindowsText(row.text.c_str()), row.item);
    list.setCurrentRow(s.selectedRow);
    // setCurrentRow(-1) clears the current row, and clearSelection also drops any row left
    // highlighted.
    if (s.selectedRow < 0) list.clearSelection();

    ui->chkEnable->setChecked(s.chkEnable);
    ui->mnuEnabled->setChecked(s.mnuEnabled);
    ui->PopupQZBootEnabled->setChecked(s.PopupQZBootEnabled);
    ui->rbtnNone->setChecked(s.delay == DelayMode::None);
    ui->rbtnIndefinite->setChecked(s.delay == DelayMode::Indefinite);
    ui->rbtnTimed->setChecked(s.delay == DelayMode::Timed);
    ui->mnuNone->setChecked(s.delay == DelayMode::None);
    ui->mnuIndefinite->setChecked(s.delay == DelayMode::Indefinite);
    ui->mnuTimed->setChecked(s.delay == DelayMode::Timed);
    const QString seconds = FromWindowsText(s.ebxDelaySec.c_str());
    // Rewritten only when the trimmed texts differ, so a field holding " 5" against a state of "5"
    // keeps its text and cursor while the user types.
    if (ui->ebxDelaySec->text().trimmed() != seconds) ui->ebxDelaySec->setText(seconds);
    ui->mnuAdvancedPartitionHiding->setChecked(s.mnuAdvancedPartitionHiding);
    ui->mnuTest->setVisible(s.hiddenItemsVisible);
    ui->mnuBackBit->setVisible(s.hiddenItemsVisible);
    ui->mnuMain->setVisible(!s.menuBarRemoved);

    const EnabledStates& e = s.enabled;
    ui->btnSaveExit->setEnabled(e.btnSaveExit);
    ui->mnuSaveExit->setEnabled(e.mnuSaveExit);
    ui->mnuShowChanges->setEnabled(e.mnuSaveExit);   // it runs the same save
    list.setEnabled(e.clstMenu);
    ui->hdrctrlMenuHeader->setEnabled(e.hdrctrlMenuHeader);
    ui->btnAdd->setEnabled(e.btnAdd);
    ui->btnDelete->setEnabled(e.btnDelete);
    ui->btnDefault->setEnabled(e.btnDefault);
    ui->btnProp->setEnabled(e.btnProp);
    ui->bbtnUp->setEnabled(e.bbtnUp);
    ui->bbtnDn->setEnabled(e.bbtnDn);
    // The reorder label is enabled while either arrow button is.
    ui->lblReorder->setEnabled(e.bbtnUp || e.bbtnDn);
    ui->rbtnNone->setEnabled(e.rbtnNone);
    ui->rbtnIndefinite->setEnabled(e.rbtnIndefinite);
    ui->rbtnTimed->setEnabled(e.rbtnTimed);
    ui->mnuNone->setEnabled(e.mnuNone);
    ui->mnuIndefinite->setEnabled(e.mnuIndefinite);
    ui->mnuTimed->setEnabled(e.mnuTimed);
    ui->ebxDelaySec->setEnabled(e.ebxDelaySec);
    ui->lblSeconds->setEnabled(e.lblSeconds);
    ui->mnuCreateRescue->setEnabled(e.mnuCreateRescue);
    // The Edit menu copies its buttons.
    ui->mnuAdd->setEnabled(e.btnAdd);
    ui->mnuDelete->setEnabled(e.btnDelete);
    ui->mnuDefault->setEnabled(e.btnDefault);
    ui->mnuProp->setEnabled(e.btnProp);

    applying_ = false;
    // An open preview is redrawn from the new state after the flag is cleared.
    if (preview_ && preview_->isVisible()) preview_->Refresh();
}

void TfQzMain::ShowPreview()
{
    // Created once, parented to the window and kept; later calls reuse it and bring it to the
    // front.
    if (!preview_) preview_ = new BootPreview(program_, this);
    preview_->show();
    preview_->raise();
    preview_->activateWindow();
    preview_->Refresh();
}

void TfQzMain::SaveExit()
{
    if (applying_) return;
    // The state is applied whether or not the save succeeded, so a failed save still shows the
    // program's current state.
    const bool saved = program_.btnSaveExitClick();
    ApplyState();
    if (!saved) return;
    // Lets closeEvent pass without asking the program again.
    closeAllowed_ = true;
    close();
}

bool TfQzMain::QueryClose()
{
    // The program is asked only until it allows closing once; the kept answer lets every later
    // close pass straight through.
    if (!closeAllowed_) {
        closeAllowed_ = program_.FormCloseQuery();
        ApplyState();
    }
    return closeAllowed_;
}

void TfQzMain::reject()
{
    // Escape goes through the same close question as the close box.
    if (QueryClose()) done(Rejected);
}

void TfQzMain::closeEvent(QCloseEvent* event)
{
    if (!QueryClose()) {
        // Ignoring the event keeps the window open.
        event->ignore();
        return;
    }
    TlngForm::closeEvent(event);
}

void TfQzMain::showEvent(QShowEvent* event)
{
    // The splash is hidden as soon as the main window appears.
    if (splash_) splash_->hide();
    TlngForm::showEvent(event);
}

void TfQzMain::SetupHelp()
{
    // Help context of each object F1 may be pressed on; HelpContextOf gives objects that are not
    // listed the main window's context.
    const std::pair<const QObject*, int> contexts[] = {
        {this, HelpContextMainWindow},
        {ui->mnuFile, HelpContextMainWindow},
        {ui->mnuEnabled, HelpContextEnabled},
        {ui->PopupQZBootEnabled, HelpContextEnabled},
        {ui->chkEnable, HelpContextEnabled},
        {ui->mnuCreateRescue, HelpContextRescueDiskette},
        {ui->mnuQuit, HelpContextCancel},
        {ui->PopupCancel, HelpContextCancel},
        {ui->btnCancel, HelpContextCancel},
        {ui->mnuSaveExit, HelpContextSaveExit},
        {ui->PopupSaveExit, HelpContextSaveExit},
        {ui->btnSaveExit, HelpContextSaveExit},
        {ui->mnuEdit, HelpContextMainWindow},
        {ui->mnuAdd, HelpContextAdd},
        {ui->PopupAdd, HelpContextAdd},
        {ui->btnAdd, HelpContextAdd},
        {ui->mnuDelete, HelpContextDelete},
        {ui->PopupDelete, HelpContextDelete},
        {ui->btnDelete, HelpContextDelete},
        {ui->mnuDefault, HelpContextSetAsDefault},
        {ui->PopupDefault, HelpContextSetAsDefault},
        {ui->btnDefault, HelpContextSetAsDefault},
        {ui->mnuProp, HelpContextProperties},
        {ui->PopupProp, HelpContextProperties},
        {ui->btnProp, HelpContextProperties},
        {ui->mnuOptions, HelpContextMainWindow},
        {ui->mnuStartupDelay, HelpContextStartupDelay},
        {ui->mnuStartupDelay->menuAction(), HelpContextStartupDelay},
        {ui->mnuNone, HelpContextStartupDelay},
        {ui->mnuIndefinite, HelpContextStartupDelay},
        {ui->mnuTimed, HelpContextStartupDelay},
        {ui->rbtnNone, HelpContextStartupDelay},
        {ui->rbtnIndefinite, HelpContextStartupDelay},
        {ui->rbtnTimed, HelpContextStartupDelay},
        {ui->ebxDelaySec, HelpContextStartupDelay},
        {ui->mnuAdvancedPartitionHiding, HelpContextPartitionHiding},
        {ui->mnuConfigPassword, HelpContextConfigPassword},
        {ui->mnuSetBoottimePassword, HelpContextBoottimePassword},
        {ui->mnuBackBit, HelpContextBackground},
        {ui->mnuHelp, HelpContextHelp},
        {ui->mnuTopicList, HelpContextHelp},
        {ui->mnuAbout, HelpContextHelp},
    };
    helpContexts_.clear();
    // A repeated key keeps the later entry, because insert replaces the value.
    for (const auto& [object, context] : contexts) helpContexts_.insert(object, context);
    for (QMenu* menu : {ui->mnuFile, ui->mnuEdit, ui->mnuOptions, ui->mnuHelp}) {
        // A menu's own action, which is highlighted in its parent menu, gets the same context as
        // the menu; this runs after the table, so value(menu) finds the menu's entry.
        helpContexts_.insert(menu->menuAction(), helpContexts_.value(menu));
    }
}

int TfQzMain::HelpContextOf(const QObject* object) const
{
    // An object with no entry gives HelpContextMainWindow.
    return helpContexts_.value(object, HelpContextMainWindow);
}

void TfQzMain::HeaderSectionResized()
{
    const std::vector<int> starts = ColumnStartsOfSections(ui->hdrctrlMenuHeader->SectionWidths());
    // Column 1 stays at 20, beside the row images.
    for (size_t k = 1; k < starts.size() && k < ColumnCount; ++k) {
        // k is also bounded by ColumnCount, so header sections beyond the list's columns move
        // nothing.
        ui->clstMenu->SetColPosition(static_cast<int>(k), starts[k]);
    }
    // Repaints the rows at the new column positions.
    ui->clstMenu->viewport()->update();
}

bool TfQzMain::KeyDown(QWidget* target, QKeyEvent* key)
{
    // F1 alone uses the help of a menu's highlighted action, else of the menu, else of the target
    // widget; any menu is closed before the help shows.
    if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
        const auto* menu = qobject_cast<const QMenu*>(target);
        const QObject* subject = menu && menu->activeAction() ? static_cast<const QObject*>(menu->activeAction())
                                 : menu                        ? static_cast<const QObject*>(menu)
                                                               : target;
        // The const_cast only undoes the const of the qobject_cast above; the menu itself can be
        // changed.
        if (menu) const_cast<QMenu*>(menu)->close();
        ShowHelp(HelpContextOf(subject), this);
        return true;
    }
    // A press of Ctrl or Alt by itself is not a command and goes on to the control.
    if (ModifierOnly(key->key())) return false;
    const bool ctrl = key->modifiers().testFlag(Qt::ControlModifier);
    const bool alt = key->modifiers().testFlag(Qt::AltModifier);
    // Only Ctrl+Alt combinations reach the program; Shift may also be held.
    if (!ctrl || !alt) return false;
    const char letter = LetterOf(key->key());
    // letter is 0 for keys that are not letters, and then FormKeyDown is not called; for example,
    // Ctrl+Alt+F5 reaches only the list handler, and only when the list has the focus.
    bool taken = letter && program_.FormKeyDown(letter, ctrl, alt);
    // With the list focused, every Ctrl+Alt key is taken, even one the program ignores, so the
    // list never gets it.
    if (target == ui->clstMenu) {
        program_.clstMenuKeyDown(letter, ctrl, alt);
        taken = true;
    }
    // The state is applied after every Ctrl+Alt key, taken or not.
    ApplyState();
    return taken;
}

bool TfQzMain::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress: {
        // The filter sees the events of the whole application, so keys are handled only while this
        // window is shown.
        if (!widget || !isVisible()) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        auto* menu = qobject_cast<QMenu*>(widget);
        // A key is this window's when it goes to its pop-up, to a menu of its menu bar, to the
        // Options submenu, or to this window's focused widget; the window itself counts only when
        // nothing has the focus.
        const bool ours = menu ? (menu == popup_ || ui->mnuMain->isAncestorOf(menu) ||
                                  menu->parentWidget() == ui->mnuMain || menu->parentWidget() == ui->mnuOptions)
                               : (widget->window() == this && widget == QApplication::focusWidget()) ||
                                     (widget == this && !QApplication::focusWidget());
        if (!ours) return false;
        // ShortcutOverride comes before KeyPress; accepting it for F1 makes Qt deliver F1 as a
        // KeyPress instead of triggering a shortcut.
        if (event->type() == QEvent::ShortcutOverride) {
            // F1 is help of what has the focus, before any shortcut.
            if (key->key() == Qt::Key_F1) {
                event->accept();
                return true;
            }
            return false;
        }
        // Returning true consumes the key, so the focused control does not see it.
        return KeyDown(widget, key);
    }
    case QEvent::MouseButtonPress: {
        // Only presses on the form itself or on the Save & Exit and Cancel buttons are reported to
        // the program.
        if (watched != this && watched != ui->btnSaveExit && watched != ui->btnCancel) return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const Qt::KeyboardModifiers m = mouse->modifiers();
        program_.FormMouseDown(mouse->button() == Qt::RightButton, m.testFlag(Qt::ShiftModifier),
                               m.testFlag(Qt::AltModifier));
        ApplyState();
        // The press is never consumed, so the button still gets its click.
        return false;
    }
    default:
        return false;
    }
}

void TfQzMain::mnuTestClick()
{
    // Its commands edit the menu: the list shows them once it closes.
    Run([&] {
        // Made on the stack and destroyed when exec returns, still inside Run, so ApplyState
        // follows its closing.
        TfQzTest viewer(program_, program_.dialogs(), this);
        viewer.exec();
    });
}
