#pragma once
// The images the writer puts on the disk: the 2048-byte loader body with
// its sector table and checksum, and the new master boot record. Buffers are
// the caller's; sizes are fixed by loaderlayout.h.

#include <cstdint>

// The checksum word of a body image (2048 bytes): 0x565A minus the sum,
// modulo 0x10000, of its 1024 little-endian words with bytes 6-7 counted as
// zero, so that the finished image sums to 0x565A.
uint16_t LoaderChecksum(const uint8_t* image);

// Puts the sector table (5 bytes) at bytes 8-12 of the body image and then
// its checksum at bytes 6-7.
void SealLoaderBody(uint8_t* image, const uint8_t* table);

// True when the product name starts at an offset from 0 to 439 of a master
// boot record (512 bytes).
bool IsInstalledMbr(const uint8_t* mbr);

// The new master boot record (512 bytes into `mbr`): bytes 0-431 and 439
// of `loaderFile`, the marker at 432, the sector table (5 bytes) at 434,
// and bytes 440-511 of `current`, the record on the disk.
void BuildLoaderMbr(const uint8_t* loaderFile, const uint8_t* table, const uint8_t* current, uint8_t* mbr);
