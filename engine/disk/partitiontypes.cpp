/*
 * Classifies partition type bytes by mapping hidden types to their visible twins. The FAT family
 * is always judged on the visible twin, so hidden and visible forms agree.
 */
#include "engine/disk/partitiontypes.h"

bool IsHiddenType(uint8_t t)
{
    switch (t) {
    case 0x11: case 0x14: case 0x16: case 0x17: case 0x1B: case 0x1C: case 0x1E: case 0x3D:
        return true;
    default:
        return false;
    }
}

uint8_t VisibleType(uint8_t t)
{
    if (!IsHiddenType(t)) return t;
    // Hidden twins sit 0x10 above their visible type, so 0x1B gives 0x0B. 0x3D is the one
    // exception and maps to 0x65.
    return t == 0x3D ? 0x65 : static_cast<uint8_t>(t - 0x10);
}

bool IsVisibleDosType(uint8_t t)
{
    switch (t) {
    case 0x01: case 0x04: case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E: case 0x65:
        return true;
    default:
        return false;
    }
}

bool SameVisibleType(uint8_t a, uint8_t b)
{
    return VisibleType(a) == VisibleType(b);
}

bool IsExtendedType(uint8_t t)
{
    return t == TypeExtended || t == TypeExtendedLba;
}

FatFamily FatFamilyOf(uint8_t t)
{
    switch (VisibleType(t)) {
    case 0x01: return FatFamily::Fat12;
    case 0x04: case 0x06: case 0x0E: return FatFamily::Fat16;
    case 0x0B: case 0x0C: return FatFamily::Fat32;
    default: return FatFamily::None;
    }
}

bool CanHoldHomeType(uint8_t t)
{
    const FatFamily family = FatFamilyOf(t);
    // 0x0B qualifies, while 0x1B does not because it is hidden, and 0x01 does not because it is
    // FAT12.
    return !IsHiddenType(t) && (family == FatFamily::Fat16 || family == FatFamily::Fat32);
}
