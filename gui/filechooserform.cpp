/*
 * Connects the chooser dialog's controls to a FileChooser that holds the browsing state. Each
 * handler passes a choice to the chooser, then FillLists or ShowState copies the chooser's drive,
 * folder, lists, file name and OK state back into the controls. filling_ is raised while the code
 * fills controls itself, so the signals this fires are ignored. BindControls must run before the
 * form is shown.
 */
#include "gui/filechooserform.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>

#include "gui/help/showhelp.h"

FileChooserForm::FileChooserForm(ChooserKind kind, QWidget* owner)
    : TlngForm(owner),
      chooser_(std::make_unique<FileChooser>(kind, [this](const uint8_t* bytes, size_t size) {
          // Answers the chooser with whether the bytes decoded into an image; the image waits in
          // pending_ until ShowState draws it.
          pending_ = DecodePreview(bytes, size);
          return !pending_.isNull();
      }))
{
}

FileChooserForm::~FileChooserForm() = default;

void FileChooserForm::BindControls(const Controls& controls)
{
    controls_ = controls;
    setWindowFlag(Qt::MSWindowsFixedSizeDialogHint);
    connect(controls_.drives, &QComboBox::activated, this, &FileChooserForm::DriveChosen);
    connect(controls_.types, &QComboBox::currentIndexChanged, this, &FileChooserForm::TypeChosen);
    connect(controls_.folders, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { FolderOpened(controls_.folders->row(item)); });
    connect(controls_.files, &QListWidget::currentRowChanged, this, &FileChooserForm::FileChosen);
    // A double-clicked file acts like the OK button.
    connect(controls_.files, &QListWidget::itemDoubleClicked, this, [this] { OkClicked(); });
    connect(controls_.fileName, &QLineEdit::textChanged, this, &FileChooserForm::FileNameEdited);
    connect(controls_.ok, &QPushButton::clicked, this, [this] { OkClicked(); });
    connect(controls_.cancel, &QPushButton::clicked, this, [this] { done(Cancel); });
    connect(controls_.help, &QPushButton::clicked, this, [this] { ShowHelp(chooser_->helpContext(), this); });
    // F1 clicks the help button, so both reach the same help context.
    auto* help = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(help, &QShortcut::activated, controls_.help, &QPushButton::click);
    // Enter in the folder list opens the folder instead of pressing OK.
    controls_.folders->installEventFilter(this);

    for (char letter : chooser_->drives()) controls_.drives->addItem(QString("%1:").arg(QChar(letter)));
    // Keeps the first filling of the name box from reaching FileNameEdited and going back to the
    // chooser as a typed name.
    const QSignalBlocker blocker(controls_.fileName);
    controls_.fileName->setText(FromWindowsText(chooser_->fileName().c_str()));
}

void FileChooserForm::showEvent(QShowEvent* event)
{
    // Each showing rebuilds the types and lists from the chooser, then the OK state and preview.
    // The name box gets focus with its text selected, so typing replaces it.
    Activate();
    FillTypes();
    FillLists();
    ShowState();
    controls_.fileName->setFocus();
    controls_.fileName->selectAll();
    TlngForm::showEvent(event);
}

bool FileChooserForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == controls_.folders && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            FolderOpened(controls_.folders->currentRow());
            // Returning true keeps the key from the list and from the dialog's default button.
            return true;
        }
    }
    return TlngForm::eventFilter(watched, event);
}

void FileChooserForm::FillTypes()
{
    filling_ = true;
    controls_.types->clear();
    for (const FileChooser::FileType& type : chooser_->types()) {
        controls_.types->addItem(FromWindowsText(type.description.c_str()));
    }
    // Setting the index fires currentIndexChanged, which TypeChosen ignores while filling_ is set.
    controls_.types->setCurrentIndex(chooser_->typeIndex());
    filling_ = false;
}

void FileChooserForm::FillLists()
{
    filling_ = true;
    const FileChooser& c = *chooser_;
    // drive is the position of the chooser's drive among its drives. When it is missing, find
    // returns end, the position equals the count, and the box shows no selection.
    const int drive = static_cast<int>(std::find(c.drives().begin(), c.drives().end(), c.drive()) - c.drives().begin());
    controls_.drives->setCurrentIndex(drive < static_cast<int>(c.drives().size()) ? drive : -1);
    // A long path is shortened in the middle to the label's width.
    const QString path = FromWindowsText(c.folder().c_str());
    controls_.folderPath->setToolTip(path);
    controls_.folderPath->setText(
        controls_.folderPath->fontMetrics().elidedText(path, Qt::ElideMiddle, controls_.folderPath->maximumWidth()));
    controls_.folders->clear();
    for (const std::string& name : c.folders()) controls_.folders->addItem(FromWindowsText(name.c_str()));
    // The first folder is made current so that Enter in the list opens it.
    if (!c.folders().empty()) controls_.folders->setCurrentRow(0);
    controls_.files->clear();
    for (const std::string& name : c.files()) controls_.files->addItem(FromWindowsText(name.c_str()));
    controls_.files->setCurrentRow(c.selectedFile());
    filling_ = false;
}

void FileChooserForm::ShowState()
{
    filling_ = true;
    // Done under filling_ so FileChosen does not call ChooseFile for a row the chooser already
    // holds.
    controls_.files->setCurrentRow(chooser_->selectedFile());
    filling_ = false;
    controls_.ok->setEnabled(chooser_->okEnabled());
    if (!chooser_->hasPreview()) {
        controls_.preview->clear();
        pending_ = {};
    } else if (!pending_.isNull()) {
        controls_.preview->setPixmap(FitPreview(pending_, controls_.preview->contentsRect().size()));
        pending_ = {};
    }
}

void FileChooserForm::DriveChosen(int index)
{
    // Indexes outside the chooser's drives are ignored.
    if (filling_ || index < 0 || index >= static_cast<int>(chooser_->drives().size())) return;
    chooser_->ChangeDrive(chooser_->drives()[index]);
    FillLists();   // also puts the box back when the drive has nothing to browse
}

void FileChooserForm::TypeChosen(int index)
{
    if (filling_) return;
    chooser_->SelectType(index);
    FillLists();
}

void FileChooserForm::FolderOpened(int row)
{
    // The lists are rebuilt only when the chooser reports it entered the folder.
    if (chooser_->OpenFolder(row)) FillLists();
}

void FileChooserForm::FileChosen(int row)
{
    // Rows set while filling and the -1 of a cleared list stop here, so only a choice made in the
    // list reaches ChooseFile.
    if (filling_ || row < 0) return;
    chooser_->ChooseFile(row);
    {
        // Blocked so the name taken from the chosen file does not return through FileNameEdited as
        // an edit.
        const QSignalBlocker blocker(controls_.fileName);
        controls_.fileName->setText(FromWindowsText(chooser_->fileName().c_str()));
    }
    ShowState();
}

void FileChooserForm::FileNameEdited(const QString& text)
{
    // Each edit goes to the chooser, which decides the OK state and preview that ShowState then
    // shows.
    chooser_->SetFileName(ToWindowsText(text));
    ShowState();
}
