#pragma once
// The unattended run (switch SX) without any window: the start-up, which
// with SX logs every box to D:\TQLOG.TXT and saves, then the destroy order.
// The machine description is the host's already.

#include <memory>

#include "app/configurationprogram.h"
#include "app/programdialogs.h"
#include "engine/messages/uibridge.h"


// Exit statuses of the unattended run (2 stays the program's own: an
// unreadable machine description or command line).
enum UnattendedStatus : int {
    UnattendedSaved = 0,          // saved, every part written
    UnattendedNotSaved = 1,       // the save was refused or a part was not written (see the log)
    UnattendedStartupEnded = 3,   // the start-up ended the program before a save
};

// The dialogs when no one is there: the configuration password cannot be
// entered (the run ends), a new system is added as a Yes would add it, the
// properties of an item are taken as they are, the other dialogs are
// cancelled.
class HeadlessDialogs : public ProgramDialogs {
public:
    bool EnterPassword(const std::string& caption, std::string& text) override;
    int AskAddNewSystem(const char* osName) override;
    bool ChooseSystemToAdd(AddOsChooser& chooser) override;
    bool EditItemProperties(ItemProperties& properties) override;
    bool ChangePassword(PasswordChange& change) override;
    bool ChooseBackground() override;
    bool ChooseIcon(const std::string& itemName, int itemPosition, LoadedFile& icon) override;
    void ShowAbout() override;
    void ShowSplash() override;
};

// Start-up with `start` (meant to hold SX; without it the start-up's result
// is saved all the same), then FormDestroy. `dialogs` default to
// HeadlessDialogs and `bridge` to the engine's bridge (boxes through the
// host, the log file once SX is scanned).
int RunUnattended(const ProgramStart& start, ProgramDialogs* dialogs = nullptr,
                  std::unique_ptr<UIBRIDGE> bridge = nullptr);
