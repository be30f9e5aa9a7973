/*
 * Binds the Add OS window's controls to an AddOsChooser, which holds the rows, the Advanced
 * setting, the drive letters and the selection. Each change from the window goes to the chooser
 * first, and then FillList rebuilds the list from the chooser's rows. Show All, Ctrl+Alt+L and
 * each showing of the window all take this path. The filling_ flag keeps the list's row-change
 * signals from writing back into the chooser while it is refilled.
 */
#include "gui/tfqzaddos.h"

#include <QShortcut>

#include "app/addoschooser.h"
#include "app/headercolumns.h"
#include "gui/help/showhelp.h"
#include "ui_tfqzaddos.h"

TfQzAddOS::TfQzAddOS(AddOsChooser& chooser, QWidget* owner)
    : TlngForm(owner), chooser_(chooser), ui_(std::make_unique<Ui::TfQzAddOS>())
{
    ui_->setupUi(this);
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);

    QStringList captions;
    std::vector<int> widths;
    for (const AddOsChooser::Section& section : AddOsChooser::Sections) {
        captions << FromWindowsText(section.caption);
        widths.push_back(section.width);
    }
    ui_->hdrctrlAddOS->SetSections(captions, widths);
    // Called before the connect below, so the columns match the widths just set even though no
    // resize signal reached this window.
    SectionResized();

    connect(ui_->hdrctrlAddOS, &QHeaderView::sectionResized, this, &TfQzAddOS::SectionResized);
    connect(ui_->cbxShowAll, &QCheckBox::clicked, this, &TfQzAddOS::ShowAllClicked);
    connect(ui_->btnOk, &QPushButton::clicked, this, &TfQzAddOS::OkClicked);
    connect(ui_->btnCancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(ui_->btnHelp, &QPushButton::clicked, this, &TfQzAddOS::HelpClicked);
    connect(ui_->clstAddOS, &QListWidget::itemDoubleClicked, this, &TfQzAddOS::OkClicked);
    connect(ui_->clstAddOS, &QListWidget::currentRowChanged, this, [this](int row) {
        // Without the guard, the clear and AddObject calls in FillList would report rows such as
        // -1 and overwrite the chooser's kept selection.
        if (!filling_) chooser_.SelectRow(row);
    });
    // The form sees these keys before the focused control does.
    auto* letters = new QShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_L), this);
    connect(letters, &QShortcut::activated, this, &TfQzAddOS::ToggleDriveLetters);
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, this, &TfQzAddOS::HelpClicked);
}

TfQzAddOS::~TfQzAddOS() = default;

void TfQzAddOS::showEvent(QShowEvent* event)
{
    ui_->cbxShowAll->setChecked(chooser_.advanced());
    FillList();
    ui_->clstAddOS->setFocus();
    TlngForm::showEvent(event);
}

void TfQzAddOS::FillList()
{
    filling_ = true;
    TColumnList* list = ui_->clstAddOS;
    list->clear();
    for (const AddOsRow& row : chooser_.rows()) list->AddObject(FromWindowsText(row.text.c_str()), row.candidate);
    // A negative selected row leaves the list with no current row.
    if (chooser_.selectedRow() >= 0) list->setCurrentRow(chooser_.selectedRow());
    filling_ = false;
}

void TfQzAddOS::ShowAllClicked(bool checked)
{
    chooser_.SetAdvanced(checked);
    FillList();
}

void TfQzAddOS::ToggleDriveLetters()
{
    chooser_.ToggleDriveLetters();
    FillList();
}

void TfQzAddOS::OkClicked()
{
    // The list's selection is passed again at OK, so a double-click or button press uses what is
    // highlighted before the chooser's Ok runs.
    chooser_.SelectRow(ui_->clstAddOS->SelectedIndex());
    chooser_.Ok();
    done(Ok);
}

void TfQzAddOS::HelpClicked()
{
    ShowHelp(AddOsChooser::HelpContext, this);
}

void TfQzAddOS::SectionResized()
{
    const std::vector<int> starts = ColumnStartsOfSections(ui_->hdrctrlAddOS->SectionWidths());
    // Column k of the list starts where ColumnStartsOfSections places header section k.
    for (size_t k = 0; k < starts.size(); ++k) ui_->clstAddOS->SetColPosition(static_cast<int>(k), starts[k]);
}
