// Boot records: the kind of each first sector, serials, labels and the names
// of types and systems. Byte-level boot sectors for the recognition table;
// file systems made by mkfs.fat and mkntfs, read back by blkid, for serials
// and labels (skipped when those tools are missing).

#include <gtest/gtest.h>

#include <cstdio>

#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "tests/support/diskbuilder.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// Where the partition under test sits: the first slot of disk 1, the logical drive inside an
// extended entry on disk 1, or the first slot of disk 2.
enum class Place { Primary, Logical, SecondDisk };

// Bytes written at offset within the partition's boot sector.
struct Patch {
    size_t offset;
    std::string bytes;
};

// One row of the recognition table: the partition type byte and placement, the sector patches,
// whether the boot signature is written, and the kind, names, serial halves and label expected
// back.
struct BootCase {
    const char* name;
    uint8_t type;
    Place place;
    std::vector<Patch> patches;
    bool signature;
    uint8_t kind;
    const char* typeName;
    const char* osName;
    uint32_t serialLow, serialHigh;
    const char* label;
};

// Lets gtest print a failing case by its name.
void PrintTo(const BootCase& c, std::ostream* out) { *out << c.name; }

// Written at offset 0x26 by the FAT16 cases, which then expect serial 0x11223344 and the label MY
// LABEL padded to 11 characters.
const std::string kFatSignature = std::string("\x29\x44\x33\x22\x11", 5) + "MY LABEL   ";
// Boot-file names in padded 8.3 form; the cases place them at different offsets in the boot
// sector.
const std::string kIoSys = "IO      SYS";
const std::string kNtldr = "NTLDR      ";
const std::string kNtfsOem = "NTFS    ";
const std::string kNtfsSerial = std::string("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

class Recognition : public testing::TestWithParam<BootCase> {};

}  // namespace

// Disk 1: the partition in slot 1 or as the logical of an extended entry;
// disk 2: the partition in slot 1. The boot sector is at LBA 2048.
TEST_P(Recognition, KindSerialLabelAndNames)
{
    const BootCase& c = GetParam();
    ScratchMachine scratch;
    DiskImage first(scratch.folder() / "one.img", 8192);
    DiskImage second(scratch.folder() / "two.img", 8192);
    // Only the target image gets a partition table, so the other disk reads as having no
    // partitions.
    DiskImage& target = c.place == Place::SecondDisk ? second : first;
    DiskImage::Sector mbr{};
    // The extended entry starts at 1024, and the logical's entry in that table starts 1024 further
    // on, so its boot sector also lands at 1024 + 1024 = 2048.
    if (c.place == Place::Logical) {
        DiskImage::SetEntry(mbr, 1, 0x05, 1024, 4096);
        DiskImage::Sector epbr{};
        DiskImage::SetEntry(epbr, 1, c.type, 1024, 2048);
        DiskImage::SetSignature(epbr);
        first.WriteSector(1024, epbr);
    } else {
        DiskImage::SetEntry(mbr, 1, c.type, 2048, 2048);
    }
    DiskImage::SetSignature(mbr);
    target.WriteSector(0, mbr);
    // Every case's boot sector is at sector 2048 of the target image, whichever Place it uses.
    for (const Patch& p : c.patches) target.Patch(2048, p.offset, p.bytes);
    // The boot signature at offset 510 is the last two bytes of the 512-byte sector.
    if (c.signature) target.Patch(2048, 510, std::string("\x55\xAA", 2));

    // The scratch configuration has to be in place before QZDiskList is constructed, because the
    // list reads the disks as it is built.
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"one.img\"\n[[disk]]\nimage = \"two.img\"\n"));
    // Created before the disk list so that it records any report raised during the scan.
    RecordingBridge bridge;
    QZDiskList disks;
    QZPartitionList* list = disks.FindByNumber(c.place == Place::SecondDisk ? 2 : 1)->partitions;
    // The first logical drive is numbered 5.
    const QZPartition* p = list->GetByNumber(c.place == Place::Logical ? 5 : 1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->bootRecord->kind, c.kind);
    EXPECT_STREQ(p->TypeName(), c.typeName);
    EXPECT_STREQ(p->OsName(), c.osName);
    // Starting both halves at 9 shows that Serial writes them even when the expected serial is
    // zero.
    uint32_t high = 9, low = 9;
    EXPECT_EQ(p->Serial(&high, &low), 0);
    EXPECT_EQ(low, c.serialLow);
    EXPECT_EQ(high, c.serialHigh);
    EXPECT_STREQ(p->bootRecord->VolumeLabel(), c.label);
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// Some cases differ only in place, patches or signature: a logical or second-disk partition gets
// the system name Unknown, as does one without the boot signature. In SearchOrderNotPosition,
// IO.SYS decides the system even though NTLDR comes earlier in the sector.
INSTANTIATE_TEST_SUITE_P(
    Sectors, Recognition,
    testing::Values(
        BootCase{"Fat16WithIoSys", 0x06, Place::Primary, {{0x26, kFatSignature}, {0x100, kIoSys}}, true,
                 BootKindFat, "FAT16", "Win9x or MSDOS", 0x11223344, 0, "MY LABEL   "},
        BootCase{"Fat16Logical", 0x06, Place::Logical, {{0x26, kFatSignature}, {0x100, kIoSys}}, true,
                 BootKindFat, "FAT16", "Unknown", 0x11223344, 0, "MY LABEL   "},
        BootCase{"Fat16WithoutExtendedSignature", 0x06, Place::Primary, {{0x100, kIoSys}}, true, BootKindOther,
                 "FAT16", "Win9x or MSDOS", 0, 0, ""},
        BootCase{"NtfsOnDiskOne", 0x07, Place::Primary, {{3, kNtfsOem}, {0x48, kNtfsSerial}}, true, BootKindNtfs,
                 "NTFS", "Windows NT/2000", 0x04030201, 0x08070605, ""},
        BootCase{"NtfsOnDiskTwo", 0x07, Place::SecondDisk, {{3, kNtfsOem}}, true, BootKindNtfs, "NTFS",
                 "Unknown", 0, 0, ""},
        BootCase{"NtfsLogical", 0x07, Place::Logical, {{3, kNtfsOem}}, true, BootKindNtfs, "NTFS", "Unknown", 0,
                 0, ""},
        BootCase{"Hpfs", 0x07, Place::Primary, {{0x26, std::string("\x28\x78\x56\x34\x12", 5) + "OS2 DISK   "}},
                 true, BootKindHpfs, "HPFS", "OS/2", 0x12345678, 0, "OS2 DISK   "},
        BootCase{"Qnx", 0x07, Place::Primary, {}, true, BootKindOther, "QNX", "QNX", 0, 0, ""},
        BootCase{"HiddenFat32WithNtldr", 0x1B, Place::Primary,
                 {{0x43, std::string("\xEF\xBE\xAD\xDE", 4) + "FAT32 DISK "}, {0x180, kNtldr}}, true,
                 BootKindFat32, "FAT32", "Windows NT/2000", 0xDEADBEEF, 0, "FAT32 DISK "},
        BootCase{"Lilo", 0x83, Place::Primary, {{2, "LILO"}}, true, BootKindLilo, "Linux Ext2", "Linux", 0, 0, ""},
        BootCase{"LinuxWithoutLilo", 0x83, Place::Primary, {}, true, BootKindOther, "Linux Ext2", "Linux", 0, 0, ""},
        BootCase{"UnknownType", 0x1F, Place::Primary, {}, true, BootKindOther, "Type 1F", "Unknown", 0, 0, ""},
        BootCase{"SearchOrderNotPosition", 0x06, Place::Primary, {{0x40, kNtldr}, {0x1E0, kIoSys}}, true,
                 BootKindOther, "FAT16", "Win9x or MSDOS", 0, 0, ""},
        BootCase{"NotBootable", 0x06, Place::Primary, {{0x26, kFatSignature}, {0x100, kIoSys}}, false,
                 BootKindFat, "FAT16", "Unknown", 0x11223344, 0, "MY LABEL   "},
        BootCase{"LabelInCodePage437", 0x06, Place::Primary,
                 {{0x26, std::string("\x29\x01\x00\x00\x00", 5) + "\x8E\x42\xB3       "}}, true, BootKindFat,
                 "FAT16", "Unknown", 1, 0, "\xC4\x42?       "},
        BootCase{"BootManager", 0x0A, Place::Primary, {}, true, BootKindOther, "Boot Manager", "Boot Manager", 0, 0,
                 ""},
        BootCase{"Unused", 0x00, Place::SecondDisk, {}, true, BootKindNone, "Unused", "Unknown", 0, 0, ""}),
    [](const testing::TestParamInfo<BootCase>& info) { return info.param.name; });

TEST(BootRecord, UnreadableSectorIsClassifiedAsZeros)
{
    ScratchMachine scratch;
    DiskImage image(scratch.folder() / "one.img", 8192);
    DiskImage::Sector mbr{};
    DiskImage::SetEntry(mbr, 1, 0x06, 2048, 1024);
    // Type 0x0B comes with no patch that marks a FAT32 sector here, and the FAT32 kind expected
    // below is reached even though its boot sector cannot be read.
    DiskImage::SetEntry(mbr, 2, 0x0B, 4096, 1024);
    DiskImage::SetSignature(mbr);
    image.WriteSector(0, mbr);
    image.Patch(2048, 0x26, kFatSignature);
    image.Patch(4096, 0x43, std::string("\xEF\xBE\xAD\xDE", 4));
    // Both boot sectors are listed as bad, so neither patch can be read back.
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"one.img\"\nbad_sectors = [[2048, 1], [4096, 1]]\n"));
    RecordingBridge bridge;
    QZDiskList disks;
    // Two reports are expected for each unreadable sector, and the second report recorded is
    // critical.
    EXPECT_EQ(bridge.numbers(), (std::vector<int>{158, 250, 158, 250})) << bridge.Describe();
    EXPECT_EQ(bridge.reports()[1].severity, SeverityCritical);
    const QZPartitionList& list = *disks.FindByNumber(1)->partitions;
    // Read as zeros, the FAT16 sector loses its patched signature and gets the kind Other.
    EXPECT_EQ(list.GetByNumber(1)->bootRecord->kind, BootKindOther);
    EXPECT_EQ(list.GetByNumber(2)->bootRecord->kind, BootKindFat32);
    uint32_t high = 9, low = 9;
    list.GetByNumber(2)->Serial(&high, &low);
    // The unread FAT32 sector yields a serial of zero.
    EXPECT_EQ(low, 0u);
    EXPECT_STREQ(list.GetByNumber(1)->OsName(), "Unknown");
}

TEST(BootRecord, EveryTypeHasAName)
{
    // Every byte gives a non-empty name, and the formatted one is the
    // fallback for exactly the types without a name of their own.
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\n"));
    RecordingBridge bridge;
    QZDisk disk;
    int formatted = 0;
    // Runs every possible type byte, 0 to 255, through a partition entry whose only nonzero byte
    // is the type at offset 4.
    for (int t = 0; t < 256; ++t) {
        uint8_t entry[16] = {};
        entry[4] = static_cast<uint8_t>(t);
        // The disk has no image, so the partition's boot sector reads as zeros.
        QZPartition p(&disk, entry, 1, 0, 0);  // no sector is readable: a zero sector
        const std::string name = p.TypeName();
        EXPECT_FALSE(name.empty()) << t;
        char expected[16];
        std::snprintf(expected, sizeof expected, "Type %02X", t);
        if (name == expected) ++formatted;
    }
    // Expects 191 of the 256 types to fall back to the formatted Type XX name.
    EXPECT_EQ(formatted, 256 - 65);  // 65 type bytes have names of their own
}

// Serials and labels of real file systems, compared with blkid's view.
struct Made {
    // Also the FAT size passed to mkfs.fat; 0 makes an NTFS case, and the partition type byte goes
    // into the sfdisk script.
    int fatBits;       // 0 for NTFS
    uint8_t type;
    uint8_t kind;
};

// Names a failing case FAT12, FAT16, FAT32 or NTFS.
void PrintTo(const Made& m, std::ostream* out) { *out << (m.fatBits ? "FAT" + std::to_string(m.fatBits) : "NTFS"); }

class RealFileSystems : public testing::TestWithParam<Made> {};

TEST_P(RealFileSystems, SerialAndLabelAgreeWithBlkid)
{
    const Made& m = GetParam();
    // The whole case is skipped if any of these tools is missing.
    for (const char* tool : {"sfdisk", "mkfs.fat", "mkntfs", "blkid", "mlabel"}) {
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ScratchMachine scratch;
    // FAT32 gets 140000 sectors and the others 60000; the image adds 100 sectors past the
    // partition's end.
    const uint64_t start = 2048, size = m.fatBits == 32 ? 140000 : 60000;
    DiskImage image(scratch.folder() / "one.img", start + size + 100);
    char script[128];
    std::snprintf(script, sizeof script, "label: dos\nstart=%llu, size=%llu, type=%x\n",
                  static_cast<unsigned long long>(start), static_cast<unsigned long long>(size), m.type);
    ASSERT_TRUE(image.Partition(script)) << image.lastError();
    if (m.fatBits) {
        ASSERT_TRUE(image.FormatFat(start, size, m.fatBits, 0x1234ABCD, "BOOTLABEL")) << image.lastError();
    } else {
        ASSERT_TRUE(image.FormatNtfs(start, size, "NTFSLABEL")) << image.lastError();
    }
    // blkid reads the partition at its byte offset: 2048 sectors times 512 gives 1048576.
    CommandResult probe = RunCapture("blkid -p -o export -O " + std::to_string(start * 512) + " " +
                                     image.path().string());
    ASSERT_EQ(probe.status, 0) << probe.out;
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"one.img\"\n"));
    RecordingBridge bridge;
    QZDiskList disks;
    const QZPartition* p = disks.FindByNumber(1)->partitions->GetByNumber(1);
    EXPECT_EQ(p->bootRecord->kind, m.kind);
    uint32_t high = 0, low = 0;
    p->Serial(&high, &low);
    char uuid[40];
    // blkid shows a FAT serial as two groups of four hex digits (0x1234ABCD becomes
    // UUID=1234-ABCD) and an NTFS serial as 16 hex digits, high half first.
    if (m.fatBits) std::snprintf(uuid, sizeof uuid, "UUID=%04X-%04X\n", low >> 16, low & 0xFFFF);
    else std::snprintf(uuid, sizeof uuid, "UUID=%08X%08X\n", high, low);
    EXPECT_NE(probe.out.find(uuid), std::string::npos) << uuid << " not in\n" << probe.out;
    if (m.fatBits) {
        EXPECT_EQ(low, 0x1234ABCDu);
        // The boot-sector label comes back padded with spaces to 11 characters.
        EXPECT_STREQ(p->bootRecord->VolumeLabel(), "BOOTLABEL  ");
        EXPECT_NE(probe.out.find("LABEL=BOOTLABEL\n"), std::string::npos) << probe.out;
    }
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

INSTANTIATE_TEST_SUITE_P(MadeByTools, RealFileSystems,
                         testing::Values(Made{12, 0x01, BootKindFat}, Made{16, 0x06, BootKindFat},
                                         Made{32, 0x0C, BootKindFat32}, Made{0, 0x07, BootKindNtfs}),
                         [](const testing::TestParamInfo<Made>& info) {
                             return info.param.fatBits ? "Fat" + std::to_string(info.param.fatBits) : std::string("Ntfs");
                         });

TEST(BootRecord, RootDirectoryLabelWinsOverTheBootSectors)
{
    // Skipped if any of these tools is missing.
    for (const char* tool : {"sfdisk", "mkfs.fat", "mlabel"}) {
        if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
    }
    ScratchMachine scratch;
    DiskImage image(scratch.folder() / "one.img", 140000);
    // Partition 1 is FAT16 (type 6) and partition 2 is FAT12 (type 1); each is formatted with one
    // label in its boot sector and given another in its root directory.
    ASSERT_TRUE(image.Partition("label: dos\nstart=2048, size=60000, type=6\nstart=62048, size=20000, type=1\n"))
        << image.lastError();
    ASSERT_TRUE(image.FormatFat(2048, 60000, 16, 0x0000BEEF, "BOOTLABEL")) << image.lastError();
    ASSERT_TRUE(image.SetRootLabel(2048, "DATA")) << image.lastError();
    ASSERT_TRUE(image.FormatFat(62048, 20000, 12, 0x0000CAFE, "TWELVE")) << image.lastError();
    ASSERT_TRUE(image.SetRootLabel(62048, "ROOT12")) << image.lastError();
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"one.img\"\n"));
    RecordingBridge bridge;
    QZDiskList disks;
    const QZPartitionList& list = *disks.FindByNumber(1)->partitions;
    // For the FAT16 partition, the root directory label DATA is reported, padded to 11 characters,
    // in place of the boot sector's BOOTLABEL.
    EXPECT_STREQ(list.GetByNumber(1)->bootRecord->VolumeLabel(), "DATA       ");
    // FAT12 is not mounted: its boot sector's label stands.
    EXPECT_STREQ(list.GetByNumber(2)->bootRecord->VolumeLabel(), "TWELVE     ");
}
