// Loading machine descriptions: every key read, every mistake named by its
// file and key on one line.

#include <gtest/gtest.h>

#include "platform/host/machine.h"
#include "tests/support/scratchmachine.h"

TEST(MachineDescription, ReadsEveryKey)
{
    ScratchMachine scratch;
    // 8 MiB is 16384 sectors of 512 bytes. With 4 heads and 32 sectors per track, that gives 16384
    // / 128 = 128 cylinders, as checked below.
    scratch.MakeImage("disks/one.img", 8 * 1024 * 1024);
    // With sector_size 2048, these 204800 bytes hold 100 sectors.
    scratch.MakeImage("disks/two.img", 2048 * 100);
    scratch.MakeFolder("drives/c");
    // The description is written to a file in the scratch folder, and its relative paths (image,
    // root, objects) resolve against that folder.
    auto file = scratch.Describe(R"(
[windows]
platform = "9x"
version = "4.0"
service_pack = " B"
administrator = false
program = 'C:\TRELLIQ.ZV\TQCFG32.EXE'
windows = [{ class = "fdFrame", title = "Disk Administrator" }]
restart = "log"
objects = "objs"
vxd = false
missing_native_calls = ["ZwClose"]
system_directory = 'C:\WINDOWS\SYSTEM'

[[disk]]
image = "disks/one.img"
heads = 4
sectors_per_track = 32
read_only = true
bad_sectors = [[100, 2], [7, 1]]

[[disk]]
image = "disks/two.img"
media = "removable"
sector_size = 2048
sharing_violation = true
geometry_fails = true
cylinders = 77

[[disk]]
absent = true

[[drive]]
letter = "c"
root = "drives/c"
disk = 0
start = 63
serial = "1a2b3c4d"
partition = 2
dos_device = '\Device\Harddisk0\Partition2'

[[drive]]
letter = "E"
type = "cdrom"

[faults]
file_write = 3
)");
    std::string error;
    auto m = host::LoadMachineDescription(file, error);
    ASSERT_TRUE(m) << error;
    // platform "9x" reports PlatformId 1; the version test elsewhere shows that "nt" reports 2.
    EXPECT_EQ(m->PlatformId(), 1u);
    EXPECT_EQ(m->majorVersion, 4u);
    EXPECT_EQ(m->minorVersion, 0u);
    EXPECT_EQ(m->servicePack, " B");
    EXPECT_FALSE(m->administrator);
    ASSERT_EQ(m->windows.size(), 1u);
    EXPECT_EQ(m->windows[0].className, "fdFrame");
    EXPECT_EQ(m->objects, scratch.folder() / "objs");
    EXPECT_FALSE(m->vxdPresent);
    EXPECT_EQ(m->missingNativeCalls, std::vector<std::string>{"ZwClose"});
    EXPECT_EQ(m->systemDirectory, "C:\\WINDOWS\\SYSTEM");

    ASSERT_EQ(m->disks.size(), 3u);
    EXPECT_EQ(m->disks[0].image, scratch.folder() / "disks/one.img");
    EXPECT_EQ(m->disks[0].SectorCount(), 16384u);
    EXPECT_EQ(m->disks[0].heads, 4u);
    EXPECT_EQ(m->disks[0].sectorsPerTrack, 32u);
    EXPECT_EQ(m->disks[0].cylinders, 128u);
    EXPECT_TRUE(m->disks[0].readOnly);
    ASSERT_EQ(m->disks[0].badSectors.size(), 2u);
    // The ranges keep the order they were given in: [100, 2] stays first even though [7, 1] starts
    // lower.
    EXPECT_EQ(m->disks[0].badSectors[0].first, 100u);
    EXPECT_EQ(m->disks[0].badSectors[0].count, 2u);
    EXPECT_TRUE(m->disks[1].removable);
    EXPECT_EQ(m->disks[1].sectorSize, 2048u);
    EXPECT_EQ(m->disks[1].SectorCount(), 100u);
    EXPECT_TRUE(m->disks[1].sharingViolation);
    EXPECT_TRUE(m->disks[1].geometryFails);
    // An explicit cylinders key is used as given rather than derived from the image size.
    EXPECT_EQ(m->disks[1].cylinders, 77u);
    // A disk marked absent needs no image and still takes its place in the list, so drives can
    // refer to disks by index.
    EXPECT_TRUE(m->disks[2].absent);

    ASSERT_EQ(m->drives.size(), 2u);
    // Lookup ignores the case of the letter, and the stored letter is upper case, as the next line
    // checks.
    const host::DriveDescription* c = m->Drive('c');
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->letter, 'C');
    EXPECT_EQ(c->root, scratch.folder() / "drives/c");
    EXPECT_EQ(c->disk, 0);
    EXPECT_EQ(c->start, 63u);
    // The serial is read as hexadecimal text.
    EXPECT_EQ(c->serial, 0x1A2B3C4Du);
    EXPECT_EQ(c->partitionNumber, 2);
    EXPECT_EQ(c->dosDevice, "\\Device\\Harddisk0\\Partition2");
    EXPECT_EQ(m->Drive('E')->type, host::DriveType::CdRom);
    // A CD-ROM drive has no disk index at all, as opposed to disk 0.
    EXPECT_FALSE(m->Drive('E')->disk.has_value());
    EXPECT_EQ(m->faults.fileWrite, 3);
}

TEST(MachineDescription, DerivesGeometryAndDefaults)
{
    ScratchMachine scratch;
    // With no geometry keys, 32768 sectors get 16 heads and 63 sectors per track. That gives 32768
    // / 1008 = 32 cylinders under integer division.
    scratch.MakeImage("small.img", 32768ull * 512);        // fits 16 heads
    // 40 GiB is 83886080 sectors, which needs 255 heads. The cylinder count is 83886080 / 16065 =
    // 5221, rounded down.
    scratch.MakeImage("large.img", 40ull * 1024 * 1024 * 1024);  // needs 255
    auto file = scratch.Describe(R"(
[windows]
[[disk]]
image = "small.img"
[[disk]]
image = "large.img"
[[drive]]
letter = "C"
disk = 1
start = 63
[[drive]]
letter = "D"
disk = 1
start = 2048
[[drive]]
letter = "F"
disk = 1
start = 1000
)");
    std::string error;
    auto m = host::LoadMachineDescription(file, error);
    ASSERT_TRUE(m) << error;
    // Without keys, the platform is "nt", the major version is 5, and the objects folder is "run"
    // under the scratch folder.
    EXPECT_EQ(m->platform, "nt");
    EXPECT_EQ(m->majorVersion, 5u);
    EXPECT_EQ(m->objects, scratch.folder() / "run");
    EXPECT_EQ(m->disks[0].heads, 16u);
    EXPECT_EQ(m->disks[0].sectorsPerTrack, 63u);
    EXPECT_EQ(m->disks[0].cylinders, 32768u / (16 * 63));
    EXPECT_EQ(m->disks[1].heads, 255u);
    EXPECT_EQ(m->disks[1].cylinders, 40ull * 1024 * 1024 * 2 / (255 * 63));
    // NT numbers a disk's partitions in the order they lie.
    EXPECT_EQ(m->Drive('C')->partitionNumber, 1);
    EXPECT_EQ(m->Drive('F')->partitionNumber, 2);
    EXPECT_EQ(m->Drive('D')->partitionNumber, 3);
}

struct BadDescription {
    const char* name;
    const char* toml;
    const char* expected;  // the key and problem, after "<file>: "
};

// gtest prints the case's name instead of dumping the struct's bytes.
void PrintTo(const BadDescription& value, std::ostream* out) { *out << value.name; }

class MalformedDescription : public testing::TestWithParam<BadDescription> {};

TEST_P(MalformedDescription, NamesTheFileAndTheKey)
{
    ScratchMachine scratch;
    // d.img is a valid 1 MiB image. odd.img is 1000 bytes, which is no whole number of 512-byte
    // sectors.
    scratch.MakeImage("d.img", 1024 * 1024);
    scratch.MakeImage("odd.img", 1000);
    auto file = scratch.Describe(GetParam().toml);
    std::string error;
    auto m = host::LoadMachineDescription(file, error);
    EXPECT_FALSE(m);
    // Every error must fit on one line, begin with the description's path and a colon (rfind at 0
    // is a starts-with test), and contain the expected key and problem.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_EQ(error.rfind(file.string() + ":", 0), 0u) << error;
    EXPECT_NE(error.find(GetParam().expected), std::string::npos) << error;
}

// Table keys are named with a zero-based index, such as drive[1] for the second drive. The "twice"
// case shows that duplicate letters are found regardless of case. The lambda names each instance
// after its case.
INSTANTIATE_TEST_SUITE_P(
    Keys, MalformedDescription,
    testing::Values(
        BadDescription{"no_windows", "[[disk]]\nimage = \"d.img\"\n", ": windows: missing"},
        BadDescription{"platform", "[windows]\nplatform = \"mac\"\n", ": windows.platform: must be"},
        BadDescription{"version", "[windows]\nversion = \"five\"\n", ": windows.version: must be"},
        BadDescription{"misspelt", "[windows]\nadministrater = true\n", ": windows.administrater: unknown key"},
        BadDescription{"type", "[windows]\nadministrator = \"yes\"\n", ": windows.administrator: must be true or false"},
        BadDescription{"no_image", "[windows]\n[[disk]]\nmedia = \"fixed\"\n", ": disk[0].image: missing"},
        BadDescription{"image_missing", "[windows]\n[[disk]]\nimage = \"nowhere.img\"\n", ": disk[0].image: cannot open"},
        BadDescription{"image_odd", "[windows]\n[[disk]]\nimage = \"odd.img\"\n", ": disk[0].image: size is not a whole number"},
        BadDescription{"sector_size", "[windows]\n[[disk]]\nimage = \"d.img\"\nsector_size = 1000\n", ": disk[0].sector_size: must be a power of two"},
        BadDescription{"media", "[windows]\n[[disk]]\nimage = \"d.img\"\nmedia = \"floppy\"\n", ": disk[0].media: must be"},
        BadDescription{"bad_sectors", "[windows]\n[[disk]]\nimage = \"d.img\"\nbad_sectors = [5]\n", ": disk[0].bad_sectors: must be a list"},
        BadDescription{"heads", "[windows]\n[[disk]]\nimage = \"d.img\"\nheads = 0\n", ": disk[0].heads: must be from 1"},
        BadDescription{"letter", "[windows]\n[[drive]]\nletter = \"CD\"\n", ": drive[0].letter: must be one letter"},
        BadDescription{"twice", "[windows]\n[[drive]]\nletter = \"C\"\n[[drive]]\nletter = \"c\"\n", ": drive[1].letter: drive C: is described twice"},
        BadDescription{"drive_disk", "[windows]\n[[drive]]\nletter = \"C\"\ndisk = 2\n", ": drive[0].disk: names no present disk"},
        BadDescription{"serial", "[windows]\n[[drive]]\nletter = \"C\"\nserial = \"XYZ\"\n", ": drive[0].serial: must be up to eight"},
        BadDescription{"root", "[windows]\n[[drive]]\nletter = \"C\"\nroot = \"nofolder\"\n", ": drive[0].root: no such folder"},
        BadDescription{"drive_type", "[windows]\n[[drive]]\nletter = \"C\"\ntype = \"tape\"\n", ": drive[0].type: must be"},
        BadDescription{"faults", "[windows]\n[faults]\nfile_delete = 1\n", ": faults.file_delete: unknown key"},
        BadDescription{"disk_table", "[windows]\ndisk = 3\n", ": windows.disk: unknown key"},
        BadDescription{"writable_twice", "[windows]\n[[disk]]\nimage = \"d.img\"\nwritable = false\nread_only = true\n", ": disk[0].read_only: give writable or read_only, not both"},
        BadDescription{"writable_type", "[windows]\n[[disk]]\nimage = \"d.img\"\nwritable = \"no\"\n", ": disk[0].writable: must be true or false"},
        BadDescription{"syntax", "[windows]\nplatform = \"nt\n", ": not valid TOML"}),
    [](const testing::TestParamInfo<BadDescription>& info) { return info.param.name; });

// writable = false (or its older spelling read_only = true) opens the image
// read-only: even the store itself cannot write, whatever the host checks.
TEST(MachineDescription, WritableFalseOpensTheImageReadOnly)
{
    struct Case { const char* keys; bool readOnly; };
    // Giving neither key leaves the image writable, and read_only = false counts the same as
    // writable = true.
    const Case cases[] = {
        {"", false}, {"writable = true\n", false}, {"writable = false\n", true},
        {"read_only = true\n", true}, {"read_only = false\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ScratchMachine scratch;
        const auto image = scratch.MakeImage("d.img", 64 * 1024);
        auto file = scratch.Describe(std::string("[windows]\n[[disk]]\nimage = \"d.img\"\n") + c.keys);
        std::string error;
        auto m = host::LoadMachineDescription(file, error);
        ASSERT_TRUE(m) << error;
        EXPECT_EQ(m->disks[0].readOnly, c.readOnly);
        const std::vector<uint8_t> bytes(512, 0xA5);
        // The store's own write of 512 bytes at offset 512 must fail exactly when the disk is
        // read-only.
        EXPECT_EQ(m->disks[0].store->Write(512, bytes.data(), bytes.size()), !c.readOnly);
        // The description is destroyed before the image file is read back, and the byte at offset
        // 512 shows whether the write reached the file.
        m.reset();
        EXPECT_EQ(scratch.ReadFile("d.img")[512] == '\xA5', !c.readOnly);
    }
}

TEST(MachineDescription, MissingFileIsNamed)
{
    std::string error;
    EXPECT_FALSE(host::LoadMachineDescription("/nonexistent/machine.toml", error));
    // The whole message is fixed: the path, then the problem, then the cause in parentheses.
    EXPECT_EQ(error, "/nonexistent/machine.toml: cannot read the machine description (no such file)");
}
