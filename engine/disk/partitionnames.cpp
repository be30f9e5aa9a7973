// What a partition's boot record says about it: its serial number, the name
// of its type and of the operating system that boots from it.

#include <cstring>

#include "platform/host/littleendian.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzpartition.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"

namespace {

// A name is either a constant text or a UI text id.
struct Name {
    const char* text;
    int textId;
};

// A non-null text wins. Only rows with a null text look their id up in the UI strings, and they do
// so on every call.
const char* Resolve(const Name& name)
{
    return name.text ? name.text : gUIBridge->LookupString(name.textId);
}

struct TypeNameRow {
    uint8_t type;
    Name name;
};

// Searched front to back, and the first matching type wins. 0x07 and 0x17 are absent because
// TypeName settles them from the boot record before the search.
constexpr TypeNameRow kTypeNames[] = {
    {0x00, {nullptr, 352}}, {0x01, {"FAT12", 0}}, {0x11, {"FAT12", 0}},
    {0x02, {"XENIX", 0}}, {0x03, {"XENIX", 0}},
    {0x04, {"FAT16", 0}}, {0x06, {"FAT16", 0}}, {0x14, {"FAT16", 0}}, {0x16, {"FAT16", 0}},
    {0x05, {nullptr, 346}}, {0x08, {"AIX", 0}}, {0x09, {"Coherent", 0}}, {0x0A, {nullptr, 344}},
    {0x0B, {"FAT32", 0}}, {0x1B, {"FAT32", 0}}, {0x0C, {"FAT32X", 0}}, {0x1C, {"FAT32X", 0}},
    {0x0E, {"FAT16X", 0}}, {0x1E, {"FAT16X", 0}}, {0x0F, {nullptr, 345}}, {0x10, {"OPUS", 0}},
    {0x18, {"AST Swap", 0}}, {0x24, {"NEC MS-DOS", 0}}, {0x3C, {"ZV Flex", 0}},
    {0x3D, {"NetWare", 0}}, {0x64, {"NetWare", 0}}, {0x65, {"NetWare", 0}}, {0x40, {"VENIX", 0}},
    {0x50, {"Disk Manager", 0}}, {0x51, {"Disk Manager", 0}}, {0x54, {"Disk Manager", 0}},
    {0x52, {"CP/M", 0}}, {0x55, {"EZ-Drive", 0}}, {0x56, {"GoldenBow", 0}}, {0x5C, {"Priam", 0}},
    {0x61, {"SpeedStor", 0}}, {0xE3, {"SpeedStor", 0}}, {0xF1, {"SpeedStor", 0}}, {0xF4, {"SpeedStor", 0}},
    {0x63, {"UNIX 386", 0}}, {0x70, {"DiskSecure", 0}}, {0x75, {"PC/IX", 0}}, {0x80, {"Minix", 0}},
    {0x81, {"Linux/Minix", 0}}, {0x82, {"Linux Swap", 0}}, {0x83, {"Linux Ext2", 0}},
    {0x93, {"Amoeba", 0}}, {0x94, {"Amoeba BB", 0}}, {0xA5, {"FreeBSD/386", 0}}, {0xA6, {"Open BSD", 0}},
    {0xA7, {"NextStep", 0}}, {0xB7, {"BSDI", 0}}, {0xB8, {"BSDI Swap", 0}}, {0xC0, {"CTOS", 0}},
    {0xDB, {"CTOS", 0}}, {0xC1, {"DR-DOS FAT12", 0}}, {0xC4, {"DR-DOS FAT16", 0}},
    {0xE1, {"SpeedStor FAT12", 0}}, {0xE4, {"SpeedStor FAT16", 0}}, {0xEB, {"BeOS", 0}},
    {0xF2, {"DOS 3.3+", 0}}, {0xFE, {"LANstep", 0}}, {0xFF, {"XENIX BB", 0}},
};

struct OsNameRow {
    uint8_t type;
    const char* name;
};

constexpr OsNameRow kOsNames[] = {
    {0x02, "XENIX"}, {0x03, "XENIX"}, {0x08, "AIX"}, {0x09, "Coherent"}, {0x40, "VENIX"},
    {0x52, "CP/M"}, {0x63, "Unix SysV/386"}, {0x75, "PC/IX"}, {0x80, "Minix"}, {0x81, "Linux/Minix"},
    {0x83, "Linux"}, {0xA5, "FreeBSD/386"}, {0xA6, "Open BSD"}, {0xA7, "NextStep"}, {0xB7, "BSDI"},
    {0xC0, "CTOS"}, {0xDB, "CTOS"}, {0xC1, "DR-DOS 6.0"}, {0xC4, "DR-DOS 6.0"}, {0xEB, "BeOS"},
};

}  // namespace

// Needs a boot record. The serial's offset depends on the boot record kind: FAT and HPFS keep 32
// bits at 0x27 and FAT32 at 0x43. NTFS keeps 64 bits at 0x48, split into low and high halves. Any
// other kind leaves both at 0, and the result is always 0.
int QZPartition::Serial(uint32_t* high, uint32_t* low) const
{
    const uint8_t* s = bootRecord->sector.data();
    *high = 0;
    *low = 0;
    switch (bootRecord->kind) {
    case BootKindFat:
    case BootKindHpfs: *low = Le32(s + 0x27); break;
    case BootKindNtfs: *low = Le32(s + 0x48); *high = Le32(s + 0x4C); break;
    case BootKindFat32: *low = Le32(s + 0x43); break;
    default: break;
    }
    return 0;
}

const char* QZPartition::TypeName() const
{
    // Type bytes 0x07 and 0x17 are shared by several file systems, so the boot record kind decides
    // between them. Anything that is neither HPFS nor NTFS is named QNX.
    if (type == 0x07 || type == 0x17) {
        if (bootRecord->kind == BootKindHpfs) return "HPFS";
        if (bootRecord->kind == BootKindNtfs) return "NTFS";
        return "QNX";
    }
    for (const TypeNameRow& row : kTypeNames) {
        if (row.type == type) return Resolve(row.name);
    }
    // Types missing from the table get the numbered type text filled in with their byte.
    static std::string formatted;  // one buffer, overwritten by the next call
    formatted = FormatNumbered(gUIBridge->LookupString(TextPartitionTypeNumber), type);
    return formatted.c_str();
}

const char* QZPartition::OsName() const
{
    const auto& s = bootRecord->sector;
    // Without the 55 AA signature in the last two bytes, the sector is not examined further.
    if (s[510] != 0x55 || s[511] != 0xAA) return gUIBridge->LookupString(TextUnknown);
    // Every FAT type lands here, FAT12 and hidden ones included. Only primary partitions get their
    // loader searched; logical ones are unknown.
    if (FatFamilyOf(type) != FatFamily::None) return logical ? gUIBridge->LookupString(TextUnknown) : bootRecord->DosSystemName();
    if (type == 0x07 || type == 0x17) {
        if (bootRecord->kind == BootKindHpfs) return "OS/2";
        if (bootRecord->kind == BootKindNtfs) {
            // NTFS is named as Windows only on a primary partition of disk list number 1.
            return !logical && disk->listNumber == 1 ? "Windows NT/2000" : gUIBridge->LookupString(TextUnknown);
        }
        return "QNX";
    }
    if (type == 0x0A) return gUIBridge->LookupString(TextBootManager);
    // Types not in kOsNames, such as 0x82, fall through to the unknown text.
    for (const OsNameRow& row : kOsNames) {
        if (row.type == type) return row.name;
    }
    return gUIBridge->LookupString(TextUnknown);
}
