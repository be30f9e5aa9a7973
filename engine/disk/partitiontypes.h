#pragma once
// Partition type bytes: hidden types and their visible twins, and which
// types hold FAT.

#include <cstdint>

inline constexpr uint8_t TypeUnused = 0x00;
inline constexpr uint8_t TypeExtended = 0x05;
inline constexpr uint8_t TypeExtendedLba = 0x0F;

bool IsHiddenType(uint8_t t);
uint8_t VisibleType(uint8_t t);
bool IsVisibleDosType(uint8_t t);
bool SameVisibleType(uint8_t a, uint8_t b);
bool IsExtendedType(uint8_t t);

// The FAT that a partition type declares; a hidden type declares what its
// visible twin does. Its users take different parts of it on purpose:
// - the boot record's kind and the type and system names look at every
//   FAT type, FAT12 and hidden ones included (FatFamilyOf(t) != None);
// - the FAT reader mounts FAT16 and FAT32 only, hidden ones included: it
//   looks into partitions that Windows hides, and it reads FAT entries of
//   16 and 32 bits, never the packed 12-bit ones;
// - of the FAT types, only visible ones get a drive letter, FAT32 only
//   where Windows reads it (LetterEligible): Windows gives hidden types none;
// - a home partition is a visible FAT16 or FAT32 one (CanHoldHomeType):
//   Windows reaches it through its drive letter, and the reader must be
//   able to find the home image on it.
enum class FatFamily : uint8_t { None, Fat12, Fat16, Fat32 };
FatFamily FatFamilyOf(uint8_t t);
bool CanHoldHomeType(uint8_t t);
