// The parser: one line per value, the encodings with their limits and read
// errors, the version line, skipping between records, the writers with their
// sizes and own numbers, and the limit of the whole text.

#include "engine/config/qzparseconfig.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/config/qzitemdata.h"
#include "engine/config/qztimerdata.h"
#include "tests/config/versionreport.h"
#include "tests/support/recordingbridge.h"

namespace {

// Checks QZParseConfig: the reader for each encoding and the numbers it reports, every kind of
// line end, the version line, and how NextItem skips text between records while counting reports
// and dropped records. It also checks the writers with their own numbers and the 65534-byte cap on
// the output. A reader takes one value line from input and moves past it; a failure sets status
// and, if the report flag is true, raises one report through the bridge. A new parser's output
// holds just the version lines, and writers append to it. Printable shows line ends as visible
// escapes in trace messages.
std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text) out += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return out;
}

std::string Output(const QZParseConfig& p) { return std::string(p.Output(), p.OutputLength()); }

const std::string kVersionLines = "VERSION 2\r\n\r\n";

}  // namespace

// The version line, one value line and "NEXT": the reader consumes exactly
// the value line.
TEST(ParseConfig, ReadsEachEncodingByItsRules)
{
    enum Type { Long, HexByte, HexDword, TrueFalse, BootKind, Visibility, OS, String12 };
    struct Case {
        Type type;
        std::string line;
        int64_t value;        // expected value (the error value on error)
        int error;            // StatusOk or the number reported
        std::string token;    // the token the report names
    };
    // A reported token is cut to the encoding's length: 10 characters for Long, 2 for HexByte, 8
    // for HexDword, 5 for "False" and 12 for the string. True and False match case and must fill
    // the whole line.
    const Case cases[] = {
        {Long, "", 0, StatusOk, ""},
        {Long, "-5", -5, StatusOk, ""},
        {Long, "007", 7, StatusOk, ""},
        {Long, "70000", 70000, StatusOk, ""},
        {Long, "12a", 0, 203, "12a"},
        {Long, "1 2", 0, 203, "1 2"},
        {Long, "12345678901", 0, 203, "1234567890"},   // over the limit of 10
        {Long, "9999999999", 0, 203, "9999999999"},    // past 32 bits
        {HexByte, "0a", 10, StatusOk, ""},
        {HexByte, "FF", 255, StatusOk, ""},
        {HexByte, "A", 0, 204, "A"},
        {HexByte, "0g", 0, 204, "0g"},
        {HexByte, "100", 0, 204, "10"},
        {HexDword, "deadBEEF", 0xDEADBEEF, StatusOk, ""},
        {HexDword, "85", 0, 205, "85"},
        {HexDword, "000000850", 0, 205, "00000085"},
        {TrueFalse, "True", 1, StatusOk, ""},
        {TrueFalse, "False", 0, StatusOk, ""},
        {TrueFalse, "true", 0, 206, "true"},
        {TrueFalse, " True", 0, 206, " True"},
        {TrueFalse, "Falsely", 0, 206, "False"},
        {BootKind, "FAT32", 5, StatusOk, ""},
        {BootKind, "LILO", 6, StatusOk, ""},
        {BootKind, "fat", 0, 207, "fat"},
        {Visibility, "Booted", 2, StatusOk, ""},
        {Visibility, "home", 1, 208, "home"},
        {OS, "INSTALL", 8, StatusOk, ""},
        {OS, "Win95", 0, 209, "Win95"},
        {String12, "ABCDEFGHIJKL", 0, StatusOk, ""},
        {String12, "ABCDEFGHIJKLM", 0, 202, "ABCDEFGHIJKL"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("line '" + c.line + "'");
        RecordingBridge bridge;
        // The value line sits between the version line and NEXT, so input must stop at NEXT
        // whatever the reader made of the line.
        const std::string text = "VERSION 2\r\n" + c.line + "\r\nNEXT\r\n";
        QZParseConfig p(text.c_str(), nullptr, "TRELLIQ.CFG");
        int64_t value = 0;
        // The buffer starts non-empty so that a reader leaving it alone would show; after an error
        // it must hold the cut token.
        char buffer[13] = "unchanged";
        switch (c.type) {
        case Long: value = p.ReadLong(true); break;
        case HexByte: value = p.ReadHexByte(true); break;
        case HexDword: value = p.ReadHexDword(true); break;
        case TrueFalse: value = p.ReadTrueFalse(true); break;
        case BootKind: value = p.ReadBootKind(true); break;
        case Visibility: value = p.ReadVisibility(true); break;
        case OS: value = p.ReadOSType(true); break;
        // ReadString returns nothing; 12 is its length limit.
        case String12: p.ReadString(buffer, 12, true); break;
        }
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(p.status, c.error) << bridge.Describe();
        // Even on error the whole line is consumed, not just the bad part of it.
        EXPECT_EQ(std::string(p.input), "NEXT\r\n") << "one line consumed";
        if (c.type == String12) {
            EXPECT_EQ(std::string(buffer), c.error == StatusOk ? c.line : c.token);
        }
        if (c.error == StatusOk) {
            EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
        } else {
            ASSERT_EQ(bridge.numbers(), std::vector<int>{c.error}) << bridge.Describe();
            EXPECT_NE(bridge.reports()[0].text.find("while processing string '" + c.token + "'\r\n"),
                      std::string::npos)
                << bridge.Describe();
            EXPECT_EQ(bridge.reports()[0].severity, SeverityError);
        }
    }
}

TEST(ParseConfig, ParseReportNamesDirectoryFileAndToken)
{
    RecordingBridge bridge;
    const std::string text = "VERSION 2\r\nA\r\n";
    QZParseConfig p(text.c_str(), nullptr, "TRELLIQ.CFG");
    p.ReadHexByte(true);
    ASSERT_EQ(bridge.reports().size(), 1u) << bridge.Describe();
    // With no directory given, the file is named under TRELLIQ.ZV; the heading carries the number
    // after "Error #8".
    EXPECT_EQ(bridge.reports()[0].text,
              "Error #8204 \r\n\r\nError parsing file 'TRELLIQ.ZV\\TRELLIQ.CFG'\r\nwhile processing string "
              "'A'\r\nInvalid hexadecimal byte");

    // Without the report flag nothing is shown, the status is still set.
    QZParseConfig quiet(text.c_str(), "OTHER.DIR", "X.CFG");
    quiet.ReadHexByte(false);
    EXPECT_EQ(quiet.status, 204);
    EXPECT_EQ(bridge.reports().size(), 1u);
    // dirName keeps the directory passed to the constructor.
    EXPECT_STREQ(quiet.dirName, "OTHER.DIR");
}

TEST(ParseConfig, LineEndsOfEveryKindReadTheSame)
{
    // A bare carriage return, a bare line feed, and the two pairs each end
    // one line; an empty value line stays a value.
    for (const std::string eol : {"\r\n", "\n", "\n\r", "\r"}) {
        SCOPED_TRACE(Printable(eol));
        RecordingBridge bridge;
        // The empty line after the first header is read as 0 seconds, not skipped. The text ends
        // without a line end.
        const std::string text = "VERSION 2" + eol + eol + "--Timer--" + eol + "" + eol + "True" + eol +
                                 "False" + eol + eol + "--Timer--" + eol + "12" + eol + "False" + eol + "True";
        QZParseConfig p(text.c_str(), nullptr, "TRELLIQ.CFG");
        EXPECT_EQ(p.version, 2);
        auto first = p.NextItem();
        ASSERT_TRUE(first) << bridge.Describe();
        auto& timer = static_cast<QZTimerData&>(*first);
        EXPECT_EQ(timer.seconds, 0);
        // True reads as 1.
        EXPECT_EQ(timer.indefinite, 1);
        EXPECT_EQ(timer.delayOn, 0);
        auto second = p.NextItem();
        ASSERT_TRUE(second) << bridge.Describe();
        EXPECT_EQ(static_cast<QZTimerData&>(*second).seconds, 12);
        EXPECT_FALSE(p.NextItem());
        EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
    }
}

TEST(ParseConfig, VersionLine)
{
    struct Case {
        std::string line;
        int version;           // the layout read afterwards
        bool reported;         // 210, once
        std::string token;
    };
    const Case cases[] = {
        {"VERSION 2", 2, false, ""},
        {"VERSION 1", 1, false, ""},
        {"VERSION 0", 0, false, ""},
        {"--Timer--", 0, false, ""},   // no version line: a version-0 file
        // A damaged line is read on with the writer's layout.
        {"VERSION x", 2, false, ""},
        {"VERSION ", 2, true, "VERSION "},
        {"VERSION 3", 3, true, ""},
        {"VERSION 2 and more text", 2, true, "VERSION 2 and more"},  // cut at 18 characters
        {"VERSION 0 and more text", 2, true, "VERSION 0 and more"},
        {"a first line longer than eighteen", 2, true, "a first line longe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        RecordingBridge bridge;
        const std::string text = c.line + "\r\nrest";
        QZParseConfig p(text.c_str(), nullptr, "TRELLIQ.CFG");
        // VERSION 0, or no version line at all, gives 0. A damaged line gives 2, reported or not,
        // except VERSION 3, which is kept and reported.
        EXPECT_EQ(p.version, c.version);
        // The first line is consumed in every case, even a record header.
        EXPECT_STREQ(p.input, "rest") << "the first line is consumed";
        ExpectVersionReport(bridge, c.reported, c.token);
        EXPECT_EQ(p.status, StatusOk) << "reported once, then reading goes on";
        // The output says VERSION 2 whatever version was read.
        EXPECT_EQ(Output(p), kVersionLines);
    }
}

TEST(ParseConfig, AfterABadVersionLineTheRecordsAreReadAndSavedWhole)
{
    // The first record is read normally and nothing is reported twice, so
    // a save does not lose the user's entries.
    RecordingBridge bridge;
    const char* text = "VERSION \r\n\r\n--Timer--\r\n7\r\nTrue\r\nTrue\r\n";
    QZParseConfig p(text, nullptr, "TRELLIQ.CFG");
    auto record = p.NextItem();
    ASSERT_TRUE(record) << bridge.Describe();
    EXPECT_EQ(static_cast<QZTimerData&>(*record).seconds, 7);
    EXPECT_EQ(p.droppedCount, 0);
    p.WriteItem(*record);
    // The bad version line still saves as VERSION 2, followed by the record unchanged.
    EXPECT_EQ(Output(p), "VERSION 2\r\n\r\n--Timer--\r\n7\r\nTrue\r\nTrue\r\n\r\n");
    // Only the version report is raised; the record read after it raises none.
    EXPECT_EQ(bridge.numbers(), std::vector<int>{210}) << bridge.Describe();
}

namespace {

// Notes where the parser stood at each report: the number and text of the
// line it had taken last.
class PlaceRecordingBridge : public RecordingBridge {
public:
    const QZParseConfig* parser = nullptr;
    std::vector<std::pair<int, std::string>> places;

protected:
    // Copies lastLine up to its line end before passing the report on, pairing each report with
    // the line number and text the parser took last.
    int ShowErrorReport(int number, int severity, const std::string& body) override
    {
        if (parser) {
            // lastLine points into the parser's input, which runs on past this line.
            const char* end = parser->lastLine;
            while (*end && *end != '\r' && *end != '\n') ++end;
            places.emplace_back(parser->lastLineNumber, std::string(parser->lastLine, end));
        }
        return RecordingBridge::ShowErrorReport(number, severity, body);
    }
};

}  // namespace

TEST(ParseConfig, KnowsTheNumberAndTextOfTheLineEachReportConcerns)
{
    // Lines 1-4: version, empty, comment, stray; 5-9 a timer with a bad
    // value on line 6 and its other values taken as stray lines; 10-13 a
    // timer with a bad last value; 14-17 a good timer; 18-20 a timer whose
    // bad value on line 20 has no line end after it.
    const std::vector<std::string> lines = {
        "VERSION 2", "", ";x", "stray", "--Timer--", "7a", "True", "False", "",
        "--Timer--", "7", "True", "maybe", "--Timer--", "8", "True", "True", "--Timer--x", "5"};
    for (const std::string eol : {"\r\n", "\n", "\n\r", "\r"}) {
        SCOPED_TRACE(Printable(eol));
        std::string text;
        for (const std::string& line : lines) text += line + eol;
        text += "oops";
        PlaceRecordingBridge bridge;
        QZParseConfig p(text.c_str(), nullptr, "TRELLIQ.CFG");
        bridge.parser = &p;
        int kept = 0;
        while (p.NextItem()) ++kept;
        EXPECT_EQ(kept, 1);
        EXPECT_EQ(bridge.numbers(), (std::vector<int>{203, 206, 206})) << bridge.Describe();
        EXPECT_EQ(bridge.places,
                  (std::vector<std::pair<int, std::string>>{{6, "7a"}, {13, "maybe"}, {20, "oops"}}));
        // readReportCount counts every report, not only those that drop a record.
        EXPECT_EQ(p.readReportCount, 3);
        // With no line end after "oops", the count stays at 20 for every line end kind.
        EXPECT_EQ(p.lineNumber, 20) << "the last line has no end";
    }
}

TEST(ParseConfig, TheVersionLineIsLineOneAndItsReportCounts)
{
    for (const char* first : {"VERSION ", "VERSION 7"}) {
        SCOPED_TRACE(first);
        RecordingBridge bridge;
        const std::string text = std::string(first) + "\r\n\r\n--Timer--\r\n7\r\nTrue\r\nTrue\r\n";
        QZParseConfig p(text.c_str(), nullptr, "TRELLIQ.CFG");
        EXPECT_EQ(bridge.numbers(), std::vector<int>{210}) << bridge.Describe();
        EXPECT_EQ(p.readReportCount, 1) << "a report that drops no record still counts";
        EXPECT_EQ(p.lastLineNumber, 1);
        EXPECT_EQ(p.lastLine, text.c_str());
        EXPECT_TRUE(p.NextItem());
        // The version report drops no record.
        EXPECT_EQ(p.droppedCount, 0);
    }
    RecordingBridge bridge;
    QZParseConfig clean("VERSION 2\r\n\r\n--Timer--\r\n7\r\nTrue\r\nTrue\r\n", nullptr, "TRELLIQ.CFG");
    while (clean.NextItem()) {
    }
    EXPECT_EQ(clean.readReportCount, 0);
    // The text has six lines. lineNumber is the line the input now stands on, so after the final
    // CR LF it is 7.
    EXPECT_EQ(clean.lineNumber, 7);
}

TEST(ParseConfig, SkipsCommentsAndStrayLinesOnlyBetweenRecords)
{
    RecordingBridge bridge;
    const char* text =
        "VERSION 2\r\n\r\n; a comment\r\nstray\r\n--Timer--x ignored\r\n7\r\nFalse\r\nTrue\r\n\r\n;x\r\n"
        "--Timer--\r\n;x\r\nFalse\r\nTrue\r\n\r\n"   // a comment inside a record is a value: 203
        "--Timer--\r\n9\r\nTrue\r\nFalse\r\n;\r\n";
    // Between records, a comment, a stray line and a header with text after it are each taken in
    // stride. Inside a record, ";x" is read as a value.
    QZParseConfig p(text, nullptr, "TRELLIQ.CFG");
    auto first = p.NextItem();
    ASSERT_TRUE(first);
    EXPECT_EQ(static_cast<QZTimerData&>(*first).seconds, 7);
    auto second = p.NextItem();
    ASSERT_TRUE(second);
    EXPECT_EQ(static_cast<QZTimerData&>(*second).seconds, 9);
    EXPECT_FALSE(p.NextItem());
    EXPECT_EQ(bridge.numbers(), std::vector<int>{203}) << bridge.Describe();
    EXPECT_NE(bridge.reports()[0].text.find("string ';x'"), std::string::npos) << bridge.Describe();
    // The second timer fails on ";x" and is dropped, but status is back to StatusOk, so the third
    // is read.
    EXPECT_EQ(p.droppedCount, 1);
    EXPECT_EQ(p.status, StatusOk);
}

TEST(ParseConfig, NoTextGivesNoRecords)
{
    RecordingBridge bridge;
    // A null text acts like an empty one: version 0, no records and no report.
    QZParseConfig none(nullptr, nullptr, "TRELLIQ.CFG");
    EXPECT_FALSE(none.NextItem());
    EXPECT_EQ(none.version, 0);
    QZParseConfig empty("", nullptr, "TRELLIQ.CFG");
    EXPECT_FALSE(empty.NextItem());
    // Comments and blank lines alone give no record, even with the last line unended.
    QZParseConfig onlyComments("VERSION 2\r\n;a\r\n\r\n;b", nullptr, "TRELLIQ.CFG");
    EXPECT_FALSE(onlyComments.NextItem());
    EXPECT_EQ(Output(none), kVersionLines);
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST(ParseConfig, WritersFormatTheirValuesAndUseTheirOwnNumbers)
{
    using Write = std::function<void(QZParseConfig&)>;
    struct Case {
        const char* what;
        Write write;
        std::string line;     // appended; empty when nothing is
        int error;
        std::string value;    // the value the report names
    };
    const Case cases[] = {
        {"long", [](QZParseConfig& p) { p.WriteLong(-5, true); }, "-5\r\n", StatusOk, ""},
        {"long max", [](QZParseConfig& p) { p.WriteLong(2147483647, true); }, "2147483647\r\n", StatusOk, ""},
        {"long min", [](QZParseConfig& p) { p.WriteLong(INT32_MIN, true); }, "", 228, "-2147483648"},
        {"hex byte", [](QZParseConfig& p) { p.WriteHexByte(10, true); }, "0A\r\n", StatusOk, ""},
        {"hex dword", [](QZParseConfig& p) { p.WriteHexDword(0x85, true); }, "00000085\r\n", StatusOk, ""},
        {"true", [](QZParseConfig& p) { p.WriteTrueFalse(-1, true); }, "True\r\n", StatusOk, ""},
        {"false", [](QZParseConfig& p) { p.WriteTrueFalse(0, true); }, "False\r\n", StatusOk, ""},
        {"boot kind", [](QZParseConfig& p) { p.WriteBootKind(3, true); }, "HPFS\r\n", StatusOk, ""},
        {"boot kind 7", [](QZParseConfig& p) { p.WriteBootKind(7, true); }, "", 232, ""},
        {"visibility", [](QZParseConfig& p) { p.WriteVisibility(0, true); }, "None\r\n", StatusOk, ""},
        {"visibility 3", [](QZParseConfig& p) { p.WriteVisibility(3, true); }, "", 234, ""},
        {"os type", [](QZParseConfig& p) { p.WriteOSType(7, true); }, "GENERIC\r\n", StatusOk, ""},
        {"os type 9", [](QZParseConfig& p) { p.WriteOSType(9, true); }, "", 236, ""},
        {"string", [](QZParseConfig& p) { p.WriteString("NORM0.TQB", 13, true); }, "NORM0.TQB\r\n", StatusOk, ""},
        {"string too long", [](QZParseConfig& p) { p.WriteString("ABCDEFGHIJKLM", 13, true); }, "", 227,
         "ABCDEFGHIJKLM"},
        {"new line", [](QZParseConfig& p) { p.WriteNewLine(true); }, "\r\n", StatusOk, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingBridge bridge;
        QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
        c.write(p);
        EXPECT_EQ(Printable(Output(p)), Printable(kVersionLines + c.line));
        EXPECT_EQ(p.status, c.error);
        if (c.error == StatusOk) {
            EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
        } else {
            ASSERT_EQ(bridge.numbers(), std::vector<int>{c.error}) << bridge.Describe();
            // The body starts at offset 16, after the "Error #8nnn " heading and its blank line.
            EXPECT_EQ(bridge.reports()[0].text.find("Error writing '" + c.value + "'\r\nto file "
                                                    "'TRELLIQ.ZV\\TRELLIQ.CFG'\r\n"),
                      16u)
                << bridge.Describe();
        }
    }
}

TEST(ParseConfig, TheWholeTextStaysWithin65534Bytes)
{
    RecordingBridge bridge;
    QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
    // Fill the output to 65533 bytes with one long line.
    const std::string filler(65533 - kVersionLines.size() - 2, 'x');
    p.WriteString(filler.c_str(), static_cast<int>(filler.size()) + 1, true);
    ASSERT_EQ(p.OutputLength(), 65533) << bridge.Describe();
    const std::string before = Output(p);

    // No line fits whole any more, not even an empty one; nothing is appended.
    for (const char* text : {"AB", "A", ""}) {
        SCOPED_TRACE(text);
        // status is reset before each write, since a writer does nothing and reports nothing while
        // a failure stands.
        p.status = StatusOk;
        p.WriteString(text, 80, true);
        EXPECT_EQ(p.status, 225);
        EXPECT_EQ(p.OutputLength(), 65533);
        EXPECT_TRUE(Output(p) == before);
        // The byte after the text stays 0, so the output remains terminated.
        EXPECT_EQ(p.Output()[65533], '\0');
    }
    p.status = StatusOk;
    p.WriteNewLine(true);
    EXPECT_EQ(p.status, 225);
    EXPECT_EQ(p.OutputLength(), 65533);
    p.status = StatusOk;
    p.WriteLong(5, true);
    EXPECT_EQ(p.status, 225) << "a full file is not a bad value";
    ASSERT_EQ(bridge.numbers(), (std::vector<int>{225, 225, 225, 225, 225})) << bridge.Describe();
    // The fourth report comes from WriteNewLine and names its value as the pair.
    EXPECT_NE(bridge.reports()[3].text.find("'Carriage return line feed pair'"), std::string::npos)
        << bridge.Describe();
    EXPECT_NE(bridge.reports()[0].text.find("Configuration file is full"), std::string::npos);

    // One byte less: the last two bytes take an empty line exactly.
    QZParseConfig q(nullptr, nullptr, "TRELLIQ.CFG");
    const std::string shorter(filler.size() - 1, 'x');
    q.WriteString(shorter.c_str(), static_cast<int>(shorter.size()) + 1, true);
    // An empty string still takes its CR LF: 65532 + 2 reaches ConfigTextLimit exactly, so the
    // limit itself is allowed.
    q.WriteString("", 1, true);
    EXPECT_EQ(q.status, StatusOk);
    EXPECT_EQ(q.OutputLength(), ConfigTextLimit);
}

TEST(ParseConfig, BaseRecordsAreNeitherReadNorWritten)
{
    RecordingBridge bridge;
    QZParseConfig p("VERSION 2\r\n", nullptr, "TRELLIQ.CFG");
    QZItemData base(&p);
    // A plain QZItemData has no record type: writing it gives 226 and appends nothing, and reading
    // it gives 201.
    p.WriteItem(base);
    EXPECT_EQ(p.status, 226);
    EXPECT_EQ(Output(p), kVersionLines) << "nothing appended";
    p.status = StatusOk;
    base.ReadRecord(true);
    EXPECT_EQ(p.status, 201);
    EXPECT_EQ(bridge.numbers(), (std::vector<int>{226, 201})) << bridge.Describe();
}

TEST(ParseConfig, AfterAWriteFailureNothingMoreIsWrittenOrReported)
{
    RecordingBridge bridge;
    QZParseConfig p(nullptr, nullptr, "TRELLIQ.CFG");
    QZTimerData timer(&p);
    QZItemData base(&p);
    p.WriteItem(base);                  // 226
    const std::string before = Output(p);
    // With status still set from the base record, the timer writes nothing, not even its header,
    // and raises no report.
    p.WriteItem(timer);
    EXPECT_EQ(Output(p), before) << "no record cut short after its header";
    EXPECT_EQ(bridge.numbers(), std::vector<int>{226}) << bridge.Describe();

    // After StartOutput the timer writes in full, so it clears both the earlier failure and the
    // text.
    p.StartOutput();                    // the next save starts clean
    p.WriteItem(timer);
    EXPECT_EQ(p.status, StatusOk);
    // A timer never given values writes 30 seconds, then False and True.
    EXPECT_EQ(Output(p), kVersionLines + "--Timer--\r\n30\r\nFalse\r\nTrue\r\n\r\n");
}
