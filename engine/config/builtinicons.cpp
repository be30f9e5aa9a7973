#include "engine/config/builtinicons.h"

#include <iterator>

// The installation's icon files (resources/home/ico), compiled in by the
// build in the order of Files below.
extern const uint8_t BuiltinIconData[][766];

namespace {

constexpr BuiltinIconFile Files[] = {
    {IconIbmDos, "IBMDOS.ICO"},   {IconOs2, "OS2.ICO"},     {IconWindowsNt, "WINNT.ICO"},
    {IconWindows9x, "WIN9X.ICO"}, {IconLinux, "LINUX.ICO"}, {IconBeOs, "BEOS.ICO"},
    {IconDefault, "DEFAULT.ICO"},
};
constexpr size_t DefaultRow = std::size(Files) - 1;

}  // namespace

std::span<const uint8_t> BuiltinIcon(int kind)
{
    for (size_t i = 0; i < std::size(Files); ++i) {
        if (Files[i].kind == kind) return {BuiltinIconData[i], BuiltinIconSize};
    }
    return {BuiltinIconData[DefaultRow], BuiltinIconSize};
}

std::span<const BuiltinIconFile> BuiltinIconFiles() { return Files; }
