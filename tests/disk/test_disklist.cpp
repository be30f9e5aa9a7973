// Finding the disks: probe order, skipped and missing drives, BIOS numbers,
// geometry, both transfer paths and their reports. Blank sparse images in
// machine descriptions are all it needs.

#include <gtest/gtest.h>

#include <array>

#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartitionlist.h"
#include "platform/host/win32.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// One listed disk's three numbers, the fields the enumeration tests compare; ListOf makes one per
// disk.
struct Listed {
    int listNumber;
    int biosNumber;
    int windowsNumber;
};

// Walks the list's singly linked chain from first through next, so the vector keeps list order; an
// empty list gives an empty vector.
std::vector<Listed> ListOf(const QZDiskList& list)
{
    std::vector<Listed> out;
    for (const QZDisk* d = list.first; d; d = d->next) out.push_back({d->listNumber, d->biosNumber, d->windowsNumber});
    return out;
}

// EXPECT_EQ on vectors of Listed needs this operator; it sits in the same namespace as Listed, so
// argument-dependent lookup finds it.
bool operator==(const Listed& a, const Listed& b)
{
    return a.listNumber == b.listNumber && a.biosNumber == b.biosNumber && a.windowsNumber == b.windowsNumber;
}

// Lets gtest print a Listed in failure messages; the BIOS number is printed in hex, and std::dec
// restores decimal for the Windows number.
void PrintTo(const Listed& l, std::ostream* out)
{
    *out << "{list " << l.listNumber << ", bios 0x" << std::hex << l.biosNumber << std::dec << ", windows "
         << l.windowsNumber << "}";
}

// One probe scenario: the disk tables appended to the machine description, the disks expected in
// list order, and the report numbers the bridge should record, in order.
struct EnumerationCase {
    const char* name;
    const char* disks;            // [[disk]] tables; images a.img .. e.img exist
    std::vector<Listed> listed;
    std::vector<int> reports;
    std::string firstReport;      // the first report's text, when there is one
};

// Printing only the name keeps gtest's parameter output short.
void PrintTo(const EnumerationCase& c, std::ostream* out) { *out << c.name; }

class Enumeration : public testing::TestWithParam<EnumerationCase> {};

}  // namespace

TEST_P(Enumeration, ListsTheDisksInProbeOrder)
{
    ScratchMachine scratch;
    // Five images of 2048 sectors at 512 bytes each; a case uses only the ones its tables name.
    for (const char* name : {"a.img", "b.img", "c.img", "d.img", "e.img"}) scratch.MakeImage(name, 2048 * 512);
    // 2048 × 2048 bytes, so the case that declares 2048-byte sectors still sees 2048 sectors.
    scratch.MakeImage("big.img", 2048 * 2048);
    // Every case runs on the NT path; the case's [[disk]] tables follow the [windows] table.
    ASSERT_TRUE(scratch.Use(std::string("[windows]\nplatform = \"nt\"\n") + GetParam().disks));
    // The bridge must exist before the list, because constructing QZDiskList runs the probe and
    // makes its reports at that point.
    RecordingBridge bridge;
    QZDiskList list;
    EXPECT_EQ(ListOf(list), GetParam().listed);
    // count is kept apart from the chain, so it is checked against the walked length.
    EXPECT_EQ(list.count, static_cast<int>(GetParam().listed.size()));
    EXPECT_EQ(bridge.numbers(), GetParam().reports) << bridge.Describe();
    // The text is checked only when the case gives one and a report was made; a missing report
    // already fails the numbers check above.
    if (!GetParam().firstReport.empty() && !bridge.reports().empty()) {
        EXPECT_EQ(bridge.reports()[0].text, GetParam().firstReport);
    }
}

// In RemovableSkipped the removable b.img is passed over, so c.img becomes list number 2 but keeps
// BIOS 0x82 and Windows number 2 from its place in the probe: a skipped drive still uses up those
// numbers. An absent drive or a sharing violation instead stops the probe, and its report counts
// drives from 1 ("drive 2" for b.img). Too many heads or an unreadable sector 0 reports but keeps
// the disk.
INSTANTIATE_TEST_SUITE_P(
    Nt, Enumeration,
    testing::Values(
        EnumerationCase{"OnlyDriveZero", "[[disk]]\nimage = \"a.img\"\n", {{1, 0x80, 0}}, {}, ""},
        EnumerationCase{"DriveZeroMissing", "[[disk]]\nabsent = true\n[[disk]]\nimage = \"b.img\"\n", {}, {155},
                        "Error #8155 \r\n\r\nError opening drive 1\r\nWindows error message: "
                        "The system cannot find the file specified.\r\n"},
        EnumerationCase{"RemovableSkipped",
                        "[[disk]]\nimage = \"a.img\"\n[[disk]]\nimage = \"b.img\"\nmedia = \"removable\"\n"
                        "[[disk]]\nimage = \"c.img\"\n",
                        {{1, 0x80, 0}, {2, 0x82, 2}}, {}, ""},
        EnumerationCase{"LargeSectorsSkipped",
                        "[[disk]]\nimage = \"big.img\"\nsector_size = 2048\n[[disk]]\nimage = \"b.img\"\n",
                        {{1, 0x81, 1}}, {}, ""},
        EnumerationCase{"GeometryFailsSkipped",
                        "[[disk]]\nimage = \"a.img\"\ngeometry_fails = true\n[[disk]]\nimage = \"b.img\"\n",
                        {{1, 0x81, 1}}, {}, ""},
        EnumerationCase{"HugeCylinderCountSkipped",
                        "[[disk]]\nimage = \"a.img\"\ncylinders = 4294967296\n[[disk]]\nimage = \"b.img\"\n",
                        {{1, 0x81, 1}}, {}, ""},
        EnumerationCase{"MissingDriveEndsTheProbe",
                        "[[disk]]\nimage = \"a.img\"\n[[disk]]\nimage = \"b.img\"\n[[disk]]\nimage = \"c.img\"\n"
                        "[[disk]]\nabsent = true\n[[disk]]\nimage = \"e.img\"\n",
                        {{1, 0x80, 0}, {2, 0x81, 1}, {3, 0x82, 2}}, {}, ""},
        EnumerationCase{"SharingViolationEndsTheProbe",
                        "[[disk]]\nimage = \"a.img\"\n[[disk]]\nimage = \"b.img\"\nsharing_violation = true\n"
                        "[[disk]]\nimage = \"c.img\"\n",
                        {{1, 0x80, 0}}, {155},
                        "Error #8155 \r\n\r\nError opening drive 2\r\nWindows error message: The process cannot "
                        "access the file because it is being used by another process.\r\n"},
        EnumerationCase{"TooManyHeadsStillListed", "[[disk]]\nimage = \"a.img\"\nheads = 256\n",
                        {{1, 0x80, 0}}, {175}, "Error #8175 \r\n\r\nFatal Error: Drive number 1 has 256 heads."},
        // Sector 0 unreadable: 158 from the enumeration's read, 158 and 251
        // from the partition list's own read.
        EnumerationCase{"UnreadableSectorZeroStillListed", "[[disk]]\nimage = \"a.img\"\nbad_sectors = [[0, 1]]\n",
                        {{1, 0x80, 0}}, {158, 158, 251},
                        "Error #8158 \r\n\r\nError reading sector\r\nWindows error message: "
                        "Data error (cyclic redundancy check).\r\n"}),
    [](const testing::TestParamInfo<EnumerationCase>& info) { return info.param.name; });

TEST(DiskList, UnreadableMbrLeavesAnEmptyList)
{
    ScratchMachine scratch;
    scratch.MakeImage("a.img", 2048 * 512);
    scratch.MakeImage("b.img", 2048 * 512);
    // Only disk 2's sector 0 is bad.
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"a.img\"\n[[disk]]\nimage = \"b.img\"\nbad_sectors = [[0, 1]]\n"));
    RecordingBridge bridge;
    QZDiskList list;
    // Both disks are listed even though disk 2's MBR cannot be read.
    ASSERT_EQ(list.count, 2);
    // The partition list exists but holds nothing, so a lookup by number returns null.
    QZPartitionList* second = list.FindByNumber(2)->partitions;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->count, 0);
    EXPECT_EQ(second->GetByNumber(1), nullptr);
    // Disk 2's table failure is silent; only its sector reports are made.
    EXPECT_EQ(bridge.numbers(), (std::vector<int>{158, 158})) << bridge.Describe();
    // The blank but readable first disk still gets four entries.
    EXPECT_EQ(list.FindByNumber(1)->partitions->count, 4);
}

TEST(DiskList, AddressConversionsFollowTheBiosForm)
{
    QZDisk disk;
    disk.heads = 255;
    disk.sectorsPerTrack = 63;
    // Arguments are head, sector byte, cylinder byte: 0x41 holds sector 1 in its low six bits and
    // cylinder bits 8–9 (01) in its top two, so cylinder = 256 + 2 = 258 and LBA = (258 × 255 + 1)
    // × 63 + (1 − 1) = 4144833.
    EXPECT_EQ(disk.ChsToLba(1, 0x41, 0x02), 4144833u);  // cylinder 258, head 1, sector 1
    // Seeded with 9 so the test sees each output written.
    uint32_t cylinder = 9;
    uint16_t head = 9, sector = 9;
    disk.LbaToChs(4144833, &cylinder, &head, &sector);
    EXPECT_EQ(cylinder, 258u);
    EXPECT_EQ(head, 1);
    EXPECT_EQ(sector, 1);
    // Sectors are one-based, so LBA 0 comes back as sector 1.
    disk.LbaToChs(0, &cylinder, &head, &sector);
    EXPECT_EQ(cylinder, 0u);
    EXPECT_EQ(head, 0);
    EXPECT_EQ(sector, 1);
    // A sector field of 0 still maps to LBA 0.
    EXPECT_EQ(disk.ChsToLba(0, 1, 0), 0u);
    // The largest BIOS address: 0xFF gives sector 63 and cylinder 0x3FF = 1023, so (1023 × 255 +
    // 254) × 63 + 62.
    EXPECT_EQ(disk.ChsToLba(254, 0xFF, 0xFF), 255u * 63 * 1023 + 254 * 63 + 62);
    QZDisk blank;  // no geometry: no division by zero
    blank.LbaToChs(1000, &cylinder, &head, &sector);
    EXPECT_EQ(cylinder, 0u);
}

TEST(DiskList, NtTransfersReportTheirFailures)
{
    ScratchMachine scratch;
    scratch.MakeImage("a.img", 2048 * 512);
    // 2048 sectors as 2 heads × 16 sectors per track makes 64 cylinders; LBA 40 is bad.
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"a.img\"\nheads = 2\nsectors_per_track = 16\n"
                            "bad_sectors = [[40, 1]]\n"));
    RecordingBridge bridge;
    QZDiskList list;
    QZDisk* disk = list.FindByNumber(1);
    ASSERT_NE(disk, nullptr);
    std::array<uint8_t, 1024> buffer{};
    // result is what the call returned, report the number expected from it, 0 for none. "Write
    // past the end" is cylinder 64: LBA 64 × 2 × 16 = 2048, one past the last sector.
    struct Case { const char* what; int result; int report; };
    // CHS (head 0, sector 9, cylinder 1) is LBA 2 x 16 + 8 = 40: the bad one.
    const Case cases[] = {
        {"read of the bad sector", disk->ReadSectors(40, 1, buffer.data()), 158},
        {"write of the bad sector", disk->WriteSectorsCHS(0, 9, 1, 1, buffer.data()), 160},
        {"read past the end", disk->ReadSectors(2048, 1, buffer.data()), 159},
        {"write past the end", disk->WriteSectorsCHS(0, 1, 64, 1, buffer.data()), 161},
        {"read running over the end", disk->ReadSectors(2047, 2, buffer.data()), 0},
        {"write inside the disk", disk->WriteSectorsCHS(0, 2, 0, 2, buffer.data()), 0},
    };
    // The array's initializers run in order and the four failing calls come first, so report i
    // belongs to case i.
    ASSERT_EQ(bridge.reports().size(), 4u) << bridge.Describe();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        // Transfers return 1 on success and 0 on failure.
        EXPECT_EQ(cases[i].result, cases[i].report == 0 ? 1 : 0);
        if (cases[i].report) {
            EXPECT_EQ(bridge.reports()[i].number, cases[i].report);
            EXPECT_EQ(bridge.reports()[i].severity, SeverityError);
        }
    }
    // Only the one good write reached the disk, at LBA 1.
    ASSERT_EQ(host::DiskWriteLog().size(), 1u);
    // The good write went to head 0, sector 2, cylinder 0, which is LBA 1: offset 1 × 512, and its
    // two sectors make 1024 bytes.
    EXPECT_EQ(host::DiskWriteLog()[0].offset, 512u);
    EXPECT_EQ(host::DiskWriteLog()[0].length, 1024u);
}

TEST(DiskList, WriteHandleFailureNamesTheZeroBasedDrive)
{
    ScratchMachine scratch;
    scratch.MakeImage("a.img", 2048 * 512);
    scratch.MakeImage("b.img", 2048 * 512);
    // b.img opens for the probe; only opening it for writing is denied.
    ASSERT_TRUE(scratch.Use("[windows]\n[[disk]]\nimage = \"a.img\"\n[[disk]]\nimage = \"b.img\"\nwrite_open_denied = true\n"));
    RecordingBridge bridge;
    QZDiskList list;
    std::array<uint8_t, 512> sector{};
    // The write fails and returns 0.
    EXPECT_EQ(list.FindByNumber(2)->WriteSectorsCHS(0, 1, 0, 1, sector.data()), 0);
    // 155 for the denied write open, then 157.
    ASSERT_EQ(bridge.numbers(), (std::vector<int>{155, 157})) << bridge.Describe();
    EXPECT_EQ(bridge.reports()[0].severity, SeverityCritical);
    // The second disk is named drive 1 here, whereas the probe's reports would call it drive 2.
    EXPECT_EQ(bridge.reports()[0].text,
              "Error #8155 \r\n\r\nError opening drive 1\r\nWindows error message: Access is denied.\r\n");
    EXPECT_EQ(bridge.reports()[1].severity, SeverityError);  // the seek on the invalid handle
    EXPECT_TRUE(host::DiskWriteLog().empty());
}

TEST(DiskList, Windows9xGoesThroughTheDriverOpenedOnce)
{
    CloseVxdHandle();  // the driver handle is process-wide
    ScratchMachine scratch;
    // 4096 sectors split as 16 heads × 32 sectors per track give 4096 / 512 = 8 cylinders.
    scratch.MakeImage("a.img", 4096 * 512);
    scratch.MakeImage("b.img", 2048 * 512);
    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"9x\"\n[[disk]]\nimage = \"a.img\"\nheads = 16\n"
                            "sectors_per_track = 32\n[[disk]]\nimage = \"b.img\"\nbad_sectors = [[5, 1]]\n"));
    RecordingBridge bridge;
    {
        // The lists live in this block, so the report check after it also covers their
        // destruction.
        QZDiskList list;
        ASSERT_EQ(ListOf(list), (std::vector<Listed>{{1, 0x80, 0}, {2, 0x81, 1}}));
        QZDisk* first = list.FindByNumber(1);
        EXPECT_EQ(first->heads, 16);
        EXPECT_EQ(first->sectorsPerTrack, 32);
        EXPECT_EQ(first->cylinders, 8);
        // The first list opened the driver into the global handle.
        const host::HANDLE driver = gVxdHandle;
        EXPECT_NE(driver, host::INVALID_HANDLE_VALUE);
        QZDiskList again;  // a second list keeps the driver handle
        EXPECT_EQ(gVxdHandle, driver);
        // A failed transfer on this path is silent.
        std::array<uint8_t, 512> sector{};
        // Sector 5 of b.img is bad: the read returns 0 with no report, while sector 4 reads.
        EXPECT_EQ(list.FindByNumber(2)->ReadSectors(5, 1, sector.data()), 0);
        EXPECT_EQ(list.FindByNumber(2)->ReadSectors(4, 1, sector.data()), 1);
        // Head 0, sector 2, cylinder 0 is LBA 1 on disk 1.
        EXPECT_EQ(list.FindByNumber(1)->WriteSectorsCHS(0, 2, 0, 1, sector.data()), 1);
    }
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
    // Closing resets the global to INVALID_HANDLE_VALUE, so later tests open the driver afresh.
    CloseVxdHandle();
    EXPECT_EQ(gVxdHandle, host::INVALID_HANDLE_VALUE);
}

TEST(DiskList, Windows9xWithoutTheDriverListsNothing)
{
    CloseVxdHandle();  // the driver handle is process-wide
    ScratchMachine scratch;
    scratch.MakeImage("a.img", 2048 * 512);
    // vxd = false makes loading the driver fail.
    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"9x\"\nvxd = false\n[[disk]]\nimage = \"a.img\"\n"));
    RecordingBridge bridge;
    QZDiskList list;
    // Without the driver nothing is listed, and a single critical 168 report names the driver
    // file.
    EXPECT_EQ(list.count, 0);
    EXPECT_EQ(bridge.numbers(), std::vector<int>{168}) << bridge.Describe();
    EXPECT_EQ(bridge.reports()[0].severity, SeverityCritical);
    EXPECT_EQ(bridge.reports()[0].text, "Error #8168 \r\n\r\nError loading file DIZOV.VXD \r\nWindows error message: "
                                        "The system cannot find the file specified.\r\n");
}
