// The properties dialog's logic over fixture machines: the labels, the name
// width rule (typed and pasted), the disks' masks and slots, the Windows
// 95/98 page, Change Icon and Set Password against Cancel, the unreadable
// icon, the missing visibility record, the Ctrl+Alt keys, and Add and
// Properties through the program up to the saved file.

#include <gtest/gtest.h>

#include <cstring>
#include <span>

#include "app/itemproperties.h"
#include "engine/config/builtinicons.h"
#include "engine/config/configurationrun.h"
#include "engine/config/menuitemrules.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzconfigdata.h"
#include "platform/host/messagebox.h"
#include "platform/namesurface.h"
#include "tests/app/programfixture.h"

namespace {

// Disk 1 with a hidden FAT16 partition in slot 3, which the boot manager
// switches, beside a Linux one, which it leaves alone: 1 C: FAT16 DOS
// (home), 2 Linux, 3 hidden FAT16, 4 empty.
std::vector<Part> DiskWithHiddenFat()
{
    // Only three Part entries are given, so slot 4 stays empty; the third carries DataSerial, the
    // same serial HiddenFatItem names, which is how that item finds slot 3.
    return {{0x06, Boot::Dos, HomeSerial, false, true}, {0x83, Boot::Lilo}, {0x16, Boot::Fat, DataSerial}};
}

// A menu item pointed at slot 3 of DiskWithHiddenFat by partition number, type text "16" and
// DataSerial; the slot tests use it as item index 1.
ItemText HiddenFatItem()
{
    return {.name = "Hidden", .partitionType = "16", .serialLow = DataSerial, .partitionNumber = 3};
}

// Copies a span, such as a built-in icon, into an owned vector so EXPECT_EQ can compare and print
// it.
std::vector<uint8_t> Bytes(std::span<const uint8_t> bytes)
{
    return {bytes.begin(), bytes.end()};
}

// Returns an empty vector when iconImage is null, so a missing icon never equals a non-empty one.
std::vector<uint8_t> IconOf(const QZMenuItemData& item)
{
    if (!item.iconImage) return {};
    return {item.iconImage.get(), item.iconImage.get() + item.iconImageSize};
}

// The LoadedFile owns its own copy of `bytes`; size is set from the span, but a caller may
// overwrite it afterwards, as the empty-file case does.
LoadedFile FileOf(std::span<const uint8_t> bytes)
{
    LoadedFile file;
    file.size = static_cast<long>(bytes.size());
    file.bytes = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(file.bytes.get(), bytes.data(), bytes.size());
    return file;
}

// The width NameTextWidth measures for `text`; every width rule here compares it with
// ItemProperties::NameMaxWidth.
int Width(const std::string& text)
{
    return NameTextWidth(text.c_str());
}

// The longest start of `text` that fits the menu picture's name.
std::string LongestFitting(const std::string& text)
{
    std::string fitting;
    // Greedy: adds one character at a time and stops at the first that would pass NameMaxWidth, so
    // the result fits and the next character of `text` would not; 40 'W's give the widest all-W
    // name.
    for (char c : text) {
        if (Width(fitting + c) > ItemProperties::NameMaxWidth) break;
        fitting += c;
    }
    return fitting;
}

// Each test starts the program over a described machine; PropertiesOf builds the dialog logic
// directly, while Properties goes through the main window's button and a dialog stub.
class ItemPropertiesTest : public ProgramTest {
protected:
    void StartWith(const std::vector<ItemText>& items, const std::vector<Part>& first = StandardFirstDisk(),
                   bool advancedHiding = false)
    {
        Describe(first);
        PutMenu(items);
        // With advanced hiding the home TRELLIQ.CFG is written from ConfigText(items, true), which
        // the disk-combo test shows turns mnuAdvancedPartitionHiding on.
        if (advancedHiding) {
            machine.PutHomeFile("TRELLIQ.CFG", ConfigText(items, true));
        }
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        // Clears what the bridge recorded during startup, so later checks of reports(), numbers()
        // and boxes() see only what the test itself caused.
        machine.bridge().Forget();
    }
    // The dialog's logic for item `index`, as Properties makes it.
    std::unique_ptr<ItemProperties> PropertiesOf(int index)
    {
        // Hands over the configuration's own item, so Ok changes it in place, as later tests
        // check; the drive-letter flag and advanced-hiding state are the program's current ones.
        return std::make_unique<ItemProperties>(*Configuration().GetItem(index), index, program->run()->disks(),
                                                program->showDriveLetters,
                                                program->state().mnuAdvancedPartitionHiding, dialogs);
    }
    // Properties of row `row` with the dialog driven by `drive` (its answer
    // is OK or Cancel).
    void Properties(int row, std::function<bool(ItemProperties&)> drive)
    {
        // The program calls this stub when it opens the dialog; its return value stands for the
        // user's OK or Cancel.
        dialogs.properties = std::move(drive);
        program->SelectRow(row);
        program->btnPropClick();
    }
};

TEST_F(ItemPropertiesTest, ActivateFillsTheLabelsFromTheBoundPartition)
{
    // Index 0 appears twice so the only difference is the letter flag, which changes just
    // diskText: with it on, "1" becomes "1  C:" (two spaces, then the letter).
    StartWith({HomeItem(true), NtItem(), LogicalItem(), SecondDiskItem()});
    struct Case {
        int index;
        bool letters;
        const char* osInfo;
        const char* type;
        const char* disk;
        const char* partition;
    };
    // Each case pairs an item with the drive-letter flag and the exact label texts Activate must
    // fill from the partition that item is bound to.
    const Case cases[] = {
        {0, false, "Win9x or MSDOS", "FAT16", "1", "Pri - 1"},
        {0, true, "Win9x or MSDOS", "FAT16", "1  C:", "Pri - 1"},
        {1, true, "Windows NT/2000", "NTFS", "1", "Pri - 2"},   // no letter for NTFS here
        {2, false, "Unknown", "FAT16", "1", "Log - 1"},
        {3, false, "Windows NT/2000", "FAT32X", "2", "Pri - 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        program->showDriveLetters = c.letters;
        auto properties = PropertiesOf(c.index);
        ASSERT_TRUE(properties->Activate()) << Report();
        const char* name = Configuration().GetItem(c.index)->name;
        EXPECT_EQ(properties->shownName(), name);
        EXPECT_EQ(properties->editText(), name);
        EXPECT_EQ(properties->osInfo(), c.osInfo);
        EXPECT_EQ(properties->volumeName(), "");
        EXPECT_EQ(properties->partitionType(), c.type);
        EXPECT_EQ(properties->diskText(), c.disk);
        EXPECT_EQ(properties->partitionText(), c.partition);
        EXPECT_TRUE(properties->visiblePartitionsShown());
        EXPECT_EQ(properties->diskEntries(), (std::vector<std::string>{"Disk 1", "Disk 2"}));
        EXPECT_EQ(properties->currentDisk(), 1);
    }
    // None of the five activations produced a message.
    EXPECT_TRUE(machine.bridge().reports().empty()) << Report();
}

TEST_F(ItemPropertiesTest, TheNameNeverGetsWiderThanTheMenuPicture)
{
    StartWith({HomeItem(true)});
    auto properties = PropertiesOf(0);
    ASSERT_TRUE(properties->Activate());
    // Guards the width arithmetic below: on a surface that measured zero, LongestFitting would
    // keep all 40 characters and the cases would prove nothing.
    ASSERT_GT(Width("W"), 0) << "the name surface measures";

    const std::string full = LongestFitting(std::string(40, 'W'));
    // full sits exactly at the limit: one more W passes NameMaxWidth, which the first and fourth
    // cases rely on.
    ASSERT_GT(Width(full + "W"), ItemProperties::NameMaxWidth);
    struct Case {
        const char* what;
        std::string text;   // the edit's text after the keystroke
        int caret;
        std::string kept;
        int keptCaret;
    };
    // The dialog keeps the widest fitting text and places the caret: "M" typed at caret 4 into a
    // full name comes back as full with the caret at 3, the typed character dropped; with the
    // caret at 0 the cut is at the end and the caret goes there.
    const Case cases[] = {
        {"typed at the end of a full name", full + "W", static_cast<int>(full.size()) + 1, full,
         static_cast<int>(full.size())},
        {"typed in the middle", full.substr(0, 3) + "M" + full.substr(3), 4, full, 3},
        {"a narrow one still fits", "Work", 4, "Work", 4},
        {"caret at the start: cut from the end", full + "WW", 0, full, static_cast<int>(full.size())},
        {"empty", "", 0, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const NameEditResult result = properties->EditName(c.text, c.caret);
        EXPECT_EQ(result.text, c.kept);
        EXPECT_EQ(result.caret, c.keptCaret);
        EXPECT_EQ(properties->shownName(), result.text) << "lblOSName follows";
    }

    // Pasted between "Na" and "me": the paste loses its own last characters,
    // the text after the caret stays, the caret follows what is left.
    const std::string paste = "0123456789abcdefghijklmnopqrstuvwxyz0123456789";
    // The paste is 46 characters, so the caret after it sits at 2 + 46 = 48.
    const NameEditResult result = properties->EditName("Na" + paste + "me", static_cast<int>(2 + paste.size()));
    ASSERT_TRUE(result.text.starts_with("Na") && result.text.ends_with("me")) << result.text;
    // Strips the two-character "Na" and "me" to leave what survived of the paste.
    const std::string kept = result.text.substr(2, result.text.size() - 4);
    EXPECT_TRUE(paste.starts_with(kept)) << kept;
    EXPECT_LE(Width(result.text), ItemProperties::NameMaxWidth);
    // Shows the cut is minimal: one more character of the paste would overflow.
    EXPECT_GT(Width("Na" + paste.substr(0, kept.size() + 1) + "me"), ItemProperties::NameMaxWidth)
        << "no more of the paste fits";
    EXPECT_EQ(result.caret, static_cast<int>(2 + kept.size()));
    EXPECT_EQ(properties->shownName(), result.text);

}

TEST_F(ItemPropertiesTest, OkStoresTheShownNameAndIconAndDropsThePictures)
{
    StartWith({HomeItem(true)});
    QZMenuItemData& item = *Configuration().GetItem(0);
    // The item starts with drawn pictures, so their emptiness after Ok shows Ok cleared them.
    ASSERT_GT(item.normalImageSize, 0);
    ASSERT_FALSE(item.listImage.empty());
    const std::vector<uint8_t> linux = Bytes(BuiltinIcon(IconLinux));
    dialogs.chooseIcon = [&](LoadedFile& icon) {
        icon = FileOf(linux);
        return true;
    };
    auto properties = PropertiesOf(0);
    ASSERT_TRUE(properties->Activate());
    properties->EditName("Games", 5);
    properties->ChangeIcon();
    // ChangeIcon replaces only the dialog's working icon with the chooser's file.
    EXPECT_EQ(std::vector<uint8_t>(properties->workingIcon(), properties->workingIcon() + properties->workingIconSize()),
              linux);
    EXPECT_NE(IconOf(item), linux) << "nothing reaches the item before OK";
    // Ok copies the edited name and the working icon into the item and empties both image pairs
    // and both list images.
    properties->Ok();
    EXPECT_STREQ(item.name, "Games");
    EXPECT_EQ(IconOf(item), linux);
    EXPECT_EQ(item.normalImage, nullptr);
    EXPECT_EQ(item.normalImageSize, 0);
    EXPECT_EQ(item.selectedImage, nullptr);
    EXPECT_EQ(item.selectedImageSize, 0);
    EXPECT_TRUE(item.listImage.empty());
    EXPECT_TRUE(item.listSelectedImage.empty());
    EXPECT_EQ(dialogs.iconsChosenFor, (std::vector<std::pair<std::string, int>>{{"Games", 0}}))
        << "the chooser names the item as the dialog shows it, edits included";
}

TEST_F(ItemPropertiesTest, TheDiskComboIsEnabledOnlyWithAdvancedPartitionHiding)
{
    // Each round restarts the program through StartWith, once without and once with the
    // advanced-hiding config file.
    for (const bool advanced : {false, true}) {
        SCOPED_TRACE(advanced);
        StartWith({HomeItem(true)}, StandardFirstDisk(), advanced);
        ASSERT_EQ(program->state().mnuAdvancedPartitionHiding, advanced);
        auto properties = PropertiesOf(0);
        ASSERT_TRUE(properties->Activate());
        EXPECT_EQ(properties->diskComboEnabled(), advanced);
        // SelectDisk takes a 0-based combo index, so 1 gives currentDisk 2; it does so even while
        // the combo is disabled.
        properties->SelectDisk(1);
        EXPECT_EQ(properties->currentDisk(), 2);
        // Disk 2: 1 FAT32 (NTLDR), 2 HPFS, 3 and 4 empty.
        const auto rows = properties->slotRows();
        EXPECT_EQ(rows[0].type, "FAT32X");
        EXPECT_EQ(rows[0].label, "Pri-1");
        EXPECT_EQ(rows[1].type, "HPFS");
        EXPECT_EQ(rows[1].label, "Pri-2");
        EXPECT_EQ(rows[2].label, "");
    }
}

TEST_F(ItemPropertiesTest, SlotsAreEnabledOnlyWhereTheBootManagerSwitchesAnotherPartition)
{
    StartWith({HomeItem(true), HiddenFatItem()}, DiskWithHiddenFat());
    struct Case {
        int index;
        std::array<bool, 4> enabled;   // with Override set
    };
    // Item 0 is bound to slot 1 and item 1 to slot 3; with Override set, each may switch only the
    // other's FAT slot, never its own, the Linux one or the empty one.
    const Case cases[] = {
        {0, {false, false, true, false}},   // its own slot 1, Linux, hidden FAT16, empty
        {1, {true, false, false, false}},   // the hidden FAT16's own slot 3
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        auto properties = PropertiesOf(c.index);
        ASSERT_TRUE(properties->Activate());
        ASSERT_FALSE(properties->overrideChecked());
        for (const VisibleSlot& row : properties->slotRows()) EXPECT_FALSE(row.enabled) << "no override: none";
        properties->SetOverride(true);
        const auto rows = properties->slotRows();
        for (int i = 0; i < 4; ++i) EXPECT_EQ(rows[i].enabled, c.enabled[i]) << "slot " << i + 1;
        EXPECT_EQ(rows[0].label, "Pri-1");
        EXPECT_EQ(rows[1].label, "Pri-2");
        EXPECT_EQ(rows[2].label, "Pri-3");
        // The empty slot: a blank row.
        EXPECT_EQ(rows[3].caption, " ");
        EXPECT_EQ(rows[3].type, "");
        EXPECT_EQ(rows[3].label, "");
    }
    // The slot checks raised no message.
    EXPECT_TRUE(machine.bridge().reports().empty()) << Report();
}

TEST_F(ItemPropertiesTest, OverrideClearedRestoresTheAutomaticMaskWhichOkStores)
{
    StartWith({HomeItem(true), HiddenFatItem()}, DiskWithHiddenFat());
    QZMenuItemData& item = *Configuration().GetItem(1);
    DiskVisibility& record = *item.FindDiskVisibility(1);
    const uint8_t automatic = record.autoMask;
    // Puts the stored record into the overridden state with all four slot bits set, a mask the
    // assert below shows differs from the automatic one.
    record.overrideFlag = 1;
    record.userMask = 0x0F;
    ASSERT_NE(automatic, 0x0F);

    auto properties = PropertiesOf(1);
    ASSERT_TRUE(properties->Activate());
    EXPECT_TRUE(properties->overrideChecked());
    EXPECT_EQ(properties->mask(1), 0x0F) << "the user's mask while overridden";
    for (const VisibleSlot& row : properties->slotRows()) EXPECT_TRUE(row.checked);

    // Clearing Override puts autoMask back in mask(1) and disables every row; with an autoMask of
    // 0x04, only row 3 stays checked, since row i+1 shows bit i.
    properties->SetOverride(false);
    EXPECT_EQ(properties->mask(1), automatic);
    const auto rows = properties->slotRows();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(rows[i].checked, (automatic >> i & 1) != 0) << "slot " << i + 1;
        EXPECT_FALSE(rows[i].enabled) << "slot " << i + 1;
    }
    // Ok stores the cleared flag and writes the automatic mask into userMask instead of keeping
    // 0x0F.
    properties->Ok();
    EXPECT_EQ(record.overrideFlag, 0);
    EXPECT_EQ(record.userMask, automatic);
}

TEST_F(ItemPropertiesTest, ACheckedSlotSetsItsBitOfTheCurrentDisk)
{
    StartWith({HomeItem(true)}, DiskWithHiddenFat(), true);
    QZMenuItemData& item = *Configuration().GetItem(0);
    auto properties = PropertiesOf(0);
    ASSERT_TRUE(properties->Activate());
    // Disk 1's mask is noted before switching disks, to show edits on disk 2 leave it alone.
    const int automatic1 = properties->mask(1);
    properties->SelectDisk(1);
    properties->SetOverride(true);
    // SetSlotChecked is 1-based: slot 2 sets bit 0x02 and slot 1 clears bit 0x01 of the current
    // disk's mask; disk2 recomputes that from the edited mask, so it checks those two bits ended
    // set and clear.
    properties->SetSlotChecked(2, true);
    properties->SetSlotChecked(1, false);
    const int disk2 = (properties->mask(2) | 0x02) & ~0x01;
    EXPECT_EQ(properties->mask(2), disk2);
    EXPECT_EQ(properties->mask(1), automatic1) << "disk 1 untouched";
    properties->Ok();
    // Override was set only while disk 2 was current, so only disk 2's record is stored as
    // overridden.
    EXPECT_EQ(item.FindDiskVisibility(1)->overrideFlag, 0);
    EXPECT_EQ(item.FindDiskVisibility(2)->overrideFlag, 1);
    EXPECT_EQ(item.FindDiskVisibility(2)->userMask, disk2);
}

TEST_F(ItemPropertiesTest, AWindows98ItemShowsThePageOnlyAfterCtrlAltV)
{
    ItemText win98 = HomeItem(true);
    win98.osType = "WIN98";
    StartWith({win98}, DiskWithHiddenFat());
    QZMenuItemData& item = *Configuration().GetItem(0);
    for (const bool ctrlAltV : {false, true}) {
        SCOPED_TRACE(ctrlAltV);
        // Resets the stored record so each round starts from flag 0 and mask 0.
        DiskVisibility& record = *item.FindDiskVisibility(1);
        record.overrideFlag = 0;
        record.userMask = 0;
        auto properties = PropertiesOf(0);
        ASSERT_TRUE(properties->Activate());
        // For an item whose osType is WIN98 the visible-partitions page starts hidden.
        EXPECT_FALSE(properties->visiblePartitionsShown());
        if (ctrlAltV) {
            // FormKeyDown returns whether it handled the key.
            EXPECT_TRUE(properties->FormKeyDown('V', true, true));
        }
        EXPECT_FALSE(properties->FormKeyDown('V', true, false)) << "Ctrl alone";
        EXPECT_EQ(properties->visiblePartitionsShown(), ctrlAltV);
        // The same edits are made in both rounds, but Ok stores them only when the page was shown;
        // without Ctrl+Alt+V the record keeps flag 0 and mask 0.
        properties->SetOverride(true);
        properties->SetSlotChecked(3, true);
        properties->Ok();
        EXPECT_EQ(record.overrideFlag, ctrlAltV ? 1 : 0);
        EXPECT_EQ(record.userMask, ctrlAltV ? properties->mask(1) : 0);
    }
}

TEST_F(ItemPropertiesTest, CancelKeepsTheIconButNotAPasswordSetMeanwhile)
{
    StartWith({HomeItem(true), NtItem()});
    const std::vector<uint8_t> before = IconOf(*Configuration().GetItem(1));
    const std::vector<uint8_t> linux = Bytes(BuiltinIcon(IconLinux));
    struct Case {
        const char* what;
        bool setPassword;
        bool ok;
        bool changed;   // configChanged afterwards
        std::vector<uint8_t> icon;
    };
    // configChanged follows OK, or a password set even under Cancel; a Cancel after Change Icon
    // leaves both the icon and the flag as they were.
    const Case cases[] = {
        {"Change Icon, then Cancel", false, false, false, before},
        {"Change Icon, then OK", false, true, true, linux},
        {"a password set, then Cancel", true, false, true, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QZMenuItemData& item = *Configuration().GetItem(1);
        // The cases share item 1, so each round resets its password and icon and clears
        // configChanged first.
        item.SetPassword("");
        item.iconImage = FileOf(before).bytes;
        item.iconImageSize = static_cast<long>(before.size());
        program->configChanged = false;
        dialogs.chooseIcon = [&](LoadedFile& icon) {
            icon = FileOf(linux);
            return true;
        };
        dialogs.changePassword = [](PasswordChange& change) {
            // Answers as if "Secret" were entered twice with an empty old password, reporting OK
            // only when the change is Done.
            return change.Ok("", "Secret", "Secret") == PasswordChange::OkResult::Done;
        };
        Properties(1, [&](ItemProperties& properties) {
            if (c.setPassword) properties.SetPassword();
            else properties.ChangeIcon();
            return c.ok;
        });
        EXPECT_EQ(IconOf(item), c.icon);
        EXPECT_EQ(item.PasswordIsSet(), c.setPassword);
        // CheckItemPassword gives 1 when "Secret" matches the stored password.
        EXPECT_EQ(item.CheckItemPassword("Secret"), c.setPassword ? 1 : 0);
        EXPECT_EQ(program->configChanged, c.changed);
        EXPECT_FALSE(item.listImage.empty()) << "the list shows the item again";
    }
    // Only the password case opened the password dialog, and in its item flow.
    EXPECT_EQ(dialogs.passwordFlows, std::vector<PasswordFlow>{PasswordFlow::Item});
}

TEST_F(ItemPropertiesTest, AChooserAnswerWithoutAFileKeepsTheWorkingIcon)
{
    StartWith({HomeItem(true)});
    const std::vector<uint8_t> before = IconOf(*Configuration().GetItem(0));
    struct Case {
        const char* what;
        bool ok;
        long size;
    };
    // Two answers give no usable file: a Cancel carrying a full-size file, and an OK whose size is
    // 0; in both the working icon stays the item's own.
    for (const Case& c : {Case{"Cancel with a file", false, 766}, Case{"OK with an empty file", true, 0}}) {
        SCOPED_TRACE(c.what);
        dialogs.chooseIcon = [&](LoadedFile& icon) {
            icon = FileOf(BuiltinIcon(IconLinux));
            icon.size = c.size;
            return c.ok;
        };
        auto properties = PropertiesOf(0);
        ASSERT_TRUE(properties->Activate());
        properties->ChangeIcon();
        EXPECT_EQ(std::vector<uint8_t>(properties->workingIcon(), properties->workingIcon() + properties->workingIconSize()),
                  before);
    }
}

TEST_F(ItemPropertiesTest, AnUnreadableIconBecomesTheDefaultEvenOnCancel)
{
    StartWith({HomeItem(true), NtItem()});
    QZMenuItemData& item = *Configuration().GetItem(1);
    const std::string garbage = "not an icon at all";
    // Fills the item's icon with bytes the dialog cannot read as an icon.
    item.iconImage = std::make_unique<uint8_t[]>(garbage.size());
    std::memcpy(item.iconImage.get(), garbage.data(), garbage.size());
    item.iconImageSize = static_cast<long>(garbage.size());
    program->configChanged = false;

    Properties(1, [&](ItemProperties& properties) {
        // Inside the dialog the working icon already equals the item's icon, because opening
        // replaced the unreadable icon with the built-in one for the item's OS.
        EXPECT_EQ(std::vector<uint8_t>(properties.workingIcon(), properties.workingIcon() + properties.workingIconSize()),
                  IconOf(item))
            << "the dialog shows the default";
        return false;
    });
    EXPECT_EQ(IconOf(item), Bytes(BuiltinIcon(IconWindowsNt)));
    // Exactly one report, number 1004, naming the item 1-based: index 1 shows as "number 2 (NT)".
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{1004}) << Report();
    EXPECT_EQ(machine.bridge().reports()[0].severity, SeverityError);
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #9004 \r\n\r\nInvalid Icon file for menu item\r\nnumber 2 (NT)");
    EXPECT_TRUE(program->configChanged) << "the item changed";
    EXPECT_FALSE(item.listImage.empty()) << "its list images made again";
}

TEST_F(ItemPropertiesTest, AMissingVisibilityRecordIsCritical)
{
    StartWith({HomeItem(true)});
    // An item that knows disk 1 only, on a machine with two disks.
    QZMenuItemData item(nullptr);
    std::strcpy(item.name, "Lonely");
    item.osItem = Configuration().GetItem(0)->osItem;
    item.AddDiskVisibility(1, 0, 0);
    item.iconImage = FileOf(BuiltinIcon(IconDefault)).bytes;
    item.iconImageSize = BuiltinIconSize;

    // Built directly, with advanced hiding off, since this item is not in the configuration.
    ItemProperties properties(item, 1, program->run()->disks(), program->showDriveLetters, false, dialogs);
    // Activate returns false when the record is missing and reports number 300 as critical.
    EXPECT_FALSE(properties.Activate());
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{300}) << Report();
    EXPECT_EQ(machine.bridge().reports()[0].severity, SeverityCritical);
}

TEST_F(ItemPropertiesTest, CtrlAltLTogglesTheDriveLetterAndCtrlAltDShowsTheDetails)
{
    StartWith({HomeItem(true)});
    auto properties = PropertiesOf(0);
    ASSERT_TRUE(properties->Activate());
    EXPECT_EQ(properties->diskText(), "1");
    // Ctrl+Alt+L flips the program's showDriveLetters and refreshes diskText at once; a second
    // press flips it back.
    EXPECT_TRUE(properties->FormKeyDown('L', true, true));
    EXPECT_TRUE(program->showDriveLetters) << "the main window's flag";
    EXPECT_EQ(properties->diskText(), "1  C:");
    EXPECT_TRUE(properties->FormKeyDown('L', true, true));
    EXPECT_EQ(properties->diskText(), "1");
    // Both modifiers and a handled letter are needed; otherwise FormKeyDown returns false.
    EXPECT_FALSE(properties->FormKeyDown('L', false, true));
    EXPECT_FALSE(properties->FormKeyDown('Q', true, true));

    // The name is edited first so the Details box's name can be told apart from the dialog's edit.
    properties->EditName("Edited", 6);
    EXPECT_TRUE(properties->FormKeyDown('D', true, true));
    // Details opens exactly one box, an OK box with the information icon.
    ASSERT_EQ(machine.bridge().boxes().size(), 1u) << Report();
    EXPECT_EQ(BoxTexts()[0], "Details: Name:     DOS\r\nFat Dir:    \r\nSerial #:  1A2B3C4D") << "the stored name";
    EXPECT_EQ(machine.bridge().boxes()[0].style, host::MB_OK | host::MB_ICONINFORMATION);
    EXPECT_EQ(ItemProperties::HelpContext, 10);
}

TEST_F(ItemPropertiesTest, AddShowsTheNewItemAndOkAddsItWithTheEditsAndSavesThem)
{
    // Starts with an empty menu and the loader installed, so Add and then Save and Exit can run.
    Describe();
    InstallLoader();
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    const std::vector<uint8_t> linux = Bytes(BuiltinIcon(IconLinux));
    dialogs.addOsRow = 1;   // Windows NT/2000 on disk 1
    dialogs.chooseIcon = [&](LoadedFile& icon) {
        icon = FileOf(linux);
        return true;
    };
    // The Cancel round must add nothing and the OK round one item, so itemCount goes 0, then 1.
    for (const bool ok : {false, true}) {
        SCOPED_TRACE(ok);
        dialogs.properties = [&](ItemProperties& properties) {
            EXPECT_EQ(properties.osInfo(), "Windows NT/2000") << "bound before it is in the menu";
            EXPECT_EQ(properties.partitionText(), "Pri - 2");
            // The dialog is opened at position itemCount, the index the new item takes at the end
            // of the menu.
            EXPECT_EQ(properties.position(), Configuration().itemCount);
            properties.EditName("Work", 4);
            properties.ChangeIcon();
            return ok;
        };
        program->btnAddClick();
        EXPECT_EQ(Configuration().itemCount, ok ? 1 : 0);
    }
    // Only the OK round's item is listed, under its edited name.
    EXPECT_EQ(RowTexts(program->state()), std::vector<std::string>{"Work|Yes"});
    ASSERT_TRUE(program->btnSaveExitClick()) << Report();
    const QZMenuItemData& item = *Configuration().GetItem(0);
    // The saved config holds the name on a line of its own, and the icon file written under
    // bitmapDir holds the chosen Linux icon's bytes.
    EXPECT_NE(machine.HomeFile("TRELLIQ.CFG").value_or("").find("\r\nWork\r\n"), std::string::npos);
    const std::optional<std::string> icon = machine.HomeFile(std::string(item.bitmapDir) + "/" + item.iconFile);
    ASSERT_TRUE(icon) << item.iconFile;
    EXPECT_EQ(std::vector<uint8_t>(icon->begin(), icon->end()), linux);
}

}  // namespace
