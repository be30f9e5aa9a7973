#pragma once
// The disks of the running Linux machine, as /sys/block, udev's data and
// the mount table tell them, with what each disk's own sectors say about
// its partitions. Everything is found below `root` ("/" for this computer,
// a folder laid out like it for tests). Devices are only ever read.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/hostpartitionfacts.h"

namespace host {

struct HostScanOptions {
    std::filesystem::path root = "/";
    bool removable = false;      // disks with removable media (card readers, sticks)
    bool loop = false;           // loop devices
    bool ram = false;            // ram and zram disks
    bool optical = false;        // sr devices
};

struct HostPartition {
    std::string name;                      // sda1
    int number = 0;                        // the kernel's number: table slots 1-4, logicals from 5
    uint64_t start = 0;                    // in 512-byte units
    bool logical = false;
    bool lettered = false;                 // a type that gets a drive letter
    FileSystemKind fileSystem = FileSystemKind::Other;
    std::filesystem::path mountPoint;      // below root; empty when not mounted
};

struct HostDisk {
    std::string name;                      // sda
    std::filesystem::path device;          // root/dev/sda
    bool removable = false;
    uint32_t sectorSize = 512;             // logical block size
    uint64_t size = 0;                     // in 512-byte units
    std::optional<int> biosNumber;         // 0 for 0x80, when the firmware's EDD data names it
    std::vector<HostPartition> partitions; // by number
};

struct HostScan {
    std::vector<HostDisk> disks;           // in firmware order as far as Linux tells
    std::vector<std::string> notes;        // one line each: what was skipped or not readable, and why
};

HostScan ScanHostDisks(const HostScanOptions& options);

// "/media/a\040b" as /proc/self/mounts writes it, to "/media/a b".
std::string UnescapeMountField(const std::string& field);

}  // namespace host
