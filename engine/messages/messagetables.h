#pragma once
// The two compiled-in text tables: error messages by error number and the
// user-interface texts by text id. Both deliverables carry the same tables.

#include <cstdint>

constexpr int ErrorNumberCount = 1008;  // error numbers 0 to 1007
constexpr int UITextCount = 557;        // text ids 0 to 556

// The home directory's file errors, which several parts report.
constexpr int ErrorReadFile = 152;   // "Read file failed on file '%s1\\%s2'"
constexpr int ErrorWriteFile = 153;  // "Write file failed on file '%s1\\%s2'"

// Disks, partitions, boot records and the home partition.
constexpr int ErrorNoPartition = 100;         // "Unexpected Error:\r\nFailed to find partition record in internal table."
constexpr int ErrorNoPartitionList = 107;     // "Unexpected Error:\r\nFailed to find partition list in internal table."
constexpr int ErrorNoDriveRecord = 108;       // "Unexpected Error:\r\nFailed to find drive in internal table."
constexpr int ErrorReadSectorNumber = 165;    // "Error reading sector number %d1."
constexpr int ErrorWriteSectorNumber = 166;   // "Error writing sector number %d1."
constexpr int ErrorInvalidSectorNumber = 167; // "Unexpected Error:\r\nSector number invalid."
constexpr int ErrorReadBootRecord = 250;      // "Error reading boot record"
constexpr int ErrorNoHomePartition = 257;     // "Error finding home partition"

// The loader in the first track of disk 1.
constexpr int ErrorMbrFileTooLarge = 55;             // "The master boot record file '%s1\\%s2' is too large"
constexpr int ErrorDiskManagerConfiguration = 164;   // "The configuration of DiskManager on this drive prevents Trelliq installation."
constexpr int ErrorReadMbr = 254;                    // "Error reading master boot record"
constexpr int ErrorWriteMbr = 255;                   // "Error writing master boot record"
constexpr int ErrorNoFreeLoaderSectors = 256;        // "Unable to write Trelliq loader to MBR, not enough free sectors."

// Names of partition types and systems.
constexpr int TextBootManager = 343;          // "Boot Manager"
constexpr int TextPartitionTypeNumber = 350;  // "Type %02X1"
constexpr int TextUnknown = 351;              // "Unknown"
constexpr int TextWindows9xOrDos = 353;       // "Win9x or MSDOS"

// Texts the configuration program and trelliq both show.
constexpr int TextHidingWarningTitle = 78;     // "Advanced Partition Hiding Warning!"
constexpr int TextInstalledTwiceTitle = 324;   // "Error"
constexpr int TextInstalledTwice = 421;        // "\r\nTrelliq is currently installed on more than\r\none partition. ..."
constexpr int TextSelectPrimaryTitle = 442;    // "Select Primary Partition"
constexpr int TextSelectPrimary = 443;         // "You must set an operating system in a primary partition on disk 1 ..."
constexpr int TextYes = 450;                   // "Yes"

// ErrorTexts[ErrorTextIndex[n]] is the text of error n; numbers that no error
// uses map to index 0, the empty text. ErrorTexts ends with an empty text too.
extern const uint32_t ErrorTextIndex[ErrorNumberCount];
extern const char* const ErrorTexts[];
extern const int ErrorTextsSize;  // entries in ErrorTexts

// UITexts[id]; ids that this system does not read hold the empty text.
extern const char* const UITexts[UITextCount];

// Table lookups that never index outside the tables: the empty text for a
// number or id out of range or without a text.
const char* ErrorTextOf(int number);
const char* UITextOf(int id);
