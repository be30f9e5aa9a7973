#pragma once
// The small types that the configuration records share with the boot
// configuration and the dialogs: operating-system types, partition
// visibility, per-disk visibility, and the keywords the configuration file
// writes for them and for the boot-record kinds.

#include <cstdint>

#include "engine/disk/bootkind.h"

enum OSType : uint8_t {
    OSTypeUnknown = 0,
    OSTypeOS2 = 1,
    OSTypeNT = 2,
    OSTypeWin95 = 3,
    OSTypeWin98 = 4,
    OSTypeDOS = 5,
    OSTypeLinux = 6,
    OSTypeGeneric = 7,
    OSTypeInstall = 8,
};

enum PartitionVisibility : uint8_t {
    VisibilityNone = 0,
    VisibilityHome = 1,
    VisibilityBooted = 2,
};

// Which primary slots of one disk an item leaves visible when it boots.
// Masks hold bit i - 1 for primary slot i (1 to 4).
struct DiskVisibility {
    int32_t diskNumber = 0;     // list number of the disk, 1-based
    uint8_t userMask = 0;       // chosen by the user; stored in the file
    uint8_t autoMask = 0;       // by the automatic rule; never stored
    int32_t overrideFlag = 0;   // userMask applies instead of autoMask
};

// Keyword tables of the configuration file, indexed by value. Keywords are
// compared case-sensitively with the whole line. The boot-record kinds'
// table (BootKindKeywords) lives with the kinds.
inline constexpr const char* VisibilityKeywords[] = {"None", "Home", "Booted"};
inline constexpr const char* OSTypeKeywords[] = {"Unknown", "OS2",   "NT",      "WIN95",  "WIN98",
                                                 "DOS",     "LINUX", "GENERIC", "INSTALL"};
inline constexpr int VisibilityCount = 3;
inline constexpr int OSTypeCount = 9;
