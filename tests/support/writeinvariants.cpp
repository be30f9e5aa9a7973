// The disk-write invariants, checked in every test binary that links the
// test support: the system writes nothing but the first track (cylinder 0,
// head 0) of disk 1, and never changes the MBR's disk signature and
// partition table (bytes 440-511 of sector 0). Each write is checked as the
// host makes it, against what the disk held before, so a test that writes
// anywhere else fails at that write, whatever it asserts itself.
// Compiled into each test binary (an interface source of tq_testsupport):
// a static object in the library itself would never be linked in.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/host/machine.h"
#include "platform/host/win32.h"

namespace {

constexpr uint64_t SectorBytes = 512;
constexpr uint64_t KeptFrom = 440;    // disk signature, table and boot signature
constexpr uint64_t KeptTo = 512;

// Disk 1 is the first disk the enumeration lists: the first described one
// that is present and fixed (BIOS 0x80).
int FirstListedDisk(const host::MachineDescription& m)
{
    for (size_t i = 0; i < m.disks.size(); ++i) {
        if (!m.disks[i].absent && !m.disks[i].removable) return static_cast<int>(i);
    }
    return -1;
}

void CheckWrite(int windowsNumber, uint64_t offset, const void* data, uint64_t length)
{
    if (!host::HasMachine()) return;
    const host::MachineDescription& m = host::CurrentMachine();
    const int first = FirstListedDisk(m);
    EXPECT_EQ(windowsNumber, first) << "a write to a disk other than disk 1 (Windows drive " << first << ")";
    if (windowsNumber < 0 || windowsNumber >= static_cast<int>(m.disks.size())) return;
    const host::DiskDescription& disk = m.disks[windowsNumber];
    const uint64_t trackBytes = uint64_t{disk.sectorsPerTrack} * disk.sectorSize;
    EXPECT_LE(offset + length, trackBytes)
        << "a write of " << length << " bytes at byte " << offset << " passes the first track ("
        << disk.sectorsPerTrack << " sectors)";
    if (offset > 0 || length < KeptTo || !disk.store) return;
    std::array<uint8_t, SectorBytes> before{};
    if (!disk.store->Read(0, before.data(), before.size())) return;
    const auto* after = static_cast<const uint8_t*>(data);
    for (uint64_t i = KeptFrom; i < KeptTo; ++i) {
        EXPECT_EQ(after[i], before[i]) << "MBR byte " << i << " changes";
        if (after[i] != before[i]) break;
    }
}

struct WriteInvariants {
    WriteInvariants() { host::SetDiskWriteObserver(&CheckWrite); }
};

const WriteInvariants registered;

}  // namespace
