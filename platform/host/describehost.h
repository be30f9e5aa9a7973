#pragma once
// A machine description of the running Linux machine: its disks, every one
// read-only, and the drive letters DOS and Windows would give their FAT and
// NTFS partitions on a fresh install.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/host/hostblockdevices.h"

namespace host {

struct DriveLetter {
    char letter = 'C';
    size_t disk = 0;           // index into the scan's disks
    size_t partition = 0;      // index into that disk's partitions
};

// C: on, the first lettered primary of each disk, then each disk's
// logicals in order, then the remaining primaries; up to Z:.
std::vector<DriveLetter> AssignDriveLetters(const std::vector<HostDisk>& disks);

// The description's TOML text: [windows], a [[disk]] per disk with
// writable = false, a [[drive]] per letter.
std::string DescribeHostToml(const HostScan& scan);

}  // namespace host
