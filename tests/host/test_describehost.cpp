// Drive letters for a computer's partitions, in the order DOS and Windows
// give them on a fresh machine, and the boot sectors that tell FAT and NTFS.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "platform/host/describehost.h"

namespace {

using host::FileSystemKind;

// One partition for a layout: whether it is logical, whether it takes a letter at all, and the
// file system its boot sector shows.
struct P {
    bool logical;
    bool lettered;
    FileSystemKind fs;
};

// The outer vector is the disk, the inner one its partitions. number counts from 1 in listed
// order, while Letters reports the partition's zero-based position, so the first partition prints
// as "0.0".
std::vector<host::HostDisk> Disks(const std::vector<std::vector<P>>& layout)
{
    std::vector<host::HostDisk> disks;
    for (const auto& parts : layout) {
        host::HostDisk disk;
        int number = 1;
        for (const P& p : parts) {
            host::HostPartition partition;
            partition.number = number++;
            partition.logical = p.logical;
            partition.lettered = p.lettered;
            partition.fileSystem = p.fs;
            disk.partitions.push_back(partition);
        }
        disks.push_back(disk);
    }
    return disks;
}

// "0.1" for disk 0, partition 1, one per letter from C:.
std::vector<std::string> Letters(const std::vector<host::HostDisk>& disks)
{
    std::vector<std::string> out;
    // Every letter must follow the one before, starting at C, so a gap or a repeat fails.
    char expected = 'C';
    for (const host::DriveLetter& d : host::AssignDriveLetters(disks)) {
        EXPECT_EQ(d.letter, expected++);
        out.push_back(std::to_string(d.disk) + "." + std::to_string(d.partition));
    }
    return out;
}

constexpr P Fat{false, true, FileSystemKind::Fat};
constexpr P Ntfs{false, true, FileSystemKind::Ntfs};
constexpr P LogicalFat{true, true, FileSystemKind::Fat};
constexpr P Linux{false, false, FileSystemKind::Other};
constexpr P HiddenFat{false, false, FileSystemKind::Fat};
constexpr P EmptyFatType{false, true, FileSystemKind::Other};   // type 6, no file system in it

}  // namespace

TEST(DriveLetters, FirstPrimariesThenLogicalsThenTheOtherPrimaries)
{
    struct Case {
        const char* name;
        std::vector<std::vector<P>> layout;
        std::vector<std::string> letters;
    };
    // On one disk: primary Fat 0.0 takes C, the logicals 0.2 and 0.3 take D and E, and the
    // remaining primary Ntfs 0.1 takes F. Across disks, the first primary of each disk comes
    // first, then the logicals disk by disk, then the other primaries. A disk of only logicals
    // gives no first primary.
    const Case cases[] = {
        {"one disk", {{Fat, Ntfs, LogicalFat, LogicalFat}}, {"0.0", "0.2", "0.3", "0.1"}},
        {"two disks", {{Fat, Fat, LogicalFat}, {Ntfs, LogicalFat}}, {"0.0", "1.0", "0.2", "1.1", "0.1"}},
        {"no letter for Linux, hidden or empty partitions",
         {{Linux, HiddenFat, EmptyFatType, Ntfs}, {Linux, LogicalFat}}, {"0.3", "1.1"}},
        {"a disk of logicals only", {{LogicalFat, LogicalFat}, {Fat}}, {"1.0", "0.0", "0.1"}},
        {"nothing to letter", {{Linux}, {}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Letters(Disks(c.layout)), c.letters);
    }
}

TEST(DriveLetters, StopAtZ)
{
    // Thirty disks with one primary each exceed the 24 letters from C to Z. Disks 0 to 23 get
    // letters and the last six get none.
    std::vector<std::vector<P>> layout(30, std::vector<P>{Fat});
    const auto letters = host::AssignDriveLetters(Disks(layout));
    ASSERT_EQ(letters.size(), 24u);
    EXPECT_EQ(letters.back().letter, 'Z');
    EXPECT_EQ(letters.back().disk, 23u);
}

TEST(DriveLetters, BootSectorsThatHoldFatOrNtfs)
{
    struct Case {
        const char* name;
        size_t offset;
        const char* text;
        uint16_t bytesPerSector;
        bool signature;
        FileSystemKind kind;
    };
    // The FAT12 and FAT16 names sit at offset 54, FAT32 at 82, and NTFS at 3. A missing signature
    // or a sector size of 500 turns a FAT name into Other.
    const Case cases[] = {
        {"FAT16", 54, "FAT16   ", 512, true, FileSystemKind::Fat},
        {"FAT12", 54, "FAT12   ", 512, true, FileSystemKind::Fat},
        {"FAT32", 82, "FAT32   ", 512, true, FileSystemKind::Fat},
        {"FAT without signature", 54, "FAT16   ", 512, false, FileSystemKind::Other},
        {"FAT with a bad sector size", 54, "FAT16   ", 500, true, FileSystemKind::Other},
        {"NTFS", 3, "NTFS    ", 512, true, FileSystemKind::Ntfs},
        {"ext", 3, "mkfs.ext", 512, true, FileSystemKind::Other},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::array<uint8_t, 512> sector{};
        std::memcpy(sector.data() + c.offset, c.text, std::strlen(c.text));
        // The sector size is stored little-endian at offset 11, so 500 becomes 0xF4, 0x01. The
        // 0x55, 0xAA pair at offsets 510 and 511 is the boot signature.
        sector[11] = static_cast<uint8_t>(c.bytesPerSector);
        sector[12] = static_cast<uint8_t>(c.bytesPerSector >> 8);
        if (c.signature) {
            sector[510] = 0x55;
            sector[511] = 0xAA;
        }
        EXPECT_EQ(host::FileSystemOfBootSector(sector.data()), c.kind);
    }
}
