// `trelliq config` run as a user runs it, on a machine of two blank disks:
// format gives the text a save would store, check names every bad line and
// drops exactly the bad records, password prints the stored words.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/scratchmachine.h"

namespace {

std::string Fixture(const std::string& name)
{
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
    EXPECT_TRUE(out == ReadAll(Fixture("golden-v2.cfg"))) << out;
    EXPECT_EQ(err, "");
}

TEST_F(ConfigCommand, FormatUpgradesAVersionOneFile)
{
    std::string out, err;
    EXPECT_EQ(Trelliq("config format " + Fixture("version1.cfg"), &out, &err), 0) << err;
    EXPECT_TRUE(out == ReadAll(Fixture("version1-saved.cfg"))) << out;
}

TEST_F(ConfigCommand, CheckNamesEveryBadLineAndDropsOnlyTheBadRecords)
{
    std::string golden = ReadAll(Fixture("golden-v2.cfg"));
    ASSERT_FALSE(golden.empty());
    auto replace = [&golden](const std::string& from, const std::string& to) {
        const size_t at = golden.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        golden.replace(at, from.size(), to);
    };
    replace("\r\nTrue\r\n\r\n--Menu Item--\r\nWindows 98", "\r\ntrue\r\n\r\n--Menu Item--\r\nWindows 98");
    replace("\r\n83\r\n", "\r\nA\r\n");                                   // the Linux item's partition type
    replace("Windows 2000 Professional", "XWindows 2000 Professional");   // 81 characters
    scratch.WriteFile("broken.cfg", golden);

    std::string out, err;
    EXPECT_EQ(Trelliq("config check " + (scratch.folder() / "broken.cfg").string(), &out, &err), 1) << err;
    EXPECT_EQ(out, "records read: 2, records dropped: 3\n");
    for (const std::string& expected : {
             std::string("Error #8206 \n\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\nwhile processing string "
                         "'true'\nInvalid true/false value\n"),
             std::string("Error #8204 \n\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\nwhile processing string "
                         "'A'\nInvalid hexadecimal byte\n"),
             std::string("Error #8202 \n\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\nwhile processing string "
                         "'XWindows 2000 Professional on the second disk, with a name of eighty characters.'"
                         "\nString token too big\n")}) {
        EXPECT_NE(err.find(expected), std::string::npos) << "missing:\n" << expected << "in:\n" << err;
    }
    EXPECT_EQ(err.find("Error #8206"), err.rfind("Error #8206")) << "each reported once:\n" << err;

    EXPECT_EQ(Trelliq("config check " + Fixture("golden-v2-commented.cfg"), &out, &err), 0) << err;
    EXPECT_EQ(out, "records read: 5, records dropped: 0\n");
    EXPECT_EQ(err, "");
}

TEST_F(ConfigCommand, PasswordPrintsTheStoredWords)
{
    std::string out, err;
    // No machine needed: the description named does not exist.
    machine = "/nonexistent/machine.toml";
    EXPECT_EQ(Trelliq("config password ''", &out, &err), 0) << err;
    EXPECT_EQ(out, "63537AE1\n0E65D44E\nD22B8EF4\n713F8123\n");   // worked by hand from the key table
    std::string longer;
    EXPECT_EQ(Trelliq("config password 'abcdefghijklmnopXYZ'", &longer, &err), 0) << err;
    EXPECT_EQ(Trelliq("config password 'abcdefghijklmnop'", &out, &err), 0) << err;
    EXPECT_EQ(longer, out) << "only 16 characters count";
    EXPECT_NE(out, "63537AE1\n0E65D44E\nD22B8EF4\n713F8123\n");
}
