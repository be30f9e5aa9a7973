// The host's dry run: file and sector writes land in memory, reads through
// the host see them, the drive folders and the image stay as they were, and
// the end tells what was created, replaced, left alone or removed. Boxes are
// recorded and answered instead of shown.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/host/dryrun.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "tests/support/scratchmachine.h"

using namespace host;

namespace {

class DryRun : public testing::Test {
protected:
    // Drive C maps to the folder "c", which holds three files. Disk 0 is writable and disk 1 is
    // read-only.
    void SetUp() override
    {
        scratch.WriteFile("c/Trelliq.zv/trelliq.cfg", "old text");
        scratch.WriteFile("c/Trelliq.zv/same.dat", "same");
        scratch.WriteFile("c/Trelliq.zv/gone.dat", "gone");
        scratch.MakeImage("disk1.img", 64 * 512);
        scratch.MakeImage("disk2.img", 64 * 512);
        ASSERT_TRUE(scratch.Use(R"(
[windows]
program = 'C:\TRELLIQ.ZV\TQCFG32.EXE'
[[disk]]
image = "disk1.img"
[[disk]]
image = "disk2.img"
read_only = true
[[drive]]
letter = "C"
root = "c"
)"));
    }

    void TearDown() override
    {
        // Ends any run a failed test left open, so the next test starts outside a dry run.
        if (DryRunActive()) EndDryRun();
    }

    // A Windows file's bytes through the host, or "(missing)".
    static std::string ReadThroughHost(const char* path)
    {
        // Opens through the host's _open so that drive letters and any dry-run overlay apply. It
        // sizes the buffer with _filelength and keeps only what _read returned.
        const int fd = _open(path, O_RDONLY_ | O_BINARY_, 0);
        if (fd < 0) return "(missing)";
        std::string bytes(static_cast<size_t>(_filelength(fd)), '\0');
        const int n = _read(fd, bytes.data(), static_cast<unsigned>(bytes.size()));
        _close(fd);
        return n < 0 ? "(unreadable)" : bytes.substr(0, static_cast<size_t>(n));
    }

    static bool WriteThroughHost(const char* path, const std::string& bytes)
    {
        const int fd = _open(path, O_WRONLY_ | O_CREAT_ | O_TRUNC_ | O_BINARY_, S_IWRITE_);
        if (fd < 0) return false;
        const bool ok = _write(fd, bytes.data(), static_cast<unsigned>(bytes.size())) == static_cast<int>(bytes.size());
        return _close(fd) == 0 && ok;
    }

    std::string Real(const std::string& name) const
    {
        // Reads the scratch folder directly, bypassing the host, to see what actually reached the
        // disk.
        return std::filesystem::exists(scratch.folder() / name) ? scratch.ReadFile(name) : "(missing)";
    }


    static bool Transfer(const char* device, uint64_t offset, void* buffer, uint32_t count, bool write)
    {
        // Opens the device for each call. Success requires the seek, the transfer and a full
        // count, so a short transfer also returns false.
        const HANDLE disk = CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                        OPEN_EXISTING, 0);
        if (disk == INVALID_HANDLE_VALUE) return false;
        int32_t high = static_cast<int32_t>(offset >> 32);
        uint32_t done = 0;
        bool ok = SetFilePointer(disk, static_cast<int32_t>(offset & 0xFFFFFFFF), &high, FILE_BEGIN) !=
                  INVALID_SET_FILE_POINTER;
        ok = ok && (write ? WriteFile(disk, buffer, count, &done) : ReadFile(disk, buffer, count, &done));
        CloseHandle(disk);
        return ok && done == count;
    }

    ScratchMachine scratch;
};

}  // namespace

TEST_F(DryRun, FileWritesAreSeenByReadsAndReachNoFile)
{
    BeginDryRun();
    ASSERT_TRUE(WriteThroughHost("C:\\TRELLIQ.ZV\\TRELLIQ.CFG", "new text, longer"));
    ASSERT_TRUE(WriteThroughHost("C:\\TRELLIQ.ZV\\SAME.DAT", "same"));
    ASSERT_EQ(_mkdir("C:\\TRELLIQ.ZV\\MENUBMP"), 0);
    ASSERT_TRUE(WriteThroughHost("C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB.~TQ", "picture"));
    // The write is made under a temporary name and then renamed over the final one. The temporary
    // name must then read as missing.
    ASSERT_TRUE(MoveFileExA("C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB.~TQ", "C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB",
                            MOVEFILE_REPLACE_EXISTING));
    ASSERT_EQ(_unlink("C:\\TRELLIQ.ZV\\GONE.DAT"), 0);
    // Opened in text mode with "a+", so "one\n" is stored as "one\r\n", five bytes. That is the
    // size expected for TQ.LOG.
    FILE* log = host::fopen("C:\\TRELLIQ.ZV\\TQ.LOG", "a+");
    ASSERT_NE(log, nullptr);
    host::fputs("one\n", log);
    host::fclose(log);

    // Reads see the run, names ignoring case included.
    EXPECT_EQ(ReadThroughHost("c:\\trelliq.zv\\trelliq.cfg"), "new text, longer");
    EXPECT_EQ(ReadThroughHost("C:\\TRELLIQ.ZV\\menubmp\\norm0.tqb"), "picture");
    EXPECT_EQ(ReadThroughHost("C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB.~TQ"), "(missing)");
    EXPECT_EQ(ReadThroughHost("C:\\TRELLIQ.ZV\\GONE.DAT"), "(missing)");
    EXPECT_EQ(ReadThroughHost("C:\\TRELLIQ.ZV\\TQ.LOG"), "one\r\n") << "text mode as for a real file";
    // A second unlink fails because the run remembers the removal.
    EXPECT_EQ(_unlink("C:\\TRELLIQ.ZV\\GONE.DAT"), -1);
    // Without MOVEFILE_REPLACE_EXISTING, a rename onto an existing file fails with
    // ERROR_ALREADY_EXISTS.
    EXPECT_FALSE(MoveFileExA("C:\\TRELLIQ.ZV\\SAME.DAT", "C:\\TRELLIQ.ZV\\TRELLIQ.CFG", 0));
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    // A file cannot be created in a folder that exists neither in the run nor on disk.
    EXPECT_EQ(_open("C:\\TRELLIQ.ZV\\NOFOLDER\\X.DAT", O_WRONLY_ | O_CREAT_, 0), -1);

    const DryRunChanges changes = EndDryRun();
    // Nothing reached the folder.
    EXPECT_EQ(Real("c/Trelliq.zv/trelliq.cfg"), "old text");
    EXPECT_EQ(Real("c/Trelliq.zv/gone.dat"), "gone");
    EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "c/Trelliq.zv/MENUBMP"));
    EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "c/Trelliq.zv/TQ.LOG"));
    EXPECT_EQ(ReadThroughHost("C:\\TRELLIQ.ZV\\TRELLIQ.CFG"), "old text") << "the host's own files answer again";

    struct Expected {
        const char* path;
        bool folder;
        FileChange change;
        uint64_t before, after;
    };
    // Listed in the order of the steps above. Existing names keep their case on disk, and new
    // names keep the case they were written with. trelliq.cfg goes from 8 to 16 bytes. same.dat,
    // rewritten with the same bytes, counts as Unchanged. The temporary .~TQ name does not appear
    // at all.
    const Expected expected[] = {
        {"C:\\Trelliq.zv\\trelliq.cfg", false, FileChange::Replaced, 8, 16},
        {"C:\\Trelliq.zv\\same.dat", false, FileChange::Unchanged, 4, 4},
        {"C:\\Trelliq.zv\\MENUBMP", true, FileChange::Created, 0, 0},
        {"C:\\Trelliq.zv\\MENUBMP\\NORM0.TQB", false, FileChange::Created, 0, 7},
        {"C:\\Trelliq.zv\\gone.dat", false, FileChange::Removed, 4, 0},
        {"C:\\Trelliq.zv\\TQ.LOG", false, FileChange::Created, 0, 5},
    };
    ASSERT_EQ(changes.files.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].path);
        const DryRunFile& f = changes.files[i];
        EXPECT_EQ(f.path, expected[i].path);
        EXPECT_EQ(f.folder, expected[i].folder);
        EXPECT_EQ(f.change, expected[i].change);
        EXPECT_EQ(f.sizeBefore, expected[i].before);
        EXPECT_EQ(f.sizeAfter, expected[i].after);
    }
}

TEST_F(DryRun, SectorWritesAreSeenByReadsAndReachNoImage)
{
    const std::string imageBefore = scratch.ReadFile("disk1.img");
    // The log is cleared first, so the final count of one covers only the write made after the
    // run.
    ClearDiskWriteLog();
    BeginDryRun();
    std::vector<uint8_t> two(1024);
    for (size_t i = 0; i < two.size(); ++i) two[i] = static_cast<uint8_t>(i * 7);
    ASSERT_TRUE(Transfer("\\\\.\\PhysicalDrive0", 512, two.data(), 1024, true));      // sectors 1 and 2
    ASSERT_TRUE(Transfer("\\\\.\\PhysicalDrive0", 1024, two.data() + 512, 512, true)); // sector 2 again
    std::vector<uint8_t> read(1536, 0xEE);
    ASSERT_TRUE(Transfer("\\\\.\\PhysicalDrive0", 0, read.data(), 1536, false));
    // Sector 0 was never written and reads as the image's zeros. Sectors 1 and 2 read back the
    // run's data.
    EXPECT_TRUE(std::all_of(read.begin(), read.begin() + 512, [](uint8_t b) { return b == 0; }));
    EXPECT_TRUE(std::equal(two.begin(), two.end(), read.begin() + 512));
    EXPECT_TRUE(std::equal(two.begin() + 512, two.end(), read.begin() + 1024)) << "the last write counts";
    // A write-protected disk refuses the write as it would without a dry run.
    EXPECT_FALSE(Transfer("\\\\.\\PhysicalDrive1", 0, two.data(), 512, true));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);

    const DryRunChanges changes = EndDryRun();
    EXPECT_TRUE(DiskWriteLog().empty());
    EXPECT_TRUE(scratch.ReadFile("disk1.img") == imageBefore);
    // There is one entry per sector: sector 2 counts two writes, each entry holds its bytes from
    // before the run, and after holds the last data written.
    ASSERT_EQ(changes.sectors.size(), 2u);
    const uint64_t lbas[] = {1, 2};
    const int writes[] = {1, 2};
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(changes.sectors[i].windowsNumber, 0);
        EXPECT_EQ(changes.sectors[i].lba, lbas[i]);
        EXPECT_EQ(changes.sectors[i].writes, writes[i]);
        EXPECT_EQ(changes.sectors[i].before, std::vector<uint8_t>(512, 0));
    }
    EXPECT_TRUE(std::equal(two.begin(), two.begin() + 512, changes.sectors[0].after.begin()));
    EXPECT_TRUE(std::equal(two.begin() + 512, two.end(), changes.sectors[1].after.begin()));

    // Without a dry run the same write reaches the image and the log.
    ASSERT_TRUE(Transfer("\\\\.\\PhysicalDrive0", 512, two.data(), 512, true));
    EXPECT_EQ(DiskWriteLog().size(), 1u);
    EXPECT_EQ(scratch.ReadFile("disk1.img").substr(512, 512), std::string(two.begin(), two.begin() + 512));
}

TEST_F(DryRun, BoxesAreRecordedAndAnsweredSoTheRunGoesOn)
{
    struct Case {
        uint32_t style;
        int answer;
    };
    // Each box is answered without being shown: Yes for yes/no, and OK for OK/Cancel and for OK
    // alone.
    const Case cases[] = {
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_OKCANCEL | MB_ICONQUESTION, IDOK},
        {MB_OK | MB_ICONSTOP, IDOK},
    };
    // Cleared first, so the check after EndDryRun sees only the run's own request.
    ClearApplicationExitRequest();
    BeginDryRun();
    for (const Case& c : cases) EXPECT_EQ(MessageBoxA("text", "title", c.style), c.answer);
    RequestApplicationExit();
    const DryRunChanges changes = EndDryRun();
    EXPECT_FALSE(ApplicationExitRequested()) << "the run's exit request is taken back";
    EXPECT_TRUE(changes.exitRequested);
    ASSERT_EQ(changes.boxes.size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(changes.boxes[i].style, cases[i].style);
        EXPECT_EQ(changes.boxes[i].answer, cases[i].answer);
        EXPECT_EQ(changes.boxes[i].title, "title");
    }
}

// A fault plan fails the same step in the dry run as in the real run after
// it: the run's steps are not counted against the real one.
TEST_F(DryRun, TheFaultPlanFailsTheSameStepInBoth)
{
    // Replaces the fixture's description, dropping its disks. file_rename = 2 makes the second
    // rename fail.
    ASSERT_TRUE(scratch.Use(R"(
[windows]
program = 'C:\TRELLIQ.ZV\TQCFG32.EXE'
[[drive]]
letter = "C"
root = "c"
[faults]
file_rename = 2
)"));
    struct Step {
        const char* from;
        const char* to;
        bool moved;
    };
    const Step steps[] = {
        {"C:\\TRELLIQ.ZV\\SAME.DAT", "C:\\TRELLIQ.ZV\\SAME2.DAT", true},
        {"C:\\TRELLIQ.ZV\\GONE.DAT", "C:\\TRELLIQ.ZV\\GONE2.DAT", false},   // the second rename fails
    };
    // The dry run goes first, then the real run. Afterwards the folder holds SAME2.DAT, and
    // gone.dat is left in place.
    for (bool dry : {true, false}) {
        SCOPED_TRACE(dry ? "dry run" : "real run");
        if (dry) BeginDryRun();
        for (const Step& step : steps) {
            EXPECT_EQ(MoveFileExA(step.from, step.to, MOVEFILE_REPLACE_EXISTING), step.moved) << step.from;
        }
        if (dry) EndDryRun();
    }
    EXPECT_EQ(Real("c/Trelliq.zv/SAME2.DAT"), "same");
    EXPECT_EQ(Real("c/Trelliq.zv/gone.dat"), "gone");
}

// Loading a new description while a run is under way ends that run. The file it wrote disappears,
// and a later EndDryRun reports no changes.
TEST_F(DryRun, ANewMachineEndsARunUnderWay)
{
    BeginDryRun();
    ASSERT_TRUE(WriteThroughHost("C:\\TRELLIQ.ZV\\NEW.DAT", "new"));
    ASSERT_TRUE(scratch.Use("[windows]\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n"));
    EXPECT_FALSE(DryRunActive());
    EXPECT_EQ(ReadThroughHost("C:\\TRELLIQ.ZV\\NEW.DAT"), "(missing)");
    EXPECT_TRUE(EndDryRun().files.empty());
}
