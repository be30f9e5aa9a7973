#include "engine/messages/formatnumbered.h"

#include <cstddef>
#include <optional>
#include <string_view>

namespace {

constexpr int kMaxArgumentNumber = 20;

// Field widths are read with a ceiling so that a long run of digits can
// neither overflow nor ask for an absurd amount of padding. No text of the
// tables comes anywhere near it.
constexpr int kMaxWidth = 65535;

enum class Conversion { Signed, Unsigned, Hex, HexUpper, Octal, Char, String, Pointer };

struct Placeholder {
    bool leftJustify = false;
    bool showSign = false;
    bool zeroPad = false;
    bool hexPrefix = false;
    bool hasWidth = false;
    int width = 0;
    Conversion conversion = Conversion::Signed;
    int argument = 0;     // 1 to 20
    std::size_t length = 0;  // characters of the format it spans, "%" included
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The conversion that a set of type letters stands for. Several letters may
// be given; the strongest decides: "s" over "p" over "c" over the hex and
// octal letters (the last of those read) over "u" over "d"/"i". "l" only says
// the value is 32 bits, which every value is, so alone it means a signed
// decimal.
struct TypeLetters {
    bool s = false, p = false, c = false, u = false;
    std::optional<Conversion> radix;  // x, X or o, last one read

    Conversion Resolve() const
    {
        if (s) return Conversion::String;
        if (p) return Conversion::Pointer;
        if (c) return Conversion::Char;
        if (radix) return *radix;
        if (u) return Conversion::Unsigned;
        return Conversion::Signed;
    }
};

// Reads the placeholder that starts at format[0] == '%'. Returns nothing when
// the text there is no placeholder (the caller then copies the "%" itself).
// "%%" is handled by the caller before this.
std::optional<Placeholder> ParsePlaceholder(const char* format)
{
    Placeholder ph;
    const char* p = format + 1;

    for (;; ++p) {
        if (*p == '-') ph.leftJustify = true;
        else if (*p == '+') ph.showSign = true;
        else if (*p == '0') ph.zeroPad = true;
        else if (*p == '#') ph.hexPrefix = true;
        else break;
    }

    while (IsDigit(*p)) {
        ph.hasWidth = true;
        ph.width = ph.width * 10 + (*p - '0');
        if (ph.width > kMaxWidth) ph.width = kMaxWidth;
        ++p;
    }

    // Type letters, one after another. "s" and "p" close the list at once;
    // so does a letter given a second time (which is then left unread, so
    // that the argument number cannot follow and the whole is plain text).
    TypeLetters letters;
    bool any = false;
    std::string seen;
    for (;;) {
        const char c = *p;
        if (c == '\0' || std::string_view("cdiuxXolsp").find(c) == std::string_view::npos) break;
        if (seen.find(c) != std::string::npos) break;
        seen += c;
        any = true;
        ++p;
        switch (c) {
        case 's': letters.s = true; break;
        case 'p': letters.p = true; break;
        case 'c': letters.c = true; break;
        case 'u': letters.u = true; break;
        case 'x': letters.radix = Conversion::Hex; break;
        case 'X': letters.radix = Conversion::HexUpper; break;
        case 'o': letters.radix = Conversion::Octal; break;
        default: break;  // d, i, l
        }
        if (c == 's' || c == 'p') break;
    }
    if (!any) return std::nullopt;
    ph.conversion = letters.Resolve();

    // Argument number: one digit 1-9, or 1-20 in parentheses.
    if (*p >= '1' && *p <= '9') {
        ph.argument = *p - '0';
        ++p;
    } else if (*p == '(') {
        ++p;
        if (!IsDigit(*p)) return std::nullopt;
        int number = 0;
        while (IsDigit(*p)) {
            if (number <= kMaxArgumentNumber) number = number * 10 + (*p - '0');
            ++p;
        }
        if (*p != ')' || number < 1 || number > kMaxArgumentNumber) return std::nullopt;
        ++p;
        ph.argument = number;
    } else {
        return std::nullopt;
    }

    ph.length = static_cast<std::size_t>(p - format);
    return ph;
}

// Walks the format, calling onText(c) for each plain character and
// onPlaceholder(ph) for each placeholder.
template <class OnText, class OnPlaceholder>
void Scan(const char* format, OnText onText, OnPlaceholder onPlaceholder)
{
    const char* p = format;
    while (*p != '\0') {
        if (*p != '%') {
            onText(*p++);
            continue;
        }
        if (p[1] == '%') {
            onText('%');
            p += 2;
            continue;
        }
        if (const auto ph = ParsePlaceholder(p)) {
            onPlaceholder(*ph);
            p += ph->length;
        } else {
            onText(*p++);
        }
    }
}

// Pads `body` to the placeholder's width with spaces: before it, unless "0"
// or "-" was given; after it with "-". (Zeros are inserted by the number
// conversion itself, so "0" leaves a text or character unpadded.)
void AppendPadded(std::string& out, const Placeholder& ph, std::string_view body)
{
    const std::size_t width = ph.hasWidth ? static_cast<std::size_t>(ph.width) : 0;
    const std::size_t fill = body.size() < width ? width - body.size() : 0;
    if (ph.leftJustify) {
        out += body;
        out.append(fill, ' ');
    } else if (ph.zeroPad) {
        out += body;
    } else {
        out.append(fill, ' ');
        out += body;
    }
}

std::string Digits(uint64_t value, unsigned base, bool upper)
{
    const char* const digitChars = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string reversed;
    do {
        reversed += digitChars[value % base];
        value /= base;
    } while (value != 0);
    return std::string(reversed.rbegin(), reversed.rend());
}

void AppendNumber(std::string& out, Placeholder ph, uint32_t raw)
{
    std::string lead;  // sign or "0x" prefix
    std::string digits;

    if (ph.conversion == Conversion::Pointer && !ph.hasWidth) {
        ph.hasWidth = true;
        ph.width = 4;
        ph.zeroPad = true;
    }

    switch (ph.conversion) {
    case Conversion::Signed: {
        const int64_t value = static_cast<int32_t>(raw);
        if (value < 0) lead = "-";
        else if (value > 0 && ph.showSign) lead = "+";
        digits = Digits(static_cast<uint64_t>(value < 0 ? -value : value), 10, false);
        break;
    }
    case Conversion::Unsigned:
        digits = Digits(raw, 10, false);
        break;
    case Conversion::Hex:
        if (ph.hexPrefix) lead = "0x";
        digits = Digits(raw, 16, false);
        break;
    case Conversion::HexUpper:
    case Conversion::Pointer:
        if (ph.hexPrefix || ph.conversion == Conversion::Pointer) lead = "0X";
        digits = Digits(raw, 16, true);
        break;
    case Conversion::Octal:
        digits = Digits(raw, 8, false);
        break;
    default:
        return;
    }

    // The width counts the sign or prefix; zeros go between it and the digits.
    if (ph.zeroPad && !ph.leftJustify && ph.hasWidth) {
        const std::size_t width = static_cast<std::size_t>(ph.width);
        const std::size_t used = lead.size() + digits.size();
        if (used < width) digits.insert(0, width - used, '0');
    }
    AppendPadded(out, ph, lead + digits);
}

}  // namespace

// The result grows as the text needs, so a long message is never cut and
// never overruns anything; the text is otherwise the same as written into a
// caller's buffer.
std::string FormatNumberedV(const char* format, std::span<const FormatArg> args)
{
    std::string out;
    if (format == nullptr) return out;

    // Pass 1: which argument numbers does the format name?
    bool named[kMaxArgumentNumber + 1] = {};
    Scan(format, [](char) {}, [&](const Placeholder& ph) { named[ph.argument] = true; });

    // Pass 2: arguments are taken in number order while each number is named;
    // the first unnamed number and every one above it count as missing.
    std::size_t available = 0;
    while (available < kMaxArgumentNumber && named[available + 1]) ++available;
    if (available > args.size()) available = args.size();

    // Pass 3: copy the format, replacing each placeholder.
    Scan(
        format, [&](char c) { out += c; },
        [&](const Placeholder& ph) {
            if (static_cast<std::size_t>(ph.argument) > available) return;  // missing: nothing at all
            const FormatArg& arg = args[static_cast<std::size_t>(ph.argument - 1)];

            if (ph.conversion == Conversion::String) {
                // A number where a text belongs is treated as a null text.
                const char* text = arg.IsText() ? arg.Text() : nullptr;
                AppendPadded(out, ph, text != nullptr ? std::string_view(text) : std::string_view());
                return;
            }
            // A text where a number belongs counts as missing.
            if (arg.IsText()) return;

            if (ph.conversion == Conversion::Char) {
                // Only the low byte; a zero byte would end the text, so it
                // writes nothing, but the field is still padded.
                const char c = static_cast<char>(arg.Number() & 0xFFu);
                AppendPadded(out, ph, c != '\0' ? std::string_view(&c, 1) : std::string_view());
                return;
            }
            AppendNumber(out, ph, arg.Number());
        });
    return out;
}
