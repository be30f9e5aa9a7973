// `trelliq disks` on the demo machine (scripts/make-demo-machine, made with
// sfdisk, mkfs.fat, mtools and mkntfs): the JSON keys and values, compared
// with what sfdisk and blkid read from the same images. Skipped when those
// tools are missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/support/diskbuilder.h"
#include "tests/support/scratchmachine.h"
#include "tests/tools/demomachine.h"

namespace {

// Each test starts from a freshly built demo machine in its own scratch folder. SetUp skips the
// whole test when any of the five tools is missing, and machine holds the path of the description
// that every run is given.
class DemoMachine : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"sfdisk", "mkfs.fat", "mmd", "mkntfs", "blkid"}) {
            // GTEST_SKIP inside SetUp returns from it and the test body is not run, so no later
            // tool call can fail for want of a tool.
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        CommandResult made = MakeDemoMachine(scratch.folder());
        // An ASSERT that fails in SetUp also stops the test before its body, with the maker's
        // output as the message.
        ASSERT_EQ(made.status, 0) << made.out;
        machine = (scratch.folder() / "machine.toml").string();
    }

    ScratchMachine scratch;
    std::string machine;
};

}  // namespace

TEST_F(DemoMachine, JsonListsWhatTheEngineSees)
{
    CommandResult run = RunCapture(std::string(TRELLIQ_EXE) + " --machine " + machine + " disks --json");
    ASSERT_EQ(run.status, 0) << run.out;
    // parse throws if standard output holds anything but one JSON document, which fails the test.
    const nlohmann::json top = nlohmann::json::parse(run.out);
    EXPECT_EQ(top["platform"], "nt");
    // These numbers are one-based, like the table's "disk 1, partition 1" line in the next test.
    EXPECT_EQ(top["homePartition"], (nlohmann::json{{"disk", 1}, {"partition", 1}}));
    ASSERT_EQ(top["disks"].size(), 2u);
    const std::vector<std::string> diskKeys = {"listNumber", "biosNumber", "windowsNumber", "cylinders", "heads",
                                               "sectorsPerTrack", "partitions"};
    const std::vector<std::string> partitionKeys = {
        "listNumber", "entryIndex", "logical", "bootIndicator", "type", "relativeStart", "baseSector",
        "absoluteStart", "sectorCount", "diskOrder", "classNumber", "serialUnique", "serialLow", "serialHigh",
        "bootKind", "typeName", "osName", "volumeLabel", "driveLetter", "letterConfirmed"};
    for (const auto& disk : top["disks"]) {
        // The size is compared with the key count as well as each key being checked, so no key is
        // missing and none is extra: 7 per disk, 20 per partition.
        EXPECT_EQ(disk.size(), diskKeys.size());
        for (const std::string& key : diskKeys) EXPECT_TRUE(disk.contains(key)) << key;
        for (const auto& p : disk["partitions"]) {
            EXPECT_EQ(p.size(), partitionKeys.size());
            for (const std::string& key : partitionKeys) EXPECT_TRUE(p.contains(key)) << key;
        }
    }

    // disk and partition are zero-based indexes into the JSON arrays. Labels are compared padded
    // with spaces to 11 characters, such as "ARCHIVE" plus four spaces. A null letter means the
    // partition has none.
    struct Expected { int disk, partition; const char* kind; const char* typeName; const char* osName; const char* label; const char* letter; };
    const Expected expected[] = {
        {0, 0, "FAT", "FAT16", "Win9x or MSDOS", "TRELLIQ    ", "C"},
        {0, 1, "NTFS", "NTFS", "Windows NT/2000", "", "D"},
        {0, 2, "Unknown", "Extended", "Unknown", "", nullptr},
        {0, 4, "FAT", "FAT16", "Unknown", "ARCHIVE    ", "E"},
        {0, 5, "LILO", "Linux Ext2", "Linux", "", nullptr},
        {1, 0, "FAT32", "FAT32X", "Windows NT/2000", "SYSTEM     ", "F"},
        {1, 1, "HPFS", "HPFS", "OS/2", "OS2 SYSTEM ", "G"},
    };
    for (const Expected& e : expected) {
        // The trace is one-based, so {0, 4} shows as "1/5".
        SCOPED_TRACE(std::to_string(e.disk + 1) + "/" + std::to_string(e.partition + 1));
        const auto& p = top["disks"][e.disk]["partitions"][e.partition];
        EXPECT_EQ(p["bootKind"], e.kind);
        EXPECT_EQ(p["typeName"], e.typeName);
        EXPECT_EQ(p["osName"], e.osName);
        EXPECT_EQ(p["volumeLabel"], e.label);
        if (e.letter) {
            EXPECT_EQ(p["driveLetter"], e.letter);
            EXPECT_EQ(p["letterConfirmed"], true);
        } else {
            EXPECT_TRUE(p["driveLetter"].is_null());
            EXPECT_EQ(p["letterConfirmed"], false);
        }
    }

    // Starts, sizes and types as sfdisk reads them; serials as blkid does.
    for (int d = 0; d < 2; ++d) {
        const std::string image = (scratch.folder() / (d == 0 ? "disks/disk1.img" : "disks/disk2.img")).string();
        CommandResult sfdisk = RunCapture("sfdisk --json " + image);
        ASSERT_EQ(sfdisk.status, 0) << sfdisk.out;
        const nlohmann::json table = nlohmann::json::parse(sfdisk.out);
        // Both lists hold (start, size, type) in table order, so the final comparison checks the
        // order as well as the values.
        std::vector<std::tuple<uint32_t, uint32_t, int>> theirs, ours;
        for (const auto& row : table.at("partitiontable").at("partitions")) {
            // sfdisk gives the type as a hex string, parsed here with base 16: "c" becomes 12.
            theirs.emplace_back(row["start"], row["size"], std::stoi(row["type"].get<std::string>(), nullptr, 16));
        }
        for (const auto& p : top["disks"][d]["partitions"]) {
            // Rows of type 0 are not added, since sfdisk lists only defined partitions. Every
            // other row is compared, even when its serial is not checked.
            if (p["type"] != 0) ours.emplace_back(p["absoluteStart"], p["sectorCount"], p["type"]);
            // Only FAT, FAT32 and NTFS rows go on to the blkid check below.
            if (p["bootKind"] != "FAT" && p["bootKind"] != "FAT32" && p["bootKind"] != "NTFS") continue;
            const uint32_t start = p["absoluteStart"];
            // -O takes a byte offset. The start in 512-byte sectors is widened to 64 bits first,
            // because a start of 8388608 sectors is 4294967296 bytes, one past what 32 bits hold.
            CommandResult blkid = RunCapture("blkid -p -o export -O " + std::to_string(uint64_t{start} * 512) + " " + image);
            const uint32_t low = p["serialLow"], high = p["serialHigh"];
            // 40 bytes is ample: the longest text is "UUID=", 16 digits, a newline and the
            // terminator, 23 in all.
            char uuid[40];
            // NTFS shows 16 hex digits, high word first. FAT splits the low word into two halves,
            // so a low of 0x1A2B3C4D gives "1A2B-3C4D".
            if (p["bootKind"] == "NTFS") std::snprintf(uuid, sizeof uuid, "UUID=%08X%08X\n", high, low);
            else std::snprintf(uuid, sizeof uuid, "UUID=%04X-%04X\n", low >> 16, low & 0xFFFF);
            // The trailing newline in uuid means the match must end where blkid's value line ends.
            EXPECT_NE(blkid.out.find(uuid), std::string::npos) << uuid << " not in\n" << blkid.out;
        }
        EXPECT_EQ(ours, theirs);
    }
}

TEST_F(DemoMachine, TableNamesTheHomePartitionAndAMissingOneFails)
{
    CommandResult run = RunCapture(std::string(TRELLIQ_EXE) + " --machine " + machine + " disks");
    ASSERT_EQ(run.status, 0) << run.out;
    // The plain table names the home partition and shows C: with its letter confirmed.
    EXPECT_NE(run.out.find("Home partition: disk 1, partition 1"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("drive C: (confirmed)"), std::string::npos) << run.out;

    // Run from D: instead: no primary FAT partition of disk 1 is D:.
    std::string toml = scratch.ReadFile("machine.toml");
    // "program = 'C:" is 13 characters, so exactly that text becomes "program = 'D:". If the
    // description lacks it, find gives npos and replace throws std::out_of_range, which fails the
    // test.
    toml.replace(toml.find("program = 'C:"), 13, "program = 'D:");
    scratch.WriteFile("machine.toml", toml);
    run = RunCapture(std::string(TRELLIQ_EXE) + " --machine " + machine + " disks --json");
    // The JSON is still printed, with a null home partition, while the error report and exit
    // status 1 mark the failure.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("Critical Error: Error #8257 \n\nError finding home partition"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("\"homePartition\": null"), std::string::npos) << run.out;
}
