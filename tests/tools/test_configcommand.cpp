// `trelliq config` run as a user runs it, on a machine of two blank disks:
// format gives the text a save would store, check names every bad line and
// drops exactly the bad records, password prints the stored words.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratchmachine.h"

namespace {

std::string Fixture(const std::string& name)
{
    // Fixtures are read from the source tree, so tests need no copy of them in the build folder.
    return std::string(TRELLIQ_SOURCE_DIR) + "/tests/fixtures/config/" + name;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ConfigCommand : public testing::Test {
protected:
    void SetUp() override
    {
        // Two blank images of 20160 sectors of 512 bytes, 10,321,920 bytes each. The description
        // names both, so the host has two disks.
        scratch.MakeImage("disks/disk1.img", 20160ull * 512);
        scratch.MakeImage("disks/disk2.img", 20160ull * 512);
        machine = scratch.Describe("[windows]\nplatform = \"nt\"\n[[disk]]\nimage = \"disks/disk1.img\"\n"
                                   "[[disk]]\nimage = \"disks/disk2.img\"\n")
                      .string();
    }

    // Standard output alone into `out`, standard error into `err`.
    int Trelliq(const std::string& arguments, std::string* out, std::string* err)
    {
        const std::string outFile = (scratch.folder() / "out").string();
        const std::string errFile = (scratch.folder() / "err").string();
        // Two files keep standard output and standard error apart, which RunCapture cannot do
        // because it joins them. Both files are overwritten on each call.
        const int status = RunCommand(std::string(TRELLIQ_EXE) + " --machine " + machine + " " + arguments +
                                      " >" + outFile + " 2>" + errFile);
        *out = ReadAll(outFile);
        *err = ReadAll(errFile);
        return status;
    }

    ScratchMachine scratch;
    std::string machine;
};

}  // namespace

TEST_F(ConfigCommand, FormatReproducesAVersionTwoFile)
{
    std::string out, err;
    EXPECT_EQ(Trelliq("config format " + Fixture("golden-v2.cfg"), &out, &err), 0) << err;
    // EXPECT_TRUE on == keeps the failure message to the produced output alone, instead of
    // printing the whole expected file as well.
    EXPECT_TRUE(out == ReadAll(Fixture("golden-v2.cfg"))) << out;
    EXPECT_EQ(err, "");
}

TEST_F(ConfigCommand, FormatUpgradesAVersionOneFile)
{
    std::string out, err;
    EXPECT_EQ(Trelliq("config format " + Fixture("version1.cfg"), &out, &err), 0) << err;
    // A version 1 file formats to the text in its own saved fixture, not to itself.
    EXPECT_TRUE(out == ReadAll(Fixture("version1-saved.cfg"))) << out;
}

TEST_F(ConfigCommand, CheckNamesEveryBadLineAndDropsOnlyTheBadRecords)
{
    std::string golden = ReadAll(Fixture("golden-v2.cfg"));
    ASSERT_FALSE(golden.empty());
    // ASSERT_NE inside the lambda returns only from the lambda, so a missing marker fails the test
    // but the remaining edits still run.
    auto replace = [&golden](const std::string& from, const std::string& to) {
        const size_t at = golden.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        golden.replace(at, from.size(), to);
    };
    // The long context picks the flag just before the Windows 98 menu item. Lowercase true is
    // refused, as the first expected report shows.
    replace("\r\nTrue\r\n\r\n--Menu Item--\r\nWindows 98", "\r\ntrue\r\n\r\n--Menu Item--\r\nWindows 98");
    replace("\r\n83\r\n", "\r\nA\r\n");                                   // the Linux item's partition type
    replace("Windows 2000 Professional", "XWindows 2000 Professional");   // 81 characters
    scratch.WriteFile("broken.cfg", golden);

    std::string out, err;
    const std::string path = (scratch.folder() / "broken.cfg").string();
    // Status 1 means the file was read but had bad records. An unreadable file gives 2, as a later
    // test shows.
    EXPECT_EQ(Trelliq("config check " + path, &out, &err), 1) << err;
    // Three edits break three records, so two of the golden file's five records survive.
    EXPECT_EQ(out, "records read: 2, records dropped: 3\n");
    // Each report is followed by the place of its line.
    for (const std::string& expected : {
             // The engine's report always names the file as TRELLIQ.ZV\TRELLIQ.CFG; the line after
             // it carries the path as given. In the third case, the report quotes the token
             // without its last character, while the place line shows the whole 81-character line.
             std::string("Error #8206 \n\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\nwhile processing string "
                         "'true'\nInvalid true/false value\n") +
                 path + ":18: true\n",
             std::string("Error #8204 \n\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\nwhile processing string "
                         "'A'\nInvalid hexadecimal byte\n") +
                 path + ":64: A\n",
             std::string("Error #8202 \n\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\nwhile processing string "
                         "'XWindows 2000 Professional on the second disk, with a name of eighty characters.'"
                         "\nString token too big\n") +
                 path + ":76: XWindows 2000 Professional on the second disk, with a name of eighty characters..\n"}) {
        EXPECT_NE(err.find(expected), std::string::npos) << "missing:\n" << expected << "in:\n" << err;
    }
    // find and rfind agree only when the text appears once, or not at all, which the loop above
    // already fails.
    EXPECT_EQ(err.find("Error #8206"), err.rfind("Error #8206")) << "each reported once:\n" << err;

    // The commented fixture is the control: with its comments it still reads all five records,
    // with status 0 and no error output.
    EXPECT_EQ(Trelliq("config check " + Fixture("golden-v2-commented.cfg"), &out, &err), 0) << err;
    EXPECT_EQ(out, "records read: 5, records dropped: 0\n");
    EXPECT_EQ(err, "");
}

TEST_F(ConfigCommand, CheckAndFormatPlaceEachReportedLine)
{
    // The engine's report stays as it is; the line after it gives the file
    // as named on the command line, the line number and the line's text.
    const std::string commented = ReadAll(Fixture("golden-v2-commented.cfg"));
    const std::string golden = ReadAll(Fixture("golden-v2.cfg"));
    ASSERT_FALSE(commented.empty());
    ASSERT_FALSE(golden.empty());
    // Takes the text by value and returns the edited copy. A missing marker fails the test and
    // gives the text back unchanged.
    auto replaced = [](std::string text, const std::string& from, const std::string& to) {
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return at == std::string::npos ? text : text.replace(at, from.size(), to);
    };
    struct Case {
        const char* name;
        std::string text;
        std::string summary;   // of config check
        std::string report;    // the last line of the engine's report
        std::string place;     // after "PATH:"
    };
    // In the version case, the whole first line becomes "VERSION " with no number; no record is
    // dropped, yet the status is still 1. In the control-character case, the escape sequence and
    // tab after 7 spoil the timer record, and the place line shows them as \x1B and \x09 rather
    // than as raw bytes.
    const Case cases[] = {
        {"bad line 7", replaced(commented, "False\r\nTrue\r\n", "False\r\nYes\r\n"),
         "records read: 4, records dropped: 1", "while processing string 'Yes'\nInvalid true/false value\n",
         "7: Yes"},
        {"damaged version line", "VERSION \r\n" + golden.substr(golden.find("\r\n") + 2),
         "records read: 5, records dropped: 0", "while processing string 'VERSION '\nInvalid version number\n",
         "1: VERSION "},
        {"control characters", replaced(golden, "--Timer--\r\n7\r\n", "--Timer--\r\n7\x1b[2J\t\r\n"),
         "records read: 4, records dropped: 1", "Long token invalid\n", "4: 7\\x1B[2J\\x09"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = scratch.WriteFile("case.cfg", c.text).string();
        std::string out, err;
        EXPECT_EQ(Trelliq("config check " + path, &out, &err), 1) << err;
        EXPECT_EQ(out, c.summary + "\n");
        EXPECT_NE(err.find(c.report + path + ":" + c.place + "\n"), std::string::npos) << err;
        // There is one place line per report: the path followed by a colon appears only once.
        EXPECT_EQ(err.find(path + ":"), err.rfind(path + ":")) << "one report, one place:\n" << err;

        // format refuses the same text with status 1 and gives the same report and place.
        EXPECT_EQ(Trelliq("config format " + path, &out, &err), 1) << err;
        EXPECT_NE(err.find(c.report + path + ":" + c.place + "\n"), std::string::npos) << err;
        EXPECT_EQ(out.find(path), std::string::npos) << "places go to standard error only";
    }
}

TEST_F(ConfigCommand, AFileThatCannotBeReadGivesOneLineAndStatusTwo)
{
    // Tests run as root, where permissions do not stop reading: these paths
    // fail for anyone.
    scratch.MakeFolder("folder");
    // This is a regular file, so any path below it fails with Not a directory.
    scratch.WriteFile("plain.cfg", "VERSION 2\r\n");
    const std::filesystem::path dangling = scratch.folder() / "dangling.cfg";
    // A symbolic link to a file that does not exist, so opening it fails just as a missing file
    // does.
    std::filesystem::create_symlink(scratch.folder() / "gone.cfg", dangling);
    struct Case {
        std::string path;
        std::string reason;
    };
    std::vector<Case> cases = {
        {(scratch.folder() / "folder").string(), "Is a directory"},
        {dangling.string(), "No such file or directory"},
        {(scratch.folder() / "missing.cfg").string(), "No such file or directory"},
        {(scratch.folder() / "plain.cfg" / "x.cfg").string(), "Not a directory"},
    };
    // Permission bits stop reading only for a user other than root, so this case is added only
    // then.
    if (::geteuid() != 0) {
        const std::filesystem::path locked = scratch.WriteFile("locked.cfg", "VERSION 2\r\n");
        // perms::none clears every permission bit, so opening the file fails with Permission
        // denied.
        std::filesystem::permissions(locked, std::filesystem::perms::none);
        cases.push_back({locked.string(), "Permission denied"});
    }
    for (const Case& c : cases) {
        for (const char* command : {"config check ", "config format "}) {
            SCOPED_TRACE(command + c.path);
            std::string out, err;
            // Both commands give status 2, a single line on standard error ending in the system's
            // reason, and nothing on standard output.
            EXPECT_EQ(Trelliq(command + c.path, &out, &err), 2) << err;
            EXPECT_EQ(err, "trelliq: cannot read " + c.path + ": " + c.reason + "\n");
            EXPECT_EQ(out, "");
        }
    }
}

TEST_F(ConfigCommand, PasswordPrintsTheStoredWords)
{
    std::string out, err;
    // No machine needed: the description named does not exist.
    machine = "/nonexistent/machine.toml";
    // The empty password, quoted for the shell as ''.
    EXPECT_EQ(Trelliq("config password ''", &out, &err), 0) << err;
    EXPECT_EQ(out, "63537AE1\n0E65D44E\nD22B8EF4\n713F8123\n");   // worked by hand from the key table
    std::string longer;
    EXPECT_EQ(Trelliq("config password 'abcdefghijklmnopXYZ'", &longer, &err), 0) << err;
    EXPECT_EQ(Trelliq("config password 'abcdefghijklmnop'", &out, &err), 0) << err;
    // A 19-character password and its first 16 characters give the same words, so characters past
    // the sixteenth are ignored.
    EXPECT_EQ(longer, out) << "only 16 characters count";
    // Those words still differ from the empty password's, so the first 16 characters do count.
    EXPECT_NE(out, "63537AE1\n0E65D44E\nD22B8EF4\n713F8123\n");
}
