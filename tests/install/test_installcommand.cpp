// `trelliq install`, which loads libtqinstl.so with dlopen in its own
// process as a product installer would and calls one export. Builds disk 1
// with sfdisk, mkfs.fat and mtools, and runs the command without a
// controlling terminal (setsid), so the library's questions are answered
// No. Skipped when one of those tools is missing.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "tests/install/installmachine.h"

namespace {

class Install : public testing::Test {
protected:
    void SetUp() override
    {
        const std::string missing = MissingInstallTools();
        if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
        ASSERT_TRUE(m.Build());
    }

    InstallMachine m;
};

Bytes ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sectors 2 to 63 that no rule of the loader writer finds free.
void FillTrack(DiskImage& disk)
{
    for (uint64_t lba = 1; lba < 63; ++lba) {
        DiskImage::Sector s{};
        uint32_t x = 0x9E3779B9u * static_cast<uint32_t>(lba);
        for (auto& b : s) {
            x = x * 1103515245u + 12345u;
            b = static_cast<uint8_t>(x >> 16);
        }
        disk.WriteSector(lba, s);
    }
}

struct LettersCase {
    const char* name;
    std::string letters;           // per slot, '-' for none
    std::vector<int> installed;    // slots holding TRELLIQ.ZV\TRELLIQ.IMG
    bool disks;
    std::string output;            // the last line
    int status;
    bool quiet = true;             // nothing shown before it
};

void PrintTo(const LettersCase& c, std::ostream* out) { *out << c.name; }

class DriveLetters : public Install, public testing::WithParamInterface<LettersCase> {};

}  // namespace

TEST_P(DriveLetters, OfferTheDrivesThatCanHoldTheHome)
{
    const LettersCase& c = GetParam();
    for (int slot : c.installed) ASSERT_TRUE(m.MarkInstalled(slot));
    m.Describe(c.letters, c.disks);
    const CommandResult run = m.Install("drives");
    if (c.quiet) EXPECT_EQ(run.out, c.output);
    else EXPECT_TRUE(run.out.ends_with("\n" + c.output)) << run.out;
    EXPECT_EQ(run.status, c.status) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Install, DriveLetters,
    testing::Values(
        // The fourth partition (type 0x07) has a letter but no FAT type.
        LettersCase{"NoInstallation", "CDEF", {}, true, "0 \"CDE\"\n", 0},
        LettersCase{"TwoFatPartitions", "CD--", {}, true, "0 \"CD\"\n", 0},
        LettersCase{"InstalledOnTheSecond", "CDEF", {2}, true, "0 \"D\"\n", 0},
        LettersCase{"TheFirstInstallationCounts", "CDEF", {3, 2}, true, "0 \"D\"\n", 0},
        LettersCase{"InstalledWithoutALetter", "C-EF", {2}, true, "1 \"\"\n", 1},
        LettersCase{"NoLetterAtAll", "----", {}, true, "2 \"\"\n", 1},
        // The enumeration reports the missing drive (155) at load.
        LettersCase{"NoDisk", "", {}, false, "2 \"\"\n", 1, false}),
    [](const testing::TestParamInfo<LettersCase>& info) { return info.param.name; });

TEST_F(Install, WriteMbrBeforeTheLoaderFileIsThere)
{
    m.Describe();
    m.MakeHomeFolder('C');
    const Bytes before = m.Track();
    const CommandResult run = m.Install("write-mbr");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Error #8152"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Read file failed on file 'TRELLIQ.ZV\\LOADTQ.SYS'"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.substr(run.out.rfind('\n', run.out.size() - 2) + 1), "152\n") << run.out;
    EXPECT_EQ(m.Track(), before);
}

TEST_F(Install, TheHomeDriveIsSetBeforeTheCall)
{
    m.Describe();
    m.MakeHomeFolder('C');
    m.PutHomeFile('D', "LOADTQ.SYS", LoaderFile());

    // Left on C:, the library finds no LOADTQ.SYS.
    CommandResult run = m.Install("write-mbr");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("\n152\n"), std::string::npos) << run.out;
    EXPECT_FALSE(m.HasHomeFile('D', "MBR.DAT"));

    run = m.Install("write-mbr --drive D");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, "0\n");
    EXPECT_TRUE(m.HasHomeFile('D', "MBR.DAT"));
    run = m.Install("enabled");
    EXPECT_EQ(run.out, "1\n");
    EXPECT_EQ(run.status, 0);
}

TEST_F(Install, ClearingSectorsIsDeclinedWithoutATerminal)
{
    FillTrack(m.disk());
    m.Describe();
    m.PutHomeFile('C', "LOADTQ.SYS", LoaderFile());
    const Bytes before = m.Track();

    CommandResult run = m.Install("write-mbr");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Clear sectors?"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("Error #8256"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\n256\n"), std::string::npos) << run.out;
    EXPECT_EQ(m.Track(), before);
    EXPECT_FALSE(m.HasHomeFile('C', "HEAD0.IMG"));

    run = m.Install("write-mbr --yes");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(m.HasHomeFile('C', "HEAD0.IMG"));
    EXPECT_EQ(m.Install("enabled").out, "1\n");
}

// With a terminal (a pseudo-terminal made by script), the question is asked
// there and the answer typed decides. Skipped when script is missing.
TEST_F(Install, WithATerminalTheQuestionIsAskedThere)
{
    if (!HaveTool("script")) GTEST_SKIP() << "script is not installed";
    FillTrack(m.disk());
    const std::filesystem::path machine = m.Describe();
    m.PutHomeFile('C', "LOADTQ.SYS", LoaderFile());
    const Bytes before = m.Track();
    auto answer = [&](const char* typed) {
        const std::string command = std::string(TRELLIQ_EXE) + " --machine " + machine.string() + " install write-mbr";
        return RunCapture(std::string("printf '") + typed + "\\n' | timeout 60 script -qec " + Quoted(command) +
                          " /dev/null");
    };

    CommandResult run = answer("n");
    EXPECT_NE(run.out.find("[y/N]"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("256"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_EQ(m.Track(), before);

    run = answer("y");
    EXPECT_NE(run.out.find("[y/N]"), std::string::npos) << run.out;
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_TRUE(m.HasHomeFile('C', "HEAD0.IMG"));
}

TEST_F(Install, RestorePutsTheSavedCodeBack)
{
    m.Describe();
    CommandResult run = m.Install("restore-mbr");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Read file failed on file 'TRELLIQ.ZV\\MBR.DAT'"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\nfalse\n"), std::string::npos) << run.out;

    m.PutHomeFile('C', "LOADTQ.SYS", LoaderFile());
    const Bytes before = m.Track();
    run = m.Install("enabled");
    EXPECT_EQ(run.out, "0\n");
    EXPECT_EQ(run.status, 1);
    ASSERT_EQ(m.Install("write-mbr").status, 0);
    EXPECT_NE(m.Track(), before);

    run = m.Install("restore-mbr");
    EXPECT_EQ(run.out, "true\n");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(m.Install("enabled").out, "0\n");
    const Bytes after = m.Track();
    EXPECT_EQ(Bytes(after.begin(), after.begin() + 512), Bytes(before.begin(), before.begin() + 512));
    // The loader's sectors are cleared again: zero, as they were.
    EXPECT_EQ(after, before);
}

// A failed sector write is a failure of the export, never a success.
TEST_F(Install, AWriteProtectedDiskFailsBothWays)
{
    m.Describe("CDEF", true, "read_only = true\n");
    m.PutHomeFile('C', "LOADTQ.SYS", LoaderFile());
    const Bytes before = m.Track();

    CommandResult run = m.Install("write-mbr");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Error #8166"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\n166\n")) << run.out;

    ASSERT_TRUE(m.HasHomeFile('C', "MBR.DAT"));   // saved before the first write failed
    run = m.Install("restore-mbr");
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Error #8255"), std::string::npos) << run.out;
    EXPECT_TRUE(run.out.ends_with("\nfalse\n")) << run.out;
    EXPECT_EQ(m.Track(), before);
}

TEST_F(Install, CheckBitmapIsTheBackgroundChoosersTest)
{
    m.Describe();
    const Bytes base = ReadBytes(TRELLIQ_SOURCE_DIR "/resources/home/BMP/DEFBASE.TQB");
    const Bytes head = ReadBytes(TRELLIQ_SOURCE_DIR "/resources/home/BMP/MENUHEAD.TQB");
    ASSERT_GT(base.size(), 118u);
    m.PutRootFile('C', "BASE.BMP", base);
    m.PutRootFile('C', "HEAD.BMP", head);
    m.PutRootFile('C', "CUT.BMP", Bytes(base.begin(), base.end() - 1));
    m.PutRootFile('C', "EMPTY.BMP", {});
    m.MakeHomeFolder('C');

    struct Case { std::string path; const char* output; int status; };
    const Case cases[] = {
        {"C:\\BASE.BMP", "1\n", 0},        // the shipped default base
        {"c:\\base.bmp", "1\n", 0},        // Windows paths ignore case
        {"C:\\HEAD.BMP", "0\n", 1},        // the menu head, 158 x 20
        {"C:\\CUT.BMP", "0\n", 1},         // shorter than its file-size field
        {"C:\\EMPTY.BMP", "0\n", 1},
        {"C:\\MISSING.BMP", "0\n", 1},
        {"Q:\\BASE.BMP", "0\n", 1},        // no such drive
        // Paths that name no file get the same plain answer, and nothing
        // else: no message, no crash.
        {"", "0\n", 1},
        {"C:\\TRELLIQ.ZV", "0\n", 1},     // a folder
        {"C:\\", "0\n", 1},
        {"\\\\server\\share\\BASE.BMP", "0\n", 1},
        {"C:\\" + std::string(70000, 'A') + "\\BASE.BMP", "0\n", 1},
        {"C:\\" + std::string(300, 'B') + ".BMP", "0\n", 1},
    };
    for (const Case& c : cases) {
        const CommandResult run = m.Install("check-bitmap " + Quoted(c.path));
        // Nothing but the result: the check shows no message.
        EXPECT_EQ(run.out, c.output) << c.path.substr(0, 80);
        EXPECT_EQ(run.status, c.status) << c.path.substr(0, 80);
    }
}

TEST_F(Install, CommandLineMistakes)
{
    m.Describe();
    struct Case { const char* arguments; const char* says; };
    const Case cases[] = {
        {"enabled --library /nonexistent/libtqinstl.so", "cannot load the install library"},
        {"write-mbr --drive DD", "a drive letter"},
        {"write-mbr --drive 4", "a drive letter"},
        {"check-bitmap", "PATH"},
    };
    for (const Case& c : cases) {
        const CommandResult run = m.Install(c.arguments);
        EXPECT_NE(run.status, 0) << c.arguments;
        EXPECT_NE(run.out.find(c.says), std::string::npos) << c.arguments << "\n" << run.out;
    }
}

TEST_F(Install, WriteMbrKeepsTheTrackItReplacesAndRestoreTrackPutsItBack)
{
    m.Describe();
    m.PutHomeFile('D', "LOADTQ.SYS", LoaderFile());
    const Bytes before = m.Track();
    CommandResult run = m.Install("write-mbr --drive D");
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_NE(m.Track(), before);

    run = m.Install("--drive D history");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_NE(run.out.find("First-track backups in D:\\TRELLIQ.ZV\\BACKUP"), std::string::npos) << run.out;
    const size_t row = run.out.find("   1  TRACK0-1.IMG");
    ASSERT_NE(row, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("  32256  ok\n", row), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("TRACK0-2"), std::string::npos) << run.out;

    run = m.Install("--drive D restore-track TRACK0-1.IMG --yes");
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(m.Track(), before);
    run = m.Install("enabled");
    EXPECT_EQ(run.out, "0\n") << "the other program's code is back, and no configuration asks for the loader";
}
