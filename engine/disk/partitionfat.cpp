/*
 * Turns a disk-list partition into the FAT reader's FatVolume. The FAT kind comes from the
 * partition type, and the reader's sector reads are wired to the partition's disk. MountFat and
 * ReadVolumeLabel only pass that view on to the reader.
 */
#include "engine/disk/partitionfat.h"

#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzpartition.h"

FatVolume FatVolumeOf(const QZPartition* partition)
{
    if (!partition || !partition->disk || !partition->bootRecord) return {};
    FatVolume volume;
    switch (FatFamilyOf(partition->type)) {
    case FatFamily::Fat16: volume.kind = FatKind::Fat16; break;
    case FatFamily::Fat32: volume.kind = FatKind::Fat32; break;
    // FAT12 and non-FAT types land here and give an empty volume.
    default: return {};
    }
    QZDisk* disk = partition->disk;
    volume.read = [disk](uint32_t lba, uint8_t count, uint8_t* buffer) {
        // The disk pointer is captured by value. A read counts as done only when ReadSectors
        // returns exactly 1.
        return disk->ReadSectors(lba, count, buffer) == 1;
    };
    volume.bootSector = partition->bootRecord->sector.data();
    volume.start = partition->absoluteStart;
    return volume;
}

bool MountFat(const QZPartition* partition)
{
    return MountFatVolume(FatVolumeOf(partition));
}

std::unique_ptr<char[]> ReadVolumeLabel(const QZPartition* partition)
{
    return ReadFatVolumeLabel(FatVolumeOf(partition));
}
