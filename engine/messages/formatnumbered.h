#pragma once
// The formatter with numbered placeholders ("%s1", "%d2", "%08lX3", "%s(12)")
// through which every variable text of the system goes. A translated text may
// use its arguments in any order and more than once.

#include <array>
#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>

// One argument: a 32-bit number or a text. Wider integers are cut to their
// low 32 bits, as the arguments are 32-bit values on the boot side's tables.
class FormatArg {
public:
    template <std::integral T>
    FormatArg(T value) : isText_(false), number_(static_cast<uint32_t>(value)) {}
    FormatArg(const char* text) : isText_(true), text_(text) {}
    // The text must outlive the formatting call (a temporary does).
    FormatArg(const std::string& text) : isText_(true), text_(text.c_str()) {}

    bool IsText() const { return isText_; }
    uint32_t Number() const { return number_; }
    const char* Text() const { return text_; }

private:
    bool isText_;
    uint32_t number_ = 0;
    const char* text_ = nullptr;
};

using FormatArgs = std::initializer_list<FormatArg>;

// Formats `format` with `args` (argument 1 is args[0]). A null format gives
// the empty text. The result is as long as it needs to be: nothing is cut.
std::string FormatNumberedV(const char* format, std::span<const FormatArg> args);

inline std::string FormatNumberedV(const char* format, FormatArgs args)
{
    return FormatNumberedV(format, std::span<const FormatArg>(args.begin(), args.size()));
}

template <class... Args>
std::string FormatNumbered(const char* format, const Args&... args)
{
    const std::array<FormatArg, sizeof...(Args)> list{FormatArg(args)...};
    return FormatNumberedV(format, std::span<const FormatArg>(list));
}
