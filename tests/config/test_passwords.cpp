// Password scrambling: the key and rotation table, the 16-character limit
// after conversion to code page 437, and the round trip through the words.

#include "engine/config/passwords.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"

namespace {

// The boot-time menu's table, written out here independently of the code.
const uint8_t kKey[16] = {0x1E, 0xA7, 0xA6, 0x1B, 0x72, 0xA9, 0x59, 0x0E,
                          0x4F, 0x8E, 0x65, 0xB4, 0x8C, 0x81, 0xF9, 0xC5};
const int kRotation[16] = {4, 4, 9, 3, 3, 9, 6, 8, 4, 0, 5, 6, 2, 8, 3, 2};

uint8_t Ror(uint8_t b, int n)
{
    n %= 8;
    return static_cast<uint8_t>(n == 0 ? b : (b >> n | b << (8 - n)));
}

uint8_t StoredByte(const PasswordWords& w, int i) { return static_cast<uint8_t>(w[i / 4] >> (8 * (i % 4))); }

// The words of 16 raw code page 437 bytes, scrambled by the table above.
PasswordWords ScrambleOem(const uint8_t (&oem)[16])
{
    PasswordWords w{};
    for (int i = 0; i < 16; ++i) w[i / 4] |= uint32_t(Ror(oem[i] ^ kKey[i], kRotation[i])) << (8 * (i % 4));
    return w;
}

std::string Hex(const PasswordWords& w)
{
    char text[40];
    std::snprintf(text, sizeof text, "%08X %08X %08X %08X", w[0], w[1], w[2], w[3]);
    return text;
}

}  // namespace

TEST(Passwords, EmptyTextIsTheKeyRotatedAndCountsAsNotSet)
{
    const PasswordWords empty = EncodePassword("");
    for (int i = 0; i < 16; ++i) EXPECT_EQ(StoredByte(empty, i), Ror(kKey[i], kRotation[i])) << "byte " << i;
    // Worked by hand: 1E ror 4, A7 ror 4, A6 ror 1, 1B ror 3.
    EXPECT_EQ(empty[0], 0x63537AE1u) << Hex(empty);
    EXPECT_EQ(EncodePassword(nullptr), empty);
    EXPECT_STREQ(DecodePassword(empty), "");
    EXPECT_FALSE(PasswordIsSet(empty));
    EXPECT_TRUE(PasswordIsSet(EncodePassword("x")));
}

TEST(Passwords, SixteenEqualCharactersGiveDifferentBytes)
{
    auto distinct = [](char c) {
        const PasswordWords w = EncodePassword(std::string(16, c).c_str());
        std::set<uint8_t> bytes;
        for (int i = 0; i < 16; ++i) bytes.insert(StoredByte(w, i));
        return bytes.size();
    };
    for (char c : {'B', '0', 'z', ' '}) EXPECT_EQ(distinct(c), 16u) << c;
    // Not for every character: the rotations of 'A' meet once.
    EXPECT_EQ(distinct('A'), 15u);
}

TEST(Passwords, OnlyTheFirstSixteenCharactersAfterConversionCount)
{
    struct Case { const char* a; const char* b; bool same; };
    const Case cases[] = {
        {"abcdefghijklmnop", "abcdefghijklmnopQRS", true},
        {"abcdefghijklmno", "abcdefghijklmnop", false},
        {"pass\x80", "pass?", true},                  // no code page 437 form: '?'
        {"\xC0\xC1", "AA", true},                     // A grave, A acute: plain A
        {"\xE4", "\x84", false},                      // a diaeresis is 0x84 in code page 437
        {"Secret", "secret", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(EncodePassword(c.a) == EncodePassword(c.b), c.same);
        EXPECT_EQ(CheckPassword(c.a, EncodePassword(c.b)), c.same ? 1 : 0);
    }
}

TEST(Passwords, WindowsTextsSurviveDecodeAndEncode)
{
    // Every Windows character 1-255, sixteen at a time.
    for (int start = 1; start < 256; start += 16) {
        std::string text;
        for (int c = start; c < start + 16 && c < 256; ++c) text += static_cast<char>(c);
        const PasswordWords words = EncodePassword(text.c_str());
        const std::string decoded = DecodePassword(words);
        EXPECT_EQ(EncodePassword(decoded.c_str()), words) << "characters from " << start;
        EXPECT_EQ(CheckPassword(decoded.c_str(), words), 1);
        EXPECT_TRUE(PasswordIsSet(words));
    }
}

TEST(Passwords, BoxDrawingBytesDecodeToQuestionMarks)
{
    // Code page 437 line drawing has no Windows form: such words (only a
    // foreign writer makes them) do not come back.
    const uint8_t oem[16] = {0xB3, 0xC4, 0xDB, 'o', 'k', 0};
    const PasswordWords words = ScrambleOem(oem);
    EXPECT_STREQ(DecodePassword(words), "???ok");
    EXPECT_NE(EncodePassword(DecodePassword(words)), words);
}

TEST(Passwords, RecordsSetCheckAndTellWhetherSet)
{
    QZParseConfig parser(nullptr, nullptr, "TRELLIQ.CFG");
    QZConfigData config(&parser);
    QZMenuItemData item(&parser);
    EXPECT_FALSE(config.ConfigPasswordIsSet());
    EXPECT_FALSE(config.BootPasswordIsSet());
    EXPECT_FALSE(item.PasswordIsSet());

    config.SetConfigPassword("Tr3llis");
    config.SetBootPassword("Tr3llis");
    item.SetPassword("Tr3llis");
    // One scrambling for all three passwords.
    EXPECT_EQ(config.configPassword, config.bootPassword);
    EXPECT_EQ(item.password, config.configPassword);
    EXPECT_TRUE(config.ConfigPasswordIsSet());
    EXPECT_TRUE(config.BootPasswordIsSet());
    EXPECT_TRUE(item.PasswordIsSet());
    EXPECT_EQ(config.CheckConfigPassword("Tr3llis"), 1);
    EXPECT_EQ(config.CheckBootPassword("tr3llis"), 0);
    EXPECT_EQ(item.CheckItemPassword("Tr3llis"), 1);
    EXPECT_EQ(item.CheckItemPassword(""), 0);

    config.SetBootPassword("");
    EXPECT_FALSE(config.BootPasswordIsSet());
    EXPECT_TRUE(config.ConfigPasswordIsSet());
}
