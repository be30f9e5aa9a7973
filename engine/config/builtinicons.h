#pragma once
// The icons built into the program: one 32x32, 16-colour icon file per kind
// that IconKind gives, used for every new menu item until the user picks
// another one. They are the icon files the installation puts into the home
// directory's icon folder (resources/home/ico), compiled in.

#include <cstdint>
#include <span>

inline constexpr long BuiltinIconSize = 766;   // bytes of every built-in icon file

// Icon kinds, as IconKind gives them.
enum IconKindNumber : int {
    IconIbmDos = 1,
    IconOs2 = 2,
    IconWindowsNt = 3,
    IconWindows9x = 4,   // Windows 9x or MS-DOS
    IconLinux = 6,
    IconBeOs = 7,
    IconDefault = 10,
};

// The icon file of `kind` (BuiltinIconSize bytes, the standard icon file
// layout, colours of the standard 16-colour palette); a kind without an icon
// of its own gives the default icon. The bytes live for the whole process.
std::span<const uint8_t> BuiltinIcon(int kind);

// The kinds with the name of their file in the icon folder.
struct BuiltinIconFile {
    int kind;
    const char* fileName;   // 8.3, upper case
};
std::span<const BuiltinIconFile> BuiltinIconFiles();
