/*
 * Binds the message viewer window to a MessageViewer that it owns. The radio buttons choose
 * whether the error-number field or the dialog list is enabled. Display, or a double-click on the
 * enabled control, sends the choice to the viewer and then shows the viewer's own error text or
 * selected entry again.
 */
#include "gui/tfqztest.h"

#include <QEvent>

#include "ui_tfqztest.h"

TfQzTest::TfQzTest(ConfigurationProgram& program, ProgramDialogs& dialogs, QWidget* owner)
    : TlngForm(owner), viewer_(program, dialogs), ui_(std::make_unique<Ui::TfQzTest>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("fQzTest"));
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    ui_->lblInfo->setText(FromWindowsText(viewer_.InfoText().c_str()));
    ui_->edtErrNum->setText(FromWindowsText(viewer_.errorNumberText().c_str()));
    for (const char* name : MessageViewer::EntryNames) ui_->lbxDialogs->addItem(QString::fromLatin1(name));
    // The list starts disabled, like the list in the errors choice that rbtnErrorsClick sets up.
    ui_->lbxDialogs->setCurrentRow(viewer_.selectedEntry());
    // Tall enough for every entry, without a scroll bar or an empty tail.
    QListWidget* list = ui_->lbxDialogs;
    // For example, rows 20 px high, 10 entries and a 1 px frame give 20 * 10 + 2 = 202 px. This
    // assumes every row is as high as row 0.
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
    ui_->lbxDialogs->setEnabled(false);
    ui_->rbtnErrors->setFocus();

    connect(ui_->rbtnErrors, &QRadioButton::toggled, this, [this](bool on) {
        // toggled fires both for the button turned on and for the one turned off; only the button
        // turned on acts.
        if (on) rbtnErrorsClick();
    });
    connect(ui_->rbtnDialogs, &QRadioButton::toggled, this, [this](bool on) {
        if (on) rbtnDialogsClick();
    });
    connect(ui_->btnDisplay, &QPushButton::clicked, this, &TfQzTest::btnDisplayClick);
    connect(ui_->btnClose, &QPushButton::clicked, this, [this] { done(Closed); });
    connect(ui_->lbxDialogs, &QListWidget::itemDoubleClicked, this, &TfQzTest::btnDisplayClick);
    ui_->edtErrNum->installEventFilter(this);
}

TfQzTest::~TfQzTest() = default;

bool TfQzTest::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == ui_->edtErrNum && event->type() == QEvent::MouseButtonDblClick) {
        btnDisplayClick();
        // The double-click is consumed, so the field does not also select a word.
        return true;
    }
    return TlngForm::eventFilter(watched, event);
}

void TfQzTest::rbtnErrorsClick()
{
    ui_->edtErrNum->setEnabled(true);
    ui_->lbxDialogs->setEnabled(false);
}

void TfQzTest::rbtnDialogsClick()
{
    ui_->edtErrNum->setEnabled(false);
    ui_->lbxDialogs->setEnabled(true);
}

void TfQzTest::btnDisplayClick()
{
    if (ui_->rbtnErrors->isChecked()) {
        if (viewer_.DisplayError(ToWindowsText(ui_->edtErrNum->text()))) {
            // The field is rewritten only when DisplayError reports success; otherwise the user's
            // text stays.
            ui_->edtErrNum->setText(FromWindowsText(viewer_.errorNumberText().c_str()));
        }
        return;
    }
    viewer_.SelectEntry(ui_->lbxDialogs->currentRow());
    viewer_.DisplayDialog();
    // The row is read back from the viewer, which may have moved the selection, and the height is
    // set again.
    ui_->lbxDialogs->setCurrentRow(viewer_.selectedEntry());
    // Tall enough for every entry, without a scroll bar or an empty tail.
    QListWidget* list = ui_->lbxDialogs;
    list->setFixedHeight(list->sizeHintForRow(0) * list->count() + 2 * list->frameWidth());
}
