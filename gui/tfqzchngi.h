#pragma once
// Trelliq Change Icon for <item>: the chooser layout with the group "Icon"
// (imgIcon, the picture centred). After OK the caller takes the loaded
// icon file from the chooser.

#include <memory>
#include <string>

#include "gui/filechooserform.h"

namespace Ui {
class TfQzChngI;
}

class TfQzChngI : public FileChooserForm {
    Q_OBJECT
public:
    explicit TfQzChngI(QWidget* owner = nullptr);
    ~TfQzChngI() override;

    // The item the properties dialog edits: its shown name (Windows text,
    // for the caption and 1004) and its 0-based menu position. Before exec.
    void SetItem(const std::string& name, int position);

protected:
    QImage DecodePreview(const uint8_t* bytes, size_t size) const override;
    QPixmap FitPreview(const QImage& image, QSize box) const override;
    void OkClicked() override;
    void Activate() override;

private:
    std::unique_ptr<Ui::TfQzChngI> ui_;
    std::string itemName_;
    int itemPosition_ = 0;
};
