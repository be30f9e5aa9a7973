// The main window's commands on the program's state, with the enabled
// states they leave: Add, Delete, Set as Default, Properties, Up, Down, the
// delay, Enabled, Advanced Partition Hiding, the passwords, the background,
// the rescue tool and the hidden keys; the list's rows and images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "app/listimages.h"
#include "app/secretsequence.h"
#include "engine/config/bitmapformat.h"
#include "engine/config/builtinicons.h"
#include "engine/config/qzbootositem.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "tests/app/programfixture.h"

namespace {

// Runs the main window's commands against a described machine and checks the state they leave:
// rows as name|Yes texts, the selected row, configChanged, and the enabled flags that follow from
// the Enabled box and the row count. The Commands fixture describes the disks, installs the loader
// unless told not to, writes the menu and starts the program; tests then call the handlers
// directly. The dialogs stub answers each modal window as set and records what it was asked, and
// boxes and numbered reports are read back from the machine's bridge. DisableHint ends both
// refusals to uncheck Enabled.
const char* const DisableHint =
    "You must set an operating system in a primary partition on disk 1\r\nas the default before Trelliq can be disabled.";

// The refusal shown when the default item, named by name, is not on a primary partition of disk 1.
std::string NotPrimaryBox(const std::string& name)
{
    return "Select Primary Partition: The default operating system:  " + name +
           "\r\nis NOT in a primary partition on disk 1.\r\n\r\n" + DisableHint;
}

// The enabled states that the rule ties together, as one text.
std::string Enabled(const EnabledStates& e)
{
    // Only the flags tied together by the rule, in a fixed order; lblSeconds and mnuCreateRescue
    // are checked by their own tests.
    std::string text;
    const std::pair<const char*, bool> states[] = {
        {"btnSaveExit", e.btnSaveExit}, {"mnuSaveExit", e.mnuSaveExit}, {"clstMenu", e.clstMenu},
        {"hdrctrlMenuHeader", e.hdrctrlMenuHeader}, {"btnAdd", e.btnAdd}, {"btnDelete", e.btnDelete},
        {"btnDefault", e.btnDefault}, {"btnProp", e.btnProp}, {"bbtnUp", e.bbtnUp}, {"bbtnDn", e.bbtnDn},
        {"rbtnNone", e.rbtnNone}, {"rbtnIndefinite", e.rbtnIndefinite}, {"rbtnTimed", e.rbtnTimed},
        {"mnuNone", e.mnuNone}, {"mnuIndefinite", e.mnuIndefinite}, {"mnuTimed", e.mnuTimed},
        {"ebxDelaySec", e.ebxDelaySec}};
    for (const auto& [name, on] : states) {
        if (on) text += std::string(name) + " ";
    }
    return text;
}

class Commands : public ProgramTest {
protected:
    // The standard disks, the loader in place, TRELLIQ.CFG with `items`.
    void StartWith(const std::vector<ItemText>& items, bool loader = true, std::vector<std::string> arguments = {})
    {
        Describe();
        if (loader) InstallLoader();
        if (!items.empty()) PutMenu(items);
        // An ASSERT here leaves only this helper, so the Report text shows why the start did not
        // run before the caller's checks fail.
        ASSERT_EQ(Start(arguments), StartupOutcome::Run) << Report();
    }
    std::vector<std::string> Rows() const { return RowTexts(program->state()); }
    int Selected() const { return program->state().selectedRow; }
};

}  // namespace

TEST_F(Commands, TheEnabledStatesFollowTheBoxAndTheRows)
{
    // Every flag that Enabled knows, each followed by its space.
    const std::string all = "btnSaveExit mnuSaveExit clstMenu hdrctrlMenuHeader btnAdd btnDelete btnDefault btnProp "
                            "bbtnUp bbtnDn rbtnNone rbtnIndefinite rbtnTimed mnuNone mnuIndefinite mnuTimed ebxDelaySec ";
    struct Case {
        const char* name;
        std::vector<ItemText> items;
        bool loader;
        std::string enabled;
        bool chkEnable;
    };
    // With no rows, everything that needs an item is off along with Save and Exit; with the box
    // unchecked because no loader is installed, only Save and Exit stay on.
    const Case cases[] = {
        {"enabled with items", {HomeItem(true), NtItem()}, true, all, true},
        {"the empty menu, enabled", {}, true,
         "clstMenu hdrctrlMenuHeader btnAdd rbtnNone rbtnIndefinite rbtnTimed mnuNone mnuIndefinite mnuTimed ebxDelaySec ",
         true},
        {"disabled (no loader) with a default on a primary of disk 1", {HomeItem(true), NtItem()}, false,
         "btnSaveExit mnuSaveExit ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.items, c.loader);
        EXPECT_EQ(program->state().chkEnable, c.chkEnable);
        EXPECT_EQ(program->state().mnuEnabled, c.chkEnable);
        EXPECT_EQ(program->state().PopupQZBootEnabled, c.chkEnable);
        EXPECT_EQ(Enabled(program->state().enabled), c.enabled);
        // None of these starts may raise a box.
        EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
    }
}

TEST_F(Commands, TheEmptyMenuSavesNothingAndClosesWithoutAsking)
{
    StartWith({});
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Selected(), -1);
    // Changing the delay marks a change, yet FormCloseQuery still returns true without a box, and
    // the handlers that need a row do nothing while Selected is -1.
    program->rbtnNoneClick();
    EXPECT_TRUE(program->configChanged);
    program->btnDeleteClick();
    program->btnDefaultClick();
    program->btnPropClick();
    program->bbtnUpClick();
    program->bbtnDnClick();
    EXPECT_TRUE(dialogs.propertiesShownFor.empty());
    EXPECT_TRUE(program->FormCloseQuery());
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}

TEST_F(Commands, RowsShowTheNameAndTheDefaultMark)
{
    StartWith({HomeItem(), NtItem(true), LogicalItem(true)});
    // NT and Data are both flagged as default; only the first flagged one keeps the Yes mark.
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|", "NT|Yes", "Data|"})) << "the first flagged stays default";
    EXPECT_EQ(Selected(), 0);
    for (const MenuRow& row : program->state().rows) {
        ASSERT_NE(row.item, nullptr);
        // Each row's item carries two 256-pixel list images, one plain and one for the selected
        // row.
        EXPECT_EQ(row.item->listImage.size(), 256u) << row.text;
        EXPECT_EQ(row.item->listSelectedImage.size(), 256u) << row.text;
    }
    // A row points at the configuration's own item, so the same object is seen through both.
    EXPECT_EQ(program->state().rows[1].item, Configuration().GetItem(1));
}

TEST_F(Commands, AVanishedPartitionIsDroppedWith1002AndCountsAsAChange)
{
    // The middle item gets a serial and partition number that the start cannot match, so it is
    // dropped and the rows close up.
    ItemText gone = NtItem();
    gone.name = "Gone";
    gone.serialLow = 0xDEADBEEF;
    gone.partitionNumber = 4;
    StartWith({HomeItem(true), gone, LogicalItem()});
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|Yes", "Data|"}));
    // The report's number is 1002 while its text says #9002; items are counted from 1, so the
    // second one is number 2. The drop counts as a change to save.
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{1002}) << Report();
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #9002 \r\n\r\nUnable to find operating system for the menu item\r\n\r\n      number 2 (Gone)\r\n\r\n"
              "This menu item will be removed.");
    EXPECT_TRUE(program->configChanged);
}

TEST_F(Commands, AnIconThatIsNoIconGives1004AndTheDefaultIcon)
{
    Describe();
    InstallLoader();
    PutMenu({HomeItem(true)});
    // The icon file has the length of the icon built in the ListImages test, but its bytes are no
    // icon, so the start reports 1004.
    machine.PutHomeFile("MENUBMP/ICON0.TQI", std::string(766, 'x'));
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{1004}) << Report();
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #9004 \r\n\r\nInvalid Icon file for menu item\r\nnumber 1 (DOS)");
    const QZMenuItemData& loaded = *Configuration().GetItem(0);
    // The DOS item falls back to the built-in icon for its system, byte for byte, and still gets
    // its list image.
    const std::span<const uint8_t> builtin = BuiltinIcon(IconWindows9x);
    ASSERT_EQ(loaded.iconImageSize, static_cast<long>(builtin.size()));
    EXPECT_EQ(std::memcmp(loaded.iconImage.get(), builtin.data(), builtin.size()), 0);
    EXPECT_EQ(loaded.listImage.size(), 256u);

    // A window's own reader decides what an icon it can show is.
    program->listImageMaker = [](QZMenuItemData& item) {
        item.listImage.assign(256, 0xFF00FF00);
        item.listSelectedImage.assign(256, 0xFF00FF00);
        return true;
    };
    machine.bridge().Forget();
    Configuration().GetItem(0)->listImage.clear();
    program->RefreshMenuList();
    EXPECT_TRUE(machine.bridge().reports().empty()) << Report();
    EXPECT_EQ(Configuration().GetItem(0)->listImage[0], 0xFF00FF00u);
}

TEST_F(Commands, AddTakesTheChosenSystemThroughThePropertiesIntoTheMenu)
{
    StartWith({});
    // editItem plays the user's edits in Properties before its OK.
    dialogs.addOsRow = 1;   // Windows NT/2000 on disk 1
    dialogs.editItem = [](QZMenuItemData& item) { std::strcpy(item.name, "Work"); };
    program->btnAddClick();
    // Properties opens with the system's name; the first item added becomes the default and is
    // selected.
    EXPECT_EQ(dialogs.propertiesShownFor, std::vector<std::string>{"Windows NT/2000"}) << "named after its system";
    EXPECT_EQ(Rows(), std::vector<std::string>{"Work|Yes"}) << "the first item is the default";
    EXPECT_EQ(Selected(), 0);
    EXPECT_TRUE(program->configChanged);
    EXPECT_TRUE(program->state().enabled.btnDelete);

    // The same system again, then one on disk 2: UI text 81.
    dialogs.editItem = nullptr;
    program->btnAddClick();
    dialogs.addOsRow = 4;   // OS/2 on disk 2
    program->btnAddClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Work|Yes", "Windows NT/2000|", "OS/2|"}));
    EXPECT_EQ(Selected(), 2) << "the last row";
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Advanced Partition Hiding Warning!: You are adding an operating system to\nthe menu which "
                              "is beyond the first hard drive.\nYou may need to enable Advanced Partition\nHiding in "
                              "order for it to boot correctly."});
    EXPECT_EQ(machine.bridge().boxes()[0].style, host::MB_OK | host::MB_ICONINFORMATION);
    // Every added item is bound to its detected system.
    for (int i = 0; i < 3; ++i) EXPECT_NE(Configuration().GetItem(i)->osItem, nullptr) << "bound";
}

TEST_F(Commands, AddAddsNothingWhenCancelledOrNothingWasChosen)
{
    StartWith({HomeItem(true)});
    // The stub cancels Add OS unless told otherwise. A row of -1 means OK with nothing chosen, so
    // Properties never opens; with propertiesOk false it opens for Linux and is cancelled. No path
    // adds a row or marks a change.
    program->btnAddClick();   // Add OS cancelled
    EXPECT_EQ(dialogs.addOsShown, 1);
    dialogs.addOsRow = -1;    // OK without a selected row
    program->btnAddClick();
    dialogs.addOsRow = 2;
    dialogs.propertiesOk = false;
    program->btnAddClick();
    EXPECT_EQ(dialogs.propertiesShownFor, std::vector<std::string>{"Linux"});
    EXPECT_EQ(Rows(), std::vector<std::string>{"DOS|Yes"});
    EXPECT_FALSE(program->configChanged);
}

TEST_F(Commands, AddRefusesA36thItemWith1005)
{
    // Thirty-five copies of one item fill the menu; the limit is checked before Add OS opens.
    StartWith(std::vector<ItemText>(35, HomeItem()));
    ASSERT_EQ(Rows().size(), 35u);
    dialogs.addOsRow = 0;
    program->btnAddClick();
    EXPECT_EQ(dialogs.addOsShown, 0);
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{1005}) << Report();
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #9005 \r\n\r\nThe Trelliq menu can only have 35 entries. No more can be added.");
    EXPECT_EQ(Rows().size(), 35u);
}

TEST_F(Commands, DeleteSelectsTheSameRowOrTheLastAndTheDefaultMovesToTheFirst)
{
    StartWith({HomeItem(), NtItem(), LogicalItem(true)});
    // Deleting the default on row 2 moves the Yes mark to row 0, and the selection, now past the
    // end, goes to the new last row 1. Deleting row 0 keeps index 0; deleting the last row leaves
    // -1 and turns Save and Exit off. No box asks for confirmation.
    program->SelectRow(2);
    program->btnDeleteClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|Yes", "NT|"})) << "the default was deleted";
    EXPECT_EQ(Selected(), 1) << "the new last row";
    EXPECT_TRUE(program->configChanged);
    program->SelectRow(0);
    program->btnDeleteClick();
    EXPECT_EQ(Rows(), std::vector<std::string>{"NT|Yes"});
    EXPECT_EQ(Selected(), 0);
    program->btnDeleteClick();
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(Selected(), -1);
    EXPECT_FALSE(program->state().enabled.btnSaveExit);
    EXPECT_TRUE(machine.bridge().boxes().empty()) << "no confirmation: " << Report();
}

TEST_F(Commands, SetAsDefaultPropertiesUpAndDown)
{
    StartWith({HomeItem(true), NtItem(), LogicalItem()});
    program->SelectRow(2);
    // Set as Default moves the Yes mark; Up and Down move the selected row with its mark and the
    // selection follows: Data goes from 2 to 1 to 0 and stays there, Down at the bottom does
    // nothing, and Down from 0 gives 1.
    program->btnDefaultClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|", "NT|", "Data|Yes"}));
    EXPECT_TRUE(program->configChanged);

    program->bbtnUpClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|", "Data|Yes", "NT|"}));
    EXPECT_EQ(Selected(), 1);
    program->bbtnUpClick();
    program->bbtnUpClick();   // at the top: nothing
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Data|Yes", "DOS|", "NT|"}));
    EXPECT_EQ(Selected(), 0);
    program->SelectRow(2);
    program->bbtnDnClick();   // at the bottom: nothing
    program->SelectRow(0);
    program->bbtnDnClick();
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|", "Data|Yes", "NT|"}));
    EXPECT_EQ(Selected(), 1);

    // Cancel in Properties leaves configChanged false. The edit below drops the normal image, and
    // the refresh after OK renders it again, so its size is above zero.
    program->configChanged = false;
    dialogs.propertiesOk = false;
    program->btnPropClick();
    EXPECT_FALSE(program->configChanged) << "Cancel changes nothing";
    dialogs.propertiesOk = true;
    dialogs.editItem = [](QZMenuItemData& item) {
        std::strcpy(item.name, "Archive");
        item.normalImage.reset();
        item.normalImageSize = 0;
    };
    program->btnPropClick();
    EXPECT_EQ(dialogs.propertiesShownFor, (std::vector<std::string>{"Data", "Data"}));
    EXPECT_TRUE(program->configChanged);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"DOS|", "Archive|Yes", "NT|"}));
    EXPECT_GT(Configuration().GetItem(1)->normalImageSize, 0) << "rendered again by the refresh";
}

TEST_F(Commands, TheDelayRadiosSetTheMarksAndTheSecondsField)
{
    StartWith({HomeItem(true)});
    // This menu starts Timed. Each radio marks a change, even the one already set, and the seconds
    // field and its label are enabled only in Timed.
    ASSERT_EQ(program->state().delay, DelayMode::Timed);
    const struct {
        void (ConfigurationProgram::*click)();
        DelayMode mode;
    } clicks[] = {{&ConfigurationProgram::rbtnNoneClick, DelayMode::None},
                  {&ConfigurationProgram::rbtnIndefiniteClick, DelayMode::Indefinite},
                  {&ConfigurationProgram::rbtnTimedClick, DelayMode::Timed}};
    for (const auto& c : clicks) {
        program->configChanged = false;
        (program.get()->*c.click)();
        EXPECT_TRUE(program->configChanged);
        EXPECT_EQ(program->state().delay, c.mode);
        EXPECT_EQ(program->state().enabled.ebxDelaySec, c.mode == DelayMode::Timed);
        EXPECT_EQ(program->state().enabled.lblSeconds, c.mode == DelayMode::Timed);
    }
}

TEST_F(Commands, UncheckingEnabledNeedsADefaultOnAPrimaryOfDisk1)
{
    struct Case {
        const char* name;
        std::vector<ItemText> items;
        std::string box;   // empty: the box stays unchecked
    };
    // Unchecking Enabled needs the default item on a primary partition of disk 1, and with no
    // flagged default the first item counts as the default. A refusal shows an information box and
    // leaves the box checked; otherwise the box unchecks, the list and Add turn off and the
    // selection is cleared.
    const Case cases[] = {
        {"a logical default", {HomeItem(), LogicalItem(true)}, NotPrimaryBox("Data")},
        {"a default on disk 2", {SecondDiskItem(true), HomeItem()}, NotPrimaryBox("System")},
        {"no item", {}, std::string("Select Primary Partition: ") + DisableHint},
        {"a primary of disk 1", {NtItem(true)}, ""},
        {"no flagged default: the first item becomes it", {NtItem(), LogicalItem()}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartWith(c.items);
        program->configChanged = false;
        program->chkEnableClick(false);
        EXPECT_TRUE(program->configChanged);
        EXPECT_EQ(program->state().chkEnable, !c.box.empty());
        EXPECT_EQ(program->state().mnuEnabled, !c.box.empty());
        if (c.box.empty()) {
            EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
            EXPECT_FALSE(program->state().enabled.clstMenu);
            EXPECT_FALSE(program->state().enabled.btnAdd);
            EXPECT_EQ(Selected(), -1);
        } else {
            EXPECT_EQ(BoxTexts(), std::vector<std::string>{c.box});
            EXPECT_EQ(machine.bridge().boxes()[0].style, host::MB_OK | host::MB_ICONINFORMATION);
        }
    }
}

TEST_F(Commands, TheEnabledMenuItemTogglesTheBox)
{
    StartWith({HomeItem(true)});
    program->mnuEnabledClick();
    EXPECT_FALSE(program->state().chkEnable);
    EXPECT_FALSE(program->state().PopupQZBootEnabled);
    program->mnuEnabledClick();
    EXPECT_TRUE(program->state().chkEnable);
    EXPECT_TRUE(program->state().enabled.btnDelete);
}

TEST_F(Commands, AdvancedPartitionHidingWarnsOnceWhenTurnedOffWithAnItemBeyondDisk1)
{
    StartWith({HomeItem(true), SecondDiskItem()});
    // Clicks 1 and 3 turn hiding on, 2 and 4 off; with an item on disk 2, only one warning is
    // shown over the two turn-offs.
    program->mnuAdvancedPartitionHidingClick();
    EXPECT_TRUE(program->state().mnuAdvancedPartitionHiding);
    EXPECT_EQ(Configuration().config->advancedHiding, 1);
    EXPECT_TRUE(program->configChanged);
    EXPECT_TRUE(machine.bridge().boxes().empty());
    for (int i = 0; i < 3; ++i) program->mnuAdvancedPartitionHidingClick();
    EXPECT_EQ(Configuration().config->advancedHiding, 0);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Advanced Partition Hiding Warning!: You have an operating system on your\nmenu which is "
                              "beyond the first hard drive.\nYou may need Advanced Partition Hiding\nenabled in order "
                              "for it to boot correctly."});
}

TEST_F(Commands, PasswordsAndTheBackgroundAreChangedThroughTheirDialogs)
{
    StartWith({HomeItem(true)});
    // Without changePassword set, the stub cancels; the recorded flows show that each menu opened
    // the dialog with its own flow. The answer below accepts only when Ok returns Done.
    program->mnuConfigPasswordClick();   // cancelled
    EXPECT_FALSE(program->configChanged);
    dialogs.changePassword = [](PasswordChange& change) {
        return change.Ok("", "Boot", "Boot") == PasswordChange::OkResult::Done;
    };
    program->mnuSetBoottimePasswordClick();
    EXPECT_TRUE(program->configChanged);
    EXPECT_EQ(dialogs.passwordFlows, (std::vector<PasswordFlow>{PasswordFlow::Configuration, PasswordFlow::Boottime}));
    EXPECT_TRUE(Configuration().config->BootPasswordIsSet());
    EXPECT_FALSE(Configuration().config->ConfigPasswordIsSet());

    program->configChanged = false;
    program->mnuBackBitClick();   // cancelled
    EXPECT_FALSE(program->configChanged);
    // UseDefaultBackground loads the home folder's DEFBASE.TQB into the program, which the bytes
    // are then compared with.
    dialogs.chooseBackground = [this] {
        program->UseDefaultBackground();
        return true;
    };
    program->mnuBackBitClick();
    EXPECT_TRUE(program->configChanged);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program->backgroundImage.get()),
                          static_cast<size_t>(program->backgroundImageSize)),
              machine.HomeFile("BMP/DEFBASE.TQB").value_or("?"));
}

TEST_F(Commands, TheRescueToolIsOnlyOfferedWhenItIsThereAndOnlyAskedForThroughTheHost)
{
    StartWith({HomeItem(true)});
    // Without RSQKIT/SETUP.EXE the entry is off and a click requests no process. After the file
    // appears, UpdateControlStates must run again; the request then goes through the host with the
    // path under the home folder and is logged.
    EXPECT_FALSE(program->state().enabled.mnuCreateRescue);
    program->mnuCreateRescueClick();
    EXPECT_TRUE(host::ProcessRequests().empty());

    machine.PutHomeFile("RSQKIT/SETUP.EXE", "MZ");
    program->UpdateControlStates();
    EXPECT_TRUE(program->state().enabled.mnuCreateRescue);
    program->mnuCreateRescueClick();
    EXPECT_EQ(host::ProcessRequests(), std::vector<std::string>{"C:\\TRELLIQ.ZV\\rsqkit\\setup.exe"});
    EXPECT_EQ(machine.scratch().ReadFile("run/processes.log"),
              "process requested: C:\\TRELLIQ.ZV\\rsqkit\\setup.exe (inherit handles no, flags 0x04000020)\n");
}

TEST_F(Commands, CtrlAltLettersDetectSystemsInTheirModeWithoutSaving)
{
    StartWith({});
    // Answers go to the systems in the order found: Win9x, NT, Linux, NT, OS/2 get 2, 1, 2, 1, 2,
    // and only the two answered 1 become rows. Nothing is written to the menu file, and busyDepth
    // returning to 0 shows the busy calls are balanced.
    dialogs.newSystemAnswers = {2, 1, 2, 1, 2};
    // Ctrl without Alt returns false and asks nothing.
    EXPECT_FALSE(program->FormKeyDown('N', true, false)) << "Alt is needed too";
    EXPECT_TRUE(dialogs.newSystemsAsked.empty());
    EXPECT_TRUE(program->FormKeyDown('N', true, true));
    EXPECT_TRUE(program->askNewMode);
    EXPECT_FALSE(program->installMode);
    EXPECT_FALSE(program->autoAddMode);
    EXPECT_EQ(dialogs.newSystemsAsked,
              (std::vector<std::string>{"Win9x or MSDOS", "Windows NT/2000", "Linux", "Windows NT/2000", "OS/2"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Windows NT/2000|Yes", "Windows NT/2000|"}));
    EXPECT_TRUE(program->configChanged);
    EXPECT_FALSE(machine.HomeFile("TRELLIQ.CFG")) << "not saved";
    EXPECT_EQ(dialogs.busyDepth, 0);

    // A: the rest, without asking. I adds nothing to a menu with items.
    EXPECT_TRUE(program->FormKeyDown('A', true, true));
    EXPECT_TRUE(program->autoAddMode);
    EXPECT_FALSE(program->askNewMode);
    EXPECT_EQ(Rows().size(), 5u);
    EXPECT_EQ(dialogs.newSystemsAsked.size(), 5u);

    // L toggles showDriveLetters; a letter with no command returns false.
    EXPECT_TRUE(program->FormKeyDown('L', true, true));
    EXPECT_TRUE(program->showDriveLetters);
    EXPECT_TRUE(program->FormKeyDown('L', true, true));
    EXPECT_FALSE(program->showDriveLetters);
    EXPECT_FALSE(program->FormKeyDown('Q', true, true));
}

TEST_F(Commands, TheSecretSequenceShowsTheHiddenItems)
{
    StartWith({HomeItem(true)});
    auto type = [this](const std::string& keys, bool ctrl, bool alt) {
        for (char key : keys) program->clstMenuKeyDown(key, ctrl, alt);
    };
    // ZVTES counts 5; T without Ctrl is ignored; X resets; T then starts nothing, so nothing
    // shows. A full ZVTEST shows the hidden items.
    type("ZVTES", true, true);
    type("T", false, true);   // without Ctrl: ignored
    type("X", true, true);    // a wrong key starts again
    type("T", true, true);
    EXPECT_FALSE(program->state().hiddenItemsVisible);
    type("ZVTEST", true, true);
    EXPECT_TRUE(program->state().hiddenItemsVisible);
}

TEST(SecretSequence, CountsOnlyKeysWithCtrlAndAlt)
{
    struct Step {
        char key;
        bool ctrl, alt;
        int count;
        bool done;
    };
    // Key returns true only on the completing letter, and the count returns to 0 then. Keys
    // without both Ctrl and Alt leave the count as is; a non-letter or a wrong letter sets it to 0
    // even when it is the first letter, so Z after Z gives 0, not 1.
    const Step steps[] = {
        {'Z', true, true, 1, false}, {'V', true, true, 2, false}, {'T', true, false, 2, false},
        {'T', false, false, 2, false}, {0, true, true, 0, false},   // a key that is no letter
        {'Z', true, true, 1, false}, {'V', true, true, 2, false}, {'T', true, true, 3, false},
        {'E', true, true, 4, false}, {'S', true, true, 5, false}, {'T', true, true, 0, true},
        {'Z', true, true, 1, false}, {'Z', true, true, 0, false},
    };
    SecretSequence sequence;
    int n = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(n++);
        EXPECT_EQ(sequence.Key(s.key, s.ctrl, s.alt), s.done);
        EXPECT_EQ(sequence.count(), s.count);
    }
}

TEST_F(Commands, ShiftAltRightClickCancelsTheRestart)
{
    // /R sets rebootOnExit. Only the call with all three flags true clears it, and FormDestroy
    // then requests no restart.
    StartWith({HomeItem(true)}, true, {"/R"});
    ASSERT_TRUE(program->rebootOnExit);
    program->FormMouseDown(false, true, true);
    program->FormMouseDown(true, true, false);
    EXPECT_TRUE(program->rebootOnExit);
    program->FormMouseDown(true, true, true);
    EXPECT_FALSE(program->rebootOnExit);
    program->FormDestroy();
    EXPECT_EQ(host::RestartRequests(), 0);
}

// An icon file of our own: left half see-through, right half red.
TEST(ListImages, TheMaskMakesTransparencyAndTheSelectedImageSitsOnTheHighlight)
{
    // The buffer holds everything written below: the headers, the palette copied from
    // StandardPalette, 32 colour rows of 16 bytes and 32 mask rows of 4 bytes.
    std::vector<uint8_t> icon(766, 0);
    auto put16 = [&](size_t at, uint16_t v) { icon[at] = v & 0xFF, icon[at + 1] = v >> 8; };
    auto put32 = [&](size_t at, uint32_t v) { for (int i = 0; i < 4; ++i) icon[at + i] = (v >> (8 * i)) & 0xFF; };
    put16(2, 1);                       // an icon file
    put16(4, 1);                       // one image
    icon[6] = 32, icon[7] = 32, icon[8] = 16;
    put16(10, 1), put16(12, 4);
    put32(14, 744), put32(18, 22);
    const size_t image = 22;
    put32(image, 40), put32(image + 4, 32), put32(image + 8, 64), put16(image + 12, 1), put16(image + 14, 4);
    // Palette entries are 4 bytes in blue, green, red order, the fourth left at 0.
    for (int c = 0; c < 16; ++c) {
        icon[image + 40 + 4 * c] = StandardPalette[c].blue;
        icon[image + 41 + 4 * c] = StandardPalette[c].green;
        icon[image + 42 + 4 * c] = StandardPalette[c].red;
    }
    // Colour rows begin after the 40-byte header and the 64-byte palette; mask rows follow the 32
    // × 16 bytes of colour rows.
    const size_t xorRows = image + 40 + 64, andRows = xorRows + 32 * 16;
    for (int row = 0; row < 32; ++row) {
        // At two pixels per byte, bytes 8 to 15 cover columns 16 to 31; the mask's first two bytes
        // mark columns 0 to 15.
        for (int b = 8; b < 16; ++b) icon[xorRows + row * 16 + b] = 0x99;   // colour 9, bright red
        icon[andRows + row * 4] = 0xFF, icon[andRows + row * 4 + 1] = 0xFF;  // left 16 columns: ground
    }
    QZMenuItemData item(nullptr);
    item.iconImage = std::make_unique<uint8_t[]>(icon.size());
    std::memcpy(item.iconImage.get(), icon.data(), icon.size());
    item.iconImageSize = static_cast<long>(icon.size());
    // The 32 × 32 icon becomes 16 × 16 list images: masked pixels are 0 in listImage and take the
    // colour passed here in listSelectedImage, while colour 9 becomes 0xFFFF0000 in both.
    ASSERT_TRUE(MakeListImages(item, 0xFF102030));
    ASSERT_EQ(item.listImage.size(), 256u);
    for (int y : {0, 7, 15}) {
        EXPECT_EQ(item.listImage[y * 16 + 0], 0u);
        EXPECT_EQ(item.listImage[y * 16 + 7], 0u);
        EXPECT_EQ(item.listImage[y * 16 + 8], 0xFFFF0000u);
        EXPECT_EQ(item.listImage[y * 16 + 15], 0xFFFF0000u);
        EXPECT_EQ(item.listSelectedImage[y * 16 + 0], 0xFF102030u);
        EXPECT_EQ(item.listSelectedImage[y * 16 + 15], 0xFFFF0000u);
    }

    // Offset 62 is the first palette entry's blue byte; once it differs from StandardPalette,
    // MakeListImages fails and leaves listImage empty.
    item.iconImage[22 + 40] = 0x12;   // a colour outside the standard palette
    EXPECT_FALSE(MakeListImages(item));
    EXPECT_TRUE(item.listImage.empty());
}
