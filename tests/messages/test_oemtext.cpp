#include "engine/messages/oemtext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

namespace {

TEST(OemText, ConvertsSingleCharacters)
{
    struct Case {
        const char* in;
        const char* toOem;
        const char* fromOem;
    };
    const Case kCases[] = {
        {"\xC4", "\x8E", "?"},            // A with diaeresis; a box-drawing character
        {"\xB3", "3", "?"},                // superscript three; a box-drawing character
        {"\x8E", "?", "\xC4"},
        {"\xE9", "\x82", "?"},             // e acute; Greek small theta
        {"\xF1", "\xA4", "\xB1"},          // n tilde; plus-minus
        {"\xA0", "\xFF", "\xE1"},
        {"Az 09~", "Az 09~", "Az 09~"},
        {"", "", ""},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.in);
        EXPECT_STREQ(ToOemText(c.in), c.toOem);
        EXPECT_STREQ(FromOemText(c.in), c.fromOem);
    }
}

TEST(OemText, FixedRanges)
{
    for (int c = 0; c < 0x80; ++c) {
        EXPECT_EQ(ToOemChar(static_cast<unsigned char>(c)), c);
        EXPECT_EQ(FromOemChar(static_cast<unsigned char>(c)), c);
    }
    for (int c = 0x80; c <= 0x9F; ++c) EXPECT_EQ(ToOemChar(static_cast<unsigned char>(c)), '?') << c;
    for (int c = 0xB0; c <= 0xDF; ++c) EXPECT_EQ(FromOemChar(static_cast<unsigned char>(c)), '?') << c;
}

TEST(OemText, CharactersWithACodePageFormRoundTrip)
{
    // The Windows characters that code page 437 has: those that some code
    // page byte converts to.
    std::set<int> windowsChars;
    for (int o = 0x80; o <= 0xFF; ++o) {
        const unsigned char w = FromOemChar(static_cast<unsigned char>(o));
        if (w != '?') windowsChars.insert(w);
    }
    // The code page table names 53 different Windows characters.
    EXPECT_EQ(windowsChars.size(), 53u);
    for (int w : windowsChars) {
        const unsigned char oem = ToOemChar(static_cast<unsigned char>(w));
        EXPECT_GE(oem, 0x80) << w;
        EXPECT_EQ(FromOemChar(oem), w) << w;
    }
}

TEST(OemText, ConvertsAtMost999Characters)
{
    for (std::size_t length : {998u, 999u, 1000u, 5000u}) {
        SCOPED_TRACE(length);
        const std::string text(length, '\xE9');
        const std::size_t kept = length < 999 ? length : 999;
        EXPECT_EQ(std::string(ToOemText(text.c_str())), std::string(kept, '\x82'));
        EXPECT_EQ(std::string(FromOemText(text.c_str())), std::string(kept, '?'));
    }
}

TEST(OemText, BothDirectionsShareOneBuffer)
{
    const char* first = ToOemText("abc");
    const char* second = FromOemText("xyz");
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "xyz");

    // Converting the buffer's own text in place works character by character.
    EXPECT_STREQ(FromOemText(ToOemText("\xC4\xD6")), "\xC4\xD6");

    EXPECT_STREQ(ToOemText(nullptr), "");
    EXPECT_STREQ(FromOemText(nullptr), "");
}

}  // namespace
