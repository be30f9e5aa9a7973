#pragma once
// TfQzProp's logic: one menu item's name (with the width rule of the menu
// pictures), its icon, its password and the primary partitions each disk
// leaves visible when it boots. The program makes one per Add or
// Properties; the window binds its controls to it and runs Activate when
// it shows. Texts are Windows texts (code page 1252 bytes).

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ProgramDialogs;
class QZDiskList;
class QZMenuItemData;
class QZPartition;

// One primary slot's row on the Visible Partitions page.
struct VisibleSlot {
    bool checked = false;
    std::string caption = " ";   // the partition's volume name; a single space when empty
    std::string type;            // its partition-type name
    std::string label;           // "Pri-N"
    bool enabled = false;        // the three controls together
};

// The name edit's text and caret after the width rule.
struct NameEditResult {
    std::string text;
    int caret = 0;
};

class ItemProperties {
public:
    static constexpr int HelpContext = 10;
    static constexpr int NameMaxLength = 79;    // ebxName's limit
    static constexpr int NameMaxWidth = 116;    // pixels, as the menu pictures draw names
    static constexpr int PrimarySlots = 4;

    // `item` is edited; `position` is its 0-based menu position (the one it
    // will take for a new item), for 1004. `showDriveLetters` is the main
    // window's flag, shared; `advancedHiding` its Advanced Partition Hiding.
    // `dialogs` shows Change Icon and Set Password.
    ItemProperties(QZMenuItemData& item, int position, const QZDiskList& disks, bool& showDriveLetters,
                   bool advancedHiding, ProgramDialogs& dialogs);
    ~ItemProperties();
    ItemProperties(const ItemProperties&) = delete;
    ItemProperties& operator=(const ItemProperties&) = delete;

    // Whether the window can show an icon's bytes. Unset: the engine's icon
    // reader (the 32 x 32 image the menu pictures draw).
    std::function<bool(const uint8_t* bytes, long size)> iconReader;

    // FormActivate: the labels, the working icon (with the fallback of the
    // icon display), the page's visibility, the disks' masks. False after
    // reporting a missing visibility record (300, critical: the program
    // ends); the window then closes with Cancel.
    bool Activate();

    QZMenuItemData& item() const { return item_; }
    int position() const { return position_; }

    // ---- General page -----------------------------------------------------
    const std::string& shownName() const { return shownName_; }   // lblOSName, which OK stores
    const std::string& editText() const { return editText_; }     // ebxName
    const std::string& osInfo() const { return osInfo_; }         // lblOSInfo
    const std::string& volumeName() const { return volumeName_; } // lblVolName
    const std::string& partitionType() const { return partitionType_; }  // lblPartType
    const std::string& diskText() const { return diskText_; }     // lblDiskNum
    const std::string& partitionText() const { return partitionText_; }  // lblPartitionNum

    // ebxNameChange: `text` as the edit holds it with the caret at `caret`
    // (characters from the left). While the text is 117 pixels wide or more
    // the character left of the caret goes (from the end when the caret is
    // at the start). The result is what the edit shows and where its caret
    // goes; lblOSName takes it.
    NameEditResult EditName(const std::string& text, int caret);

    // The icon imgIcon shows (a Windows icon file), owned by the dialog
    // until OK.
    const uint8_t* workingIcon() const { return workingIcon_.get(); }
    long workingIconSize() const { return workingIconSize_; }
    // btnChangeClick: the icon chooser; a file it read replaces the working
    // icon.
    void ChangeIcon();
    // btnPasswordClick: the item password's flow, which sets the password at
    // once (Cancel of this dialog does not undo it).
    void SetPassword();

    // ---- Visible Partitions page ----------------------------------------------
    bool visiblePartitionsShown() const { return visiblePageShown_; }
    std::vector<std::string> diskEntries() const;   // cbxDisk: "Disk N" for each disk
    bool diskComboEnabled() const { return advancedHiding_; }
    int currentDisk() const { return currentDisk_; } // 1-based
    bool overrideChecked() const;                   // ckbxOverride for the current disk
    // The current disk's four rows, slot 1 first.
    std::array<VisibleSlot, PrimarySlots> slotRows() const;
    // cbxDiskChange with the combo's 0-based index.
    void SelectDisk(int index);
    // ckbxOverrideClick: cleared, the disk's automatic mask comes back.
    void SetOverride(bool checked);
    // ckbxVPart1Click for slot 1..4.
    void SetSlotChecked(int slot, bool checked);
    // The masks as they stand (disk 1 first), for the window's tests.
    int mask(int disk) const;
    bool overrideOf(int disk) const;

    // ---- keys and buttons ---------------------------------------------------------
    // FormKeyDown with Ctrl and Alt: L drive letters, D details box, V the
    // Visible Partitions page. `key` upper case; true when taken.
    bool FormKeyDown(char key, bool ctrl, bool alt);
    // btnOKClick: name, icon and (with the page shown) masks into the item;
    // its pictures and list images dropped so the main window draws them
    // again.
    void Ok();

    // Changes to the item that stay even when the dialog is cancelled: a
    // password set, an unreadable icon reset to the default.
    bool itemChangedAnyway() const { return passwordSet_ || iconReset_; }

private:
    void ShowIcon();
    void WriteDiskText();
    const QZPartition* OwnPartition() const;
    const QZPartition* SlotPartition(int disk, int slot) const;

    QZMenuItemData& item_;
    int position_;
    const QZDiskList& disks_;
    bool& showDriveLetters_;
    bool advancedHiding_;
    ProgramDialogs& dialogs_;

    std::string shownName_, editText_, osInfo_, volumeName_, partitionType_, diskText_, partitionText_;
    std::unique_ptr<uint8_t[]> workingIcon_;
    long workingIconSize_ = 0;
    bool visiblePageShown_ = true;
    int diskCount_ = 0;
    std::vector<int> masks_;        // index 1..diskCount_
    std::vector<uint8_t> overrides_;
    int currentDisk_ = 1;
    bool passwordSet_ = false;
    bool iconReset_ = false;
};
