/*
 * Derives a menu item's partition description, visibility rule, automatic hide masks and default
 * icon from the disk list and the detected candidates. FillFromCandidate sets up a new item: it
 * copies the partition's identity, picks a visibility from its disk and boot-record kind, makes
 * sure there is a visibility record for each disk, then calls ComputeAutoMasks. ComputeAutoMasks
 * finds the partition again from the stored identity and, for each disk, combines the bits the
 * visibility asks for with the slots the boot manager never switches. IconKind and SetDefaultIcon
 * map a candidate to a built-in icon by its suggested type, then by its system name.
 */
#include "engine/config/menuitemrules.h"

#include <cstring>
#include <span>

#include "engine/config/builtinicons.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int ErrorNoVisibilityRecord = 300;

constexpr int PrimarySlots = 4;

// The slots of `disk` that the boot manager never hides or unhides: every
// entry whose type is not a DOS type it can switch (empty slots too).
// False after reporting a missing entry.
bool UnswitchedSlots(const QZPartitionList& list, uint8_t* mask)
{
    *mask = 0;
    // Slot n maps to bit n − 1. Example: non-DOS types in slots 2 and 4 give mask 0x0A.
    for (int slot = 1; slot <= PrimarySlots; ++slot) {
        const QZPartition* entry = list.GetByNumber(slot);
        // The mask may be partly built here; callers stop on false and do not use it.
        if (!entry) {
            gUIBridge->ReportErrorNumber(ErrorNoPartition, SeverityCritical, nullptr);
            return false;
        }
        if (!VisibilitySwitchable(entry->type)) *mask |= static_cast<uint8_t>(1u << (slot - 1));
    }
    return true;
}

}  // namespace

void CopyPartitionIdentity(QZMenuItemData& item, const QZPartition& p)
{
    uint32_t high = 0, low = 0;
    p.Serial(&high, &low);
    item.serialHigh = high;
    item.serialLow = low;
    item.partitionNumber = static_cast<int16_t>(p.listNumber);
    // A partition without a disk is stored as disk 0.
    item.diskNumber = static_cast<int16_t>(p.disk ? p.disk->listNumber : 0);
    item.partitionType = p.type;
    item.bootKind = p.bootRecord ? p.bootRecord->kind : static_cast<uint8_t>(BootKindNone);
}

void FillFromCandidate(QZMenuItemData& item, QZBootOSItem& candidate)
{
    QZPartition* p = candidate.partition;
    // Without a partition the item is left as it was, not even bound to the candidate.
    if (!p) return;
    item.osType = candidate.suggestedType;
    item.primary = p->logical ? 0 : 1;
    CopyPartitionIdentity(item, *p);
    // On disk 1, a logical partition gets the home visibility and a primary one is shown only when
    // booted. On other disks, FAT and FAT32 boot records get none and everything else gets home.
    if (item.diskNumber == 1) {
        item.visibility = p->logical ? VisibilityHome : VisibilityBooted;
    } else {
        const uint8_t kind = p->bootRecord ? p->bootRecord->kind : static_cast<uint8_t>(BootKindNone);
        item.visibility = kind == BootKindFat || kind == BootKindFat32 ? VisibilityNone : VisibilityHome;
    }
    const int disks = gDiskList ? gDiskList->count : 0;
    // Records are added, with zero masks, only for disks that lack one, so ComputeAutoMasks finds
    // a record for each disk.
    for (int d = 1; d <= disks; ++d) {
        if (!item.FindDiskVisibility(d)) item.AddDiskVisibility(d, 0, 0);
    }
    // Without a configuration or its config data, hiding is treated as not advanced.
    const int32_t advanced = gBootConfiguration && gBootConfiguration->config ? gBootConfiguration->config->advancedHiding : 0;
    ComputeAutoMasks(item, advanced);
    item.osItem = &candidate;
}

void ComputeAutoMasks(QZMenuItemData& item, int32_t advanced)
{
    if (!gDiskList) return;
    // The partition is looked up from the identity stored in the item, not from osItem, so items
    // read from a file work too.
    const QZPartition* p = gDiskList->FindPartition(item.bootKind, item.primary, item.partitionType, item.serialLow,
                                                    item.serialHigh, item.partitionNumber, item.diskNumber);
    if (!p) return;
    const int ownDisk = p->disk ? p->disk->listNumber : 0;
    const int home = FindHomePartition();
    // Example: home partition 3 gives bit 0x04; no home partition (0 or less) gives no bit.
    const uint8_t homeBit = home > 0 ? static_cast<uint8_t>(1u << (home - 1)) : 0;
    const int lastDisk = advanced ? gDiskList->count : 1;
    for (int d = 1; d <= lastDisk; ++d) {
        // The item's own primary slot, on its own disk only.
        const uint8_t own = !p->logical && d == ownDisk && p->listNumber >= 1 && p->listNumber <= PrimarySlots
                                ? static_cast<uint8_t>(1u << (p->listNumber - 1))
                                : 0;
        uint8_t mask = 0;
        switch (item.visibility) {
        case VisibilityNone:
        case VisibilityBooted: mask = own; break;
        case VisibilityHome:
            // With Advanced Partition Hiding the home partition is added
            // only for a logical system, which has no primary slot of its own.
            if (advanced) mask = static_cast<uint8_t>(own | (d == 1 && p->logical ? homeBit : 0));
            else mask = static_cast<uint8_t>(own | homeBit);
            break;
        default: mask = 0; break;
        }
        QZPartitionList* partitions = PartitionListOf(gDiskList, d);
        // A missing list or record stops the loop; disks not yet reached keep their earlier masks.
        if (!partitions) return;
        uint8_t untouched = 0;
        if (!UnswitchedSlots(*partitions, &untouched)) return;
        DiskVisibility* record = item.FindDiskVisibility(d);
        if (!record) {
            gUIBridge->ReportErrorNumber(ErrorNoVisibilityRecord, SeverityCritical, nullptr);
            return;
        }
        // Unswitched slots are always set. Example: own 0x02 with untouched 0x0C gives 0x0E.
        record->autoMask = static_cast<uint8_t>(mask | untouched);
    }
}

bool VisibilitySwitchable(uint8_t type)
{
    return IsVisibleDosType(VisibleType(type));
}

int IconKind(const QZBootOSItem* candidate)
{
    if (!candidate) return IconDefault;
    switch (candidate->suggestedType) {
    case OSTypeOS2: return IconOs2;
    case OSTypeNT: return IconWindowsNt;
    case OSTypeLinux: return IconLinux;
    default: break;
    }
    const char* name = candidate->CandidateName();
    struct NameKind {
        const char* name;
        int kind;
    };
    // The Windows 9x or DOS name comes from the message table at run time. Matches must be exact,
    // and null or empty names are skipped, so an empty lookup never matches an empty candidate
    // name.
    const NameKind byName[] = {
        {gUIBridge->LookupString(TextWindows9xOrDos), IconWindows9x},
        {"Windows NT/2000", IconWindowsNt},
        {"IBM-DOS", IconIbmDos},
        {"OS/2", IconOs2},
        {"Linux/Minix", IconLinux},
        {"Linux", IconLinux},
        {"BeOS", IconBeOs},
    };
    for (const NameKind& row : byName) {
        if (row.name && *row.name && std::strcmp(name, row.name) == 0) return row.kind;
    }
    return IconDefault;
}

void SetDefaultIcon(QZMenuItemData& item)
{
    const std::span<const uint8_t> icon = BuiltinIcon(IconKind(item.osItem));
    // Each item gets its own copy of the built-in icon bytes.
    item.iconImage = std::make_unique<uint8_t[]>(icon.size());
    std::memcpy(item.iconImage.get(), icon.data(), icon.size());
    item.iconImageSize = static_cast<long>(icon.size());
    // The list images are cleared so that they are made again from the new icon.
    item.listImage.clear();
    item.listSelectedImage.clear();
}
