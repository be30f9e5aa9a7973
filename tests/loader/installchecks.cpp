/*
 * Implements the checks declared in installchecks.h. CheckInstallation reads the first track
 * through the LoaderMachine and the host's disk write log, runs InstallLoader a second time and
 * then RestoreMbrCode. EXPECT_BYTES_EQ compares the bytes, with HexDifference supplying the
 * failure text. The write log must hold only the installation's writes on entry, which Start
 * arranges by clearing it.
 */
#include "tests/loader/installchecks.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "engine/loader/installloader.h"
#include "engine/loader/restorembr.h"
#include "platform/host/win32.h"

// Finds the first unequal byte, then dumps each side from that byte rounded down to a 16-byte row,
// for at most three rows. For example, a first difference at 37 dumps rows 32, 48 and 64 when
// length is at least 80, but only bytes 32-39 when length is 40.
std::string HexDifference(const uint8_t* actual, const uint8_t* expected, size_t length)
{
    size_t first = 0;
    while (first < length && actual[first] == expected[first]) ++first;
    if (first == length) return "";
    const size_t from = first & ~size_t{15};
    const size_t to = std::min(length, from + 48);
    std::string out = "first difference at byte " + std::to_string(first) + "\n";
    char line[128];
    for (const auto& [label, bytes] : {std::pair{"actual  ", actual}, std::pair{"expected", expected}}) {
        for (size_t row = from; row < to; row += 16) {
            int n = std::snprintf(line, sizeof line, "%s %04zx:", label, row);
            for (size_t i = row; i < std::min(to, row + 16); ++i) {
                n += std::snprintf(line + n, sizeof line - static_cast<size_t>(n), " %02x", bytes[i]);
            }
            out += line;
            out += "\n";
        }
    }
    return out;
}

void ExpectFirstTrackWritesOnly(int sectorsPerTrack)
{
    for (const host::DiskWrite& w : host::DiskWriteLog()) {
        EXPECT_EQ(w.windowsNumber, 0) << "a write to another disk";
        // With the default 63 sectors the bound is byte 32256, and a write ending exactly there
        // passes.
        EXPECT_LE(w.offset + w.length, uint64_t{512} * static_cast<uint64_t>(sectorsPerTrack))
            << "a write outside cylinder 0, head 0: " << w.length << " bytes at byte " << w.offset;
    }
}

void CheckInstallation(LoaderMachine& machine, const Sector& mbrBefore, int mbrSector)
{
    SCOPED_TRACE("installation invariants");
    ExpectFirstTrackWritesOnly();
    const Sector installed = machine.Read(mbrSector);
    // Bytes 440-511 hold the disk signature, the partition table and the boot signature.
    EXPECT_BYTES_EQ(installed.data() + 440, mbrBefore.data() + 440, 72);

    // Same LOADTQ.SYS again: nothing to write.
    const size_t reports = machine.bridge().reports().size();
    const std::optional<Bytes> savedBefore = machine.HomeFile("MBR.DAT");
    host::ClearDiskWriteLog();
    EXPECT_EQ(InstallLoader(), 0) << machine.bridge().Describe();
    EXPECT_TRUE(host::DiskWriteLog().empty())
        << host::DiskWriteLog().size() << " write(s), the first at byte " << host::DiskWriteLog()[0].offset;
    EXPECT_EQ(machine.bridge().reports().size(), reports) << machine.bridge().Describe();
    EXPECT_EQ(machine.HomeFile("MBR.DAT"), savedBefore) << "MBR.DAT was replaced";

    // The restore: the saved code back, the disk's own bytes 440-511 kept.
    const std::optional<Bytes> saved = machine.HomeFile("MBR.DAT");
    ASSERT_TRUE(saved && saved->size() == 512) << "no 512-byte MBR.DAT";
    machine.Write(mbrSector, [&] {  // a table edited after the installation stays as it is
        Sector s = installed;
        // Changes partition entry 4's type byte (offset 498), so the restore is seen keeping the
        // table on the disk rather than the saved one.
        s[446 + 16 * 3 + 4] ^= 0x0B;
        return s;
    }());
    const Sector beforeRestore = machine.Read(mbrSector);
    host::ClearDiskWriteLog();
    // RestoreMbrCode reports success as 1, unlike InstallLoader's 0.
    EXPECT_EQ(RestoreMbrCode(), 1) << machine.bridge().Describe();
    ExpectFirstTrackWritesOnly();
    const Sector restored = machine.Read(mbrSector);
    EXPECT_BYTES_EQ(restored.data(), saved->data(), 440);
    EXPECT_BYTES_EQ(restored.data() + 440, beforeRestore.data() + 440, 72);
    // Sector 1 is included: after the restore, no sector of the track may start with those four
    // bytes.
    for (int sector = 1; sector <= 63; ++sector) {
        EXPECT_NE(std::memcmp(machine.Read(sector).data(), "ZVTQ", 4), 0) << "a loader body left in sector " << sector;
    }
}
