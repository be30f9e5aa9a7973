#pragma once
// Trelliq Change Background Bitmap: the chooser layout with the group
// "Bitmap" (the picture stretched into imgBitmap and the warning) and
// Default. OK and Default replace the program's background.

#include <memory>

#include "gui/filechooserform.h"

class ConfigurationProgram;

namespace Ui {
class TfQzBckBt;
}

class TfQzBckBt : public FileChooserForm {
    Q_OBJECT
public:
    // `program` receives the chosen background; it outlives the dialog.
    explicit TfQzBckBt(ConfigurationProgram& program, QWidget* owner = nullptr);
    ~TfQzBckBt() override;

protected:
    QImage DecodePreview(const uint8_t* bytes, size_t size) const override;
    QPixmap FitPreview(const QImage& image, QSize box) const override;
    void ShowState() override;
    void OkClicked() override;
    void Activate() override;
    // FormDeactivate: bytes not handed over are freed.
    void hideEvent(QHideEvent* event) override;

private:
    void DefaultClicked();

    ConfigurationProgram& program_;
    std::unique_ptr<Ui::TfQzBckBt> ui_;
};
