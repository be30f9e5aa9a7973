// Windows paths on the drive folders: names found ignoring case, new ones
// spelt as the program spells them, the current directory, directory
// searches and text-mode files.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/host/win32.h"
#include "tests/support/scratchmachine.h"

using namespace host;

namespace {

// Each test gets a fresh scratch folder in which drive C holds a tree with mixed-case names and
// drive D is an empty folder. Drive E is a CD-ROM with no root, so every path on it maps to
// nothing. The tests expect the current directory to start in the program's folder, C:\TRELLIQ.ZV.
class WindowsPaths : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.WriteFile("c/Trelliq.zv/MenuBmp/norm0.tqb", "picture");
        scratch.WriteFile("c/Trelliq.zv/trelliq.cfg", "config");
        scratch.MakeFolder("d");
        // A fatal failure inside SetUp makes gtest skip the test body, so no test runs against a
        // machine that failed to load.
        ASSERT_TRUE(scratch.Use(R"(
[windows]
program = 'C:\TRELLIQ.ZV\TQCFG32.EXE'
[[drive]]
letter = "C"
root = "c"
[[drive]]
letter = "D"
root = "d"
[[drive]]
letter = "E"
type = "cdrom"
)"));
    }

    // An empty result means the Windows path maps to no host file.
    std::string Host(const char* windowsPath) { return HostPathOf(windowsPath); }
    std::string Folder() { return scratch.folder().string(); }

    ScratchMachine scratch;
};

}  // namespace

TEST_F(WindowsPaths, MapToTheDriveFolders)
{
    // Names that exist are matched without regard to case and come back in their host spelling,
    // such as MenuBmp and trelliq.cfg. Names that do not exist keep the caller's spelling, such as
    // NORM1.TQB and NEW\SUB. "." and ".." are folded before lookup, so .\MENUBMP\..\TRELLIQ.CFG
    // ends at trelliq.cfg.
    struct Case { const char* windows; const char* host; };
    const Case cases[] = {
        {"C:\\TRELLIQ.ZV\\MENUBMP\\NORM0.TQB", "/c/Trelliq.zv/MenuBmp/norm0.tqb"},
        {"c:/trelliq.zv/menubmp/NORM1.TQB", "/c/Trelliq.zv/MenuBmp/NORM1.TQB"},   // new name as spelt
        {"C:\\TRELLIQ.ZV\\NEW\\SUB\\F.TXT", "/c/Trelliq.zv/NEW/SUB/F.TXT"},
        {"C:\\TRELLIQ.ZV\\.\\MENUBMP\\..\\TRELLIQ.CFG", "/c/Trelliq.zv/trelliq.cfg"},
        {"C:\\..\\..\\etc\\passwd", "/c/etc/passwd"},                            // ".." stops at the root
        {"D:\\TQLOG.TXT", "/d/TQLOG.TXT"},
        {"TRELLIQ.CFG", "/c/Trelliq.zv/trelliq.cfg"},                            // current directory
        {"\\AUTOEXEC.BAT", "/c/AUTOEXEC.BAT"},
        {"D:X.TXT", "/d/X.TXT"},                                                  // D:'s own directory is its root
    };
    for (const Case& c : cases) {
        // The failing Windows path is printed with any mismatch, because one loop checks every
        // case.
        SCOPED_TRACE(c.windows);
        EXPECT_EQ(Host(c.windows), Folder() + c.host);
    }
    // These must all map to nothing: a drive with no root, an undescribed letter, a UNC share, a
    // '<' in a name, and a colon after the drive part.
    for (const char* unmapped : {"E:\\SETUP.EXE", "F:\\X", "\\\\server\\share\\x", "C:\\A<B", "C:\\A\\B:C"}) {
        SCOPED_TRACE(unmapped);
        EXPECT_EQ(Host(unmapped), "");
    }
}

TEST_F(WindowsPaths, CurrentDirectoryMovesRelativePaths)
{
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\TRELLIQ.ZV");
    ASSERT_TRUE(SetCurrentDirectoryA("menubmp"));
    // The reported directory keeps the caller's spelling "menubmp", while lookups through it still
    // reach the host folder MenuBmp.
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\TRELLIQ.ZV\\menubmp");
    EXPECT_EQ(Host("NORM0.TQB"), Folder() + "/c/Trelliq.zv/MenuBmp/norm0.tqb");
    EXPECT_EQ(Host("..\\TRELLIQ.CFG"), Folder() + "/c/Trelliq.zv/trelliq.cfg");
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\NOWHERE"));
    EXPECT_FALSE(SetCurrentDirectoryA("C:\\TRELLIQ.ZV\\TRELLIQ.CFG"));  // a file
    EXPECT_EQ(GetCurrentDirectoryA(), "C:\\TRELLIQ.ZV\\menubmp");
}

TEST_F(WindowsPaths, RuntimeCallsReadAndWriteThroughTheMap)
{
    int fd = _open("C:\\TRELLIQ.ZV\\TRELLIQ.CFG", O_RDONLY_ | O_BINARY_, S_IWRITE_);
    ASSERT_GE(fd, 0);
    // 6 is the length of "config", the text SetUp wrote into this file.
    EXPECT_EQ(_filelength(fd), 6);
    char text[16] = {};
    EXPECT_EQ(_read(fd, text, sizeof text), 6);
    EXPECT_STREQ(text, "config");
    EXPECT_EQ(_close(fd), 0);

    fd = _open("C:\\TRELLIQ.ZV\\NEW.DAT", O_WRONLY_ | O_CREAT_ | O_TRUNC_ | O_BINARY_, S_IWRITE_);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(_write(fd, "abc", 3), 3);
    EXPECT_EQ(_commit(fd), 0);
    _close(fd);
    EXPECT_EQ(scratch.ReadFile("c/Trelliq.zv/NEW.DAT"), "abc");
    // The target is spelt trelliq.CFG, yet the check below finds the existing trelliq.cfg
    // overwritten. A case-blind lookup therefore replaces the file rather than adding a second one
    // beside it.
    EXPECT_TRUE(MoveFileExA("C:\\TRELLIQ.ZV\\NEW.DAT", "C:\\TRELLIQ.ZV\\trelliq.CFG", MOVEFILE_REPLACE_EXISTING));
    EXPECT_EQ(scratch.ReadFile("c/Trelliq.zv/trelliq.cfg"), "abc");
    EXPECT_EQ(_open("C:\\TRELLIQ.ZV\\NEW.DAT", O_RDONLY_, 0), -1);
    // The path resolves to an existing folder, but _open still fails on it.
    EXPECT_EQ(_open("C:\\TRELLIQ.ZV\\MENUBMP", O_RDONLY_, 0), -1);  // a folder is no file
    EXPECT_EQ(_open("E:\\X", O_RDONLY_, 0), -1);
    EXPECT_EQ(_mkdir("C:\\TRELLIQ.ZV\\ICO"), 0);
    EXPECT_TRUE(std::filesystem::is_directory(scratch.folder() / "c/Trelliq.zv/ICO"));
    // The upper-case name reaches the lower-case host file, which is then removed.
    EXPECT_EQ(_unlink("C:\\TRELLIQ.ZV\\TRELLIQ.CFG"), 0);
    EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "c/Trelliq.zv/trelliq.cfg"));
}

TEST_F(WindowsPaths, TextModeWritesCarriageReturns)
{
    // In text mode "a+", each "\n" is written as "\r\n". The later "ab" append writes its bytes
    // unchanged, so the file ends in a bare "three\n".
    FILE* text = host::fopen("D:\\LOG.TXT", "a+");
    ASSERT_NE(text, nullptr);
    host::fputs("one\ntwo\n", text);
    host::fclose(text);
    FILE* binary = host::fopen("D:\\LOG.TXT", "ab");
    host::fputs("three\n", binary);
    host::fclose(binary);
    EXPECT_EQ(scratch.ReadFile("d/LOG.TXT"), "one\r\ntwo\r\nthree\n");
    // A drive with no host root cannot open a file, so fopen returns a null pointer.
    EXPECT_EQ(host::fopen("E:\\LOG.TXT", "a+"), nullptr);
}

TEST_F(WindowsPaths, SearchesListMatchingNamesInOrder)
{
    scratch.WriteFile("c/Trelliq.zv/MenuBmp/SEL0.TQB", "");
    scratch.WriteFile("c/Trelliq.zv/MenuBmp/icon0.tqi", "");
    WIN32_FIND_DATAA data{};
    // The pattern is matched without regard to case, so *.TQB matches norm0.tqb, while icon0.tqi
    // stays out.
    HANDLE search = FindFirstFileA("C:\\TRELLIQ.ZV\\MENUBMP\\*.TQB", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    std::vector<std::string> names = {data.cFileName};
    while (FindNextFileA(search, &data)) names.push_back(data.cFileName);
    // ERROR_NO_MORE_FILES marks the normal end of the listing, as opposed to a failed call.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    // The expected order fits a byte-wise sort: 'S' (0x53) comes before 'n' (0x6E). A case-blind
    // sort would put norm0 first.
    EXPECT_EQ(names, (std::vector<std::string>{"SEL0.TQB", "norm0.tqb"}));

    search = FindFirstFileA("C:\\TRELLIQ.ZV\\*.*", &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    names = {data.cFileName};
    std::vector<uint32_t> attributes = {data.dwFileAttributes};
    while (FindNextFileA(search, &data)) {
        names.push_back(data.cFileName);
        attributes.push_back(data.dwFileAttributes);
    }
    FindClose(search);
    // "." and ".." come first, then the entries; the attribute indices 2 and 3 below depend on
    // this order.
    EXPECT_EQ(names, (std::vector<std::string>{".", "..", "MenuBmp", "trelliq.cfg"}));
    EXPECT_EQ(attributes[2], FILE_ATTRIBUTE_DIRECTORY);
    EXPECT_EQ(attributes[3], FILE_ATTRIBUTE_NORMAL);

    // When nothing matches, no handle is returned and the last error tells an empty match apart
    // from other failures.
    EXPECT_EQ(FindFirstFileA("C:\\TRELLIQ.ZV\\*.BMP", &data), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}
