#pragma once
// The scrambling of the three passwords (configuration, boot-time, menu
// item). A password is never stored as text: the configuration file holds
// the four 32-bit words made here, and the boot-time menu undoes them.

#include <array>
#include <cstdint>

// Characters of a password after conversion to code page 437; the rest of a
// longer text is ignored.
inline constexpr int PasswordMaxLength = 16;

// W0..W3: W0 holds scrambled bytes 0..3 with byte 0 in its low 8 bits, W1
// bytes 4..7, and so on.
using PasswordWords = std::array<uint32_t, 4>;

// Scrambles the Windows text `text` (null counts as empty).
PasswordWords EncodePassword(const char* text);

// The Windows text of `words`, at most 16 characters, in one static buffer
// that the next call overwrites. Code page 437 characters that Windows lacks
// (box drawing, most Greek) come back as '?'.
const char* DecodePassword(const PasswordWords& words);

// 1 when EncodePassword(text) gives `words`, else 0. Passwords are compared
// only this way, never as texts.
int CheckPassword(const char* text, const PasswordWords& words);

// A password counts as set when its unscrambled text is not empty.
bool PasswordIsSet(const PasswordWords& words);
