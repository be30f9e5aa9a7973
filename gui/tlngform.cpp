/*
 * Converts between code page 1252 bytes and Qt text, and gives every language form its texts from
 * the bridge. Bytes 0x80 to 0x9F go through the table; every other byte has the same value as its
 * Latin-1 character.
 */
#include "gui/tlngform.h"

#include <array>

#include "engine/messages/uibridge.h"

namespace {

// Code page 1252 bytes 0x80 to 0x9F; the rest is Latin-1. 0 where the code
// page has no character (shown as the replacement character, stored as '?').
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

}  // namespace

TlngForm::TlngForm(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

QString TlngForm::GetLangString(int id)
{
    // Each string from the bridge is treated as code page 1252 bytes.
    return FromWindowsText(gUIBridge->GetString(id));
}

QString FromWindowsText(const char* text)
{
    QString result;
    // A null pointer gives an empty string.
    for (const char* p = text ? text : ""; *p; ++p) {
        const auto byte = static_cast<unsigned char>(*p);
        if (byte >= 0x80 && byte < 0xA0) {
            const char16_t mapped = Windows1252High[byte - 0x80];
            result.append(mapped ? QChar(mapped) : QChar(QChar::ReplacementCharacter));
        } else {
            // For example, byte 0xE9 becomes U+00E9.
            result.append(QChar(byte));
        }
    }
    return result;
}

std::string ToWindowsText(const QString& text)
{
    std::string result;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Characters below U+0080 are kept as one byte, and so are those from U+00A0 to U+00FF.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            result.push_back(static_cast<char>(u));
            continue;
        }
        char byte = '?';
        // A zero table entry never matches here, because U+0000 is taken by the branch above. A
        // character found nowhere, such as U+4E2D, becomes '?'.
        for (size_t i = 0; i < Windows1252High.size(); ++i) {
            if (Windows1252High[i] == u) byte = static_cast<char>(0x80 + i);
        }
        result.push_back(byte);
    }
    return result;
}
