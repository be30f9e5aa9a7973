#pragma once
// A small read-only FAT16/FAT32 reader that works on a partition's sectors
// through its disk: one mounted partition and one found file per process.

#include <cstdint>
#include <memory>

class QZDisk;
class QZPartition;

// Makes `partition` the mounted one when it is FAT16 or FAT32 (hidden types
// included) with a layout this reader accepts and, for FAT16, its root
// directory could be read. Clears the cluster and FAT-sector caches.
bool MountFat(QZPartition* partition);

// Looks up "DIR\FILE" (case ignored) from the mounted partition's root.
// 1 when found (the found-file state is filled), -1 when not found, when a
// component is of the wrong kind, or when a file is still open.
int FindFile(const char* path);
void CloseFile();

// The first volume-label entry of the partition's root directory as a new
// 12-byte text (11 characters and a zero), or null when there is none or the
// partition does not mount.
std::unique_ptr<char[]> ReadVolumeLabel(QZPartition* partition);

// True when more than one primary partition of `disk` (other than empty and
// extended ones) holds TRELLIQ.ZV\TRELLIQ.IMG. Reports 107 when the disk has
// no partition list.
bool IsInstalledMoreThanOnce(QZDisk* disk);

// The found file, for callers that look at it after FindFile.
struct FoundFile {
    bool open = false;
    uint32_t firstCluster = 0;
    uint32_t currentCluster = 0;
    uint32_t position = 0;
    uint32_t size = 0;
};
const FoundFile& CurrentFoundFile();
