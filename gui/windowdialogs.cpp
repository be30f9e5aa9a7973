/*
 * Answers the program's dialog requests with modal Qt dialogs over owner_, each returning whether
 * the user accepted. Most dialogs are built on the stack for one call. The add-system, background
 * and icon choosers are kept in QPointer members between calls. DropKeptDialogs frees them when
 * the owner changes and in the destructor, and the background chooser is also dropped when the
 * program changes. ShowBusy counts the wait cursors it pushes, so the destructor can pop any still
 * pending.
 */
#include "gui/windowdialogs.h"

#include <QApplication>

#include "gui/tfqzabout.h"
#include "gui/tfqzentpw.h"
#include "gui/tfqznewos.h"
#include "gui/tfqzprop.h"
#include "gui/tfqzsetpw.h"
#include "gui/tfqzsplash.h"

WindowDialogs::WindowDialogs(QWidget* owner) : owner_(owner) {}

WindowDialogs::~WindowDialogs()
{
    while (busyDepth_ > 0) ShowBusy(false);
    DropKeptDialogs();
}

void WindowDialogs::DropKeptDialogs()
{
    // A QPointer is null once its dialog was destroyed (for instance by its owner), and deleting
    // null does nothing; after a delete the pointer turns null, so the dialog is built again on
    // next use.
    delete addOs_;
    delete background_;
    delete icon_;
}

void WindowDialogs::setOwner(QWidget* owner)
{
    if (owner == owner_) return;
    owner_ = owner;
    // The kept dialogs were parented to the old owner, so they are freed and rebuilt over the new
    // one.
    DropKeptDialogs();
}

void WindowDialogs::setProgram(ConfigurationProgram* program)
{
    if (program == program_) return;
    program_ = program;
    // The background chooser was built around the old program; freeing it makes ChooseBackground
    // build one for the new program.
    delete background_;
}

bool WindowDialogs::EnterPassword(const std::string& caption, std::string& text)
{
    TfQzEntPw dialog(owner_);
    dialog.setWindowTitle(FromWindowsText(caption.c_str()));
    // Both the exec result and okPressed must hold for the text to be taken; otherwise `text` is
    // left as it was.
    if (dialog.exec() != TfQzEntPw::Ok || !dialog.okPressed()) return false;
    text = dialog.password();
    return true;
}

int WindowDialogs::AskAddNewSystem(const char* osName)
{
    TfQzNewOS dialog(owner_);
    dialog.SetOsName(FromWindowsText(osName));
    // Any result other than Yes, such as closing the window, is reported as No.
    return dialog.exec() == TfQzNewOS::Yes ? TfQzNewOS::Yes : TfQzNewOS::No;
}

bool WindowDialogs::ChooseSystemToAdd(AddOsChooser& chooser)
{
    // A kept dialog bound to another chooser is freed, so the next line builds one for this
    // chooser.
    if (addOs_ && &addOs_->chooser() != &chooser) delete addOs_;
    if (!addOs_) addOs_ = new TfQzAddOS(chooser, owner_);
    return addOs_->exec() == TfQzAddOS::Ok;
}

bool WindowDialogs::EditItemProperties(ItemProperties& properties)
{
    TfQzProp dialog(properties, owner_);
    return dialog.exec() == TfQzProp::Ok;
}

bool WindowDialogs::ChangePassword(PasswordChange& change)
{
    TfQzSetPw dialog(change, owner_);
    return dialog.exec() == TfQzSetPw::Ok;
}

bool WindowDialogs::ChooseBackground()
{
    if (!program_) return false;
    // Without a program nothing is shown and the answer is false.
    if (!background_) background_ = new TfQzBckBt(*program_, owner_);
    return background_->exec() == TfQzBckBt::Ok;
}

bool WindowDialogs::ChooseIcon(const std::string& itemName, int itemPosition, LoadedFile& icon)
{
    if (!icon_) icon_ = new TfQzChngI(owner_);
    // The single icon dialog is reused, so it is pointed at the current item on each call.
    icon_->SetItem(itemName, itemPosition);
    if (icon_->exec() != TfQzChngI::Ok) return false;
    // Only on Ok is the loaded file moved out of the chooser into `icon`; a cancel leaves `icon`
    // untouched.
    icon = icon_->chooser().TakeLoaded();
    return true;
}

void WindowDialogs::ShowAbout()
{
    TfQzAbout dialog(owner_);
    dialog.exec();
}

void WindowDialogs::ShowSplash()
{
    TfQzSplash splash(owner_);
    splash.UseDialogBorder();
    splash.exec();
}

void WindowDialogs::ShowBusy(bool busy)
{
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        ++busyDepth_;
    } else if (busyDepth_ > 0) {
        QApplication::restoreOverrideCursor();
        --busyDepth_;
    }
}
