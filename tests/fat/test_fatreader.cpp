// The FAT reader through its entry points, on disk 1 of a machine whose
// image is partitioned with sfdisk, formatted with mkfs.fat and filled with
// mtools; byte patches make the damaged layouts those tools refuse to write.
// Skipped when one of the tools is missing. One test needs a sparse image of
// just over 2 TiB (a few KiB on disk), and is skipped where none can be made.

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/disk/homepartition.h"
#include "engine/disk/partitionfat.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/fat/fatreader.h"
#include "engine/messages/uibridge.h"
#include "tests/support/diskbuilder.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

constexpr uint64_t DiskSectors = 131072;   // 64 MiB, sparse
constexpr uint64_t Start = 63;             // first partition, track-aligned
constexpr uint64_t Fat16Sectors = 20000;
constexpr uint64_t Fat32Sectors = 80000;   // enough clusters of one sector for a real FAT32
constexpr const char* HomeImage = "TRELLIQ.ZV\\TRELLIQ.IMG";

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t(p[3]) << 24; }

// Where things lie in a FAT volume, from its boot sector as the FAT format
// defines it. Sector numbers are relative to the volume's first sector.
struct FatLayout {
    bool fat32;
    uint32_t reserved, sectorsPerFat, rootStart, rootSectors, dataStart, sectorsPerCluster, totalSectors,
        rootCluster;

    explicit FatLayout(const DiskImage::Sector& boot)
    {
        const uint8_t* b = boot.data();
        fat32 = Le16(b + 22) == 0;
        reserved = Le16(b + 14);
        sectorsPerFat = fat32 ? Le32(b + 36) : Le16(b + 22);
        rootStart = reserved + b[16] * sectorsPerFat;
        rootSectors = (Le16(b + 17) * 32 + 511) / 512;
        dataStart = rootStart + rootSectors;
        sectorsPerCluster = b[13];
        totalSectors = Le16(b + 19) ? Le16(b + 19) : Le32(b + 32);
        rootCluster = fat32 ? Le32(b + 44) : 0;
    }
    uint64_t ClusterSector(uint32_t n) const { return dataStart + uint64_t{n - 2} * sectorsPerCluster; }
    uint32_t LastCluster() const { return (totalSectors - dataStart) / sectorsPerCluster + 1; }
};

std::string OnePartition(uint8_t type, uint64_t start, uint64_t size)
{
    char line[96];
    std::snprintf(line, sizeof line, "label: dos\nstart=%llu, size=%llu, type=%x\n",
                  static_cast<unsigned long long>(start), static_cast<unsigned long long>(size), type);
    return line;
}

// The disk image, its machine and the disk list built on it. The disk list
// goes before the machine, and the reader's open file is closed, so nothing
// of one test reaches the next.
class FatReader : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"sfdisk", "mkfs.fat", "mcopy", "mmd", "mdir", "mlabel"})
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        image = std::make_unique<DiskImage>(scratch.folder() / "disk1.img", DiskSectors);
    }

    void TearDown() override
    {
        CloseFile();
        disks.reset();
    }

    // One primary partition of `type` at Start holding a FAT file system.
    void MakeVolume(uint8_t type, int bits, uint64_t sectors, const std::string& label = "",
                    const FatOptions& options = {})
    {
        ASSERT_TRUE(image->Partition(OnePartition(type, Start, sectors))) << image->lastError();
        ASSERT_TRUE(image->FormatFat(Start, sectors, bits, 0x1234ABCD, label, options)) << image->lastError();
    }

    void Add(const std::string& path, const std::string& contents, uint64_t start = Start)
    {
        ASSERT_TRUE(image->AddFile(start, path, contents)) << image->lastError();
    }

    // Installs the machine with the image as disk 1 and builds the disk list
    // (which reads every boot record and FAT root label).
    void Load(const std::string& diskExtras = "")
    {
        disks.reset();
        ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"nt\"\n[[disk]]\nimage = \"disk1.img\"\nheads = 255\n"
                                "sectors_per_track = 63\n" + diskExtras));
        disks = std::make_unique<QZDiskList>();
        ASSERT_NE(disks->FindByNumber(1), nullptr) << bridge.Describe();
        ASSERT_NE(disks->FindByNumber(1)->partitions, nullptr);
    }

    QZPartition* Partition(int number = 1) { return disks->FindByNumber(1)->partitions->GetByNumber(number); }

    FatLayout Layout(uint64_t start = Start) const { return FatLayout(image->ReadSector(start)); }

    ScratchMachine scratch;
    RecordingBridge bridge;
    std::unique_ptr<DiskImage> image;
    std::unique_ptr<QZDiskList> disks;
};

// ---------------------------------------------------------------------------
// Lookups on FAT16 and FAT32 volumes made by the tools.

struct Kind {
    const char* name;
    int bits;
    uint8_t type;
    uint64_t sectors;
    FatOptions options;
};

const Kind Fat16{"FAT16", 16, 0x06, Fat16Sectors, {512, 0}};
const Kind Fat32{"FAT32", 32, 0x0C, Fat32Sectors, {0, 1}};

void PrintTo(const Kind& k, std::ostream* out) { *out << k.name; }

class FatKinds : public FatReader, public testing::WithParamInterface<Kind> {
protected:
    void MakeKind(const std::string& label = "")
    {
        MakeVolume(GetParam().type, GetParam().bits, GetParam().sectors, label, GetParam().options);
    }
    // Boot-sector offset of the label field.
    size_t LabelOffset() const { return GetParam().bits == 32 ? 0x47 : 0x2B; }
};

INSTANTIATE_TEST_SUITE_P(Kinds, FatKinds, testing::Values(Fat16, Fat32),
                         [](const testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

TEST_P(FatKinds, FindsFilesAndRefusesComponentsOfTheWrongKind)
{
    // The boot sector's label, named like a file, is also the root's label entry.
    ASSERT_NO_FATAL_FAILURE(MakeKind("NOTES   TXT"));
    const std::string imageContents = "menu image bytes";
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", imageContents));
    ASSERT_NO_FATAL_FAILURE(Add("README.TXT", "read me"));
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(MountFat(Partition()));

    struct Lookup {
        const char* path;
        int result;
        size_t size;
    };
    const Lookup lookups[] = {
        {"trelliq.zv\\trelliq.img", 1, imageContents.size()},
        {"TRELLIQ.ZV\\TRELLIQ.IMG", 1, imageContents.size()},
        {"Readme.Txt", 1, 7},
        {"trelliq.zv", -1, 0},                // last component is a directory
        {"readme.txt\\trelliq.img", -1, 0},   // middle component is a file
        {"notes.txt", -1, 0},                 // only the volume label has that name
        {"trelliq.zv\\missing.img", -1, 0},
        {"missing\\trelliq.img", -1, 0},
        {"trelliq.zvxy\\trelliq.img", -1, 0}, // no 8.3 name has a four-letter extension
        {"trelliq.zv\\", -1, 0},
        {"", -1, 0},
    };
    for (const Lookup& l : lookups) {
        SCOPED_TRACE(l.path);
        EXPECT_EQ(FindFile(l.path), l.result);
        EXPECT_EQ(CurrentFoundFile().open, l.result == 1);
        if (l.result == 1) {
            EXPECT_EQ(CurrentFoundFile().size, l.size);
            EXPECT_GE(CurrentFoundFile().firstCluster, 2u);
            EXPECT_EQ(CurrentFoundFile().currentCluster, CurrentFoundFile().firstCluster);
            EXPECT_EQ(CurrentFoundFile().position, 0u);
        }
        CloseFile();
    }
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST_P(FatKinds, FindFileFailsWhileAFileIsOpen)
{
    ASSERT_NO_FATAL_FAILURE(MakeKind());
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    ASSERT_NO_FATAL_FAILURE(Add("README.TXT", "y"));
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(MountFat(Partition()));

    ASSERT_EQ(FindFile(HomeImage), 1);
    const uint32_t imageCluster = CurrentFoundFile().firstCluster;
    EXPECT_EQ(FindFile("README.TXT"), -1);
    EXPECT_EQ(CurrentFoundFile().firstCluster, imageCluster) << "a refused lookup leaves the open file alone";
    CloseFile();
    EXPECT_FALSE(CurrentFoundFile().open);
    EXPECT_EQ(FindFile("README.TXT"), 1);
    EXPECT_NE(CurrentFoundFile().firstCluster, imageCluster);
}

TEST_P(FatKinds, RootLabelWinsOverTheBootSectorLabel)
{
    ASSERT_NO_FATAL_FAILURE(MakeKind("BOOTSECTOR"));
    ASSERT_TRUE(image->SetRootLabel(Start, "DATA")) << image->lastError();
    const DiskImage::Sector boot = image->ReadSector(Start);
    ASSERT_EQ(std::string(reinterpret_cast<const char*>(boot.data()) + LabelOffset(), 11), "BOOTSECTOR ");
    ASSERT_NO_FATAL_FAILURE(Load());

    QZBootRecord& record = *Partition()->bootRecord;
    ASSERT_NE(record.rootLabel, nullptr) << bridge.Describe();
    EXPECT_STREQ(record.rootLabel.get(), "DATA       ");
    const std::unique_ptr<char[]> label = ReadVolumeLabel(Partition());
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label.get(), "DATA       ");
}

TEST_P(FatKinds, RootLabelSearchEndsAtTheFirstFreeEntry)
{
    // mkfs.fat puts the label entry first in the root; it moves one entry on,
    // and the first entry becomes a free (0x00) or a deleted (0xE5) one.
    struct Case {
        uint8_t firstByte;
        const char* label;   // null: none
    };
    for (const Case c : {Case{0xE5, "ROOTLBL    "}, Case{0x00, nullptr}}) {
        SCOPED_TRACE(testing::Message() << "first byte 0x" << std::hex << int{c.firstByte});
        image = std::make_unique<DiskImage>(scratch.folder() / "disk1.img", DiskSectors);
        ASSERT_NO_FATAL_FAILURE(MakeKind("ROOTLBL"));
        const std::optional<uint64_t> at =
            image->FindBytes(std::string("ROOTLBL    \x08", 12), Start + 1, GetParam().sectors);
        ASSERT_TRUE(at.has_value()) << "no label entry in the root";
        ASSERT_EQ(*at % 512, 0u) << "the label entry is not the root's first";
        const uint64_t rootSector = *at / 512;
        DiskImage::Sector root = image->ReadSector(rootSector);
        std::memcpy(root.data() + 32, root.data(), 32);
        root[0] = c.firstByte;
        image->WriteSector(rootSector, root);
        ASSERT_NO_FATAL_FAILURE(Load());

        const std::unique_ptr<char[]> label = ReadVolumeLabel(Partition());
        if (c.label) {
            ASSERT_NE(label, nullptr);
            EXPECT_STREQ(label.get(), c.label);
        } else {
            EXPECT_EQ(label, nullptr) << "found a label after the end of the root";
            EXPECT_EQ(Partition()->bootRecord->rootLabel, nullptr);
        }
    }
}

TEST_P(FatKinds, UnreadableRootReportsItsAbsoluteSector)
{
    ASSERT_NO_FATAL_FAILURE(MakeKind("HOME"));
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    const FatLayout layout = Layout();
    const uint64_t rootSector = Start + (layout.fat32 ? layout.ClusterSector(layout.rootCluster) : layout.rootStart);
    ASSERT_NO_FATAL_FAILURE(Load("bad_sectors = [[" + std::to_string(rootSector) + ", 1]]\n"));

    // Building the disk list reads the root label, and with it the root.
    const std::string expected = "Error reading sector number " + std::to_string(rootSector) + ".";
    bool reported = false;
    for (const RecordedReport& r : bridge.reports()) {
        if (r.number != 165) continue;
        reported = true;
        EXPECT_EQ(r.severity, SeverityCritical);
        EXPECT_NE(r.text.find(expected), std::string::npos) << r.text;
    }
    EXPECT_TRUE(reported) << bridge.Describe();
    EXPECT_EQ(Partition()->bootRecord->rootLabel, nullptr);

    // A FAT16 root is read at the mount, a FAT32 root at the lookup; either
    // way the file is not there.
    EXPECT_EQ(MountFat(Partition()), layout.fat32);
    EXPECT_EQ(FindFile(HomeImage), -1);
}

// The owner of a run forgets the mounted volume before it frees the disk
// list that the volume reads through. The reader here counts what it is
// asked for: a lookup on a volume still mounted would read its directory.
TEST_P(FatKinds, ForgottenVolumeFindsNothingAndReadsNothing)
{
    ASSERT_NO_FATAL_FAILURE(MakeKind());
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    ASSERT_NO_FATAL_FAILURE(Load());
    FatVolume volume = FatVolumeOf(Partition());
    ASSERT_EQ(volume.kind, GetParam().bits == 32 ? FatKind::Fat32 : FatKind::Fat16);
    int reads = 0;
    volume.read = [&reads, disk = volume.read](uint32_t lba, uint8_t count, uint8_t* buffer) {
        ++reads;
        return disk(lba, count, buffer);
    };
    ASSERT_TRUE(MountFatVolume(volume));
    ASSERT_EQ(FindFile(HomeImage), 1);   // left open: forgetting closes it too
    ASSERT_GT(reads, 0);

    ForgetFatVolume();
    EXPECT_FALSE(CurrentFoundFile().open);
    const int readsBefore = reads;
    EXPECT_EQ(FindFile(HomeImage), -1);
    EXPECT_EQ(FindFile("TRELLIQ.ZV\\NOTHERE.TXT"), -1);
    EXPECT_EQ(reads, readsBefore) << "a read went to the forgotten volume";
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// ---------------------------------------------------------------------------
// Which partitions mount.

struct TypeCase {
    const char* name;
    uint8_t type;
    int bits;
    bool mounts;
};

void PrintTo(const TypeCase& c, std::ostream* out) { *out << c.name; }

class PartitionTypes : public FatReader, public testing::WithParamInterface<TypeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Types, PartitionTypes,
    testing::Values(TypeCase{"Fat16", 0x06, 16, true}, TypeCase{"Fat16Lba", 0x0E, 16, true},
                    TypeCase{"HiddenFat16", 0x16, 16, true}, TypeCase{"Fat32Lba", 0x0C, 32, true},
                    TypeCase{"HiddenFat32", 0x1B, 32, true}, TypeCase{"Fat12", 0x01, 12, false},
                    // The type decides, not the contents: a sound FAT16 behind these does not mount.
                    TypeCase{"NtfsTypeOverFat16", 0x07, 16, false}, TypeCase{"LinuxOverFat16", 0x83, 16, false}),
    [](const testing::TestParamInfo<TypeCase>& info) { return std::string(info.param.name); });

TEST_P(PartitionTypes, MountsFat16AndFat32TypesOnly)
{
    const TypeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeVolume(c.type, c.bits, c.bits == 32 ? Fat32Sectors : Fat16Sectors));
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    ASSERT_NO_FATAL_FAILURE(Load());

    EXPECT_EQ(MountFat(Partition()), c.mounts);
    EXPECT_EQ(FindFile(HomeImage), c.mounts ? 1 : -1);
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// ---------------------------------------------------------------------------
// Boot sectors that do not mount: each row changes one field of a volume
// that mounts as made.

struct BootPatch {
    const char* name;
    int bits;
    size_t offset;
    std::vector<uint8_t> bytes;   // little-endian
    bool mounts;
    bool countIsDataStart = false;   // instead of `bytes`: the sector count ends where data would start
};

void PrintTo(const BootPatch& c, std::ostream* out) { *out << c.name; }

class BootSectorFields : public FatReader, public testing::WithParamInterface<BootPatch> {};

INSTANTIATE_TEST_SUITE_P(
    Fields, BootSectorFields,
    testing::Values(BootPatch{"Fat16AsMade", 16, 0, {}, true}, BootPatch{"Fat32AsMade", 32, 0, {}, true},
                    BootPatch{"BytesPerSector4096", 16, 11, {0x00, 0x10}, false},
                    BootPatch{"OneFat", 16, 16, {1}, false}, BootPatch{"ThreeFats", 32, 16, {3}, false},
                    BootPatch{"SectorsPerCluster128", 16, 13, {128}, false},
                    BootPatch{"SectorsPerCluster0", 16, 13, {0}, false},
                    BootPatch{"Fat32SectorsPerCluster0", 32, 13, {0}, false},
                    BootPatch{"NoRootEntries", 16, 17, {0, 0}, false},
                    BootPatch{"NoSectorsPerFat16", 16, 22, {0, 0}, false},
                    BootPatch{"Fat32WithRootEntries", 32, 17, {0, 2}, false},
                    BootPatch{"NoSectorsPerFat32", 32, 36, {0, 0, 0, 0}, false},
                    // 10 sectors in all, fewer than the FATs and root take.
                    BootPatch{"Fat16DataPastTheEnd", 16, 19, {10, 0}, false},
                    BootPatch{"Fat32DataPastTheEnd", 32, 32, {10, 0, 0, 0}, false},
                    BootPatch{"Fat16NoDataArea", 16, 19, {}, false, true},
                    BootPatch{"Fat32NoDataArea", 32, 32, {}, false, true}),
    [](const testing::TestParamInfo<BootPatch>& info) { return std::string(info.param.name); });

TEST_P(BootSectorFields, MountOnlyWithALayoutTheReaderAccepts)
{
    const BootPatch& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeVolume(c.bits == 32 ? 0x0C : 0x06, c.bits, c.bits == 32 ? Fat32Sectors : Fat16Sectors));
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    if (!c.bytes.empty()) image->Patch(Start, c.offset, c.bytes);
    if (c.countIsDataStart) {
        const uint32_t dataStart = Layout().dataStart;
        if (c.offset == 19) image->Patch16(Start, 19, static_cast<uint16_t>(dataStart));
        else image->Patch32(Start, 32, dataStart);
    }
    ASSERT_NO_FATAL_FAILURE(Load());

    EXPECT_EQ(MountFat(Partition()), c.mounts);
    EXPECT_EQ(FindFile(HomeImage), c.mounts ? 1 : -1) << "a failed mount leaves nothing mounted";
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// A volume whose last sectors lie past LBA 2^32 - 1 cannot be read with
// 32-bit sector numbers: it does not mount, rather than wrap round to the
// start of the disk. The image is a sparse file of just over 2 TiB with a
// table written byte by byte, since sfdisk will not make a DOS label there.
TEST_F(FatReader, VolumePastSector2To32DoesNotMount)
{
    constexpr uint64_t high = 0xFFFFFF00;   // the volume's last sectors pass 2^32 - 1
    try {
        image = std::make_unique<DiskImage>(scratch.folder() / "disk1.img", high + Fat16Sectors + 100);
    } catch (const std::exception& e) {
        GTEST_SKIP() << "no room for a sparse 2 TiB image: " << e.what();
    }
    DiskImage::Sector mbr{};
    DiskImage::SetEntry(mbr, 1, 0x06, Start, Fat16Sectors);
    DiskImage::SetEntry(mbr, 2, 0x06, static_cast<uint32_t>(high), Fat16Sectors);
    DiskImage::SetSignature(mbr);
    image->WriteSector(0, mbr);
    for (uint64_t start : {Start, high}) {
        ASSERT_TRUE(image->FormatFat(start, Fat16Sectors, 16, 0x600D, "", {512, 0})) << image->lastError();
        ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x", start));
    }
    ASSERT_NO_FATAL_FAILURE(Load());

    ASSERT_TRUE(MountFat(Partition(1)));
    EXPECT_EQ(FindFile(HomeImage), 1);
    CloseFile();
    EXPECT_FALSE(MountFat(Partition(2)));
    EXPECT_EQ(FindFile(HomeImage), -1);
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// ---------------------------------------------------------------------------
// FAT16 root directory sizes.

TEST_F(FatReader, DataStartsAfterA512EntryRoot)
{
    ASSERT_NO_FATAL_FAILURE(MakeVolume(0x06, 16, Fat16Sectors, "", {512, 0}));
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    const FatLayout layout = Layout();
    ASSERT_EQ(Le16(image->ReadSector(Start).data() + 17), 512);
    // The home folder is the first cluster of the data area: its "." entry
    // starts the sector right after the root.
    const std::optional<uint64_t> dot = image->FindBytes(".          \x10", Start, Fat16Sectors);
    ASSERT_TRUE(dot.has_value());
    ASSERT_EQ(*dot, (Start + layout.rootStart + 32) * 512);
    ASSERT_NO_FATAL_FAILURE(Load());

    ASSERT_TRUE(MountFat(Partition()));
    EXPECT_EQ(FindFile(HomeImage), 1);
}

TEST_F(FatReader, OnlyTheFirst2032Of4096RootEntriesAreSearched)
{
    ASSERT_NO_FATAL_FAILURE(MakeVolume(0x06, 16, Fat16Sectors, "", {4096, 0}));
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));   // root entry 0
    const FatLayout layout = Layout();
    ASSERT_EQ(layout.rootSectors, 256u);
    // Entries 1 to 2039: empty files F0001.TXT ... F2039.TXT.
    std::vector<uint8_t> entries;
    for (int i = 1; i < 2040; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "F%04d   TXT", i);
        std::vector<uint8_t> entry(32, 0);
        std::memcpy(entry.data(), name, 11);
        entry[11] = 0x20;
        entries.insert(entries.end(), entry.begin(), entry.end());
    }
    image->Patch(Start + layout.rootStart, 32, entries);
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(MountFat(Partition()));

    // The home folder's cluster lies past all 256 root sectors.
    const struct {
        const char* path;
        int result;
    } lookups[] = {{HomeImage, 1}, {"F0001.TXT", 1}, {"F2031.TXT", 1}, {"F2032.TXT", -1}, {"F2039.TXT", -1}};
    for (const auto& l : lookups) {
        SCOPED_TRACE(l.path);
        EXPECT_EQ(FindFile(l.path), l.result);
        CloseFile();
    }
}

// ---------------------------------------------------------------------------
// Damaged FAT32 cluster chains: every walk ends.

// The root fills two clusters (root, then `second`); a third directory
// cluster holding PLANTED.TXT lies apart, linked to nothing.
constexpr uint32_t Planted = 1000;

struct ChainDamage {
    const char* name;
    bool atRootCluster;   // patch the root cluster's FAT entry, else that of `second`
    bool pointBack;       // make it name the root cluster, else `value`
    uint32_t value;
    const char* reachable;     // a file that is still found
    const char* unreachable;   // a file that is not
};

void PrintTo(const ChainDamage& c, std::ostream* out) { *out << c.name; }

class Fat32Chains : public FatReader, public testing::WithParamInterface<ChainDamage> {};

INSTANTIATE_TEST_SUITE_P(
    Damage, Fat32Chains,
    testing::Values(ChainDamage{"LinkedToPlanted", false, false, Planted, "PLANTED.TXT", "MISSING.TXT"},
                    ChainDamage{"RootNamesItself", true, true, 0, "F01.TXT", "F20.TXT"},
                    ChainDamage{"TwoClustersNameEachOther", false, true, 0, "F20.TXT", "PLANTED.TXT"},
                    ChainDamage{"PastTheLimit", false, false, 0x0FFFFFF0, "F20.TXT", "PLANTED.TXT"},
                    // All 32 bits count: this is no link to the planted cluster.
                    ChainDamage{"TopBitsSet", false, false, 0xF0000000 | Planted, "F20.TXT", "PLANTED.TXT"}),
    [](const testing::TestParamInfo<ChainDamage>& info) { return std::string(info.param.name); });

TEST_P(Fat32Chains, DirectoryWalkEnds)
{
    const ChainDamage& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(MakeVolume(0x0C, 32, Fat32Sectors, "CHAINS", {0, 1}));
    // The label and 31 files fill two 16-entry clusters, so no free entry
    // ends the walk before the chain does.
    for (int i = 1; i <= 31; ++i) {
        char name[24];
        std::snprintf(name, sizeof name, "F%02d.TXT", i);
        ASSERT_NO_FATAL_FAILURE(Add(name, "data"));
    }
    const FatLayout layout = Layout();
    ASSERT_EQ(layout.sectorsPerCluster, 1u);
    auto fatEntry = [&](uint32_t n) {
        return Le32(image->ReadSector(Start + layout.reserved + n / 128).data() + n % 128 * 4);
    };
    auto setFatEntry = [&](uint32_t n, uint32_t value) {
        for (uint32_t fat = 0; fat < 2; ++fat)
            image->Patch32(Start + layout.reserved + fat * layout.sectorsPerFat + n / 128, n % 128 * 4, value);
    };
    const uint32_t root = layout.rootCluster;
    const uint32_t second = fatEntry(root);
    ASSERT_GE(second, 2u);
    ASSERT_GE(fatEntry(second), 0x0FFFFFF8u) << "the root should span exactly two clusters";
    ASSERT_EQ(fatEntry(Planted), 0u) << "cluster " << Planted << " is in use";
    std::vector<uint8_t> planted(32, 0);
    std::memcpy(planted.data(), "PLANTED TXT", 11);
    planted[11] = 0x20;
    image->Patch(Start + layout.ClusterSector(Planted), 0, planted);
    setFatEntry(Planted, 0x0FFFFFFF);
    setFatEntry(c.atRootCluster ? root : second, c.pointBack ? root : c.value);

    // A walk that never ends is killed here instead of hanging the run.
    alarm(60);
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(MountFat(Partition()));
    EXPECT_EQ(FindFile(c.reachable), 1);
    CloseFile();
    EXPECT_EQ(FindFile(c.unreachable), -1);
    const std::unique_ptr<char[]> label = ReadVolumeLabel(Partition());
    alarm(0);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label.get(), "CHAINS     ");
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// A folder whose first cluster needs the entry's high half (offset 20).
TEST_F(FatReader, Fat32FolderInAClusterAbove65535)
{
    ASSERT_NO_FATAL_FAILURE(MakeVolume(0x0C, 32, Fat32Sectors, "", {0, 1}));
    ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x"));
    const FatLayout layout = Layout();
    constexpr uint32_t moved = 70000;
    ASSERT_LE(moved, layout.LastCluster());

    const std::optional<uint64_t> at = image->FindBytes("TRELLIQ ZV \x10", Start, Fat32Sectors);
    ASSERT_TRUE(at.has_value());
    const uint64_t entrySector = *at / 512;
    const size_t entryOffset = *at % 512;
    const DiskImage::Sector entrySectorBytes = image->ReadSector(entrySector);
    const uint32_t folder = uint32_t{Le16(entrySectorBytes.data() + entryOffset + 20)} << 16 |
                            Le16(entrySectorBytes.data() + entryOffset + 26);
    image->WriteSector(Start + layout.ClusterSector(moved), image->ReadSector(Start + layout.ClusterSector(folder)));
    image->WriteSector(Start + layout.ClusterSector(folder), DiskImage::Sector{});
    image->Patch32(Start + layout.reserved + moved / 128, moved % 128 * 4, 0x0FFFFFFF);
    image->Patch16(entrySector, entryOffset + 20, moved >> 16);
    image->Patch16(entrySector, entryOffset + 26, moved & 0xFFFF);
    ASSERT_NO_FATAL_FAILURE(Load());

    ASSERT_TRUE(MountFat(Partition()));
    EXPECT_EQ(FindFile(HomeImage), 1);
}

// mkfs.fat keeps the sector count of a FAT32 volume under 65536 sectors in
// the 16-bit field and leaves the 32-bit one at 0. mtools takes a volume of
// so few clusters for FAT16 and will not write to it, so the home folder is
// written here entry by entry.
class SmallFat32 : public FatReader {
protected:
    void SetUp() override
    {
        FatReader::SetUp();
        if (IsSkipped()) return;
        // The partition is larger than its file system, so that sectors
        // past the volume's last cluster exist on the disk.
        ASSERT_TRUE(image->Partition(OnePartition(0x0C, Start, 60000))) << image->lastError();
        ASSERT_TRUE(image->FormatFat(Start, 40000, 32, 0x0BADF00D, "SMALL", {0, 1})) << image->lastError();
        const DiskImage::Sector boot = image->ReadSector(Start);
        ASSERT_EQ(Le32(boot.data() + 32), 0u);
        ASSERT_NE(Le16(boot.data() + 19), 0u);
        ASSERT_EQ(Le16(boot.data() + 17), 0u);
        MakeHomeFolder();
    }

    // Root entry 1 (after the label): folder TRELLIQ.ZV in cluster 3, which
    // holds ".", ".." and TRELLIQ.IMG, one byte in cluster 4.
    void MakeHomeFolder()
    {
        const FatLayout layout = Layout();
        auto entry = [](const char* name, uint8_t attributes, uint32_t cluster, uint32_t size) {
            std::vector<uint8_t> e(32, 0);
            std::memcpy(e.data(), name, 11);
            e[11] = attributes;
            e[20] = static_cast<uint8_t>(cluster >> 16);
            e[21] = static_cast<uint8_t>(cluster >> 24);
            e[26] = static_cast<uint8_t>(cluster);
            e[27] = static_cast<uint8_t>(cluster >> 8);
            for (int i = 0; i < 4; ++i) e[28 + i] = static_cast<uint8_t>(size >> (8 * i));
            return e;
        };
        image->Patch(Start + layout.ClusterSector(layout.rootCluster), 32, entry("TRELLIQ ZV ", 0x10, 3, 0));
        std::vector<uint8_t> folder = entry(".          ", 0x10, 3, 0);
        for (const auto& e : {entry("..         ", 0x10, 0, 0), entry("TRELLIQ IMG", 0x20, 4, 1)})
            folder.insert(folder.end(), e.begin(), e.end());
        image->Patch(Start + layout.ClusterSector(3), 0, folder);
        image->Patch(Start + layout.ClusterSector(4), 0, "x");
        for (uint32_t fat = 0; fat < 2; ++fat)
            for (uint32_t cluster : {3u, 4u})
                image->Patch32(Start + layout.reserved + fat * layout.sectorsPerFat, cluster * 4, 0x0FFFFFFF);
    }

    // Moves the home folder to cluster `to` (its entry, its FAT entry, its
    // contents).
    void MoveHomeFolder(uint32_t to)
    {
        const FatLayout layout = Layout();
        const std::optional<uint64_t> at = image->FindBytes("TRELLIQ ZV \x10", Start, 40000);
        ASSERT_TRUE(at.has_value());
        const uint32_t from = Le16(image->ReadSector(*at / 512).data() + *at % 512 + 26);
        image->WriteSector(Start + layout.ClusterSector(to), image->ReadSector(Start + layout.ClusterSector(from)));
        if (to / 128 < layout.sectorsPerFat)
            image->Patch32(Start + layout.reserved + to / 128, to % 128 * 4, 0x0FFFFFFF);
        image->Patch16(*at / 512, *at % 512 + 26, static_cast<uint16_t>(to));
    }
};

TEST_F(SmallFat32, MountsWithItsSixteenBitSectorCount)
{
    ASSERT_NO_FATAL_FAILURE(Load());
    ASSERT_TRUE(MountFat(Partition()));
    EXPECT_EQ(FindFile(HomeImage), 1);
    EXPECT_STREQ(Partition()->bootRecord->rootLabel.get(), "SMALL      ");
}

TEST_F(SmallFat32, ClustersPastTheVolumeAreNotRead)
{
    const uint32_t last = Layout().LastCluster();
    struct Case {
        const char* name;
        uint32_t cluster;
        int result;
    };
    // One sector per cluster: the data area is a whole number of clusters,
    // and its last cluster holds data like any other.
    for (const Case c : {Case{"inside", last - 10, 1}, Case{"the last cluster", last, 1},
                         Case{"one past the last", last + 1, -1}, Case{"past the end", last + 1000, -1}}) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(MoveHomeFolder(c.cluster));
        ASSERT_NO_FATAL_FAILURE(Load());
        ASSERT_TRUE(MountFat(Partition()));
        EXPECT_EQ(FindFile(HomeImage), c.result);
        CloseFile();
    }
}

// ---------------------------------------------------------------------------
// A home directory on more than one primary partition.

struct HomeLayout {
    const char* name;
    const char* script;
    std::vector<uint64_t> formatted;   // FAT16 volumes of Fat16Sectors at these starts
    std::vector<uint64_t> homes;       // ... of which these hold TRELLIQ.ZV\TRELLIQ.IMG
    bool moreThanOnce;
};

void PrintTo(const HomeLayout& c, std::ostream* out) { *out << c.name; }

class HomeCount : public FatReader, public testing::WithParamInterface<HomeLayout> {};

INSTANTIATE_TEST_SUITE_P(
    Layouts, HomeCount,
    testing::Values(
        HomeLayout{"TwoPrimaries",
                   "label: dos\nstart=63, size=20000, type=6\nstart=20063, size=20000, type=6\n",
                   {63, 20063}, {63, 20063}, true},
        HomeLayout{"HiddenAndVisiblePrimaries",
                   "label: dos\nstart=63, size=20000, type=16\nstart=20063, size=20000, type=e\n",
                   {63, 20063}, {63, 20063}, true},
        HomeLayout{"OnePrimaryOfTwo",
                   "label: dos\nstart=63, size=20000, type=6\nstart=20063, size=20000, type=6\n",
                   {63, 20063}, {63}, false},
        // Logical partitions do not count.
        HomeLayout{"PrimaryAndLogical",
                   "label: dos\nstart=63, size=20000, type=6\nstart=20063, size=40000, type=5\n"
                   "start=20126, size=20000, type=6\n",
                   {63, 20126}, {63, 20126}, false}),
    [](const testing::TestParamInfo<HomeLayout>& info) { return std::string(info.param.name); });

TEST_P(HomeCount, CountsPrimaryPartitionsWithTheHomeImage)
{
    const HomeLayout& c = GetParam();
    ASSERT_TRUE(image->Partition(c.script)) << image->lastError();
    for (uint64_t start : c.formatted) {
        ASSERT_TRUE(image->FormatFat(start, Fat16Sectors, 16, static_cast<uint32_t>(start), "")) << image->lastError();
        ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/OTHER.TXT", "x", start));
    }
    for (uint64_t start : c.homes) ASSERT_NO_FATAL_FAILURE(Add("TRELLIQ.ZV/TRELLIQ.IMG", "x", start));
    ASSERT_NO_FATAL_FAILURE(Load());

    EXPECT_EQ(IsInstalledMoreThanOnce(disks->FindByNumber(1)), c.moreThanOnce);
    EXPECT_FALSE(CurrentFoundFile().open) << "each found file is closed again";
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST(HomeCountWithoutPartitionList, Reports107)
{
    RecordingBridge bridge;
    QZDisk disk;
    EXPECT_FALSE(IsInstalledMoreThanOnce(&disk));
    ASSERT_EQ(bridge.numbers(), std::vector<int>{107}) << bridge.Describe();
    EXPECT_EQ(bridge.reports()[0].severity, SeverityCritical);
}

}  // namespace
