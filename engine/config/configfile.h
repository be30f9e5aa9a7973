#pragma once
// Storing the configuration file: the records are serialised into the
// parser's output first, and TRELLIQ.CFG is replaced only when all of them
// were written. A save cut short by a write failure would store a file
// without the user's later menu entries; the file keeps its last good
// contents instead.

#include <span>

class QZItemData;
class QZParseConfig;

inline constexpr const char* ConfigFileName = "TRELLIQ.CFG";

// Starts the parser's output again and appends `records` in order (timer,
// configuration, then the menu items in menu order). True when all were
// written; at the first failure, which has been reported, it stops and
// returns false. The text is then parser.Output() / OutputLength().
bool WriteConfigText(QZParseConfig& parser, std::span<QZItemData* const> records);

// WriteConfigText, then replaces HomeDir\TRELLIQ.CFG with the text when it
// succeeded; the output is reset afterwards. 0 on success, else the error
// number already reported: the parser's write error (the file untouched),
// or 153 when the file could not be replaced.
int SaveConfigFile(QZParseConfig& parser, std::span<QZItemData* const> records);
