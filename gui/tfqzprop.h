#pragma once
// Trelliq Menu Item Properties: one item's name, icon and password on the
// General page, its visible partitions per disk on the other. What the
// controls show and do is ItemProperties'; the window binds to it and
// turns the working icon into a picture.

#include <array>
#include <memory>

#include "gui/tlngform.h"

class ItemProperties;
class QCheckBox;
class QLabel;

namespace Ui {
class TfQzProp;
}

class TfQzProp : public TlngForm {
    Q_OBJECT
public:
    // Modal results.
    enum Result { Ok = 1, Cancel = 2 };

    explicit TfQzProp(ItemProperties& properties, QWidget* owner = nullptr);
    ~TfQzProp() override;

    ItemProperties& properties() const { return properties_; }

    // Escape and the window's close box: Cancel.
    void reject() override { done(Cancel); }

protected:
    // FormActivate, once: the fields from the item, General in front, the
    // name selected in its field.
    void showEvent(QShowEvent* event) override;

private:
    void NameChanged(const QString& text);
    void ShowIcon();
    void ShowPageVisibility();
    // The current disk's override box and four rows, without storing.
    void ShowDisk();
    void DiskChanged(int index);
    void OverrideClicked(bool checked);
    void ChangeClicked();
    void PasswordClicked();
    void CtrlAltKey(char key);
    // The next (`step` 1) or previous (-1) shown page, wrapping.
    void TurnPage(int step);
    void OkClicked();
    void HelpClicked();

    ItemProperties& properties_;
    std::unique_ptr<Ui::TfQzProp> ui_;
    std::array<QCheckBox*, 4> slotBoxes_{};
    std::array<QLabel*, 4> slotTypes_{};
    std::array<QLabel*, 4> slotLabels_{};
    bool activated_ = false;
    // Set while the controls are filled: their signals then store nothing.
    bool filling_ = false;
};
