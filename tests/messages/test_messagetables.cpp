/*
 * Checks the message tables. ErrorTextIndex maps an error number to a slot in ErrorTexts, and
 * UITexts is indexed by text id. ErrorTextOf and UITextOf give "" for every number without a text
 * and for any number outside the tables. The used error numbers are listed by range, and each must
 * map, in ascending order, to consecutive slots between two empty end entries. Exact texts, the
 * named number constants and the "Error #" heading built from UI text 444 are pinned too.
 */
#include "engine/messages/messagetables.h"

#include "engine/messages/formatnumbered.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// The error numbers in use, by group.
struct Range {
    // Both ends are included, so {325, 325} is one number.
    int first;
    int last;
};
const Range kErrorRanges[] = {
    {1, 4},     {50, 60},   {100, 110}, {150, 175}, {200, 210}, {225, 237},
    {250, 258}, {275, 278}, {325, 325}, {900, 901}, {1001, 1005},
};

// The ranges are listed in ascending order, so the numbers come out ascending, as the slot check
// needs.
std::vector<int> UsedErrorNumbers()
{
    std::vector<int> numbers;
    for (const Range& r : kErrorRanges)
        for (int n = r.first; n <= r.last; ++n) numbers.push_back(n);
    return numbers;
}

TEST(MessageTables, ErrorTextsHoldEveryNumberInAscendingOrder)
{
    const std::vector<int> used = UsedErrorNumbers();
    // The ranges hold 97 numbers, so the table has 99 entries: an empty text at 0, one slot for
    // each number, and an empty text last.
    ASSERT_EQ(ErrorTextsSize, static_cast<int>(used.size()) + 2);
    EXPECT_STREQ(ErrorTexts[0], "");
    EXPECT_STREQ(ErrorTexts[ErrorTextsSize - 1], "");

    // The i-th used number (in ascending order) has the i-th message.
    for (std::size_t i = 0; i < used.size(); ++i) {
        SCOPED_TRACE("error " + std::to_string(used[i]));
        // The i-th used number takes slot i + 1. For example 50, the fifth used number, takes slot
        // 5.
        EXPECT_EQ(ErrorTextIndex[used[i]], i + 1);
        EXPECT_STRNE(ErrorTextOf(used[i]), "");
        // The pointers are compared, so ErrorTextOf must return the table's own entry, not a copy.
        EXPECT_EQ(ErrorTextOf(used[i]), ErrorTexts[i + 1]);
    }

    // Every other number maps to the empty text at index 0.
    std::vector<bool> isUsed(ErrorNumberCount, false);
    for (int n : used) isUsed[n] = true;
    for (int n = 0; n < ErrorNumberCount; ++n) {
        if (!isUsed[n]) {
            EXPECT_EQ(ErrorTextIndex[n], 0u) << "error " << n;
        }
    }
}

TEST(MessageTables, NumbersWithoutTextGiveEmptyText)
{
    // These are gaps between the ranges, the numbers just past both ends, negative numbers and
    // INT_MIN, all giving "".
    for (int number : {0, 5, 49, 61, 326, 1000, 1006, 1007, -1, 1008, 5000, INT_MIN}) {
        SCOPED_TRACE(number);
        EXPECT_STREQ(ErrorTextOf(number), "");
    }
    // 0, 1 and 556 lie inside the UI table but have no text, while -1, 557 and 10000 lie outside
    // it.
    for (int id : {0, 1, 556, -1, 557, 10000}) {
        SCOPED_TRACE(id);
        EXPECT_STREQ(UITextOf(id), "");
    }
}

TEST(MessageTables, TextsAreExact)
{
    struct Expected {
        bool error;  // error table, else user-interface table
        int number;
        const char* text;
    };
    const Expected kTexts[] = {
        {true, 1, "Error allocating memory\r\nNeed %d1 bytes more memory"},
        {true, 55, "The master boot record file '%s1\\%s2' is too large"},
        {true, 155, "Error opening drive %d1\r\nWindows error message: %s2"},
        {true, 200, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nUnexpected Error:\r\nNone"},
        {true, 1005, "The Trelliq menu can only have %d1 entries. No more can be added."},
        {false, 5, "Error: Could not load Web Browser"},
        {false, 28, "Web Browser Loader"},
        {false, 227, "Name:     %s1\r\nFat Dir:    %s2\r\nSerial #:  %08lX3"},
        {false, 404, "Clear sectors?"},
        {false, 406, "Critical Error"},
        {false, 444, "Error #%d1 \r\n\r\n"},
        {false, 445, "Error"},
        {false, 108, "Error"},
        {false, 109, "Error"},
        {false, 254, "Error"},
        {false, 255, "Error"},
        {false, 324, "Error"},
    };
    for (const Expected& e : kTexts) {
        SCOPED_TRACE((e.error ? "error " : "text ") + std::to_string(e.number));
        EXPECT_STREQ(e.error ? ErrorTextOf(e.number) : UITextOf(e.number), e.text);
        // UITextOf must hand back the very entry UITexts holds for that id.
        if (!e.error) {
            EXPECT_EQ(UITexts[e.number], UITextOf(e.number));
        }
    }
}

// A name beside the tables that stood for the wrong number would report
// another message without any other test noticing.
TEST(MessageTables, NamedNumbersHoldTheTextsTheirNamesSay)
{
    struct Named {
        const char* name;
        int number;
        const char* text;
    };
    const Named kErrors[] = {
        {"ErrorMbrFileTooLarge", ErrorMbrFileTooLarge, "The master boot record file '%s1\\%s2' is too large"},
        {"ErrorNoPartition", ErrorNoPartition,
         "Unexpected Error:\r\nFailed to find partition record in internal table."},
        {"ErrorNoPartitionList", ErrorNoPartitionList,
         "Unexpected Error:\r\nFailed to find partition list in internal table."},
        {"ErrorNoDriveRecord", ErrorNoDriveRecord, "Unexpected Error:\r\nFailed to find drive in internal table."},
        {"ErrorReadFile", ErrorReadFile, "Read file failed on file '%s1\\%s2'"},
        {"ErrorWriteFile", ErrorWriteFile, "Write file failed on file '%s1\\%s2'"},
        {"ErrorDiskManagerConfiguration", ErrorDiskManagerConfiguration,
         "The configuration of DiskManager on this drive prevents Trelliq installation."},
        {"ErrorReadSectorNumber", ErrorReadSectorNumber, "Error reading sector number %d1."},
        {"ErrorWriteSectorNumber", ErrorWriteSectorNumber, "Error writing sector number %d1."},
        {"ErrorInvalidSectorNumber", ErrorInvalidSectorNumber, "Unexpected Error:\r\nSector number invalid."},
        {"ErrorReadBootRecord", ErrorReadBootRecord, "Error reading boot record"},
        {"ErrorReadMbr", ErrorReadMbr, "Error reading master boot record"},
        {"ErrorWriteMbr", ErrorWriteMbr, "Error writing master boot record"},
        {"ErrorNoFreeLoaderSectors", ErrorNoFreeLoaderSectors,
         "Unable to write Trelliq loader to MBR, not enough free sectors."},
        {"ErrorNoHomePartition", ErrorNoHomePartition, "Error finding home partition"},
    };
    // The constant's name is printed with a failure, so the wrong constant is named directly.
    for (const Named& e : kErrors) EXPECT_STREQ(ErrorTextOf(e.number), e.text) << e.name;
    const Named kUITexts[] = {
        {"TextBootManager", TextBootManager, "Boot Manager"},
        {"TextPartitionTypeNumber", TextPartitionTypeNumber, "Type %02X1"},
        {"TextUnknown", TextUnknown, "Unknown"},
        {"TextWindows9xOrDos", TextWindows9xOrDos, "Win9x or MSDOS"},
    };
    for (const Named& t : kUITexts) EXPECT_STREQ(UITextOf(t.number), t.text) << t.name;
}

TEST(MessageTables, ErrorHeadingFilledWithNumber)
{
    // The heading of an error report carries the number plus 8000.
    EXPECT_EQ(FormatNumbered(UITextOf(444), 256 + 8000) + ErrorTextOf(256),
              "Error #8256 \r\n\r\nUnable to write Trelliq loader to MBR, not enough free sectors.");
    // Error 5 has no text, so only the heading remains.
    EXPECT_EQ(FormatNumbered(UITextOf(444), 5 + 8000) + ErrorTextOf(5), "Error #8005 \r\n\r\n");
}

}  // namespace
