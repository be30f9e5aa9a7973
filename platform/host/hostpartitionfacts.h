#pragma once
// What a real disk's own sectors say about its partitions: the table entry's
// type, primary or logical, and the file system in the partition's boot
// sector. Read from the device opened read-only, never written.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace host {

enum class FileSystemKind { Other, Fat, Ntfs };

struct PartitionFacts {
    uint64_t start = 0;            // in 512-byte units, as /sys/block counts
    bool logical = false;          // in the extended chain of an MBR disk
    bool lettered = false;         // a type DOS or Windows gives a drive letter to
    FileSystemKind fileSystem = FileSystemKind::Other;
};

struct DiskFacts {
    uint32_t signature = 0;        // MBR disk signature (bytes 440-443)
    std::vector<PartitionFacts> partitions;   // table order
};

// Reads the MBR and its extended chain, or the GPT, and each partition's
// first sector. Nothing when the device cannot be opened; `reason` says why.
std::optional<DiskFacts> ReadDiskFacts(const std::filesystem::path& device, uint32_t sectorSize,
                                       std::string& reason);

// The boot sector's file system, from its first 512 bytes.
FileSystemKind FileSystemOfBootSector(const uint8_t* sector);

// MBR partition types that DOS and Windows mount with a letter.
bool IsLetteredMbrType(uint8_t type);

}  // namespace host
