#pragma once
// Conversion between the Windows character set and code page 437, the DOS
// code page of the boot-time side. Used for volume labels and passwords.

// Bytes below 0x80 are unchanged; 0x80-0x9F become '?'; 0xA0-0xFF by table.
unsigned char ToOemChar(unsigned char c);
// Bytes below 0x80 are unchanged; 0x80-0xFF by table ('?' where Windows has
// no such character, as for the box-drawing bytes).
unsigned char FromOemChar(unsigned char c);

// Convert a zero-terminated text into one shared static buffer of 1000 bytes
// and return it; at most 999 characters are converted. The result is valid
// until the next call of either function (not reentrant). A null text gives
// the empty text.
const char* ToOemText(const char* text);
const char* FromOemText(const char* text);
