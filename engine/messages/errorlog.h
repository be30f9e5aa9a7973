#pragma once
// Log mode: every message is appended to "D:\TQLOG.TXT" instead of shown.

#include <string>

extern bool LogMode;

inline constexpr const char* ErrorLogFile = "D:\\TQLOG.TXT";

// Appends one record (asterisks, date and header, title and message,
// asterisks). Outside log mode returns false at once. When the file cannot
// be opened it shows "Can't open file D:\TQLOG.TXT" and returns false.
bool WriteErrorLog(const std::string& message, const std::string& title);
