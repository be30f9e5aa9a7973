#pragma once
// Partition type bytes: hidden types and their visible twins.

#include <cstdint>

inline constexpr uint8_t TypeUnused = 0x00;
inline constexpr uint8_t TypeExtended = 0x05;
inline constexpr uint8_t TypeExtendedLba = 0x0F;

bool IsHiddenType(uint8_t t);
uint8_t VisibleType(uint8_t t);
bool IsVisibleDosType(uint8_t t);
bool SameVisibleType(uint8_t a, uint8_t b);
bool IsExtendedType(uint8_t t);
