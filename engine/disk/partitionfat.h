#pragma once
// A partition as the FAT reader sees it: the disk code decides from the
// partition type which FAT it is and hands the reader the partition's
// boot sector, its start and a way to read its disk's sectors.

#include <memory>

#include "engine/fat/fatreader.h"

class QZPartition;

// The reader's view of `partition`; kind None (never mounts) when it is no
// FAT16/FAT32 partition or has no disk or boot record. The view reads
// through the partition's disk and points at its boot record, so it must
// not outlive the disk list.
FatVolume FatVolumeOf(const QZPartition* partition);

// MountFatVolume and ReadFatVolumeLabel for a partition of the disk list.
bool MountFat(const QZPartition* partition);
std::unique_ptr<char[]> ReadVolumeLabel(const QZPartition* partition);
