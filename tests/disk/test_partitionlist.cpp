// Partition tables: the MBR entries, the extended chain with its two bases,
// the numberings, the serial matching of saved menu items, and the guards
// that end a chain which loops or runs wild. Tables are made by sfdisk where
// it will make them and byte by byte where it will not.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "tests/support/diskbuilder.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

using Sector = DiskImage::Sector;

// One NT machine with one disk image; the disk list is built on demand.
class OneDisk : public testing::Test {
protected:
    DiskImage& Image(uint64_t sectors)
    {
        image_ = std::make_unique<DiskImage>(scratch_.folder() / "disk.img", sectors);
        return *image_;
    }

    QZPartitionList& Load()
    {
        EXPECT_TRUE(scratch_.Use("[windows]\n[[disk]]\nimage = \"disk.img\"\n"));
        disks_ = std::make_unique<QZDiskList>();
        QZDisk* disk = disks_->FindByNumber(1);
        EXPECT_NE(disk, nullptr);
        return *disk->partitions;
    }

    // An MBR with the given entries and the signature.
    void WriteMbr(std::initializer_list<std::tuple<int, uint8_t, uint32_t, uint32_t>> entries)
    {
        Sector mbr{};
        for (auto [index, type, start, size] : entries) DiskImage::SetEntry(mbr, index, type, start, size);
        DiskImage::SetSignature(mbr);
        image_->WriteSector(0, mbr);
    }

    // An EPBR at `lba`: a data entry (start relative to `lba`) and a link
    // (start relative to the extended partition), either may be left out.
    void WriteEpbr(uint32_t lba, uint32_t dataStart, uint32_t dataSize, uint32_t linkStart, uint32_t linkSize)
    {
        Sector epbr{};
        if (dataSize) DiskImage::SetEntry(epbr, 1, 0x06, dataStart, dataSize);
        if (linkSize) DiskImage::SetEntry(epbr, 2, 0x05, linkStart, linkSize);
        DiskImage::SetSignature(epbr);
        image_->WriteSector(lba, epbr);
    }

    ScratchMachine scratch_;
    RecordingBridge bridge_;
    std::unique_ptr<DiskImage> image_;
    std::unique_ptr<QZDiskList> disks_;
};

std::vector<int> Column(const QZPartitionList& list, int QZPartition::*field)
{
    std::vector<int> out;
    for (const QZPartition* p = list.first; p; p = p->next) out.push_back(p->*field);
    return out;
}

}  // namespace

TEST_F(OneDisk, MbrWithoutSignatureGivesFourUnusedEntries)
{
    Image(4096);
    Sector mbr{};
    DiskImage::SetEntry(mbr, 1, 0x06, 63, 1000);  // a table, but not signed
    image_->WriteSector(0, mbr);
    QZPartitionList& list = Load();
    EXPECT_EQ(list.count, 4);
    EXPECT_EQ(list.usedCount, 0);
    EXPECT_EQ(list.extendedNumber, 0);
    EXPECT_EQ(Column(list, &QZPartition::listNumber), (std::vector<int>{1, 2, 3, 4}));
    for (const QZPartition* p = list.first; p; p = p->next) {
        EXPECT_EQ(p->type, 0);
        EXPECT_EQ(p->bootRecord->kind, BootKindNone);
    }
    EXPECT_EQ(list.GetByDiskOrder(0), nullptr);
    EXPECT_EQ(list.GetByDiskOrder(1), nullptr);
    EXPECT_TRUE(bridge_.reports().empty()) << bridge_.Describe();
}

TEST_F(OneDisk, SfdiskTableMatchesWhatSfdiskReads)
{
    if (!HaveTool("sfdisk")) GTEST_SKIP() << "sfdisk is not installed";
    DiskImage& image = Image(200000);
    ASSERT_TRUE(image.Partition("label: dos\n"
                                "start=2048, size=20000, type=6, bootable\n"
                                "start=22048, size=30000, type=b\n"
                                "start=60000, size=120000, type=f\n"
                                "start=62048, size=10000, type=83\n"
                                "start=74096, size=20000, type=7\n"
                                "start=96144, size=40000, type=e\n"))
        << image.lastError();
    // The other reader's view: starts, sizes and types of every partition.
    CommandResult json = RunCapture("sfdisk --json " + image.path().string());
    ASSERT_EQ(json.status, 0) << json.out;
    QZPartitionList& list = Load();
    EXPECT_EQ(list.count, 7);
    EXPECT_EQ(list.usedCount, 6);
    EXPECT_EQ(list.extendedNumber, 3);
    std::vector<std::tuple<uint32_t, uint32_t, int>> theirs, ours;
    const nlohmann::json table = nlohmann::json::parse(json.out);
    for (const auto& row : table.at("partitiontable").at("partitions")) {
        theirs.emplace_back(row["start"].get<uint32_t>(), row["size"].get<uint32_t>(),
                            std::stoi(row["type"].get<std::string>(), nullptr, 16));
    }
    for (const QZPartition* p = list.first; p; p = p->next) {
        if (p->type != 0) ours.emplace_back(p->absoluteStart, p->sectorCount, p->type);
    }
    EXPECT_EQ(ours, theirs);
    EXPECT_EQ(Column(list, &QZPartition::logical), (std::vector<int>{0, 0, 0, 0, 1, 1, 1}));
    EXPECT_EQ(Column(list, &QZPartition::listNumber), (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
    // Logical partitions count from their own EPBR.
    const QZPartition* fifth = list.GetByNumber(5);
    EXPECT_EQ(fifth->baseSector + fifth->relativeStart, fifth->absoluteStart);
    EXPECT_EQ(fifth->baseSector, 60000u + 0u);
    EXPECT_EQ(Column(list, &QZPartition::diskOrder), (std::vector<int>{1, 2, 3, 0, 4, 5, 6}));
    EXPECT_EQ(Column(list, &QZPartition::classNumber), (std::vector<int>{1, 2, 0, 0, 1, 2, 3}));
    EXPECT_EQ(list.GetByNumber(1)->bootIndicator, 0x80);
    EXPECT_TRUE(bridge_.reports().empty()) << bridge_.Describe();
}

TEST_F(OneDisk, TheLaterExtendedEntryIsWalked)
{
    Image(8192);
    WriteMbr({{2, 0x05, 1000, 1000}, {4, 0x0F, 4000, 2000}});
    WriteEpbr(1000, 63, 100, 0, 0);
    WriteEpbr(4000, 63, 500, 0, 0);
    QZPartitionList& list = Load();
    EXPECT_EQ(list.extendedNumber, 4);
    ASSERT_EQ(list.count, 5);
    EXPECT_EQ(list.GetByNumber(5)->absoluteStart, 4063u);
}

TEST_F(OneDisk, OnlyTheFirstDataEntryOfAnEpbrIsTaken)
{
    Image(8192);
    WriteMbr({{1, 0x05, 1000, 5000}});
    Sector epbr{};
    DiskImage::SetEntry(epbr, 1, 0x06, 63, 100);
    DiskImage::SetEntry(epbr, 2, 0x0B, 300, 100);
    DiskImage::SetSignature(epbr);
    image_->WriteSector(1000, epbr);
    QZPartitionList& list = Load();
    ASSERT_EQ(list.count, 5);
    EXPECT_EQ(list.GetByNumber(5)->type, 0x06);
    EXPECT_EQ(list.GetByNumber(5)->entryIndex, 1);
}

TEST_F(OneDisk, ChainLinksCountFromTheExtendedPartition)
{
    Image(1001000);  // sparse: only the sectors written take room
    WriteMbr({{1, 0x05, 1000000, 1000}});
    WriteEpbr(1000000, 63, 100, 500, 400);
    WriteEpbr(1000500, 63, 100, 0, 0);
    QZPartitionList& list = Load();
    ASSERT_EQ(list.count, 6);
    EXPECT_EQ(list.GetByNumber(5)->absoluteStart, 1000063u);
    EXPECT_EQ(list.GetByNumber(6)->baseSector, 1000500u);
    EXPECT_EQ(list.GetByNumber(6)->absoluteStart, 1000563u);
    EXPECT_EQ(Column(list, &QZPartition::classNumber), (std::vector<int>{0, 0, 0, 0, 1, 2}));
    EXPECT_GT(list.GetByNumber(1)->diskOrder, 0);
}

TEST_F(OneDisk, NumbersFollowThePositionOnDisk)
{
    Image(40000);
    WriteMbr({{1, 0x06, 20000, 1000}, {2, 0x06, 63, 1000}});
    QZPartitionList& list = Load();
    EXPECT_EQ(list.GetByNumber(2)->diskOrder, 1);
    EXPECT_EQ(list.GetByNumber(2)->classNumber, 1);
    EXPECT_EQ(list.GetByNumber(1)->diskOrder, 2);
    EXPECT_EQ(list.GetByNumber(1)->classNumber, 2);
    EXPECT_EQ(list.GetByDiskOrder(1), list.GetByNumber(2));
    EXPECT_EQ(list.GetByDiskOrder(3), nullptr);
}

// The guards: each chain here would have the walk run forever or far away.
struct HostileChain {
    const char* name;
    int logicals;              // logical partitions found before the walk stops
    std::vector<int> reports;
};

void PrintTo(const HostileChain& c, std::ostream* out) { *out << c.name; }

class HostileChains : public OneDisk, public testing::WithParamInterface<HostileChain> {};

TEST_P(HostileChains, EndWithTheirReports)
{
    const std::string name = GetParam().name;
    Image(200000);
    WriteMbr({{1, 0x05, 1000, 190000}});
    if (name == "LinksToItself") {
        WriteEpbr(1000, 63, 100, 0, 100);        // link 0: the extended partition's own first EPBR
    } else if (name == "LinksBack") {
        WriteEpbr(1000, 63, 100, 200, 100);
        WriteEpbr(1200, 63, 100, 400, 100);
        WriteEpbr(1400, 63, 100, 200, 100);      // back to the second
    } else if (name == "TwoHundredLinks") {
        for (uint32_t i = 0; i < 200; ++i) WriteEpbr(1000 + i * 200, 63, 100, (i + 1) * 200, 200);
    } else if (name == "LinksPastTheDisk") {
        WriteEpbr(1000, 63, 100, 500000, 100);   // LBA 501000 of a 200000-sector disk
    } else if (name == "UnreadableEpbr") {
        WriteEpbr(1000, 63, 100, 200, 100);      // and sector 1200 is bad
    }
    if (name == "UnreadableEpbr") {
        ASSERT_TRUE(scratch_.Use("[windows]\n[[disk]]\nimage = \"disk.img\"\nbad_sectors = [[1200, 1]]\n"));
        disks_ = std::make_unique<QZDiskList>();
    } else {
        Load();
    }
    QZPartitionList& list = *disks_->FindByNumber(1)->partitions;
    EXPECT_EQ(list.count, 4 + GetParam().logicals);
    EXPECT_EQ(bridge_.numbers(), GetParam().reports) << bridge_.Describe();
}

INSTANTIATE_TEST_SUITE_P(
    Guards, HostileChains,
    testing::Values(HostileChain{"LinksToItself", 1, {}}, HostileChain{"LinksBack", 3, {}},
                    HostileChain{"TwoHundredLinks", MaxLogicalPartitions, {}},
                    HostileChain{"LinksPastTheDisk", 1, {159, 252}},
                    HostileChain{"UnreadableEpbr", 1, {158, 252}}),
    [](const testing::TestParamInfo<HostileChain>& info) { return info.param.name; });

TEST_F(OneDisk, EqualSerialsWithinAClassAreNotUnique)
{
    Image(40000);
    WriteMbr({{1, 0x06, 63, 1000}, {2, 0x06, 2000, 1000}, {3, 0x05, 10000, 20000}});
    WriteEpbr(10000, 63, 1000, 0, 0);
    // FAT16 boot sectors with the extended signature and one serial for all.
    for (uint32_t lba : {63u, 2000u, 10063u}) {
        image_->Patch(lba, 0x26, std::vector<uint8_t>{0x29, 0x44, 0x33, 0x22, 0x11});
    }
    QZPartitionList& list = Load();
    // The extended and the unused entry have no serial: 0, 0 for both, which
    // is equal too. Only the file systems' serials matter to the lookups.
    EXPECT_EQ(Column(list, &QZPartition::serialUnique), (std::vector<int>{0, 0, 0, 0, 1}));
    // Two primaries share it: found by position only, with type and kind.
    EXPECT_EQ(list.FindPartition(BootKindFat, 1, 0x06, 0x11223344, 0, 2), list.GetByNumber(2));
    EXPECT_EQ(list.FindPartition(BootKindFat, 1, 0x16, 0x11223344, 0, 2), list.GetByNumber(2));  // hidden twin
    EXPECT_EQ(list.FindPartition(BootKindFat, 1, 0x0B, 0x11223344, 0, 2), nullptr);
    EXPECT_EQ(list.FindPartition(BootKindFat32, 1, 0x06, 0x11223344, 0, 2), nullptr);
    // The logical one is unique in its class: found by serial wherever it is.
    EXPECT_EQ(list.FindPartition(BootKindFat, 0, 0x06, 0x11223344, 0, 9), list.GetByNumber(5));
    // A primary asked for by a logical's number is not of the class.
    EXPECT_EQ(list.FindPartition(BootKindFat, 1, 0x06, 0x55555555, 0, 5), nullptr);
}

TEST(PartitionTypes, HiddenTypesAndTheirVisibleTwins)
{
    struct Case { uint8_t type; bool hidden; uint8_t visible; bool dos; };
    const Case cases[] = {
        {0x1B, true, 0x0B, false}, {0x3D, true, 0x65, false}, {0x83, false, 0x83, false},
        {0x16, true, 0x06, false}, {0x06, false, 0x06, true}, {0x07, false, 0x07, true},
        {0x65, false, 0x65, true}, {0x05, false, 0x05, false}, {0x11, true, 0x01, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(IsHiddenType(c.type), c.hidden);
        EXPECT_EQ(VisibleType(c.type), c.visible);
        EXPECT_EQ(IsVisibleDosType(c.type), c.dos);
    }
    EXPECT_TRUE(SameVisibleType(0x16, 0x06));
    EXPECT_FALSE(SameVisibleType(0x16, 0x0E));
}

// Every FAT type, hidden twins included, has a family; only the visible
// FAT16 and FAT32 ones can hold the home directory.
TEST(PartitionTypes, FatFamiliesAndTheTypesAHomeCanBeOn)
{
    struct Case { uint8_t type; FatFamily family; bool home; };
    const Case cases[] = {
        {0x01, FatFamily::Fat12, false}, {0x11, FatFamily::Fat12, false},
        {0x04, FatFamily::Fat16, true},  {0x06, FatFamily::Fat16, true},  {0x0E, FatFamily::Fat16, true},
        {0x14, FatFamily::Fat16, false}, {0x16, FatFamily::Fat16, false}, {0x1E, FatFamily::Fat16, false},
        {0x0B, FatFamily::Fat32, true},  {0x0C, FatFamily::Fat32, true},
        {0x1B, FatFamily::Fat32, false}, {0x1C, FatFamily::Fat32, false},
        {0x00, FatFamily::None, false},  {0x05, FatFamily::None, false},  {0x0F, FatFamily::None, false},
        {0x07, FatFamily::None, false},  {0x17, FatFamily::None, false},  {0x3D, FatFamily::None, false},
        {0x65, FatFamily::None, false},  {0x83, FatFamily::None, false},  {0xC4, FatFamily::None, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(FatFamilyOf(c.type), c.family);
        EXPECT_EQ(CanHoldHomeType(c.type), c.home);
    }
}
