/*
 * Reads a partition's first sector when the record is built and classifies it once into kind.
 * Label and loader questions are answered from that sector afterwards. LoadRootLabel is a separate
 * step that goes through the FAT reader, and VolumeLabel prefers its answer once loaded. The
 * owning partition must have its disk, type and start set before construction.
 */
#include "engine/disk/qzbootrecord.h"

#include <cstring>
#include <string_view>

#include "engine/disk/partitionfat.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzpartition.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/oemtext.h"
#include "engine/messages/uibridge.h"

namespace {

// Offsets into a boot sector.
constexpr size_t OemNameOffset = 0x03;
constexpr size_t ExtendedSignatureOffset = 0x26;
constexpr size_t FatLabelOffset = 0x2B;
constexpr size_t Fat32LabelOffset = 0x47;
constexpr size_t LabelLength = 11;

uint8_t KindOf(uint8_t type, const std::array<uint8_t, 512>& s)
{
    if (type == TypeUnused) return BootKindNone;
    switch (FatFamilyOf(type)) {
    case FatFamily::Fat12:
    case FatFamily::Fat16:
        // FAT12 and FAT16 count as FAT only with the extended boot signature 0x29 at 0x26. Without
        // it the kind is Other, and neither label nor serial is taken from the sector.
        return s[ExtendedSignatureOffset] == 0x29 ? BootKindFat : BootKindOther;
    case FatFamily::Fat32:
        // FAT32 is decided from the type alone, without looking at the sector.
        return BootKindFat32;
    case FatFamily::None:
        break;
    }
    switch (type) {
    case 0x07: case 0x17:
        if (std::memcmp(&s[OemNameOffset], "NTFS    ", 8) == 0) return BootKindNtfs;
        // For the shared types 0x07 and 0x17, the OEM name "NTFS    " makes the kind NTFS.
        // Otherwise an extended signature of 0x28 or 0x29 makes it HPFS.
        return s[ExtendedSignatureOffset] == 0x28 || s[ExtendedSignatureOffset] == 0x29 ? BootKindHpfs
                                                                                        : BootKindOther;
    case 0x83:
        // Type 0x83 is marked LILO when those four letters start at offset 2.
        return std::memcmp(&s[2], "LILO", 4) == 0 ? BootKindLilo : BootKindOther;
    default:
        return BootKindOther;
    }
}

}  // namespace

QZBootRecord::QZBootRecord(QZPartition* owner) : partition(owner)
{
    // An unused type reads nothing and keeps the zeroed sector.
    if (partition->type != 0 && !partition->disk->ReadSectors(partition->absoluteStart, 1, sector.data())) {
        gUIBridge->ReportErrorNumber(ErrorReadBootRecord, SeverityCritical, nullptr);
        // After a failed read, kind still follows the type. A FAT16 type classifies as Other
        // because byte 0x26 is 0, while a FAT32 type still classifies as FAT32.
        sector.fill(0);  // classified as a zero sector
    }
    kind = KindOf(partition->type, sector);
}

QZBootRecord::~QZBootRecord() = default;

void QZBootRecord::LoadRootLabel()
{
    // Only FAT and FAT32 kinds are handed to the reader; for the others rootLabel stays null.
    if (kind == BootKindFat || kind == BootKindFat32) rootLabel = ReadVolumeLabel(partition);
}

const char* QZBootRecord::VolumeLabel() const
{
    char label[LabelLength + 1] = {};
    // Any other kind leaves the label empty.
    if (rootLabel) std::memcpy(label, rootLabel.get(), LabelLength);
    else if (kind == BootKindFat || kind == BootKindHpfs) std::memcpy(label, &sector[FatLabelOffset], LabelLength);
    else if (kind == BootKindFat32) std::memcpy(label, &sector[Fat32LabelOffset], LabelLength);
    static char shared[LabelLength + 1];
    // strncpy copies at most 11 bytes and the next line terminates the buffer, so a longer
    // converted text is cut at 11.
    std::strncpy(shared, FromOemText(label), LabelLength);
    shared[LabelLength] = '\0';
    return shared;
}

const char* QZBootRecord::DosSystemName() const
{
    struct Loader { const char* file; int textId; const char* name; };
    static const Loader loaders[] = {
        {"IO      SYS", TextWindows9xOrDos, nullptr},
        {"NTLDR      ", 0, "Windows NT/2000"},
        {"IBMBIO  COM", 0, "IBM-DOS"},
        {"OS2BOOT    ", 0, "OS/2"},
    };
    const std::string_view text(reinterpret_cast<const char*>(sector.data()), sector.size());
    for (const Loader& loader : loaders) {
        // Each 11-character loader name is searched for in the whole sector, in table order. A
        // sector holding both "IO      SYS" and "NTLDR      " is named after the first.
        if (text.find(std::string_view(loader.file, LabelLength)) != std::string_view::npos) {
            return loader.name ? loader.name : gUIBridge->LookupString(loader.textId);
        }
    }
    return gUIBridge->LookupString(TextUnknown);
}
