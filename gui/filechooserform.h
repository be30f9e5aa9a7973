#pragma once
// What the two file choosers with a preview (TfQzBckBt, TfQzChngI) share:
// the drive box, the folder list with its path label, the file list under
// the type box and the file-name edit, bound to a FileChooser; OK, Cancel
// and Help. Each chooser's form lays these controls out with its preview
// group and hands them over with BindControls.

#include <QImage>
#include <memory>

#include "app/filechooser.h"
#include "gui/tlngform.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

class FileChooserForm : public TlngForm {
    Q_OBJECT
public:
    // Modal results.
    enum Result { Ok = 1, Cancel = 2 };

    ~FileChooserForm() override;

    FileChooser& chooser() { return *chooser_; }

    // Escape and the window's close box: Cancel.
    void reject() override { done(Cancel); }

protected:
    struct Controls {
        QComboBox* drives;
        QListWidget* folders;
        QLabel* folderPath;
        QComboBox* types;
        QLineEdit* fileName;
        QListWidget* files;
        QPushButton* ok;
        QPushButton* cancel;
        QPushButton* help;
        QLabel* preview;
    };

    FileChooserForm(ChooserKind kind, QWidget* owner);

    // Connects the controls (after setupUi).
    void BindControls(const Controls& controls);
    // The decoded picture of the bytes, or a null image when the preview
    // cannot draw them.
    virtual QImage DecodePreview(const uint8_t* bytes, size_t size) const = 0;
    // The picture as the preview box shows it.
    virtual QPixmap FitPreview(const QImage& image, QSize box) const = 0;
    // After every change of the chooser: OK, the preview and the rest.
    virtual void ShowState();
    virtual void OkClicked() = 0;
    // FormActivate of the chooser, then the controls filled from it.
    virtual void Activate() = 0;

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    Controls controls_{};

private:
    void FillLists();
    void FillTypes();
    void DriveChosen(int index);
    void TypeChosen(int index);
    void FolderOpened(int row);
    void FileChosen(int row);
    void FileNameEdited(const QString& text);

    std::unique_ptr<FileChooser> chooser_;
    // Decoded by the chooser's last successful validation, shown by ShowState.
    QImage pending_;
    // Set while the controls are filled: their signals then say nothing.
    bool filling_ = false;
};
