#pragma once
// The configuration program on a fixture machine (tests/menu/menumachine.h):
// the home folder laid out from this build's share/trelliq/home (LOADTQ.SYS,
// the marker, the base and head pictures, the icons), a recording bridge,
// and dialogs that answer from a script and record what they were asked.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/addoschooser.h"
#include "app/configurationprogram.h"
#include "app/itemproperties.h"
#include "app/passwordchange.h"
#include "app/programdialogs.h"
#include "engine/config/qzbootconfiguration.h"
#include "tests/menu/menumachine.h"

class ScriptedDialogs : public ProgramDialogs {
public:
    bool CanCreatePasswordDialog() override { return canCreatePasswordDialog; }
    bool EnterPassword(const std::string& caption, std::string& text) override;
    int AskAddNewSystem(const char* osName) override;
    bool ChooseSystemToAdd(AddOsChooser& chooser) override;
    bool EditItemProperties(ItemProperties& properties) override;
    bool ChangePassword(PasswordChange& change) override;
    bool ChooseBackground() override;
    bool ChooseIcon(const std::string& itemName, int itemPosition, LoadedFile& icon) override;
    void ShowAbout() override;
    void ShowSplash() override;
    void ShowBusy(bool busy) override { busyDepth += busy ? 1 : -1; }

    bool canCreatePasswordDialog = true;
    // Entered texts in turn; nothing left, or nullopt, is Cancel.
    std::deque<std::optional<std::string>> passwords;
    std::vector<std::string> passwordCaptions;
    // Answers to the New-OS question in turn (1 Yes, 2 No); Yes when none is left.
    std::deque<int> newSystemAnswers;
    std::vector<std::string> newSystemsAsked;
    // Add OS: the row to select and OK, or nullopt for Cancel (the default).
    std::optional<int> addOsRow;
    int addOsShown = 0;
    // Properties: the answer (OK by default) and an edit made before it to
    // the item itself; or, when `properties` is set, the dialog's logic:
    // activated, driven by it, then OK (its Ok) when it answers true.
    bool propertiesOk = true;
    std::function<void(QZMenuItemData&)> editItem;
    std::function<bool(ItemProperties&)> properties;
    std::vector<std::string> propertiesShownFor;
    std::function<bool(PasswordChange&)> changePassword;
    std::vector<PasswordFlow> passwordFlows;
    std::function<bool()> chooseBackground;
    // Change Icon: the answer and the file handed back (Cancel when unset).
    std::function<bool(LoadedFile&)> chooseIcon;
    std::vector<std::pair<std::string, int>> iconsChosenFor;
    int aboutShown = 0;
    int splashShown = 0;
    int busyDepth = 0;
};

// The texts of a list's rows.
std::vector<std::string> RowTexts(const MainWindowState& state);

class ProgramTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Describes the machine (the standard disks unless given) and lays the
    // home folder out.
    void Describe(const std::vector<Part>& first = StandardFirstDisk(),
                  const std::vector<Part>& second = StandardSecondDisk());
    // A new program started with `arguments` from C:\TRELLIQ.ZV\TQCFG32.EXE
    // (or `programPath`).
    StartupOutcome Start(const std::vector<std::string>& arguments = {},
                         const std::string& programPath = "C:\\TRELLIQ.ZV\\TQCFG32.EXE");
    // Frees the program and loads the same machine description again, as a
    // new process would find it (its named objects released, the disks as
    // they are now).
    void Reload();
    // The program's configuration (after Start).
    QZBootConfiguration& Configuration() { return *program->configuration(); }
    // Titles and texts of the boxes shown, in order.
    std::vector<std::string> BoxTexts();
    std::string Report() { return machine.bridge().Describe(); }
    // TRELLIQ.CFG with `items` (ConfigText) and their pictures and icons in
    // MENUBMP, named by position as a save names them, unless an item names
    // its own files. Returns the text written.
    std::string PutMenu(std::vector<ItemText> items);
    // The loader in disk 1's MBR, as an installation leaves it.
    void InstallLoader();

    MenuMachine machine;
    ScriptedDialogs dialogs;
    std::unique_ptr<ConfigurationProgram> program;
};

// Items of the standard disks, for ConfigText.
ItemText HomeItem(bool isDefault = false);      // disk 1, partition 1: C:, Win9x or MSDOS
ItemText NtItem(bool isDefault = false);        // disk 1, partition 2: NTFS
ItemText LogicalItem(bool isDefault = false);   // disk 1, partition 5: logical FAT16
ItemText SecondDiskItem(bool isDefault = false);  // disk 2, partition 1: FAT32 NTLDR
