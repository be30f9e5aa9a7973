#pragma once
// The dialogs that the configuration program's start-up and commands show.
// The windows implement them (each one modal); tests script them. Texts
// passed in and out are Windows texts (code page 1252 bytes).

#include <cstdint>
#include <memory>
#include <string>

class AddOsChooser;
class ItemProperties;
class PasswordChange;

// A file a chooser read whole (null and 0: none).
struct LoadedFile {
    std::unique_ptr<uint8_t[]> bytes;
    long size = 0;
};

class ProgramDialogs {
public:
    virtual ~ProgramDialogs() = default;

    // Whether TfQzEntPw can be made; false: UI text 101 and the program ends.
    virtual bool CanCreatePasswordDialog() { return true; }
    // TfQzEntPw with `caption`: true when closed with OK, `text` then holds
    // the edit's text; false when cancelled (the program ends).
    virtual bool EnterPassword(const std::string& caption, std::string& text) = 0;

    // TfQzNewOS with lblOSName := `osName`: 1 for Yes, 2 for No.
    virtual int AskAddNewSystem(const char* osName) = 0;

    // TfQzAddOS over `chooser`, which the program has filled (Activate); the
    // dialog binds its rows, Advanced, Ctrl+Alt+L and OK (chooser.Ok) to it.
    // True when closed with OK; the caller then reads chooser.chosen().
    virtual bool ChooseSystemToAdd(AddOsChooser& chooser) = 0;

    // TfQzProp over `properties` (made for a new item by Add, for a listed
    // one by Properties); the dialog runs its Activate when it shows and its
    // Ok before it closes with OK. True for OK.
    virtual bool EditItemProperties(ItemProperties& properties) = 0;

    // TfQzSetPw over `change` (its caption, help context and OK rule):
    // true when closed with OK, the password then already set.
    virtual bool ChangePassword(PasswordChange& change) = 0;

    // TfQzBckBt: true for OK or Default (the dialog has replaced the
    // background through ConfigurationProgram::ReplaceBackground or
    // UseDefaultBackground), false for Cancel.
    virtual bool ChooseBackground() = 0;

    // TfQzChngI for the item the properties dialog shows as `itemName` at
    // menu position `itemPosition` (0-based, for 1004): true for OK; `icon`
    // then holds the file read, or nothing when no file was loaded.
    virtual bool ChooseIcon(const std::string& itemName, int itemPosition, LoadedFile& icon) = 0;

    // The about box (the main window's About command).
    virtual void ShowAbout() = 0;
    // The splash picture as a modal dialog with a border (the viewer's).
    virtual void ShowSplash() = 0;

    // The hourglass cursor on (true) and off around long work.
    virtual void ShowBusy(bool busy) { (void)busy; }
};
