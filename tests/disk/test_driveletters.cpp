// Drive letters as each Windows gives them, and the home partition. The
// disks are byte-level tables whose boot sectors carry chosen serials; the
// machine description's drive table says what Windows reports per letter.

#include <gtest/gtest.h>

#include "engine/disk/driveletters.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/ntnativecalls.h"
#include "engine/disk/osversion.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "platform/homedir.h"
#include "tests/support/diskbuilder.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// One partition for BuildDisk: its type byte, the volume serial written into its boot sector,
// whether it is active, and whether it goes into the extended chain instead of the MBR.
struct Part {
    uint8_t type;
    uint32_t serial;
    bool active = false;
    bool logical = false;
};

// Primaries at 1000, 3000, ...; logicals in an extended partition after
// them, each 2000 sectors with its EPBR 100 sectors ahead.
void BuildDisk(DiskImage& image, const std::vector<Part>& parts)
{
    // For kDiskTwo: the primary sits at 1000 and at moves to 3000, which becomes the extended
    // partition of 2 × 2000 sectors; the EPBR at 3000 describes a logical at 3100 and links 2000
    // past the extended start, where the EPBR at 5000 describes one at 5100.
    DiskImage::Sector mbr{};
    // MBR slots count from 1; primaries fill them in the given order and the extended entry takes
    // the next free one.
    int slot = 1;
    uint32_t at = 1000;
    std::vector<const Part*> logicals;
    for (const Part& p : parts) {
        if (p.logical) {
            // Logicals are only collected here, so they never advance at and always follow every
            // primary.
            logicals.push_back(&p);
            continue;
        }
        DiskImage::SetEntry(mbr, slot++, p.type, at, 1900, p.active);
        // FAT32 types, hidden forms included, get the serial at 0x43; every other type gets the
        // FAT12/16 form: the 0x29 extended boot signature at 0x26 and the serial at 0x27.
        const bool fat32 = p.type == 0x0B || p.type == 0x0C || p.type == 0x1B || p.type == 0x1C;
        if (fat32) image.Patch32(at, 0x43, p.serial);
        else {
            image.Patch(at, 0x26, std::vector<uint8_t>{0x29});
            image.Patch32(at, 0x27, p.serial);
        }
        at += 2000;
    }
    if (!logicals.empty()) {
        const uint32_t extended = at;
        // The extended entry spans 2000 sectors per logical.
        DiskImage::SetEntry(mbr, slot, 0x05, extended, static_cast<uint32_t>(logicals.size()) * 2000);
        for (size_t i = 0; i < logicals.size(); ++i) {
            const uint32_t epbrAt = extended + static_cast<uint32_t>(i) * 2000;
            DiskImage::Sector epbr{};
            // In an EPBR the logical's start is relative to the EPBR itself, 100 sectors ahead.
            DiskImage::SetEntry(epbr, 1, logicals[i]->type, 100, 1800);
            // The link to the next EPBR is relative to the extended partition's start; the last
            // EPBR has none, which ends the chain.
            if (i + 1 < logicals.size()) DiskImage::SetEntry(epbr, 2, 0x05, static_cast<uint32_t>(i + 1) * 2000, 2000);
            DiskImage::SetSignature(epbr);
            image.WriteSector(epbrAt, epbr);
            // Logicals always get the FAT12/16 serial form, whatever their type.
            image.Patch(epbrAt + 100, 0x26, std::vector<uint8_t>{0x29});
            image.Patch32(epbrAt + 100, 0x27, logicals[i]->serial);
        }
    }
    DiskImage::SetSignature(mbr);
    image.WriteSector(0, mbr);
}

class Letters : public testing::Test {
protected:
    void SetUp() override
    {
        // The native calls and the home partition are kept across tests; both are cleared so each
        // test starts from nothing.
        ForgetNtNativeCalls();
        ForgetHomePartition();
    }
    void TearDown() override
    {
        // The fixture's list is destroyed with the fixture, so the global must not keep pointing
        // at it.
        gDiskList = nullptr;
        ForgetHomePartition();
    }

    // Two disks; `windows` and `drives` complete the description.
    void Build(const std::vector<Part>& one, const std::vector<Part>& two, const std::string& windows,
               const std::string& drives)
    {
        // Both images are written before the description names them.
        DiskImage first(scratch.folder() / "one.img", 20000);
        DiskImage second(scratch.folder() / "two.img", 20000);
        BuildDisk(first, one);
        BuildDisk(second, two);
        ASSERT_TRUE(scratch.Use("[windows]\n" + windows + "\n[[disk]]\nimage = \"one.img\"\n[[disk]]\nimage = \"two.img\"\n" +
                                drives));
        // Closes the driver handle so a 9x description opens it afresh for this list.
        CloseVxdHandle();
        disks = std::make_unique<QZDiskList>();
        // Set before assigning letters, since the home partition lookups work through the global
        // rather than this pointer.
        gDiskList = disks.get();
        AssignDriveLetters(disks.get());
    }

    // "C+" for a confirmed C:, "C?" for an unconfirmed one, "-" for none.
    std::string LetterOf(int disk, int partition)
    {
        // A missing partition or a zero letter both give "-".
        const QZPartition* p = disks->FindByNumber(disk)->partitions->GetByNumber(partition);
        if (!p || !p->driveLetter) return "-";
        return std::string(1, p->driveLetter) + ((p->flags & LetterConfirmed) ? "+" : "?");
    }

    std::vector<std::string> All()
    {
        std::vector<std::string> out;
        // Disk order, then list order; empty slots (type 0) and the extended container (0x05) are
        // left out, so every entry is a partition that could carry a letter.
        for (QZDisk* d = disks->first; d; d = d->next) {
            for (QZPartition* p = d->partitions->first; p; p = p->next) {
                if (p->type != 0 && p->type != 0x05) out.push_back(LetterOf(d->listNumber, p->listNumber));
            }
        }
        return out;
    }

    // disk is zero-based (0 is list disk 1), start is in sectors, and serial is the Part serial in
    // hex digits, so "B" matches 0xB.
    static std::string Drive(char letter, int disk, uint32_t start, const char* serial, const char* type = "fixed")
    {
        return std::string("[[drive]]\nletter = \"") + letter + "\"\ntype = \"" + type + "\"\ndisk = " +
               std::to_string(disk) + "\nstart = " + std::to_string(start) + "\nserial = \"" + serial + "\"\n";
    }

    ScratchMachine scratch;
    RecordingBridge bridge;
    std::unique_ptr<QZDiskList> disks;
};

// Disk one: active FAT32 0xA at 1000, FAT16 0xB at 3000. Disk two: FAT16 0xC at 1000, logicals 0xD
// at 3100 and 0xE at 5100.
const std::vector<Part> kDiskOne = {{0x0B, 0xA, true}, {0x06, 0xB}};
const std::vector<Part> kDiskTwo = {{0x06, 0xC}, {0x06, 0xD, false, true}, {0x06, 0xE, false, true}};

}  // namespace

TEST_F(Letters, Windows98GivesActivePrimariesThenLogicalsThenTheRest)
{
    Build(kDiskOne, kDiskTwo, "platform = \"9x\"\nversion = \"4.10\"",
          Drive('C', 0, 1000, "A") + Drive('D', 1, 1000, "C") + Drive('E', 1, 5100, "D") +
              Drive('F', 1, 7100, "E") + Drive('G', 0, 3000, "B"));
    // Disk 1: FAT32 C:, FAT16 G:; disk 2: primary D:, logicals E: and F:.
    EXPECT_EQ(All(), (std::vector<std::string>{"C+", "G+", "D+", "E+", "F+"}));
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST_F(Letters, Windows95WithoutOsr2LeavesFat32Out)
{
    // Without OSR2 the FAT32 partition at 1000 gets no letter, so C: moves to the FAT16 one at
    // 3000 with serial B.
    Build(kDiskOne, kDiskTwo, "platform = \"9x\"\nversion = \"4.0\"",
          Drive('C', 0, 3000, "B") + Drive('D', 1, 1000, "C") + Drive('E', 1, 5100, "D") +
              Drive('F', 1, 7100, "E"));
    // Version 4.0 with no service pack counts as plain Windows 95.
    EXPECT_EQ(OsVersionFlags(), OsWindows95);
    EXPECT_EQ(All(), (std::vector<std::string>{"-", "C+", "D+", "E+", "F+"}));
}

TEST_F(Letters, OsVersionFlagsFollowVersionAndServicePack)
{
    struct Case { const char* windows; uint32_t flags; int fat32; };
    // A leading space in the service pack is accepted: " B" and "C" both give OSR2, " A" does not.
    // A version outside the known ones gives no flags, and only OSR2 and 98 count as FAT32
    // capable.
    const Case cases[] = {
        {"platform = \"9x\"\nversion = \"4.0\"\nservice_pack = \" B\"", OsWindows95Osr2, 1},
        {"platform = \"9x\"\nversion = \"4.0\"\nservice_pack = \"C\"", OsWindows95Osr2, 1},
        {"platform = \"9x\"\nversion = \"4.0\"\nservice_pack = \" A\"", OsWindows95, 0},
        {"platform = \"9x\"\nversion = \"4.10\"", OsWindows98, 1},
        {"platform = \"9x\"\nversion = \"5.0\"", 0, 0},
        {"platform = \"nt\"\nversion = \"3.51\"", OsWindowsNT3, 0},
        {"platform = \"nt\"\nversion = \"4.0\"", OsWindowsNT4, 0},
        {"platform = \"nt\"\nversion = \"5.0\"", OsWindows2000, 0},
        {"platform = \"nt\"\nversion = \"6.0\"", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        // Each case loads a fresh description; no disks are needed.
        ASSERT_TRUE(scratch.Use(std::string("[windows]\n") + c.windows + "\n"));
        EXPECT_EQ(OsVersionFlags(), c.flags);
        EXPECT_EQ(Fat32CapableWindows(), c.fat32);
    }
}

TEST_F(Letters, Windows9xGivesNoLetterToNtfsHpfsOrHiddenTypes)
{
    // Disk one holds 0x07 active at 1000, hidden FAT16 0x16 at 3000 and FAT16 at 5000; disk two
    // holds 0x17. Only the FAT16 at 5000 gets C:.
    Build({{0x07, 0x1, true}, {0x16, 0x2}, {0x06, 0x3}}, {{0x17, 0x4}},
          "platform = \"9x\"", Drive('C', 0, 5000, "3"));
    EXPECT_EQ(All(), (std::vector<std::string>{"-", "-", "C+", "-"}));
}

TEST_F(Letters, MismatchedSerialsAreRepairedFirstMatchWins)
{
    // Windows put a removable drive at D:, so disk 2's primary is E:, not
    // the predicted D:; disk 2's two logicals carry one serial.
    Build({{0x06, 0xB, true}}, {{0x06, 0xC}, {0x06, 0xD, false, true}, {0x06, 0xD, false, true}},
          "platform = \"9x\"",
          Drive('C', 0, 1000, "B") + Drive('D', 0, 0, "99", "removable") + Drive('E', 1, 1000, "C") +
              Drive('F', 1, 3100, "D") + Drive('G', 1, 5100, "D"));
    // Predicted for disk 2: D: (the removable drive's serial), E: (not the
    // first logical's) and F:, which the second logical confirms with the
    // serial the two share. The repair gives E: to the primary and F: to the
    // first unconfirmed partition of that serial in disk and list order: the
    // first logical. The second keeps its confirmed F: too; G:, whose
    // serial matches both, finds no unconfirmed partition left.
    EXPECT_EQ(All(), (std::vector<std::string>{"C+", "E+", "F+", "F+"})) << bridge.Describe();
    // A second pass over the repaired list returns 0.
    EXPECT_EQ(AssignDriveLetters(disks.get()), 0);
}

TEST_F(Letters, UnconfirmedLettersStayWhenNoSerialMatches)
{
    // Windows' D: reports serial 77, which no partition carries, so disk 2's predicted D: is never
    // confirmed.
    Build({{0x06, 0xB, true}}, {{0x06, 0xC}}, "platform = \"9x\"", Drive('C', 0, 1000, "B") + Drive('D', 1, 1000, "77"));
    EXPECT_EQ(All(), (std::vector<std::string>{"C+", "D?"}));
    // The pass returns 1 while a letter stays unconfirmed.
    EXPECT_EQ(AssignDriveLetters(disks.get()), 1);
}

TEST_F(Letters, Nt4TakesTheDiskFromTheDeviceName)
{
    // C: lies on \Device\Harddisk1\Partition1: the second disk's partition
    // that starts where the volume does.
    Build({{0x06, 0xB, true}}, {{0x06, 0xC}, {0x07, 0xF}}, "platform = \"nt\"\nversion = \"4.0\"",
          Drive('C', 1, 1000, "C") + Drive('D', 0, 1000, "B") + Drive('E', 1, 3000, "F") +
              "[[drive]]\nletter = \"F\"\ntype = \"cdrom\"\n[[drive]]\nletter = \"Z\"\ntype = \"remote\"\n" +
              Drive('H', 0, 777, "1"));
    // Disk one's primary is D:; disk two's two partitions are C: and E:.
    EXPECT_EQ(All(), (std::vector<std::string>{"D+", "C+", "E+"}));
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST_F(Letters, Windows2000FollowsTheSymbolicLinks)
{
    // Disk one: FAT16 at 1000 (C:) and FAT32 at 3000 (E:'s volume); disk two: NTFS at 1000 (D:).
    Build({{0x06, 0xB, true}, {0x0B, 0xA}}, {{0x07, 0xC}}, "platform = \"nt\"\nversion = \"5.0\"",
          Drive('C', 0, 1000, "B") + Drive('D', 1, 1000, "C") +
              "[[drive]]\nletter = \"E\"\ndisk = 0\nstart = 3000\n"
              "dos_device = '\\Device\\HarddiskDmVolumes\\PhysicalDmVolumes\\BlockVolume1Dg0'\n");
    // E:'s volume belongs to a dynamic disk group: no letter.
    EXPECT_EQ(All(), (std::vector<std::string>{"C+", "-", "D+"}));
}

TEST_F(Letters, Windows2000WithoutItsNativeCallsGivesNoLetters)
{
    // With one native call missing no partition gets a letter, and the pass returns 1.
    Build({{0x06, 0xB, true}}, {}, "platform = \"nt\"\nversion = \"5.0\"\nmissing_native_calls = [\"ZwQuerySymbolicLinkObject\"]",
          Drive('C', 0, 1000, "B"));
    EXPECT_EQ(All(), (std::vector<std::string>{"-"}));
    EXPECT_EQ(AssignDriveLetters(disks.get()), 1);
}

TEST_F(Letters, HomePartitionIsAConfirmedPrimaryFatOfDiskOne)
{
    // home is the directory whose drive letter picks the partition; found is the expected
    // partition number on disk one, 0 for none.
    struct Case { const char* name; std::vector<Part> one; std::string drives; const char* home; int found; };
    // The lowercase d: still finds partition 2 past the 0x07 one; a logical, an unconfirmed letter
    // and FAT12 each fail with one critical 257 report.
    const std::vector<Case> cases = {
        {"primary FAT16", {{0x06, 0xB, true}}, Drive('C', 0, 1000, "B"), "C:\\TRELLIQ.ZV", 1},
        {"second primary FAT32", {{0x07, 0x1, true}, {0x0C, 0xA}}, Drive('D', 0, 3000, "A"), "d:\\TRELLIQ.ZV", 2},
        {"logical", {{0x06, 0xB, true}, {0x06, 0xD, false, true}}, Drive('C', 0, 1000, "B") + Drive('D', 0, 5100, "D"),
         "D:\\TRELLIQ.ZV", 0},
        {"unconfirmed", {{0x06, 0xB, true}}, Drive('C', 0, 1000, "99"), "C:\\TRELLIQ.ZV", 0},
        {"FAT12", {{0x01, 0xB, true}}, Drive('C', 0, 1000, "B"), "C:\\TRELLIQ.ZV", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared each round, because a found partition is kept for later lookups.
        ForgetHomePartition();
        // Build replaces the list and the global each round.
        Build(c.one, {}, "platform = \"9x\"", c.drives);
        SetHomeDir(c.home);
        // The bridge keeps earlier rounds' reports, so only the growth is checked.
        const size_t before = bridge.reports().size();
        EXPECT_EQ(FindHomePartition(), c.found);
        if (c.found) {
            EXPECT_EQ(HomePartition(), disks->FindByNumber(1)->partitions->GetByNumber(c.found));
            EXPECT_EQ(bridge.reports().size(), before) << bridge.Describe();
        } else {
            ASSERT_EQ(bridge.reports().size(), before + 1) << bridge.Describe();
            EXPECT_EQ(bridge.reports().back().number, 257);
            EXPECT_EQ(bridge.reports().back().severity, SeverityCritical);
        }
    }
}

TEST_F(Letters, HomePartitionIsLookedUpOnce)
{
    Build({{0x06, 0xB, true}}, {}, "platform = \"9x\"", Drive('C', 0, 1000, "B"));
    SetHomeDir("C:\\TRELLIQ.ZV");
    ASSERT_EQ(FindHomePartition(), 1);
    QZPartition* home = HomePartition();
    // What changes afterwards is not looked at again.
    home->flags = 0;
    home->driveLetter = 'X';
    EXPECT_EQ(FindHomePartition(), 1);
    EXPECT_EQ(HomePartition(), home);
    // Without a disk list the lookups report 108.
    ForgetHomePartition();
    // Saved and restored so the fixture's list is the global again after the check.
    QZDiskList* saved = gDiskList;
    gDiskList = nullptr;
    // Each of these two lookups makes a 108 report.
    EXPECT_EQ(FindHomePartition(), 0);
    EXPECT_EQ(HomePartition(), nullptr);
    gDiskList = saved;
    EXPECT_EQ(bridge.numbers(), (std::vector<int>{108, 108})) << bridge.Describe();
}
