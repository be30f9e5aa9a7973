/*
 * Edits one menu item through working copies of its name, icon, per-disk override flags and
 * visibility masks, and writes them back only in Ok. Activate fills these copies from the item and
 * its disk visibility records, so it must run before the page's other methods; until then
 * diskCount_ is 0 and the disk setters do nothing. The controls change only the copies, and
 * slotRows rebuilds the rows from the current disk's mask each time it is called. Two changes
 * reach the item at once, whatever the dialog's outcome: a password set, and an unreadable icon
 * replaced by the default.
 */
#include "app/itemproperties.h"

#include <algorithm>
#include <cstring>

#include "app/partitionlabel.h"
#include "app/passwordchange.h"
#include "app/programdialogs.h"
#include "engine/config/menuitemrules.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/zvvirtualscreen.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/uibridge.h"
#include "platform/namesurface.h"

namespace {

constexpr int ErrorNoVisibilityRecord = 300;
constexpr int ErrorInvalidIcon = 1004;   // "Invalid Icon file for menu item\r\nnumber %d1 %c2%s3%c4"
constexpr int TextDisk = 201;            // "Disk %d1"
constexpr int TextDetailsTitle = 200;    // "Details"
constexpr int TextDetails = 227;         // "Name: %s1 ... Fat Dir: %s2 ... Serial #: %08lX3"
constexpr int TextPrimary = 436;         // "Pri"

// Null for missing bytes or a non-positive size, so callers take a size of 0 from a null copy.
std::unique_ptr<uint8_t[]> CopyOf(const uint8_t* bytes, long size)
{
    if (!bytes || size <= 0) return nullptr;
    auto copy = std::make_unique<uint8_t[]>(static_cast<size_t>(size));
    std::memcpy(copy.get(), bytes, static_cast<size_t>(size));
    return copy;
}

// Empty text when there is no partition or no boot record.
const char* VolumeNameOf(const QZPartition* p)
{
    return p && p->bootRecord ? p->bootRecord->VolumeLabel() : "";
}

bool EngineReadsIcon(const uint8_t* bytes, long size)
{
    if (!bytes || size <= 0) return false;
    // Readable means the engine could draw it on a 32 x 32 virtual screen (non-zero result).
    ZVVirtualScreen screen(32, 32);
    return screen.DrawIcon(0, 0, bytes, static_cast<size_t>(size)) != 0;
}

// Too wide for the menu picture; a name the surface cannot measure passes.
bool TooWide(const std::string& text)
{
    return NameTextWidth(text.c_str()) > ItemProperties::NameMaxWidth;
}

}  // namespace

ItemProperties::ItemProperties(QZMenuItemData& item, int position, const QZDiskList& disks, bool& showDriveLetters,
                               bool advancedHiding, ProgramDialogs& dialogs)
    : item_(item),
      position_(position),
      disks_(disks),
      showDriveLetters_(showDriveLetters),
      advancedHiding_(advancedHiding),
      dialogs_(dialogs)
{
}

ItemProperties::~ItemProperties() = default;

bool ItemProperties::Activate()
{
    // Caret 0 applies the width rule to the stored name; EditName also sets shownName_.
    const NameEditResult name = EditName(item_.name, 0);
    editText_ = name.text;

    // A copy, so Cancel leaves the item's icon as it was; the size is 0 when nothing was copied.
    workingIcon_ = CopyOf(item_.iconImage.get(), item_.iconImageSize);
    workingIconSize_ = workingIcon_ ? item_.iconImageSize : 0;
    ShowIcon();

    const QZPartition* own = OwnPartition();
    osInfo_ = item_.osItem ? item_.osItem->CandidateName() : "";
    volumeName_ = VolumeNameOf(own);
    partitionType_ = own ? own->TypeName() : "";
    WriteDiskText();
    partitionText_ = PartitionLabel(own);

    // Windows 95 and 98 items hide the page; Ctrl+Alt+V can still show it.
    visiblePageShown_ = item_.osType != OSTypeWin95 && item_.osType != OSTypeWin98;

    diskCount_ = disks_.count;
    // Index 0 is unused so that disks can be indexed 1-based.
    masks_.assign(static_cast<size_t>(diskCount_) + 1, 0);
    overrides_.assign(static_cast<size_t>(diskCount_) + 1, 0);
    for (int d = 1; d <= diskCount_; ++d) {
        const DiskVisibility* record = item_.FindDiskVisibility(d);
        // Returning here leaves the masks of the remaining disks at 0.
        if (!record) {
            gUIBridge->ReportErrorNumber(ErrorNoVisibilityRecord, SeverityCritical, nullptr);
            return false;
        }
        overrides_[d] = record->overrideFlag ? 1 : 0;
        // The page shows the user mask for an overridden disk, otherwise the automatic mask.
        masks_[d] = record->overrideFlag ? record->userMask : record->autoMask;
    }
    currentDisk_ = 1;
    return true;
}

NameEditResult ItemProperties::EditName(const std::string& text, int caret)
{
    // For "ABCDEFG" with caret 0 and the text too wide: n becomes 7 and 'G' goes, n is 6; if it is
    // still too wide, 'F' goes next, so with the caret at the start removal keeps going from the
    // end.
    NameEditResult result{text.substr(0, NameMaxLength), 0};
    int n = std::clamp(caret, 0, static_cast<int>(result.text.size()));
    while (!result.text.empty() && TooWide(result.text)) {
        if (n <= 0) n = static_cast<int>(result.text.size());
        result.text.erase(static_cast<size_t>(n - 1), 1);
        --n;
    }
    result.caret = n;
    shownName_ = result.text;
    return result;
}

void ItemProperties::ShowIcon()
{
    // A set iconReader replaces the engine check.
    const bool shown = iconReader ? iconReader(workingIcon_.get(), workingIconSize_)
                                  : EngineReadsIcon(workingIcon_.get(), workingIconSize_);
    if (shown) return;
    // The item itself gets the default icon of its kind; the dialog's
    // Cancel does not bring the unreadable one back.
    SetDefaultIcon(item_);
    iconReset_ = true;
    // The default icon becomes the working icon without being checked again.
    workingIcon_ = CopyOf(item_.iconImage.get(), item_.iconImageSize);
    workingIconSize_ = workingIcon_ ? item_.iconImageSize : 0;
    // The message takes the 1-based position and the name in parentheses.
    gUIBridge->ReportErrorNumber(ErrorInvalidIcon, SeverityError, nullptr,
                                 {position_ + 1, '(', static_cast<const char*>(item_.name), ')'});
}

void ItemProperties::ChangeIcon()
{
    LoadedFile chosen;
    // A cancelled or empty choice keeps the current working icon.
    if (!dialogs_.ChooseIcon(shownName_, position_, chosen) || chosen.size <= 0 || !chosen.bytes) return;
    workingIcon_ = std::move(chosen.bytes);
    workingIconSize_ = chosen.size;
    // The chosen bytes are checked as well; if unreadable, the item falls back to its default
    // icon.
    ShowIcon();
}

void ItemProperties::SetPassword()
{
    PasswordChange change = ItemPasswordChange(item_);
    // Recorded so itemChangedAnyway reports the change even after Cancel.
    if (dialogs_.ChangePassword(change)) passwordSet_ = true;
}

std::vector<std::string> ItemProperties::diskEntries() const
{
    std::vector<std::string> entries;
    for (int d = 1; d <= diskCount_; ++d) entries.push_back(FormatNumbered(gUIBridge->GetString(TextDisk), d));
    return entries;
}

bool ItemProperties::overrideChecked() const
{
    return overrideOf(currentDisk_);
}

int ItemProperties::mask(int disk) const
{
    // Disks out of range read as 0 and not overridden, without indexing the vectors.
    return disk >= 1 && disk <= diskCount_ ? masks_[disk] : 0;
}

bool ItemProperties::overrideOf(int disk) const
{
    return disk >= 1 && disk <= diskCount_ && overrides_[disk] != 0;
}

std::array<VisibleSlot, ItemProperties::PrimarySlots> ItemProperties::slotRows() const
{
    std::array<VisibleSlot, PrimarySlots> rows;
    const QZPartition* own = OwnPartition();
    for (int i = 1; i <= PrimarySlots; ++i) {
        VisibleSlot& row = rows[i - 1];
        // Slot i is bit i-1; for example, mask 5 (binary 101) checks slots 1 and 3.
        row.checked = (mask(currentDisk_) & (1 << (i - 1))) != 0;
        const QZPartition* p = SlotPartition(currentDisk_, i);
        // A slot with no in-use primary partition keeps its checked state from the mask, but its
        // caption stays a space and the row stays disabled.
        if (!p) continue;
        const char* volume = VolumeNameOf(p);
        row.caption = *volume ? volume : " ";
        row.type = p->TypeName();
        row.label = FormatNumbered("%s1-%d2", gUIBridge->GetString(TextPrimary), p->listNumber);
        // Editable only while override is on, for another partition, whose type allows switching.
        row.enabled = overrideChecked() && p != own && VisibilitySwitchable(p->type);
    }
    return rows;
}

void ItemProperties::SelectDisk(int index)
{
    // An index outside the combo is ignored.
    if (index >= 0 && index < diskCount_) currentDisk_ = index + 1;
}

void ItemProperties::SetOverride(bool checked)
{
    // Also covers calls made before Activate, when the vectors are empty.
    if (currentDisk_ > diskCount_) return;
    overrides_[currentDisk_] = checked ? 1 : 0;
    // Checking keeps the mask as it stands, as the starting point for the user's edits.
    if (checked) return;
    const DiskVisibility* record = item_.FindDiskVisibility(currentDisk_);
    if (!record) {
        gUIBridge->ReportErrorNumber(ErrorNoVisibilityRecord, SeverityCritical, nullptr);
        return;
    }
    masks_[currentDisk_] = record->autoMask;
}

void ItemProperties::SetSlotChecked(int slot, bool checked)
{
    if (slot < 1 || slot > PrimarySlots || currentDisk_ > diskCount_) return;
    const int bit = 1 << (slot - 1);
    // For slot 2, bit value 2 is set or cleared.
    masks_[currentDisk_] = checked ? masks_[currentDisk_] | bit : masks_[currentDisk_] & ~bit;
}

bool ItemProperties::FormKeyDown(char key, bool ctrl, bool alt)
{
    if (!ctrl || !alt) return false;
    switch (key) {
    case 'L':
        // The flag is shared, so the main window's drive letters follow it too.
        showDriveLetters_ = !showDriveLetters_;
        WriteDiskText();
        return true;
    case 'D':
        gUIBridge->ShowMessage(TextDetailsTitle, TextDetails, KindInformation, gUIBridge->GetString(TextDetails),
                               {static_cast<const char*>(item_.name), "", item_.serialLow});
        return true;
    case 'V': visiblePageShown_ = true; return true;
    default: return false;
    }
}

void ItemProperties::Ok()
{
    // strncpy writes no terminator when the name fills MenuNameLimit characters, so the next line
    // sets one.
    std::strncpy(item_.name, shownName_.c_str(), MenuNameLimit);
    item_.name[MenuNameLimit] = '\0';
    // Ownership moves to the item, and the dialog's working icon becomes empty.
    item_.iconImage = std::move(workingIcon_);
    item_.iconImageSize = item_.iconImage ? workingIconSize_ : 0;
    workingIconSize_ = 0;
    // Cached pictures are dropped so that the main window redraws them with the new name and icon.
    item_.normalImage.reset();
    item_.normalImageSize = 0;
    item_.selectedImage.reset();
    item_.selectedImageSize = 0;
    item_.listImage.clear();
    item_.listSelectedImage.clear();
    // With the page hidden, the visibility records are left untouched.
    if (!visiblePageShown_) return;
    for (int d = 1; d <= diskCount_; ++d) {
        DiskVisibility* record = item_.FindDiskVisibility(d);
        if (!record) continue;
        record->overrideFlag = overrides_[d] ? 1 : 0;
        // Only the low 8 bits are stored.
        record->userMask = static_cast<uint8_t>(masks_[d] & 0xFF);
    }
}

void ItemProperties::WriteDiskText()
{
    const QZPartition* own = OwnPartition();
    if (!own || !own->disk) {
        diskText_.clear();
        return;
    }
    diskText_ = FormatNumbered("%d1", own->disk->listNumber);
    // For example, disk 2 with drive letter D gives "2  D:".
    if (showDriveLetters_ && own->driveLetter) diskText_ += FormatNumbered("  %c1:", own->driveLetter);
}

const QZPartition* ItemProperties::OwnPartition() const
{
    return item_.osItem ? item_.osItem->partition : nullptr;
}

const QZPartition* ItemProperties::SlotPartition(int disk, int slot) const
{
    const QZDisk* d = disks_.FindByNumber(disk);
    const QZPartition* p = d && d->partitions ? d->partitions->GetByNumber(slot) : nullptr;
    // Only in-use primary partitions fill slots; unused or logical ones give null.
    return p && p->type != TypeUnused && !p->logical ? p : nullptr;
}
