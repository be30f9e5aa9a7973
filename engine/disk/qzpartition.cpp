/*
 * Builds one partition from a 16-byte table entry and loads its boot record. It answers whether
 * its first or last sector lies past cylinder 1023, using the owning disk's LBA-to-CHS conversion.
 */
#include "platform/host/littleendian.h"
#include "engine/disk/qzpartition.h"

#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisk.h"

namespace {
}  // namespace

QZPartition::QZPartition(QZDisk* owner, const uint8_t* entry, int index, int isLogical, uint32_t base)
    : bootIndicator(entry[0]),
      startHead(entry[1]),
      startSectorByte(entry[2]),
      startCylinderByte(entry[3]),
      type(entry[4]),
      endHead(entry[5]),
      endSectorByte(entry[6]),
      endCylinderByte(entry[7]),
      relativeStart(Le32(entry + 8)),
      sectorCount(Le32(entry + 12)),
      entryIndex(index),
      baseSector(base),
      logical(isLogical),
      absoluteStart(relativeStart + base),  // 32-bit, as the tables and the boot side count
      disk(owner)
{
    // The boot record is made in the body, after every member is set, because it is handed this
    // partition and then loads the root label from it.
    bootRecord = std::make_unique<QZBootRecord>(this);
    bootRecord->LoadRootLabel();
}

QZPartition::~QZPartition() = default;

int QZPartition::StartsPastCylinder1023() const
{
    uint32_t cylinder = 0;
    uint16_t head = 0, sector = 0;
    disk->LbaToChs(absoluteStart, &cylinder, &head, &sector);
    // Cylinder 1023 is the highest one the 10-bit cylinder of the BIOS CHS form can hold.
    return cylinder > 1023 ? 1 : 0;
}

int QZPartition::EndsPastCylinder1023() const
{
    uint32_t cylinder = 0;
    uint16_t head = 0, sector = 0;
    // Summed in 64 bits: an end past the 32-bit LBAs wrapped round would
    // look like one below cylinder 1024.
    const uint64_t end = uint64_t{absoluteStart} + sectorCount - 1;
    // An end past the 32-bit LBAs counts as past cylinder 1023 only when the disk has nonzero
    // heads and sectors per track; otherwise the answer is 0.
    if (end > UINT32_MAX) return disk->heads != 0 && disk->sectorsPerTrack != 0 ? 1 : 0;
    disk->LbaToChs(static_cast<uint32_t>(end), &cylinder, &head, &sector);
    return cylinder > 1023 ? 1 : 0;
}

int QZPartition::IsOtherVisibleDosPartition(const QZPartition* other) const
{
    // A partition compared with itself is never reported.
    if (other == this) return 0;
    return IsVisibleDosType(VisibleType(type)) ? 1 : 0;
}
