/*
 * Finds which primary partition of disk 1 carries the home directory's drive letter. Both its
 * number and its partition object are cached in file-level statics until ForgetHomePartition
 * clears them. HomePartition builds on FindHomePartition. Drive letters, with their
 * LetterConfirmed flags, must already be assigned before either is first called, because the
 * search only compares those fields.
 */
#include "engine/disk/homepartition.h"

#include <cctype>

#include "engine/disk/partitionfat.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/fat/fatreader.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"

namespace {

int gHomeNumber = 0;                  // 0: not yet found
QZPartition* gHomePartition = nullptr;  // null: not yet looked up

constexpr const char* HomeImagePath = "TRELLIQ.ZV\\TRELLIQ.IMG";

}  // namespace

int FindHomePartition()
{
    // A found number is kept. A failed search leaves 0, so the next call searches again.
    if (gHomeNumber != 0) return gHomeNumber;
    QZPartitionList* list = PartitionListOf(gDiskList, 1);
    if (!list) return 0;
    // Only the first character of HomeDir matters. It is uppercased so that a HomeDir starting
    // "c:" matches a partition lettered 'C'.
    const char homeLetter = HomeDir.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(HomeDir[0])));
    for (int i = 1; i <= 4; ++i) {
        QZPartition* p = list->GetByNumber(i);
        // A missing slot among 1 to 4 ends the search at once with its own error, rather than
        // moving on to the next slot.
        if (!p) {
            gUIBridge->ReportErrorNumber(ErrorNoPartition, SeverityCritical, nullptr);
            return 0;
        }
        // The letter must be confirmed and the type a visible FAT16 or FAT32 one. A hidden 0x1B
        // partition with the right letter is passed over.
        if (p->driveLetter == homeLetter && (p->flags & LetterConfirmed) && CanHoldHomeType(p->type)) {
            gHomeNumber = i;
            return i;
        }
    }
    gUIBridge->ReportErrorNumber(ErrorNoHomePartition, SeverityCritical, nullptr);
    return 0;
}

QZPartition* HomePartition()
{
    if (gHomePartition) return gHomePartition;
    QZPartitionList* list = PartitionListOf(gDiskList, 1);
    if (!list) return nullptr;
    QZPartition* home = list->GetByNumber(FindHomePartition());
    if (!home) {
        gUIBridge->ReportErrorNumber(ErrorNoPartition, SeverityCritical, nullptr);
        return nullptr;
    }
    gHomePartition = home;
    return home;
}

void ForgetHomePartition()
{
    gHomeNumber = 0;
    gHomePartition = nullptr;
}

bool IsInstalledMoreThanOnce(QZDisk* disk)
{
    if (!disk || !disk->partitions) {
        gUIBridge->ReportErrorNumber(ErrorNoPartitionList, SeverityCritical, nullptr);
        return false;
    }
    int homes = 0;
    for (int slot = 1; slot <= 4; ++slot) {
        QZPartition* partition = disk->partitions->GetByNumber(slot);
        if (!partition || partition->type == TypeUnused || IsExtendedType(partition->type)) continue;
        // Partitions the FAT reader cannot mount are skipped without being counted; FAT12 ones are
        // among them.
        if (!MountFat(partition)) continue;
        if (FindFile(HomeImagePath) == 1) {
            ++homes;
            CloseFile();
        }
    }
    return homes > 1;
}
