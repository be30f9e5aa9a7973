#pragma once
// The two compiled-in text tables: error messages by error number and the
// user-interface texts by text id. Both deliverables carry the same tables.

#include <cstdint>

constexpr int ErrorNumberCount = 1008;  // error numbers 0 to 1007
constexpr int UITextCount = 557;        // text ids 0 to 556

// The home directory's file errors, which several parts report.
constexpr int ErrorReadFile = 152;   // "Read file failed on file '%s1\\%s2'"
constexpr int ErrorWriteFile = 153;  // "Write file failed on file '%s1\\%s2'"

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
