// A format text and its arguments through the numbered formatter. The input
// is three bytes of flags (bit k: argument k + 1 is a number), then the
// format and the arguments separated by zero bytes; a number argument is
// the little-endian value of its first four bytes. A format without a "%"
// must come back unchanged.

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/messages/formatnumbered.h"
#include "fuzz/fuzzmachine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3 || size > 64 * 1024) return 0;
    const uint32_t numbers = data[0] | data[1] << 8 | uint32_t{data[2]} << 16;
    std::vector<std::string> pieces(1);
    for (size_t i = 3; i < size; ++i) {
        if (data[i] == 0) pieces.emplace_back();
        else pieces.back() += static_cast<char>(data[i]);
    }
    std::vector<FormatArg> args;
    for (size_t k = 1; k < pieces.size() && k <= 24; ++k) {
        const std::string& piece = pieces[k];
        if (numbers >> (k - 1) & 1) {
            uint32_t v = 0;
            for (size_t b = 0; b < 4 && b < piece.size(); ++b) v |= uint32_t{static_cast<uint8_t>(piece[b])} << (8 * b);
            args.emplace_back(v);
        } else {
            args.emplace_back(piece.c_str());
        }
    }
    const std::string& format = pieces[0];
    const std::string result = FormatNumberedV(format.c_str(), std::span<const FormatArg>(args));
    if (format.find('%') == std::string::npos && result != format) PropertyFailed("plain text changed");
    (void)FormatNumberedV(nullptr, std::span<const FormatArg>(args));
    return 0;
}
