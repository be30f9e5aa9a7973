// `trelliq machine check` run as a user runs it: the description named by
// --machine or TRELLIQ_MACHINE, what the host sees, one line for a mistake.

#include <gtest/gtest.h>


#include "tests/support/scratchmachine.h"

namespace {

// Adjacent string literals join at compile time, so TRELLIQ_EXE must be a literal. The environment
// text goes before the program, as in "TRELLIQ_MACHINE=/x <program> machine check", which the
// shell reads as a variable for that one command.
CommandResult Trelliq(const std::string& arguments, const std::string& environment = "")
{
    return RunCapture(environment + " " TRELLIQ_EXE " " + arguments);
}

// Disk 1 gives no geometry and drive E names no disk. The expected lines show what the check
// derives for them.
const char* kTwoDisksThreeDrives = R"(
[windows]
platform = "nt"
version = "4.0"
service_pack = "Service Pack 6"
[[disk]]
image = "disks/disk1.img"
heads = 16
sectors_per_track = 63
[[disk]]
image = "disks/disk2.img"
media = "removable"
[[drive]]
letter = "C"
root = "drives/c"
disk = 0
start = 63
serial = "1A2B3C4D"
[[drive]]
letter = "D"
disk = 0
start = 20160
serial = "00C0FFEE"
[[drive]]
letter = "E"
type = "cdrom"
)";

}  // namespace

TEST(MachineCheck, PrintsDisksAndDrives)
{
    ScratchMachine scratch;
    // 40320 sectors of 512 bytes. With 16 heads and 63 sectors per track that is 40320 / 1008 = 40
    // cylinders, the "40/16/63" expected below.
    scratch.MakeImage("disks/disk1.img", 40320ull * 512);
    // The removable disk's 2048 sectors show as 2/16/63, because 2048 / 1008 is 2 with the
    // remainder dropped.
    scratch.MakeImage("disks/disk2.img", 2048ull * 512);
    scratch.MakeFolder("drives/c");
    auto file = scratch.Describe(kTwoDisksThreeDrives);
    CommandResult run = Trelliq("--machine " + file.string() + " machine check");
    ASSERT_EQ(run.status, 0) << run.out;
    const std::string folder = scratch.folder().string();
    const std::string lines[] = {
             "windows: nt 4.0 (platform id 2), service pack \"Service Pack 6\", administrator\n",
             "disk 0: " + folder + "/disks/disk1.img, 40320 sectors, geometry 40/16/63, fixed, 512-byte sectors\n",
             "disk 1: " + folder + "/disks/disk2.img, 2048 sectors, geometry 2/16/63, removable, 512-byte sectors\n",
             "drive C: fixed, root " + folder + "/drives/c, disk 0 start 63, serial 1A2B3C4D, \\Device\\Harddisk0\\Partition1\n",
             "drive D: fixed, root (none), disk 0 start 20160, serial 00C0FFEE, \\Device\\Harddisk0\\Partition2\n",
             std::string("drive E: cdrom, root (none), serial unknown, \\Device\\CdRom0\n")};
    // Each line is looked for anywhere in the output, so the order of lines and any extra lines
    // are not checked.
    for (const std::string& line : lines) {
        EXPECT_NE(run.out.find(line), std::string::npos) << "missing: " << line << "in:\n" << run.out;
    }
}

TEST(MachineCheck, TakesTheDescriptionFromTheEnvironment)
{
    ScratchMachine scratch;
    scratch.MakeImage("disks/disk1.img", 40320ull * 512);
    scratch.MakeImage("disks/disk2.img", 2048ull * 512);
    scratch.MakeFolder("drives/c");
    auto file = scratch.Describe(kTwoDisksThreeDrives);
    // Only the variable names the description, and the output must name that file.
    CommandResult run = Trelliq("machine check", "TRELLIQ_MACHINE=" + file.string());
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("machine: " + file.string()), std::string::npos) << run.out;
    // Without either, ./machine.toml, which is not here.
    run = Trelliq("machine check", "cd " + scratch.folder().string() + "/drives && TRELLIQ_MACHINE=");
    EXPECT_NE(run.status, 0);
    // The message names the working folder where the description was looked for.
    EXPECT_EQ(run.out, "trelliq: no machine description: give --machine FILE, set TRELLIQ_MACHINE, or put "
                       "machine.toml in " + scratch.folder().string() + "/drives\n");
}

// Each mistake in naming the description is one line and exit status 2.
TEST(MachineCheck, ADescriptionThatIsNoFileIsNamed)
{
    ScratchMachine scratch;
    scratch.MakeFolder("folder");
    const std::string folder = scratch.folder().string();
    const struct {
        const char* name;
        std::string arguments;
        std::string line;
    } cases[] = {
        {"a folder", "--machine " + folder + "/folder machine check",
         "trelliq: " + folder + "/folder: cannot read the machine description (is a folder)\n"},
        {"a missing file", "--machine " + folder + "/none.toml machine check",
         "trelliq: " + folder + "/none.toml: cannot read the machine description (no such file)\n"},
        {"a folder in the variable", "machine check",
         "trelliq: " + folder + "/folder: cannot read the machine description (is a folder)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case sets the variable to the folder. In the first two, --machine is also given
        // and its path is the one reported, so --machine is read before the variable.
        CommandResult run = Trelliq(c.arguments, "TRELLIQ_MACHINE=" + folder + "/folder");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, c.line);
    }
}

TEST(MachineCheck, AnEmptyImageIsNamedInAWarning)
{
    ScratchMachine scratch;
    // A zero-byte image only draws a warning: the check still exits with 0.
    scratch.MakeImage("disks/empty.img", 0);
    auto file = scratch.Describe("[windows]\n[[disk]]\nimage = \"disks/empty.img\"\n");
    CommandResult run = Trelliq("--machine " + file.string() + " machine check");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("trelliq: warning: disk[0].image: " + scratch.folder().string() +
                           "/disks/empty.img is empty (0 bytes): the disk has no sectors\n"),
              std::string::npos)
        << run.out;
}

TEST(MachineCheck, MalformedDescriptionGivesOneLineAndFails)
{
    ScratchMachine scratch;
    // gone.img is never made, so opening it fails.
    auto file = scratch.Describe("[windows]\nplatform = \"nt\"\n[[disk]]\nimage = \"gone.img\"\n");
    CommandResult run = Trelliq("--machine " + file.string() + " machine check");
    EXPECT_NE(run.status, 0);
    // The rfind at position 0 checks that the output starts with the file's path and the failing
    // key.
    EXPECT_EQ(run.out.rfind("trelliq: " + file.string() + ": disk[0].image: cannot open", 0), 0u) << run.out;
    // Exactly one newline means the whole report is one line.
    EXPECT_EQ(std::count(run.out.begin(), run.out.end(), '\n'), 1) << run.out;
}
