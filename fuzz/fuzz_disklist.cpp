// A whole disk image, as the engine sees it at start-up: the MBR, the
// extended chain, every partition's boot record and names, the root labels
// of FAT volumes, and the home-directory lookups of the FAT reader.

#include <cstdint>
#include <vector>

#include "engine/disk/homepartition.h"
#include "engine/disk/partitionfat.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/fat/fatreader.h"
#include "fuzz/fuzzmachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 4 * 1024 * 1024) return 0;
    UseMemoryDisk(std::vector<uint8_t>(data, data + size));
    QuietBridge bridge;
    {
        QZDiskList list;
        gDiskList = &list;
        for (QZDisk* disk = list.first; disk; disk = disk->next) {
            QZPartitionList* partitions = disk->partitions;
            if (!partitions) continue;
            if (partitions->count > 4 + MaxLogicalPartitions) PropertyFailed("more partitions than the chain cap");
            for (QZPartition* p = partitions->first; p; p = p->next) {
                p->bootRecord->LoadRootLabel();
                (void)p->bootRecord->VolumeLabel();
                (void)p->bootRecord->DosSystemName();
                (void)p->TypeName();
                (void)p->OsName();
                (void)p->StartsPastCylinder1023();
                (void)p->EndsPastCylinder1023();
                uint32_t high = 0, low = 0;
                p->Serial(&high, &low);
                if (list.FindPartition(p->bootRecord->kind, !p->logical, p->type, low, high, p->listNumber,
                                       disk->listNumber) == nullptr &&
                    p->type != 0 && p->serialUnique == 1 && p->bootRecord->kind != BootKindNone) {
                    // A partition with a unique serial is found again by it.
                    if (p->bootRecord->kind == BootKindFat || p->bootRecord->kind == BootKindFat32 ||
                        p->bootRecord->kind == BootKindHpfs || p->bootRecord->kind == BootKindNtfs)
                        PropertyFailed("a partition is not found by its own description");
                }
                if (MountFat(p)) {
                    if (FindFile("TRELLIQ.ZV\\TRELLIQ.IMG") == 1) CloseFile();
                    (void)FindFile("TRELLIQ.ZV");
                    CloseFile();
                }
            }
            (void)IsInstalledMoreThanOnce(disk);
        }
        gDiskList = nullptr;
    }
    // The volume pointed into the list's disks.
    ForgetFatVolume();
    return 0;
}
