#pragma once
// The kinds of boot record and the keywords that the configuration file
// writes for them. Header only, so that the configuration code can use the
// keywords without linking the disk code.

#include <cstdint>

enum BootKind : uint8_t {
    BootKindNone = 0,   // unused entry; nothing read
    BootKindOther = 1,
    BootKindFat = 2,    // FAT12/16 with the extended boot signature 0x29
    BootKindHpfs = 3,
    BootKindNtfs = 4,
    BootKindFat32 = 5,
    BootKindLilo = 6,
};

// Indexed by kind; compared case-sensitively with the whole line.
inline constexpr const char* BootKindKeywords[] = {"None", "Unknown", "FAT", "HPFS", "NTFS", "FAT32", "LILO"};
inline constexpr int BootKindCount = 7;

// The keyword of a kind; "Unknown" for a number past the table.
inline const char* BootKindKeyword(uint8_t kind)
{
    return kind < BootKindCount ? BootKindKeywords[kind] : "Unknown";
}
