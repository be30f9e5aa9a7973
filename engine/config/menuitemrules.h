#pragma once
// What a menu item takes from the disks: the description of its partition,
// the rules a new item gets from its candidate, the automatic
// partition-visibility masks, and its default icon. These work through the
// process's disk list and configuration (gDiskList, gBootConfiguration).

#include <cstdint>

class QZBootOSItem;
class QZMenuItemData;
class QZPartition;

// Stores `partition`'s serial number, list numbers, type and boot-record
// kind in the item, so that a save describes where the partition is now.
void CopyPartitionIdentity(QZMenuItemData& item, const QZPartition& partition);

// The rules of a new item: type, primary flag and description from the
// candidate, the visibility its place gives, a visibility record for every
// disk, the automatic masks, and the binding to the candidate. The caller
// names the item and gives it its default icon.
void FillFromCandidate(QZMenuItemData& item, QZBootOSItem& candidate);

// Recomputes the item's automatic masks (`advanced`: Advanced Partition
// Hiding). Nothing changes when the item's partition is not found. Without
// Advanced Partition Hiding only disk 1's mask is computed; the others keep
// theirs. A missing disk, partition list or primary entry (108, 107, 100)
// or visibility record (300) is reported as critical.
void ComputeAutoMasks(QZMenuItemData& item, int32_t advanced);

// Whether the boot manager hides and unhides a partition of `type` when an
// item boots: the DOS types and their hidden twins. It leaves every other
// slot as it finds it.
bool VisibilitySwitchable(uint8_t type);

// Which built-in icon suits a candidate (1 IBM-DOS, 2 OS/2, 3 Windows NT,
// 4 Windows 9x or MS-DOS, 6 Linux, 7 BeOS, 10 the default); 10 for none.
int IconKind(const QZBootOSItem* candidate);

// Replaces the item's icon by the built-in icon of its candidate's kind and
// drops its list images, which the window makes again from the new icon.
void SetDefaultIcon(QZMenuItemData& item);
