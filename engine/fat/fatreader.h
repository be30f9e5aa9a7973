#pragma once
// A small read-only FAT16/FAT32 reader that works on one partition's
// sectors: one mounted volume and one found file per process. It knows
// nothing of disks or partition types; the caller says where the volume
// lies, which FAT it is, and how to read its sectors.

#include <cstdint>
#include <functional>
#include <memory>

// Reads `count` 512-byte sectors starting at `lba` (absolute on the
// volume's disk) into `buffer`; true when all of them were read.
using FatSectorReader = std::function<bool(uint32_t lba, uint8_t count, uint8_t* buffer)>;

enum class FatKind : uint8_t { None, Fat16, Fat32 };

// One volume as the reader needs it. The reader keeps a copy of `read`
// until the next mount or ForgetFatVolume, so whatever it reaches must
// live that long; `bootSector` is only read during the mount.
struct FatVolume {
    FatSectorReader read;
    const uint8_t* bootSector = nullptr;  // the volume's first sector, 512 bytes
    uint32_t start = 0;                   // LBA of that sector on its disk
    FatKind kind = FatKind::None;         // None never mounts
};

// Makes `volume` the mounted one when its kind is FAT16 or FAT32, its boot
// sector gives a layout this reader accepts and, for FAT16, its root
// directory could be read. Clears the cluster and FAT-sector caches; on
// failure nothing stays mounted.
bool MountFatVolume(const FatVolume& volume);

// Drops the mounted volume (and its reader) and the found file, so that
// nothing here points at the volume's disk any more: FindFile answers -1
// until the next mount. The buffers stay for the process.
void ForgetFatVolume();

// Looks up "DIR\FILE" (case ignored) from the mounted volume's root.
// 1 when found (the found-file state is filled), -1 when not found, when a
// component is of the wrong kind, or when a file is still open.
int FindFile(const char* path);
void CloseFile();

// Mounts `volume` and returns the first volume-label entry of its root
// directory as a new 12-byte text (11 characters and a zero), or null when
// there is none or the volume does not mount.
std::unique_ptr<char[]> ReadFatVolumeLabel(const FatVolume& volume);

// The found file, for callers that look at it after FindFile.
struct FoundFile {
    bool open = false;
    uint32_t firstCluster = 0;
    uint32_t currentCluster = 0;
    uint32_t position = 0;
    uint32_t size = 0;
};
const FoundFile& CurrentFoundFile();
