#include "engine/config/passwords.h"

#include <cstring>

#include "engine/messages/oemtext.h"

namespace {

// The key and the right-rotation counts by byte position, shared with the
// boot-time menu; a count of 8 or more rotates by its remainder.
constexpr std::array<uint8_t, 16> kKey = {0x1E, 0xA7, 0xA6, 0x1B, 0x72, 0xA9, 0x59, 0x0E,
                                          0x4F, 0x8E, 0x65, 0xB4, 0x8C, 0x81, 0xF9, 0xC5};
constexpr std::array<uint8_t, 16> kRotation = {4, 4, 9, 3, 3, 9, 6, 8, 4, 0, 5, 6, 2, 8, 3, 2};

uint8_t RotateRight(uint8_t b, int count)
{
    count %= 8;
    return static_cast<uint8_t>((b >> count | b << (8 - count)) & 0xFF);
}

uint8_t RotateLeft(uint8_t b, int count)
{
    count %= 8;
    return static_cast<uint8_t>((b << count | b >> (8 - count)) & 0xFF);
}

}  // namespace

PasswordWords EncodePassword(const char* text)
{
    const char* oem = ToOemText(text);
    uint8_t bytes[PasswordMaxLength + 1] = {};
    std::strncpy(reinterpret_cast<char*>(bytes), oem, PasswordMaxLength);
    PasswordWords words{};
    for (int i = 0; i < PasswordMaxLength; ++i) {
        const uint8_t b = RotateRight(static_cast<uint8_t>(bytes[i] ^ kKey[i]), kRotation[i]);
        words[i / 4] |= static_cast<uint32_t>(b) << (8 * (i % 4));
    }
    return words;
}

const char* DecodePassword(const PasswordWords& words)
{
    // A buffer of its own, not the converters' shared one, so that the text
    // survives an EncodePassword of it.
    static char text[PasswordMaxLength + 1];
    char oem[PasswordMaxLength + 1];
    for (int i = 0; i < PasswordMaxLength; ++i) {
        const uint8_t stored = static_cast<uint8_t>(words[i / 4] >> (8 * (i % 4)));
        oem[i] = static_cast<char>(kKey[i] ^ RotateLeft(stored, kRotation[i]));
    }
    oem[PasswordMaxLength] = '\0';
    std::strcpy(text, FromOemText(oem));
    return text;
}

int CheckPassword(const char* text, const PasswordWords& words)
{
    return EncodePassword(text) == words ? 1 : 0;
}

bool PasswordIsSet(const PasswordWords& words)
{
    return DecodePassword(words)[0] != '\0';
}
