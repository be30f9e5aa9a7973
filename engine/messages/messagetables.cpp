/*
 * Builds the error-message and user-interface text tables declared in the header. The error list
 * is expanded twice, into the numbers in kErrorNumbers and the texts in ErrorTexts, so position i
 * of the numbers matches ErrorTexts[i + 1]. The dense ErrorTextIndex maps every number from 0 to
 * 1007 to its ErrorTexts position by calling TextIndexOf, and the dense UITexts fills every id
 * from 0 to 556 out of the sparse kUITexts through UITextAt. Static assertions stop the build when
 * numbers or ids are out of order or range, or when the generated runs do not cover the counts
 * exactly. ErrorTextOf and UITextOf then look up with bounds checks.
 */
#include "engine/messages/messagetables.h"

#include <cstddef>
#include <iterator>

// The error messages, one line per error number, in ascending order of
// number. ERR(number, text) is expanded once for the texts and once for the
// numbers, so the two can never drift apart.
#define TQ_ERROR_TABLE(ERR) \
    ERR(1, "Error allocating memory\r\nNeed %d1 bytes more memory") \
    ERR(2, "Unexpected Error:\r\nUnknown DOS function number: %04X1h") \
    ERR(3, "Error loading dynamic link library \"%s1\"") \
    ERR(4, "Error finding function \"%s1\" in dynamic link library \"%s2\"") \
    ERR(50, "No default menu item available to boot.") \
    ERR(51, "Error finding operating system for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(52, "Unexpected Error:\r\nMenu item NULL on timeout.") \
    ERR(53, "Too many menu items in configuration file") \
    ERR(54, "No menu item entries found in configuration file") \
    ERR(55, "The master boot record file '%s1\\%s2' is too large") \
    ERR(56, "Unexpected Error:\r\nError adding 'Install New OS' menu item") \
    ERR(57, "Unexpected Error:\r\nInvalid menu item file buffers") \
    ERR(58, "Unknown FAT information type") \
    ERR(59, "Unknown FAT operating system type") \
    ERR(60, "Unexpected Error:\r\nThe first menu item is NULL") \
    ERR(100, "Unexpected Error:\r\nFailed to find partition record in internal table.") \
    ERR(101, "Unexpected Error:\r\nAttempted to boot NULL partition.") \
    ERR(102, "Unable to find additional partition for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(103, "Unable to calculate NT partition number for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(104, "Unexpected Error:\r\nCalculation of NT partition number failed for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(105, "Error reading boot record for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(106, "Unexpected Error:\r\nHome partition index invalid.") \
    ERR(107, "Unexpected Error:\r\nFailed to find partition list in internal table.") \
    ERR(108, "Unexpected Error:\r\nFailed to find drive in internal table.") \
    ERR(109, "Unable to find partition for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(110, "Attempt to boot partition that starts past cylinder 1024.") \
    ERR(150, "Open file failed on file '%s1\\%s2'") \
    ERR(151, "Create file failed on file '%s1\\%s2'") \
    ERR(152, "Read file failed on file '%s1\\%s2'") \
    ERR(153, "Write file failed on file '%s1\\%s2'") \
    ERR(154, "Get file size failed on file '%s1\\%s2'") \
    ERR(155, "Error opening drive %d1\r\nWindows error message: %s2") \
    ERR(156, "Error getting drive %d1 geometry\r\nWindows error message: %s2") \
    ERR(157, "Error seeking to sector\r\nWindows error message: %s1") \
    ERR(158, "Error reading sector\r\nWindows error message: %s1") \
    ERR(159, "Unexpected Error:\r\nRead sectors returned zero bytes read") \
    ERR(160, "Error writing sector\r\nWindows error message: %s1") \
    ERR(161, "Unexpected Error:\r\nWrite sectors returned zero bytes written") \
    ERR(162, "EZ-Drive has been intalled on this drive, but is not loaded\r\nLoad EZ-Drive and then rerun Trelliq install.") \
    ERR(163, "DiskManager has been intalled on this drive, but is not loaded.\r\nLoad DiskManager and then rerun Trelliq install.") \
    ERR(164, "The configuration of DiskManager on this drive prevents Trelliq installation.") \
    ERR(165, "Error reading sector number %d1.") \
    ERR(166, "Error writing sector number %d1.") \
    ERR(167, "Unexpected Error:\r\nSector number invalid.") \
    ERR(168, "Error loading file DIZOV.VXD \r\nWindows error message: %s1") \
    ERR(169, "Internal Error: Attempt to read past cylinder 1024.") \
    ERR(170, "Internal Error: Attempt to write past cylinder 1024.") \
    ERR(171, "Delete file failed on file '%s1\\%s2'") \
    ERR(172, "\r\nError renaming %s1 to %s2.") \
    ERR(173, "The size of the file '%s1\\%s2' is invalid.") \
    ERR(174, "Internal Error: Unable to determine BIOS disk order.") \
    ERR(175, "Fatal Error: Drive number %d1 has %d2 heads.") \
    ERR(200, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nUnexpected Error:\r\nNone") \
    ERR(201, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nUnexpected Error:\r\nNot implemented") \
    ERR(202, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nString token too big") \
    ERR(203, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nLong token invalid") \
    ERR(204, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid hexadecimal byte") \
    ERR(205, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid hexadecimal dword") \
    ERR(206, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid true/false value") \
    ERR(207, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid boot record type") \
    ERR(208, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid partition visibility type") \
    ERR(209, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid operating system type") \
    ERR(210, "Error parsing file '%s1\\%s2'\r\nwhile processing string '%s3'\r\nInvalid version number") \
    ERR(225, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nConfiguration file is full") \
    ERR(226, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nAttempted to write an unknown item type") \
    ERR(227, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe string is to long for the field") \
    ERR(228, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe long is not valid for output") \
    ERR(229, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe hexadecimal byte is not valid for output") \
    ERR(230, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe hexadecimal dword is not valid for output") \
    ERR(231, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe true/false value is not valid for output") \
    ERR(232, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nAttempted to write an unknown boot record type") \
    ERR(233, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe boot becord type is not valid for output") \
    ERR(234, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nAttempted to write an unknown partition visibility type") \
    ERR(235, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe partition visibility type is not valid for output") \
    ERR(236, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nAttempted to write an unknown operating system type") \
    ERR(237, "Error writing '%s1'\r\nto file '%s2\\%s3'\r\nThe operating system type is not valid for output") \
    ERR(250, "Error reading boot record") \
    ERR(251, "Error reading partition table") \
    ERR(252, "Error reading EPBR") \
    ERR(253, "Unable to find partition from NT index") \
    ERR(254, "Error reading master boot record") \
    ERR(255, "Error writing master boot record") \
    ERR(256, "Unable to write Trelliq loader to MBR, not enough free sectors.") \
    ERR(257, "Error finding home partition") \
    ERR(258, "The home partition ends after the 1024th cylinder. Resize or move the partition below cylinder 1024 (usually about 8 GB).") \
    ERR(275, "Internal Error: Attempt to free memory block without proper initialization.") \
    ERR(276, "Internal Error: Attempt to free memory block that is out of range.") \
    ERR(277, "Internal Error: Invalid chain found while attempting to free memory block.") \
    ERR(278, "Internal Error: Attempt to free block that does not start a chain.") \
    ERR(325, "\r\nError: No partition found with volume label %s1.") \
    ERR(900, "Internal Error: Post MBR zero BR is to big.") \
    ERR(901, "Internal Error: Post MBR zero MBR is to big.") \
    ERR(1001, "You must exit Windows\r\nbefore you run this application.") \
    ERR(1002, "Unable to find operating system for the menu item\r\n\r\n      number %d1 %c2%s3%c4\r\n\r\nThis menu item will be removed.") \
    ERR(1003, "You must set an operating system in a primary partition on disk 1\r\nas the default before Trelliq can be disabled.") \
    ERR(1004, "Invalid Icon file for menu item\r\nnumber %d1 %c2%s3%c4") \
    ERR(1005, "The Trelliq menu can only have %d1 entries. No more can be added.")

// The user-interface texts that this system reads, by id. All other ids of
// the table hold the empty text; they only keep the numbering.
namespace {

// One sparse entry. Ids must rise strictly and lie in 1 to UITextCount - 1, which
// UITextIdsAscendInRange checks at build time. The text is a string literal that lives for the
// whole program.
struct UIText {
    int id;
    const char* text;
};

// Only the ids listed here get a text in UITexts; an id left out reads as the empty text. A new
// entry must go in id order, and a repeated id fails the ascending check instead of silently
// shadowing the first one.
constexpr UIText kUITexts[] = {
    {5, "Error: Could not load Web Browser"},
    {6, "Error: Could not load Web Browser"},
    {20, "Trelliq Boot Manager by Norvane"},
    {21, "The Trelliq support page of the help pages says what to collect\r\nwhen something does not work and how to report it.\r\n\r\nWould you like to open the support page now?"},
    {22, "Technical Support Help"},
    {25, "Version 6.0  (Build 102)"},
    {26, "This program is protected by copyright law. Copying or distributing it, in whole or in part, without the written permission of Norvane is not allowed."},
    {27, "Web Browser Loader"},
    {28, "Web Browser Loader"},
    {48, "Bitmap files (*.bmp)|*.bmp|All files (*.*)|*.*"},
    {78, "Advanced Partition Hiding Warning!"},
    {79, "Trelliq is adding an operating system to\nthe menu which is beyond the first hard drive.\nYou may need to enable Advanced Partition\nHiding in order for it to boot correctly."},
    {80, "You have an operating system on your\nmenu which is beyond the first hard drive.\nYou may need Advanced Partition Hiding\nenabled in order for it to boot correctly."},
    {81, "You are adding an operating system to\nthe menu which is beyond the first hard drive.\nYou may need to enable Advanced Partition\nHiding in order for it to boot correctly."},
    {85, "Trelliq Configuration"},
    {101, "Cannot create Password dialog."},
    {102, "Change Boottime Password"},
    {103, "Change Configuration Password"},
    {107, "Enter Configuration Password"},
    {108, "Error"},
    {109, "Error"},
    {110, "Trelliq 6.0 by Norvane"},
    {115, "Invalid password.\r\nPlease try again."},
    {194, "Change Menu Item Password"},
    {200, "Details"},
    {201, "Disk %d1"},
    {227, "Name:     %s1\r\nFat Dir:    %s2\r\nSerial #:  %08lX3"},
    {250, "Icon Files  (*.ico)|*.ico|All Files  (*.*)|*.*"},
    {254, "Error"},
    {255, "Error"},
    {260, "The new passwords do not match."},
    {261, "The old password is invalid."},
    {324, "Error"},
    {340, "You must shut down other Norvane products before running %s1."},
    {341, "Carriage return line feed pair"},
    {343, "Boot Manager"},
    {344, "Boot Manager"},
    {345, "ExtendedX"},
    {346, "Extended"},
    {350, "Type %02X1"},
    {351, "Unknown"},
    {352, "Unused"},
    {353, "Win9x or MSDOS"},
    {356, "Please close Disk Administrator before running Trelliq."},
    {357, "Disk Administrator"},
    {358, "You must have Administrator rights to run Trelliq for Windows NT.\r\n"},
    {403, "Changes have been made to the Trelliq configuration.\r\n\r\nWould you like to save the changes before you exit?"},
    {404, "Clear sectors?"},
    {406, "Critical Error"},
    {407, "The default operating system:  %s1\r\nis NOT in a primary partition on disk 1.\r\n\r\n%s2"},
    {408, "Disable Trelliq"},
    {409, "Trelliq will be disabled.\r\n\r\nThe operating system:  %s1\r\nin the partition with\r\nvolume name:  %s2\r\ntype:  %s3\r\nwill be the bootable operating system."},
    {412, "Do you want to reboot your computer now?"},
    {413, "Ext"},
    {415, "Trelliq Change Icon for %s1"},
    {421, "\r\nTrelliq is currently installed on more than\r\none partition.  To fix this problem, insert the\r\nTrelliq rescue diskette, reboot your computer,\r\nand follow the instructions on the screen."},
    {422, "Log"},
    {425, "No"},
    {436, "Pri"},
    {438, "Reboot Computer"},
    {439, "Save Changes?"},
    {442, "Select Primary Partition"},
    {443, "You must set an operating system in a primary partition on disk 1\r\nas the default before Trelliq can be disabled."},
    {444, "Error #%d1 \r\n\r\n"},
    {445, "Error"},
    {446, "The install could not find enough free sectors for the Trelliq loader at the beginning of the drive.\r\nWould you like to clear sectors for the Trelliq install?"},
    {450, "Yes"},
    {507, "*.ico"},
};

// Keeps only the number of each ERR line, in table order, so kErrorNumbers[i] is the number whose
// text ends up at ErrorTexts[i + 1].
#define TQ_ERROR_NUMBER(number, text) number,
constexpr int kErrorNumbers[] = {TQ_ERROR_TABLE(TQ_ERROR_NUMBER)};
#undef TQ_ERROR_NUMBER

// Checks two rules on kErrorNumbers. Each number must lie in 1 to 1007, so it has a slot in
// ErrorTextIndex; a larger number would get none, and its text could never be reached. Each number
// must also be greater than the one before, which rules out duplicates: TextIndexOf returns the
// first match and would hide a second line with the same number.
constexpr bool ErrorNumbersAscendInRange()
{
    for (std::size_t i = 0; i < std::size(kErrorNumbers); ++i) {
        if (kErrorNumbers[i] < 1 || kErrorNumbers[i] >= ErrorNumberCount) return false;
        if (i > 0 && kErrorNumbers[i - 1] >= kErrorNumbers[i]) return false;
    }
    return true;
}
// Fails the build when an error line is added out of order, twice, at 0 or beyond 1007.
static_assert(ErrorNumbersAscendInRange());

// The same two rules for kUITexts: ids lie in 1 to 556, so each fits in UITexts, and they rise
// strictly, so each id appears once.
constexpr bool UITextIdsAscendInRange()
{
    for (std::size_t i = 0; i < std::size(kUITexts); ++i) {
        if (kUITexts[i].id < 1 || kUITexts[i].id >= UITextCount) return false;
        if (i > 0 && kUITexts[i - 1].id >= kUITexts[i].id) return false;
    }
    return true;
}
static_assert(UITextIdsAscendInRange());

// Index into ErrorTexts of error `number`: its position in the list behind
// the leading empty text, or 0 when no error has that number.
constexpr uint32_t TextIndexOf(int number)
{
    // Searches linearly by position. For number 50, the fifth line (i = 4), the result is 5, and
    // ErrorTexts[5] is its text, because ErrorTexts[0] is the leading empty text. Number 5 appears
    // nowhere and gives 0.
    for (std::size_t i = 0; i < std::size(kErrorNumbers); ++i) {
        if (kErrorNumbers[i] == number) return static_cast<uint32_t>(i + 1);
    }
    return 0;
}

// Gives the text of a listed id, or an empty literal. For example, id 201 gives "Disk %d1", and id
// 202, which is not listed, gives "".
constexpr const char* UITextAt(int id)
{
    for (const UIText& entry : kUITexts) {
        if (entry.id == id) return entry.text;
    }
    return "";
}

}  // namespace

// Each ERR line contributes its text followed by a comma. The leading "" is index 0, where every
// unused number points, and the trailing "" follows the last comma, so ErrorTexts holds the error
// count plus two entries.
#define TQ_ERROR_TEXT(number, text) text,
const char* const ErrorTexts[] = {"", TQ_ERROR_TABLE(TQ_ERROR_TEXT) ""};
#undef TQ_ERROR_TEXT
#undef TQ_ERROR_TABLE

// The bound that ErrorTextOf checks an index against before reading ErrorTexts.
const int ErrorTextsSize = static_cast<int>(std::size(ErrorTexts));

// The two dense tables are filled at compile time by calling F(n) for each
// n of a run of consecutive numbers.
#define TQ_RUN1(F, n) F(n),
// Each level calls the level below four times, at offsets spaced by that level's size. So
// TQ_RUN4(F, 8) gives F(8), F(9), F(10), F(11), and TQ_RUN256(F, n) gives the 256 calls F(n) to
// F(n + 255), each followed by a comma.
#define TQ_RUN4(F, n) TQ_RUN1(F, n) TQ_RUN1(F, (n) + 1) TQ_RUN1(F, (n) + 2) TQ_RUN1(F, (n) + 3)
#define TQ_RUN16(F, n) TQ_RUN4(F, n) TQ_RUN4(F, (n) + 4) TQ_RUN4(F, (n) + 8) TQ_RUN4(F, (n) + 12)
#define TQ_RUN64(F, n) TQ_RUN16(F, n) TQ_RUN16(F, (n) + 16) TQ_RUN16(F, (n) + 32) TQ_RUN16(F, (n) + 48)
#define TQ_RUN256(F, n) TQ_RUN64(F, n) TQ_RUN64(F, (n) + 64) TQ_RUN64(F, (n) + 128) TQ_RUN64(F, (n) + 192)

// The runs below give 768 + 192 + 48 = 1008 entries. A sized array with too few initializers would
// be zero-filled without error, so this assertion catches a change of ErrorNumberCount that the
// runs do not follow.
static_assert(3 * 256 + 3 * 64 + 3 * 16 == ErrorNumberCount);
// Runs start at 0, 256, 512, 768, 832, 896, 960, 976 and 992, so each run begins where the last
// one ended and entry n is TextIndexOf(n) for every n up to 1007. For example, entry 152 holds the
// position of "Read file failed on file '%s1\\%s2'".
const uint32_t ErrorTextIndex[ErrorNumberCount] = {
    TQ_RUN256(TextIndexOf, 0) TQ_RUN256(TextIndexOf, 256) TQ_RUN256(TextIndexOf, 512)
    TQ_RUN64(TextIndexOf, 768) TQ_RUN64(TextIndexOf, 832) TQ_RUN64(TextIndexOf, 896)
    TQ_RUN16(TextIndexOf, 960) TQ_RUN16(TextIndexOf, 976) TQ_RUN16(TextIndexOf, 992)
};

// 512 + 32 + 12 + 1 = 557 entries, checked for the same reason as the error index.
static_assert(2 * 256 + 2 * 16 + 3 * 4 + 1 == UITextCount);
// Runs cover ids 0-255, 256-511, 512-527, 528-543, 544-547, 548-551, 552-555 and 556, so
// UITexts[n] is UITextAt(n) for each id. Id 0 and all unlisted ids hold the empty text.
const char* const UITexts[UITextCount] = {
    TQ_RUN256(UITextAt, 0) TQ_RUN256(UITextAt, 256)
    TQ_RUN16(UITextAt, 512) TQ_RUN16(UITextAt, 528)
    TQ_RUN4(UITextAt, 544) TQ_RUN4(UITextAt, 548) TQ_RUN4(UITextAt, 552)
    TQ_RUN1(UITextAt, 556)
};

#undef TQ_RUN256
#undef TQ_RUN64
#undef TQ_RUN16
#undef TQ_RUN4
#undef TQ_RUN1

// Looks up in two steps: the number picks a position from ErrorTextIndex, then the position picks
// the text. Number 152 gives its table text; a negative number, 1008 or an unused number such as 5
// gives the empty text.
const char* ErrorTextOf(int number)
{
    if (number < 0 || number >= ErrorNumberCount) return "";
    const uint32_t index = ErrorTextIndex[number];
    // Keeps the second lookup within ErrorTexts even if ErrorTextIndex held a position past its
    // end.
    if (index >= static_cast<uint32_t>(ErrorTextsSize)) return "";
    return ErrorTexts[index];
}

// Indexes directly after a range check: 450 gives "Yes", while -1 or 557 gives the empty text.
const char* UITextOf(int id)
{
    if (id < 0 || id >= UITextCount) return "";
    return UITexts[id];
}
