// The three records: their fields, widths and defaults, the packing of the
// visibility records, the older layouts, and whole files read and written
// back.

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/configfile.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"
#include "tests/config/versionreport.h"
#include "tests/support/recordingbridge.h"

namespace {

// The four words of an unset password, as a save writes them: eight uppercase hex digits per line.
// A record with no password set writes these four lines in the password's place.
const char* const kEmptyPassword[] = {"63537AE1", "0E65D44E", "D22B8EF4", "713F8123"};  // worked by hand

// Reads in binary so the CRLF line ends reach the parser as stored. A missing or empty fixture
// fails the test through EXPECT_FALSE but still returns, so the caller goes on with an empty
// string.
std::string Fixture(const std::string& name)
{
    std::ifstream in(std::string(TRELLIQ_SOURCE_DIR) + "/tests/fixtures/config/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    EXPECT_FALSE(text.str().empty()) << "fixture " << name;
    return text.str();
}

// Every line gets CRLF, the last one too, so Lines({"a", ""}) is "a\r\n\r\n". An empty entry gives
// the blank line that ends each record.
std::string Lines(std::initializer_list<std::string> lines)
{
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

// On a byte mismatch: where, and both sides around it.
std::string FirstDifference(const std::string& a, const std::string& b)
{
    // i stops at the first unequal byte. When one text is a prefix of the other, i stops at the
    // shorter length.
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    auto around = [i](const std::string& s) {
        std::string out;
        // The window runs from up to 24 bytes before i to 23 bytes after it. For example, i = 10
        // shows bytes 0 to 33 of each side.
        for (size_t k = i < 24 ? 0 : i - 24; k < s.size() && k < i + 24; ++k) {
            char hex[4];
            // Four chars: two hex digits, the space and the terminator.
            std::snprintf(hex, sizeof hex, "%02X ", static_cast<unsigned char>(s[k]));
            out += hex;
        }
        return out;
    };
    return "first difference at byte " + std::to_string(i) + "\n  got:      " + around(a) +
           "\n  expected: " + around(b);
}

// A configuration run in small: reads every record of `text`, and writes
// them back in the order a save does (timer, configuration, items).
struct ConfigRun {
    // The parser gets this->text, the member copy, not the argument. text is declared before
    // parser, so it is built first and lives as long as the parser reads it. Swapping the two
    // members would hand the parser an unbuilt string.
    ConfigRun(const std::string& text, int disks) : text(text), parser(this->text.c_str(), nullptr, "TRELLIQ.CFG")
    {
        // Set before the reading loop, because visibility records are filled up to this count
        // while each item is read.
        parser.diskCount = disks;
        while (auto record = parser.NextItem()) records.push_back(std::move(record));
    }

    // The pointers are owned by records and stay valid only while the run lives.
    std::vector<QZMenuItemData*> Items() const
    {
        std::vector<QZMenuItemData*> items;
        for (const auto& r : records) {
            if (r->Kind() == KindMenuItem) items.push_back(static_cast<QZMenuItemData*>(r.get()));
        }
        return items;
    }

    std::string Saved()
    {
        std::vector<QZItemData*> order;
        // Stable by kind: timers, then configurations, then items, each kind keeping its file
        // order.
        for (int kind : {KindTimer, KindConfig, KindMenuItem}) {
            for (const auto& r : records) {
                if (r->Kind() == kind) order.push_back(r.get());
            }
        }
        EXPECT_TRUE(WriteConfigText(parser, order));
        return std::string(parser.Output(), parser.OutputLength());
    }

    std::string text;
    QZParseConfig parser;
    std::vector<std::unique_ptr<QZItemData>> records;
};

}  // namespace

TEST(Records, DefaultsOfNewRecords)
{
    QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
    QZTimerData timer(&p);
    QZConfigData config(&p);
    QZMenuItemData item(&p);
    // The output starts with "VERSION 2" and a blank line. Each record ends with a blank line. Two
    // empty passwords follow the configuration's "True", and one follows the item's four zeros.
    WriteConfigText(p, std::vector<QZItemData*>{&timer, &config, &item});
    const std::string empty = Lines({kEmptyPassword[0], kEmptyPassword[1], kEmptyPassword[2], kEmptyPassword[3]});
    EXPECT_EQ(std::string(p.Output(), p.OutputLength()),
              Lines({"VERSION 2", "", "--Timer--", "30", "False", "True", "", "--Config Item--", "True"}) + empty +
                  empty + Lines({"False", "", "--Menu Item--", "", "", "", "", "", "0", "0", "0", "0"}) + empty +
                  Lines({"False", "None", "Unknown", "00", "False", "00000000", "00000000", "0", "0", "Home", "0",
                         ""}));
}

TEST(Records, TimerOfSevenSeconds)
{
    QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
    QZTimerData timer(&p);
    timer.seconds = 7;
    // Writing a single record also puts the version line first.
    p.WriteItem(timer);
    EXPECT_EQ(std::string(p.Output(), p.OutputLength()),
              Lines({"VERSION 2", "", "--Timer--", "7", "False", "True", ""}));
}

// 70000 - 65536 = 4464: the text value is cut to its low sixteen bits on reading, and a save
// writes the cut value. The bridge must stay silent, so the cut is not reported.
TEST(Records, SixteenBitFieldsKeepTheirLowSixteenBits)
{
    RecordingBridge bridge;
    ConfigRun run(Lines({"VERSION 2", "", "--Timer--", "70000", "False", "True", ""}), 0);
    ASSERT_EQ(run.records.size(), 1u) << bridge.Describe();
    EXPECT_EQ(static_cast<QZTimerData&>(*run.records[0]).seconds, 4464);
    EXPECT_NE(run.Saved().find("--Timer--\r\n4464\r\n"), std::string::npos);
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// Each disk takes one byte of the word: the mask in the low bits and the override in bit 7. Disk 1
// (override 1, mask 5) gives 0x85 in the low byte, although it was added second, and disks 2 and 3
// give zero bytes. Adding a disk twice, or disk 0, returns 0.
TEST(Records, VisibilityRecordsArePackedFourToAWord)
{
    QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
    QZMenuItemData item(&p);
    EXPECT_EQ(item.AddDiskVisibility(3, 0, 0), 1);
    EXPECT_EQ(item.AddDiskVisibility(1, 1, 0x5), 1);
    EXPECT_EQ(item.AddDiskVisibility(2, 0, 0), 1);
    EXPECT_EQ(item.AddDiskVisibility(2, 1, 0xF), 0) << "one record per disk";
    EXPECT_EQ(item.AddDiskVisibility(0, 0, 0), 0);
    ASSERT_TRUE(item.FindDiskVisibility(2));
    EXPECT_EQ(item.FindDiskVisibility(2)->userMask, 0);
    EXPECT_FALSE(item.FindDiskVisibility(4));
    p.WriteItem(item);
    const std::string text(p.Output(), p.OutputLength());
    EXPECT_NE(text.find("\r\nHome\r\n3\r\n00000085\r\n\r\n"), std::string::npos) << text;
}

// Third case: N = 5 needs two words. Disks 1-4 get mask F from 0F0F0F0F, and disk 5 gets 0x82,
// that is override 1 with mask 2. Records past the disk count are kept, and an N of zero or below
// reads no words.
TEST(Records, VisibilityRecordsReadBackAndFillUpToTheDiskCount)
{
    struct Case {
        std::string lines;            // N and its words
        int disks;                    // of the machine
        std::vector<int> expected;    // per disk: override << 8 | user mask
    };
    const Case cases[] = {
        {Lines({"3", "00000085"}), 3, {0x105, 0x000, 0x000}},
        {Lines({"1", "000000F5"}), 3, {0x105, 0x000, 0x000}},              // bits 4-6 ignored; disks 2, 3 added
        {Lines({"5", "0F0F0F0F", "00000082"}), 2, {0x00F, 0x00F, 0x00F, 0x00F, 0x102}},  // kept beyond 2
        {Lines({"0"}), 2, {0x000, 0x000}},
        {Lines({"-3"}), 1, {0x000}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        RecordingBridge bridge;
        // The four numbers 1-4 come before the visibility lines. Checking left and height
        // afterwards shows those lines did not shift earlier fields.
        ConfigRun run(Lines({"VERSION 2", "", "--Menu Item--", "Item", "", "", "", "", "1", "2", "3", "4"}) +
                    Lines({"00000000", "00000000", "00000000", "00000000", "False", "FAT", "DOS", "06", "True",
                           "00000000", "00000000", "1", "1", "Home"}) +
                    c.lines,
                c.disks);
        ASSERT_EQ(run.Items().size(), 1u) << bridge.Describe();
        const QZMenuItemData& item = *run.Items()[0];
        ASSERT_EQ(item.DiskVisibilities().size(), c.expected.size());
        for (size_t k = 0; k < c.expected.size(); ++k) {
            const DiskVisibility& d = *item.DiskVisibilities()[k];
            EXPECT_EQ(d.diskNumber, static_cast<int>(k + 1));
            // Packed as override << 8 | mask, so 0x105 means override 1 with mask 5.
            EXPECT_EQ(d.overrideFlag << 8 | d.userMask, c.expected[k]) << "disk " << k + 1;
            EXPECT_EQ(d.autoMask, 0);
        }
        EXPECT_EQ(item.left, 1);
        EXPECT_EQ(item.height, 4);
        EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
    }
}

// The first item's name is 81 characters. It gets report 202, quoting only the first 80
// characters. The whole first record is dropped, and reading resumes at the next "--Menu Item--"
// header.
TEST(Records, ABadRecordIsReportedOnceAndDroppedWhole)
{
    const std::string name81(81, 'n');
    const std::string item = Lines({"", "", "", "", "0", "0", "0", "0"}) + Lines({kEmptyPassword[0],
        kEmptyPassword[1], kEmptyPassword[2], kEmptyPassword[3]}) +
        Lines({"False", "FAT", "DOS", "06", "True", "00000000", "00000000", "1", "1", "Home", "0", ""});
    RecordingBridge bridge;
    ConfigRun run(Lines({"VERSION 2", "", "--Menu Item--", name81}) + item +
                Lines({"--Menu Item--", "second"}) + item,
            1);
    ASSERT_EQ(run.Items().size(), 1u) << bridge.Describe();
    EXPECT_STREQ(run.Items()[0]->name, "second");
    ASSERT_EQ(bridge.numbers(), std::vector<int>{202}) << bridge.Describe();
    EXPECT_NE(bridge.reports()[0].text.find("string '" + name81.substr(0, 80) + "'\r\nString token too big"),
              std::string::npos)
        << bridge.Describe();
    EXPECT_EQ(run.parser.droppedCount, 1);
}

// In the old layout the configuration's four hex words are not a password, so ConfigPasswordIsSet
// stays false. The save's first 30 bytes are "VERSION 2" (11 with CRLF), a blank line (2) and the
// header (17).
TEST(Records, AFileThatBeginsWithTheTimerHeader)
{
    // The header is taken for the version line (version 0), the timer's
    // values are stray lines, and the rest is read with the old layout.
    RecordingBridge bridge;
    ConfigRun run(Lines({"--Timer--", "7", "True", "False", "", "--Config Item--", "False", "00000001", "00000002",
                   "00000003", "00000004", "0A", "0B", ""}),
            0);
    EXPECT_EQ(run.parser.version, 0);
    ASSERT_EQ(run.records.size(), 1u) << bridge.Describe();
    const auto& config = static_cast<QZConfigData&>(*run.records[0]);
    EXPECT_EQ(config.Kind(), KindConfig);
    EXPECT_EQ(config.enabled, 0);
    EXPECT_FALSE(config.ConfigPasswordIsSet());
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
    EXPECT_EQ(run.Saved().substr(0, 30), "VERSION 2\r\n\r\n--Config Item--\r\n") << "no timer read";
}

// Four records. The saved text must match the version1-saved fixture byte for byte, empty password
// lines included.
TEST(Records, VersionOneFileIsWrittenBackAsVersionTwoWithEmptyPasswords)
{
    RecordingBridge bridge;
    ConfigRun run(Fixture("version1.cfg"), 2);
    EXPECT_EQ(run.parser.version, 1);
    ASSERT_EQ(run.records.size(), 4u) << bridge.Describe();
    for (QZMenuItemData* item : run.Items()) EXPECT_FALSE(item->PasswordIsSet());
    // The old user mask keeps all eight bits in memory.
    EXPECT_EQ(run.Items()[1]->FindDiskVisibility(1)->userMask, 0x8F);
    // Bit 7 of the old mask stays in the mask; the override flag is 0.
    EXPECT_EQ(run.Items()[1]->FindDiskVisibility(1)->overrideFlag, 0);
    const std::string saved = run.Saved();
    const std::string expected = Fixture("version1-saved.cfg");
    EXPECT_TRUE(saved == expected) << FirstDifference(saved, expected);
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

// The plain and the commented fixture must both save to the plain file's bytes, so comment lines
// in the input do not survive a save.
TEST(Records, GoldenFileIsWrittenBackByteForByte)
{
    const std::string golden = Fixture("golden-v2.cfg");
    for (const char* name : {"golden-v2.cfg", "golden-v2-commented.cfg"}) {
        SCOPED_TRACE(name);
        RecordingBridge bridge;
        ConfigRun run(Fixture(name), 2);
        ASSERT_EQ(run.records.size(), 5u) << bridge.Describe();
        const std::string saved = run.Saved();
        EXPECT_TRUE(saved == golden) << FirstDifference(saved, golden);
        EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
    }
    // A few values as the text gives them.
    ConfigRun run(golden, 2);
    const auto items = run.Items();
    ASSERT_EQ(items.size(), 3u);
    // The extremes of a sixteen-bit field: -32768 and 32767 survive the round trip unchanged.
    EXPECT_EQ(items[2]->left, -32768);
    EXPECT_EQ(items[2]->height, 32767);
    // 80 characters is the longest name kept; 81 is rejected as in the dropped-record test.
    EXPECT_EQ(std::string(items[2]->name).size(), 80u);
    EXPECT_EQ(items[1]->partitionType, 0x83);
    EXPECT_EQ(items[1]->osType, OSTypeLinux);
    EXPECT_EQ(items[1]->visibility, VisibilityBooted);
    EXPECT_EQ(items[1]->DiskVisibilities().size(), 5u);
    EXPECT_TRUE(items[1]->PasswordIsSet());
    EXPECT_FALSE(items[0]->PasswordIsSet());
    EXPECT_EQ(items[0]->serialLow, 0x1A2B3C4Du);
}

TEST(Records, AVersionTwoBodyAfterADamagedVersionLineKeepsEveryRecord)
{
    // Whatever is wrong with the first line, the body is read with the
    // layout the writer produces: every record is kept and a save gives the
    // file back as it was. Only the line itself is reported, as before.
    const std::string golden = Fixture("golden-v2.cfg");
    // body starts with the CRLF that ends line one, so c.line + body replaces only the version
    // line.
    const std::string body = golden.substr(golden.find("\r\n"));   // the first line's end onward
    struct Case {
        std::string line;
        int version;
        bool reported;       // 210, once
        std::string token;   // what the report names
    };
    // Only a number past 2 or a bad tail is reported. The token quoted is at most 18 characters,
    // and an oversized number is held as INT32_MAX. "VERSION x", a doubled space and a negative
    // number read as version 2 with no report.
    const Case cases[] = {
        {"VERSION ", 2, true, "VERSION "},
        {"VERSION 3", 3, true, ""},
        {"VERSION 999999999999", INT32_MAX, true, "VERSION 9999999999"},   // held, cut at 18
        {"VERSION 1 and a damaged tail", 2, true, "VERSION 1 and a da"},
        {"a first line of more than eighteen characters", 2, true, "a first line of mo"},
        {"VERSION x", 2, false, ""},
        {"VERSION  2", 2, false, ""},
        {"VERSION -2", 2, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingBridge bridge;
        ConfigRun run(c.line + body, 2);
        EXPECT_EQ(run.parser.version, c.version);
        EXPECT_EQ(run.records.size(), 5u) << bridge.Describe();
        EXPECT_EQ(run.parser.droppedCount, 0);
        // readReportCount counts the same single report the bridge saw.
        ExpectVersionReport(bridge, c.reported, c.token);
        EXPECT_EQ(run.parser.readReportCount, c.reported ? 1 : 0);
        const std::string saved = run.Saved();
        EXPECT_TRUE(saved == golden) << FirstDifference(saved, golden);
    }
}

TEST(Records, AnOldUserMaskWithBitSevenDoesNotBecomeAnOverride)
{
    QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
    QZMenuItemData item(&p);
    item.AddDiskVisibility(1, 0, 0xFF);
    p.WriteItem(item);
    const std::string text(p.Output(), p.OutputLength());
    // A mask of 0xFF with override 0 is written as 0F: only the low four bits go out, and bit 7 of
    // the mask never sets the override bit.
    EXPECT_NE(text.find("\r\n1\r\n0000000F\r\n\r\n"), std::string::npos) << text;
}
