// `trelliq machine describe-host` on a made-up computer: a folder laid out
// like its /sys/block, /proc/self/mounts, /run/udev/data and /dev (the
// disks are image files with tables written by sfdisk), given with --root.
// The description it writes is read back with the host's own loader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/host/machine.h"
#include "tests/support/diskbuilder.h"
#include "tests/support/scratchmachine.h"

namespace fs = std::filesystem;

namespace {

// GPT partition type GUIDs that sfdisk writes on vda below, named for the EFI system partition and
// basic data types.
constexpr const char* EspGuid = "C12A7328-F81F-11D2-BA4B-00A0C93EC93B";
constexpr const char* BasicDataGuid = "EBD0A0A2-B9E5-4433-87C0-68B6B72699C7";

// Writes a file of the fake computer, making its folders and replacing any earlier contents.
void Put(const fs::path& file, const std::string& text)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// Writes only these boot-sector fields: 512 bytes per sector at offset 11, the file-system type
// string at 54 in the FAT12/16 layout or at 82 in the FAT32 layout, and the 0x55 0xAA signature at
// 510.
void FatBootSector(DiskImage& disk, uint64_t lba, bool fat32 = false)
{
    disk.Patch16(lba, 11, 512);
    disk.Patch(lba, fat32 ? 82 : 54, std::string(fat32 ? "FAT32   " : "FAT16   "));
    disk.Patch(lba, 510, std::vector<uint8_t>{0x55, 0xAA});
}

// The NTFS OEM name at offset 3 and the 0x55 0xAA signature are the only fields written.
void NtfsBootSector(DiskImage& disk, uint64_t lba)
{
    disk.Patch(lba, 3, std::string("NTFS    "));
    disk.Patch(lba, 510, std::vector<uint8_t>{0x55, 0xAA});
}

// The made-up computer below scratch/root.
class FakeComputer : public testing::Test {
protected:
    void SetUp() override
    {
        if (!HaveTool("sfdisk")) GTEST_SKIP() << "sfdisk is not installed";
        root = scratch.folder() / "root";
        fs::create_directories(root);
    }

    // /sys/block/NAME, and an image of `sectors` sectors as /dev/NAME unless
    // the device is gone.
    std::optional<DiskImage> Disk(const std::string& name, uint64_t sectors, bool removable = false,
                                  bool present = true)
    {
        const fs::path dir = root / "sys/block" / name;
        Put(dir / "size", std::to_string(sectors) + "\n");
        Put(dir / "removable", removable ? "1\n" : "0\n");
        Put(dir / "queue/logical_block_size", "512\n");
        // A gone device keeps its sysfs entry but gets no /dev image, so reading it fails.
        if (!present) return std::nullopt;
        return DiskImage(root / "dev" / name, sectors);
    }

    void Partition(const std::string& disk, const std::string& name, int number, uint64_t start, uint64_t size,
                   const std::string& dev = "")
    {
        // Each partition is a subfolder of its disk's sysfs folder, with number, start and size in
        // sectors. `dev` is the major:minor pair that udev's data files are named by, as b8:49
        // below.
        const fs::path dir = root / "sys/block" / disk / name;
        Put(dir / "partition", std::to_string(number) + "\n");
        Put(dir / "start", std::to_string(start) + "\n");
        Put(dir / "size", std::to_string(size) + "\n");
        if (!dev.empty()) Put(dir / "dev", dev + "\n");
        Put(root / "dev" / name, "");   // the node udev makes; mounts name it
    }

    void Mounts(const std::string& table) { Put(root / "proc/self/mounts", table); }

    // Runs describe-host with `arguments`; standard error in `err`.
    int Describe(const std::string& arguments, std::string& err)
    {
        const fs::path errFile = scratch.folder() / "describe.err";
        // Root and output are quoted for the shell. `arguments` goes in as written, so several
        // flags can be passed at once.
        const int status = RunCommand(std::string(TRELLIQ_EXE) + " machine describe-host --root '" + root.string() +
                                      "' --out '" + out.string() + "' " + arguments + " 2>'" + errFile.string() + "'");
        err = scratch.ReadFile("describe.err");
        return status;
    }

    std::optional<host::MachineDescription> Load(std::string& error)
    {
        return host::LoadMachineDescription(out, error);
    }

    ScratchMachine scratch;
    fs::path root;
    // Declared after scratch, so scratch's folder already exists when this is initialised.
    fs::path out = scratch.folder() / "host.toml";
};

// Two MBR disks with primaries, logicals, a hidden FAT and a Linux
// partition, a GPT disk with an EFI system partition, and devices that are
// no disks of the machine.
class ThisComputer : public FakeComputer {
protected:
    void SetUp() override
    {
        FakeComputer::SetUp();
        // IsSkipped stops the derived setup after a skip in the base SetUp, which GTEST_SKIP there
        // cannot stop on its own.
        if (IsSkipped()) return;
        auto sda = Disk("sda", 40960);
        // The last two entries lie inside the type 5 extended partition (6144 to 26624). They are
        // logicals 5 (type 6) and 6 (type 83) in the sysfs entries below.
        ASSERT_TRUE(sda->Partition("label: dos\n"
                                   "start=2048, size=4096, type=7\n"
                                   "start=6144, size=20480, type=5\n"
                                   "start=26624, size=4096, type=c\n"
                                   "start=30720, size=4096, type=16\n"
                                   "start=8192, size=4096, type=6\n"
                                   "start=14336, size=4096, type=83\n"))
            << sda->lastError();
        NtfsBootSector(*sda, 2048);
        FatBootSector(*sda, 26624, true);
        FatBootSector(*sda, 30720);   // hidden: no letter whatever it holds
        FatBootSector(*sda, 8192);
        Partition("sda", "sda1", 1, 2048, 4096);
        // The extended partition is given a sysfs size of 2 sectors, not the 20480 of its table
        // entry.
        Partition("sda", "sda2", 2, 6144, 2);
        Partition("sda", "sda3", 3, 26624, 4096);
        Partition("sda", "sda4", 4, 30720, 4096);
        Partition("sda", "sda5", 5, 8192, 4096);
        Partition("sda", "sda6", 6, 14336, 4096);

        auto sdb = Disk("sdb", 20480);
        // The entry at 12288 lies inside the extended partition (10240 to 18432) and is logical 5
        // below; there is no partition 4.
        ASSERT_TRUE(sdb->Partition("label: dos\n"
                                   "start=2048, size=4096, type=83\n"
                                   "start=6144, size=4096, type=6\n"
                                   "start=10240, size=8192, type=5\n"
                                   "start=12288, size=4096, type=7\n"))
            << sdb->lastError();
        FatBootSector(*sdb, 2048);    // a FAT boot sector in a Linux partition: no letter
        FatBootSector(*sdb, 6144);
        NtfsBootSector(*sdb, 12288);
        Partition("sdb", "sdb1", 1, 2048, 4096);
        Partition("sdb", "sdb2", 2, 6144, 4096);
        Partition("sdb", "sdb3", 3, 10240, 2);
        Partition("sdb", "sdb5", 5, 12288, 4096);

        auto vda = Disk("vda", 20480);
        // vda has a FAT-formatted EFI system partition at 2048, which gets no letter in the
        // expected drives, an NTFS basic data partition at 4096, which becomes E, and a blank one
        // at 8192.
        ASSERT_TRUE(vda->Partition(std::string("label: gpt\n") + "start=2048, size=2048, type=" + EspGuid + "\n" +
                                   "start=4096, size=4096, type=" + BasicDataGuid + "\n" +
                                   "start=8192, size=4096, type=" + BasicDataGuid + "\n"))
            << vda->lastError();
        FatBootSector(*vda, 2048);
        NtfsBootSector(*vda, 4096);   // the third holds no FAT or NTFS
        Partition("vda", "vda1", 1, 2048, 2048);
        Partition("vda", "vda2", 2, 4096, 4096);
        Partition("vda", "vda3", 3, 8192, 4096);

        // sdc is marked removable. loop0, zram0 and sr0 are skipped by kind unless their --include
        // flags are given, as the notes in the first test show.
        Disk("sdc", 2048, true);
        for (const char* other : {"loop0", "zram0", "sr0"}) Disk(other, 2048);
        Disk("sdd", 0, true);         // a card reader without a card

        fs::create_directories(root / "dev/disk/by-uuid");
        // A relative link resolving to root/dev/sda5, so the last mount names sda5 only through
        // the link.
        fs::create_symlink("../../sda5", root / "dev/disk/by-uuid/4A3B-1C2D");
        // \040 is the mounts file's escape for a space, so sda1's mount point is the folder
        // "mnt/win c". vda2 has no mount, so E gets no root.
        Mounts("proc /proc proc rw 0 0\n"
               "/dev/vdb / ext4 rw 0 0\n"
               "/dev/sda1 /mnt/win\\040c ntfs3 ro 0 0\n"
               "/dev/sdb2 /media/data vfat rw 0 0\n"
               "/dev/disk/by-uuid/4A3B-1C2D /media/logical vfat rw 0 0\n");
        for (const char* folder : {"mnt/win c", "media/data", "media/logical"}) fs::create_directories(root / folder);
    }
};

}  // namespace

TEST_F(ThisComputer, DescribesTheDisksReadOnlyWithTheLettersDosGives)
{
    std::string err;
    ASSERT_EQ(Describe("", err), 0) << err;
    std::string error;
    auto m = Load(error);
    ASSERT_TRUE(m) << error;

    const std::vector<std::string> images = {"sda", "sdb", "vda"};
    ASSERT_EQ(m->disks.size(), images.size());
    for (size_t i = 0; i < images.size(); ++i) {
        SCOPED_TRACE(images[i]);
        // Disk numbers follow device names here because no firmware order is given;
        // FirmwareOrderWinsOverNames covers that case.
        EXPECT_EQ(m->disks[i].image, root / "dev" / images[i]);
        EXPECT_TRUE(m->disks[i].readOnly);
        EXPECT_FALSE(m->disks[i].removable);
        EXPECT_EQ(m->disks[i].sectorSize, 512u);
    }

    struct Drive { char letter; int disk; uint64_t start; fs::path root; };
    // Trace: sdb's first primary is Linux, so D is its FAT16 primary. F and G are the FAT logical
    // of sda and the NTFS logical of sdb, and H is sda's FAT32 primary. The hidden FAT, both Linux
    // partitions, the ESP and vda's blank partition get no letter.
    const Drive expected[] = {
        {'C', 0, 2048, root / "mnt/win c"},       // first primaries of each disk
        {'D', 1, 6144, root / "media/data"},
        {'E', 2, 4096, {}},
        {'F', 0, 8192, root / "media/logical"},   // then the logicals
        {'G', 1, 12288, {}},
        {'H', 0, 26624, {}},                      // then the other primaries
    };
    ASSERT_EQ(m->drives.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Drive& e = expected[i];
        SCOPED_TRACE(std::string(1, e.letter));
        EXPECT_EQ(m->drives[i].letter, e.letter);
        ASSERT_TRUE(m->drives[i].disk.has_value());
        EXPECT_EQ(*m->drives[i].disk, e.disk);
        EXPECT_EQ(m->drives[i].start, e.start);
        EXPECT_EQ(m->drives[i].root, e.root);
        EXPECT_EQ(m->drives[i].type, host::DriveType::Fixed);
    }

    for (const char* note : {"skipped loop0 (loop devices, --include-loop)",
                              "skipped sdc (removable media, --include-removable)", "skipped sdd (no medium)",
                              "skipped sr0 (optical drives, --include-optical)",
                              "skipped zram0 (memory disks, --include-ram)"}) {
        // Each skipped device gets one note naming the reason and the flag that would include it.
        EXPECT_NE(err.find(std::string("trelliq: ") + note + "\n"), std::string::npos) << note << "\n" << err;
    }
    EXPECT_EQ(err.find("cannot read"), std::string::npos) << err;
}

TEST_F(ThisComputer, OtherDevicesOnlyWhenAsked)
{
    for (const char* other : {"loop0", "zram0", "sr0", "sdc"}) DiskImage(root / "dev" / other, 2048);
    struct Case { std::string arguments; std::vector<std::string> disks; bool lastRemovable; };
    // Each case adds only the devices its flags name, and the names come out sorted by device
    // name.
    const Case cases[] = {
        {"--include-removable", {"sda", "sdb", "sdc", "vda"}, false},
        {"--include-loop --include-ram --include-optical", {"loop0", "sda", "sdb", "sr0", "vda", "zram0"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string err, error;
        ASSERT_EQ(Describe(c.arguments, err), 0) << err;
        auto m = Load(error);
        ASSERT_TRUE(m) << error;
        std::vector<std::string> names;
        for (const host::DiskDescription& d : m->disks) {
            names.push_back(d.image.filename().string());
            EXPECT_TRUE(d.readOnly);
            EXPECT_EQ(d.removable, names.back() == "sdc");
        }
        EXPECT_EQ(names, c.disks);
    }
}

// A disk that cannot be read gets its partitions' facts from udev; a
// description naming a device that is gone is refused in one line naming it.
TEST_F(FakeComputer, AGoneDeviceIsNamed)
{
    // sdd has sysfs entries and partition nodes but no image, so its table cannot be read.
    Disk("sdd", 20480, false, false);
    Partition("sdd", "sdd1", 1, 2048, 4096, "8:49");
    Partition("sdd", "sdd2", 2, 6144, 4096, "8:50");
    // udev's data gives the fallback facts. 8:49 is an NTFS primary of type 0x7, which gets C;
    // 8:50 is ext4 of type 0x83, which gets no letter.
    Put(root / "run/udev/data/b8:49", "S:disk/by-uuid/1A2B\nE:ID_FS_TYPE=ntfs\nE:ID_PART_ENTRY_SCHEME=dos\n"
                                      "E:ID_PART_ENTRY_TYPE=0x7\n");
    Put(root / "run/udev/data/b8:50", "E:ID_FS_TYPE=ext4\nE:ID_PART_ENTRY_SCHEME=dos\nE:ID_PART_ENTRY_TYPE=0x83\n");
    std::string err;
    ASSERT_EQ(Describe("", err), 0) << err;
    const std::string device = (root / "dev/sdd").string();
    EXPECT_EQ(err, "trelliq: cannot read " + device + " (No such file or directory): its partition types come "
                   "from udev's data\n");
    const std::string text = scratch.ReadFile("host.toml");
    // The drive is written with a comment naming the partition, its file system and that it is
    // primary.
    EXPECT_NE(text.find("[[drive]]\n# sdd1, NTFS, primary\nletter = \"C\"\ntype = \"fixed\"\ndisk = 0\nstart = 2048\n"),
              std::string::npos)
        << text;
    EXPECT_EQ(text.find("letter = \"D\""), std::string::npos) << text;

    std::string error;
    EXPECT_FALSE(Load(error));
    // The loader refuses the description because disk 0's image cannot be opened, and names both
    // the field and the device.
    EXPECT_EQ(error, out.string() + ": disk[0].image: cannot open " + device + " read-only: No such file or directory");
    // RunCapture joins standard error to the output, so run.out holds the loader's message behind
    // the trelliq: prefix.
    CommandResult run = RunCapture(std::string(TRELLIQ_EXE) + " --machine '" + out.string() + "' disks");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "trelliq: " + error + "\n");
}

TEST_F(FakeComputer, NoBlockDevicesGiveADescriptionWithoutDisks)
{
    std::string err, error;
    // With no sys/block folder under root the command still succeeds, prints nothing, and writes a
    // machine with no disks whose platform is nt.
    ASSERT_EQ(Describe("", err), 0) << err;
    EXPECT_EQ(err, "");
    auto m = Load(error);
    ASSERT_TRUE(m) << error;
    EXPECT_TRUE(m->disks.empty());
    EXPECT_TRUE(m->drives.empty());
    EXPECT_EQ(m->platform, "nt");
}

// The firmware's EDD data, when Linux has it, numbers the disks by their
// MBR signatures; the letters follow that order.
TEST_F(FakeComputer, FirmwareOrderWinsOverNames)
{
    // Each disk gets one FAT16 primary and a label-id, which is its MBR disk signature.
    for (const auto& [name, id] : {std::pair{"sda", "0x11111111"}, std::pair{"sdb", "0x22222222"}}) {
        auto disk = Disk(name, 20480);
        ASSERT_TRUE(disk->Partition(std::string("label: dos\nlabel-id: ") + id + "\nstart=2048, size=4096, type=6\n"))
            << disk->lastError();
        FatBootSector(*disk, 2048);
        Partition(name, std::string(name) + "1", 1, 2048, 4096);
    }
    // The firmware lists sdb's signature as disk 0x80 and sda's as 0x81, the reverse of their name
    // order.
    Put(root / "sys/firmware/edd/int13_dev80/mbr_signature", "0x22222222\n");
    Put(root / "sys/firmware/edd/int13_dev81/mbr_signature", "0x11111111\n");
    std::string err, error;
    ASSERT_EQ(Describe("", err), 0) << err;
    auto m = Load(error);
    ASSERT_TRUE(m) << error;
    ASSERT_EQ(m->disks.size(), 2u);
    // sdb becomes disk 0, so its partition takes C.
    EXPECT_EQ(m->disks[0].image, root / "dev/sdb");
    EXPECT_EQ(m->disks[1].image, root / "dev/sda");
    ASSERT_EQ(m->drives.size(), 2u);
    EXPECT_EQ(m->drives[0].letter, 'C');
    EXPECT_EQ(m->drives[0].disk, 0);
    // 20480 sectors of 512 bytes give the 10485760 bytes in sdb's comment.
    EXPECT_NE(scratch.ReadFile("host.toml").find("# sdb: 10485760 bytes, firmware disk 0\n"), std::string::npos);
}
