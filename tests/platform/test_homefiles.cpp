// Files of the home directory: where they are placed, whole-file reads, and
// replacements that leave the old contents whole when any step fails.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/host/win32.h"
#include "platform/qzfile.h"
#include "tests/support/scratchmachine.h"

namespace {

// One drive C whose files sit in the scratch folder "c", so the Windows path C:\TRELLIQ.ZV below
// is the scratch folder c/trelliq.zv, matched whatever the case.
const char* kMachine = R"(
[windows]
[[drive]]
letter = "C"
root = "c"
)";

class HomeFiles : public testing::Test {
protected:
    void SetUp() override
    {
        // "old contents" is 12 bytes; the QZFile test expects that length.
        scratch.WriteFile("c/trelliq.zv/TRELLIQ.CFG", "old contents");
        scratch.WriteFile("c/trelliq.zv/EMPTY.DAT", "");
        scratch.MakeFolder("c/trelliq.zv/menubmp");
        // The files are written first and the machine loaded second; a failed load stops SetUp, so
        // no test runs without drive C.
        ASSERT_TRUE(scratch.Use(kMachine));
        SetHomeDir("C:\\TRELLIQ.ZV");
    }

    // Files in the home folder other than those the test made.
    std::vector<std::string> Leftovers()
    {
        std::vector<std::string> names;
        // Anything other than the three entries SetUp made, such as a temporary file that a
        // replacement left behind, counts as a leftover.
        for (const auto& e : std::filesystem::directory_iterator(scratch.folder() / "c/trelliq.zv")) {
            std::string name = e.path().filename().string();
            if (name != "TRELLIQ.CFG" && name != "EMPTY.DAT" && name != "menubmp") names.push_back(name);
        }
        return names;
    }

    ScratchMachine scratch;
};

}  // namespace

TEST_F(HomeFiles, PathsGetExactlyOneBackslashBetweenParts)
{
    struct Case { const char* home; const char* sub; const char* name; const char* path; };
    // A trailing backslash on the home or the subfolder must not double the separator; a bare
    // drive root joins with no extra one.
    const Case cases[] = {
        {"C:\\TRELLIQ.ZV", nullptr, "TRELLIQ.CFG", "C:\\TRELLIQ.ZV\\TRELLIQ.CFG"},
        {"C:\\TRELLIQ.ZV\\", nullptr, "TRELLIQ.CFG", "C:\\TRELLIQ.ZV\\TRELLIQ.CFG"},
        {"C:\\TRELLIQ.ZV", "MENUBMP", "NORM0.TQB", "C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB"},
        {"C:\\TRELLIQ.ZV\\", "MENUBMP\\", "NORM0.TQB", "C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB"},
        {"C:\\", nullptr, "TQLOG.TXT", "C:\\TQLOG.TXT"},
    };
    for (const Case& c : cases) {
        SetHomeDir(c.home);
        EXPECT_EQ(HomePath(c.sub, c.name), c.path);
    }
    // 256 characters are the longest home path that is taken; 257 is refused.
    EXPECT_FALSE(SetHomeDir(std::string(257, 'x')));
    EXPECT_TRUE(SetHomeDir(std::string(256, 'x')));
}

TEST_F(HomeFiles, ReadsWholeFiles)
{
    long size = -1;
    // The lower-case name finds TRELLIQ.CFG on disk, so names are matched without regard to case.
    auto data = ReadHomeFile(nullptr, "trelliq.cfg", &size);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data.get()), size), "old contents");

    size = -1;
    data = ReadHomeFile(nullptr, "EMPTY.DAT", &size);
    EXPECT_TRUE(data) << "an empty file is a buffer of length 0";
    EXPECT_EQ(size, 0);

    // 77 is a marker: the check below shows that a failed read leaves the size as it was.
    size = 77;
    EXPECT_FALSE(ReadHomeFile("MENUBMP", "NORM0.TQB", &size));
    EXPECT_FALSE(ReadHomeFile(nullptr, "MENUBMP", &size));  // a folder
    EXPECT_EQ(size, 77);
}

TEST_F(HomeFiles, WritesReplaceTheWholeFile)
{
    ASSERT_TRUE(WriteHomeFile(nullptr, "TRELLIQ.CFG", "new", 3));
    EXPECT_EQ(scratch.ReadFile("c/trelliq.zv/TRELLIQ.CFG"), "new");
    // The data holds a zero byte, so the write must go by the given length of 3 and not stop at
    // the first NUL.
    ASSERT_TRUE(WriteHomeFile("MENUBMP", "NORM0.TQB", "\0\1\2", 3));
    EXPECT_EQ(scratch.ReadFile("c/trelliq.zv/menubmp/NORM0.TQB"), std::string("\0\1\2", 3));
    // Null data with length 0 empties the file rather than failing.
    ASSERT_TRUE(WriteHomeFile(nullptr, "EMPTY.DAT", nullptr, 0));
    EXPECT_EQ(scratch.ReadFile("c/trelliq.zv/EMPTY.DAT"), "");
    EXPECT_TRUE(Leftovers().empty());
    // A missing subfolder is not made by the write; the call fails.
    EXPECT_FALSE(WriteHomeFile("NOFOLDER", "X.DAT", "x", 1));
}

TEST_F(HomeFiles, AFailingStepLeavesTheOldContents)
{
    // Each round loads the machine afresh with one step faulted, so earlier faults never carry
    // over.
    for (const char* step : {"file_open", "file_write", "file_commit", "file_rename"}) {
        SCOPED_TRACE(step);
        ASSERT_TRUE(scratch.Use(std::string(kMachine) + "[faults]\n" + step + " = 1\n"));
        // 21 is the length of the new text, which is longer than the old 12 bytes, so a half-done
        // write would show in the file.
        EXPECT_FALSE(WriteHomeFile(nullptr, "TRELLIQ.CFG", "a new and longer text", 21));
        EXPECT_EQ(scratch.ReadFile("c/trelliq.zv/TRELLIQ.CFG"), "old contents");
        EXPECT_TRUE(Leftovers().empty());
        // The fault was for the first call only: the next save goes through.
        EXPECT_TRUE(WriteHomeFile(nullptr, "OTHER.DAT", "x", 1));
        // Removed so that the next round's Leftovers check starts from the same three entries.
        std::filesystem::remove(scratch.folder() / "c/trelliq.zv/OTHER.DAT");
    }
}

TEST_F(HomeFiles, QZFileAnswersMinusOneWhenNothingIsOpen)
{
    QZFile file;
    char buffer[4];
    // Before any Open, fd is -1 and each call reports failure instead of touching a file.
    EXPECT_EQ(file.fd, -1);
    EXPECT_EQ(file.Read(buffer, 4), -1);
    EXPECT_EQ(file.Write(buffer, 4), -1);
    EXPECT_EQ(file.Length(), -1);
    EXPECT_FALSE(file.Close());
    // A failed Open leaves fd at -1.
    EXPECT_FALSE(file.Open(nullptr, "MISSING.DAT", host::O_RDONLY_));
    EXPECT_EQ(file.fd, -1);
    ASSERT_TRUE(file.Open(nullptr, "TRELLIQ.CFG", host::O_RDONLY_ | host::O_BINARY_));
    EXPECT_EQ(file.Length(), 12);
    EXPECT_TRUE(file.Close());
    EXPECT_EQ(file.fd, -1);
}

TEST_F(HomeFiles, MakesDirectoriesBelowHome)
{
    EXPECT_TRUE(MakeHomeDirectory("ICO"));
    EXPECT_TRUE(std::filesystem::is_directory(scratch.folder() / "c/trelliq.zv/ICO"));
    // A second make of an existing folder reports false.
    EXPECT_FALSE(MakeHomeDirectory("ICO"));  // already there
}
