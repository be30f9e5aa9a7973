// The hard limits of the readers, each at the limit and one past it: the
// extended chain (its cap, loops, links that leave the extended partition,
// the disk or the 32-bit LBAs), sector sums past 2^32, and the size of the
// configuration text. Disks are built in memory byte by byte.

#include <gtest/gtest.h>

#include <string>

#include "engine/config/qzparseconfig.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "platform/host/win32.h"
#include "tests/hardening/hardeningdisks.h"
#include "tests/support/recordingbridge.h"

namespace {

constexpr uint32_t ExtStart = 4;

struct ChainCase {
    const char* name;
    int ebrs;                    // EBRs laid out 2 sectors apart, each linking to the next
    uint32_t lastLink;           // the last EBR's link (relative to the extended start); 0: none
    uint64_t diskSectors;
    int logicals;                // logical partitions listed
    std::vector<int> reports;
};

void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.name; }

class ExtendedChain : public testing::TestWithParam<ChainCase> {};

TEST_P(ExtendedChain, EndsWithTheLogicalPartitionsItCanRead)
{
    const ChainCase& c = GetParam();
    MemoryDisk disk(c.diskSectors);
    disk.Entry(0, 1, 0x05, ExtStart, 1000);
    for (int i = 0; i < c.ebrs; ++i) {
        const uint64_t lba = ExtStart + 2 * i;
        disk.Entry(lba, 1, 0x83, 1, 1);
        if (i + 1 < c.ebrs) disk.Entry(lba, 2, 0x05, 2 * (i + 1), 2);
        else if (c.lastLink != 0) disk.Entry(lba, 2, 0x05, c.lastLink, 2);
    }
    UseDisk(disk);
    RecordingBridge bridge;
    QZDiskList list;
    ASSERT_EQ(list.count, 1);
    const QZPartitionList& partitions = *list.first->partitions;
    EXPECT_EQ(partitions.count - 4, c.logicals);
    EXPECT_EQ(bridge.numbers(), c.reports) << bridge.Describe();
    // Logical partitions start one sector after their EBR, in chain order.
    for (int n = 5; n <= partitions.count; ++n) {
        EXPECT_EQ(partitions.GetByNumber(n)->absoluteStart, ExtStart + 2u * (n - 5) + 1) << "partition " << n;
    }
}

constexpr uint32_t Wraps = 0xFFFFFFFFu - ExtStart + 1;   // + ExtStart is 2^32: LBA 0 when cut to 32 bits

INSTANTIATE_TEST_SUITE_P(
    Limits, ExtendedChain,
    testing::Values(
        ChainCase{"OneBelowTheCap", MaxLogicalPartitions - 1, 0, 600, MaxLogicalPartitions - 1, {}},
        ChainCase{"AtTheCap", MaxLogicalPartitions, 0, 600, MaxLogicalPartitions, {}},
        ChainCase{"OnePastTheCap", MaxLogicalPartitions + 1, 0, 600, MaxLogicalPartitions, {}},
        ChainCase{"TwoHundredLinks", 200, 0, 600, MaxLogicalPartitions, {}},
        ChainCase{"LinkToItself", 1, 0 + 2 * 0 + 0x0, 64, 1, {}},
        ChainCase{"LinkBackToTheFirst", 3, 2 * 0 + 0 + 0, 64, 3, {}},
        ChainCase{"LinkBackwards", 3, 2, 64, 3, {}},
        ChainCase{"LinkPastTheExtendedPartition", 2, 1500, 2000, 2, {}},
        ChainCase{"LinkToTheLastSectorOfTheDisk", 2, 64 - ExtStart - 1, 64, 2, {}},
        ChainCase{"LinkOnePastTheDisk", 2, 64 - ExtStart, 64, 2, {159, 252}},
        ChainCase{"LinkPastThe32BitLbas", 2, Wraps, 64, 2, {}}));

// A self link as the chain's own first EBR: relative start 0.
TEST(ExtendedChainLinks, ToTheFirstEbrItselfEndsTheWalk)
{
    MemoryDisk disk(16);
    disk.Entry(0, 1, 0x05, ExtStart, 10);
    disk.Entry(ExtStart, 1, 0x06, 1, 1);
    disk.Entry(ExtStart, 2, 0x05, 0, 2);
    UseDisk(disk);
    RecordingBridge bridge;
    QZDiskList list;
    EXPECT_EQ(list.first->partitions->count, 5);
    EXPECT_TRUE(bridge.numbers().empty()) << bridge.Describe();
}

// A link that wraps to LBA 0 would read the MBR as an EBR and list its
// primary partition a second time, as a logical one.
TEST(ExtendedChainLinks, PastThe32BitLbasIsNotReadAsTheMbr)
{
    MemoryDisk disk(16);
    disk.Entry(0, 1, 0x05, ExtStart, 10);
    disk.Entry(0, 2, 0x06, 12, 4);
    disk.Entry(ExtStart, 1, 0x06, 1, 1);
    disk.Entry(ExtStart, 2, 0x05, Wraps, 2);
    UseDisk(disk);
    RecordingBridge bridge;
    QZDiskList list;
    EXPECT_EQ(list.first->partitions->count, 5);
}

struct EndCase {
    const char* name;
    uint32_t start;
    uint32_t count;
    int endsPast;
};

class PartitionEnd : public testing::TestWithParam<EndCase> {};

// 255 heads and 63 sectors: cylinder 1023 ends at sector 16450559.
TEST_P(PartitionEnd, IsPastCylinder1023WhenItsLastSectorIs)
{
    MemoryDisk disk(1);
    disk.Entry(0, 1, 0x83, GetParam().start, GetParam().count);
    host::MachineDescription machine;
    host::DiskDescription d;
    d.store = host::MakeMemoryStore(disk.bytes);
    d.heads = 255;
    d.sectorsPerTrack = 63;
    host::DeriveGeometry(d);
    machine.disks.push_back(std::move(d));
    host::UseMachine(std::move(machine));
    RecordingBridge bridge;
    QZDiskList list;
    EXPECT_EQ(list.first->partitions->GetByNumber(1)->EndsPastCylinder1023(), GetParam().endsPast);
}

INSTANTIATE_TEST_SUITE_P(
    Sums, PartitionEnd,
    testing::Values(EndCase{"LastSectorOfCylinder1023", 16450559 - 99, 100, 0},
                    EndCase{"FirstSectorOfCylinder1024", 16450559 - 99, 101, 1},
                    EndCase{"EndAtTheLast32BitLba", 0xFFFFFF00u, 0x100, 1},
                    EndCase{"EndPastThe32BitLbas", 0xFFFFFF00u, 0x200, 1}));

// The whole text may be 65534 bytes; a line that would pass it is not
// written at all and the save stops with 225.
TEST(ConfigTextLimit, HoldsExactlyTheLimit)
{
    for (long extra : {0L, 1L}) {
        RecordingBridge bridge;
        QZParseConfig parser(nullptr, nullptr, "TRELLIQ.CFG");
        parser.StartOutput();
        const long header = parser.OutputLength();
        const std::string line(static_cast<size_t>(ConfigTextLimit - header - 2 + extra), 'x');
        parser.WriteString(line.c_str(), static_cast<int>(line.size()) + 1, true);
        if (extra == 0) {
            EXPECT_EQ(parser.status, StatusOk) << bridge.Describe();
            EXPECT_EQ(parser.OutputLength(), ConfigTextLimit);
            parser.WriteNewLine(true);
            EXPECT_EQ(parser.status, 225);
            EXPECT_EQ(parser.OutputLength(), ConfigTextLimit);
        } else {
            EXPECT_EQ(parser.status, 225);
            EXPECT_EQ(parser.OutputLength(), header);
        }
        EXPECT_EQ(parser.Output()[parser.OutputLength()], '\0');
    }
}

}  // namespace
