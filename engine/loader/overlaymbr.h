#pragma once
// Disk overlays in the first track of disk 1. With an overlay the overlay's
// code holds sector 1 and the master boot record that the loader writer
// reads and rewrites is sector 2; the DiskManager kind stops installation.

#include <cstdint>

// Reads sector 1 (and 3 and 4 when needed). A failed read (reported)
// counts as no sign of an overlay.
bool HasOverlayMbr();
bool HasDiskManagerMbr();

// The same tests on a sector 1 already read (512 bytes): no second read,
// so a failure is reported once. IsOverlayMbr still reads sectors 3 and 4.
bool IsOverlayMbr(const uint8_t* sector1);
bool IsDiskManagerMbr(const uint8_t* sector1);

// The sector that holds the master boot record: 2 with an overlay, else 1.
int MbrSector(bool overlay);
