/*
 * Pins down the placeholder rules of FormatNumberedV and FormatNumbered with a table of cases
 * checked in one loop, plus a null format and the variadic form. A placeholder is "%", then flags,
 * width and type letters, then an argument number: one digit 1 to 9, or up to 20 in parentheses. A
 * number binds only when every lower number is also named somewhere in the format. When it does
 * not bind, or the argument is absent or of the wrong kind, it writes nothing. A percent sign that
 * starts no valid placeholder is kept as plain text.
 */
#include "engine/messages/formatnumbered.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// "%d1%d2...%d9%d(10)...%d(19)": names every argument number below 20.
std::string NamesOneToNineteen()
{
    // Naming 1 to 19 is what lets "%d(20)" bind. Without them it would write nothing.
    std::string format;
    for (int n = 1; n <= 19; ++n) format += n <= 9 ? "%d" + std::to_string(n) : "%d(" + std::to_string(n) + ")";
    return format;
}

std::vector<FormatArg> Numbers(int first, int last)
{
    std::vector<FormatArg> args;
    // Each int becomes a numeric argument, so Numbers(1, 21) gives 21 arguments with the values 1
    // to 21.
    for (int n = first; n <= last; ++n) args.emplace_back(n);
    return args;
}

// 2500 characters shows that neither the format nor an argument is cut at a fixed length.
const std::string kLongText(2500, 'x');
// A typed null pointer, so the argument is built as a null text rather than as the number 0.
const char* const kNullText = nullptr;

struct Case {
    const char* what;
    std::string format;
    std::vector<FormatArg> args;
    std::string expected;
};

// "%s1 %s3" gives "a " because 3 needs 2 to be named too. "%s11" reads the one digit 1 as the
// number, and the second "1" is plain text.
const Case kCases[] = {
    // Argument order and missing arguments.
    {"arguments in any order", "%s2 and %s1", {"a", "b"}, "b and a"},
    {"unnamed number makes higher ones missing", "%s1 %s3", {"a", "b", "c"}, "a "},
    {"only number 3 named: all missing", "%08lX3", {1, 2, 0xABC}, ""},
    {"beyond the given arguments", "%s1 %s2", {"a"}, "a "},
    {"missing argument is not padded", "[%s1|%5d3]", {"a", "b", 7}, "[a|]"},
    {"no arguments at all", "[%5s1]", {}, "[]"},
    {"text given to a number", "[%5d1]", {"a"}, "[]"},
    {"one argument, several forms", "%d1 %x1 %X1 %o1 %c1 %u1 %3s2%s2", {65, "t"}, "65 41 41 101 A 65   tt"},

    // Hexadecimal, octal, unsigned.
    {"zero padded hex, plain text behind", "%04X1h", {0x1F}, "001Fh"},
    {"long hex with its neighbours named", "%s1|%s2|%08lX3", {"n", "", 0xABC}, "n||00000ABC"},
    {"hash prefix lower", "%#x1", {255}, "0xff"},
    {"hash prefix upper", "%#X1", {255}, "0XFF"},
    {"hash prefix on zero", "%#x1", {0}, "0x0"},
    {"width counts the prefix", "%#06x1", {255}, "0x00ff"},
    {"octal", "%o1", {8}, "10"},
    {"octal zero padded", "%04o1", {8}, "0010"},
    {"octal takes no prefix", "%#o1", {8}, "10"},
    {"unsigned of -1", "%u1", {-1}, "4294967295"},
    {"hex of -1", "%x1", {-1}, "ffffffff"},
    {"wide value cut to 32 bits", "%d1", {int64_t{0x100000005}}, "5"},

    // Signed decimal.
    {"negative", "%d1", {-5}, "-5"},
    {"i is signed too", "%i1", {-5}, "-5"},
    {"l alone is signed decimal", "%l1", {-1}, "-1"},
    {"most negative", "%d1", {INT_MIN}, "-2147483648"},
    {"32-bit value read as signed", "%d1", {0xFFFFFFFFu}, "-1"},
    {"plus on zero", "%+d1", {0}, "0"},
    {"plus on positive", "%+d1", {5}, "+5"},
    {"plus on negative", "%+d1", {-5}, "-5"},
    {"zeros after the sign", "%05d1", {-42}, "-0042"},
    {"zeros after the plus", "%+05d1", {42}, "+0042"},
    {"spaces before", "%5d1", {-42}, "  -42"},
    {"minus beats zero", "%-05d1", {42}, "42   "},
    {"flags in any order", "%0-+5d1", {3}, "+3   "},
    {"width smaller than the number", "%2d1", {12345}, "12345"},

    // Several type letters.
    {"u over d", "%du1", {-1}, "4294967295"},
    {"l with u", "%lu1", {-1}, "4294967295"},
    {"hex over u", "%ux1", {255}, "ff"},
    {"last of the radix letters", "%xo1", {8}, "10"},
    {"last of the radix letters again", "%ox1", {255}, "ff"},
    {"c over hex", "%xc1", {0x41}, "A"},
    {"s over c", "%cs1", {"t"}, "t"},
    {"p over hex", "%xp1", {0x1F}, "0X1F"},
    {"p over c", "%cp1", {0x41}, "0X41"},
    {"repeated letter ends the letters", "%dd1", {5}, "%dd1"},
    {"repeated l", "%ll1", {5}, "%ll1"},
    {"s ends the letters", "%sd1", {"t"}, "%sd1"},

    // "p".
    {"p pads to four with zeros", "%p1", {1}, "0X01"},
    {"p keeps longer values", "%p1", {0xABCDE}, "0XABCDE"},
    {"p with a width pads with spaces", "%8p1", {1}, "     0X1"},
    {"p with width and zero flag", "%08p1", {1}, "0X000001"},

    // Characters.
    {"character quotes around a text", "number %d1 %c2%s3%c4", {7, '"', "DOS", '"'}, "number 7 \"DOS\""},
    {"only the low byte", "%c1", {0x141}, "A"},
    {"zero byte writes nothing", "[%c1]", {0}, "[]"},
    {"zero byte still padded", "[%3c1]", {0}, "[   ]"},
    {"character padded", "[%-3c1]", {'z'}, "[z  ]"},

    // Texts.
    {"right justified", "%5s1", {"ab"}, "   ab"},
    {"left justified", "%-5s1", {"ab"}, "ab   "},
    {"zero flag leaves a text unpadded", "%05s1", {"ab"}, "ab"},
    {"text longer than the width", "%1s1", {"abc"}, "abc"},
    {"null text padded", "[%4s1]", {kNullText}, "[    ]"},
    {"null text padded on the left", "[%-3s1]", {kNullText}, "[   ]"},
    {"number given to a text is a null text", "[%3s1]", {5}, "[   ]"},
    {"empty text", "[%s1]", {""}, "[]"},

    // Percent signs that start no placeholder.
    {"double percent", "%%", {}, "%"},
    {"double percent before letters", "%%d1", {7}, "%d1"},
    {"lone percent", "%", {}, "%"},
    {"percent in text", "100% sure", {}, "100% sure"},
    {"percent at the end", "50%", {1}, "50%"},
    {"no type letter", "%5", {1}, "%5"},
    {"no argument number", "%s", {"a"}, "%s"},
    {"argument digit 0", "%s0", {"a"}, "%s0"},
    {"digit 0 next to a placeholder", "%s1%s0", {"a"}, "a%s0"},
    {"flags and width but no letter", "%-%", {}, "%-%"},

    // Numbers in parentheses.
    {"twelve in parentheses, all named",
     "%s1%s2%s3%s4%s5%s6%s7%s8%s9%s(10)%s(11)|%s(12)",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"},
     "abcdefghijk|l"},
    {"twelve alone: number 1 unnamed", "%s(12)",
     {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l"}, ""},
    {"twenty, not twenty-one or zero", NamesOneToNineteen() + "|%d(20)|%d(21)|%d(0)", Numbers(1, 21),
     "12345678910111213141516171819|20|%d(21)|%d(0)"},
    {"missing parenthesis", "%s(1", {"a"}, "%s(1"},
    {"empty parentheses", "%s()", {"a"}, "%s()"},
    {"letter in parentheses", "%s(1x)", {"a"}, "%s(1x)"},
    {"digit behind the number is plain text", "%s11", {"a"}, "a1"},

    // Long results are not cut.
    {"long text", kLongText + "%s1", {"end"}, kLongText + "end"},
    {"long argument", "<%s1>", {kLongText.c_str()}, "<" + kLongText + ">"},
};

TEST(FormatNumbered, FormatsEachCase)
{
    for (const Case& c : kCases) {
        // The format is cut to 80 characters in the trace so the 2500-character cases stay
        // readable.
        SCOPED_TRACE(std::string(c.what) + ": " + c.format.substr(0, 80));
        EXPECT_EQ(FormatNumberedV(c.format.c_str(), std::span<const FormatArg>(c.args)), c.expected);
    }
}

TEST(FormatNumbered, NullFormatGivesEmptyText)
{
    // A null format gives the empty text in both forms, whatever the arguments.
    EXPECT_EQ(FormatNumberedV(nullptr, std::span<const FormatArg>()), "");
    EXPECT_EQ(FormatNumbered(nullptr, 1, "a"), "");
}

TEST(FormatNumbered, VariadicFormAgreesWithList)
{
    const std::string name = "C:";
    // The variadic form takes a std::string argument as a text and agrees with the list form,
    // argument order included.
    EXPECT_EQ(FormatNumbered("Drive %s2 number %d1", 3, name), "Drive C: number 3");
    EXPECT_EQ(FormatNumberedV("%s2-%s1", {"x", "y"}), "y-x");
}

}  // namespace
