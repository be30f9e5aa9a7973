#pragma once
// The configuration program's dialogs as windows, each modal over the
// owner (the main window) and centred on it. Texts cross between the
// engine's Windows text and the toolkit's here.

#include <QPointer>

#include "app/programdialogs.h"
#include "gui/tfqzaddos.h"
#include "gui/tfqzbckbt.h"
#include "gui/tfqzchngi.h"

class ConfigurationProgram;

class WindowDialogs : public ProgramDialogs {
public:
    explicit WindowDialogs(QWidget* owner = nullptr);
    ~WindowDialogs() override;

    // The window the dialogs belong to from now on (null: none).
    void setOwner(QWidget* owner);
    QWidget* owner() const { return owner_; }
    // The program whose background the background chooser replaces (null:
    // none, the chooser is then not offered).
    void setProgram(ConfigurationProgram* program);

    bool EnterPassword(const std::string& caption, std::string& text) override;
    int AskAddNewSystem(const char* osName) override;
    bool ChooseSystemToAdd(AddOsChooser& chooser) override;
    bool EditItemProperties(ItemProperties& properties) override;
    bool ChangePassword(PasswordChange& change) override;
    bool ChooseBackground() override;
    bool ChooseIcon(const std::string& itemName, int itemPosition, LoadedFile& icon) override;
    void ShowAbout() override;
    void ShowSplash() override;
    void ShowBusy(bool busy) override;

private:
    // Frees the dialogs kept between uses (made again when next needed).
    void DropKeptDialogs();

    QWidget* owner_;
    // Made once and kept, so that the header's widths stay from one Add
    // to the next, as the chooser keeps Advanced and the selection. The
    // owner frees it when it goes first.
    QPointer<TfQzAddOS> addOs_;
    // The choosers too are made once: they keep their folder, file name and
    // preview from one use to the next.
    QPointer<TfQzBckBt> background_;
    QPointer<TfQzChngI> icon_;
    ConfigurationProgram* program_ = nullptr;
    int busyDepth_ = 0;
};
