/*
 * Tells whether disk 1's first track carries a disk overlay or a DiskManager-style record, and
 * which sector then holds the master boot record. The Is functions test a sector 1 that the caller
 * has already read. The Has functions read it themselves and treat a failed read as no.
 */
#include "engine/loader/overlaymbr.h"

#include <cstring>

#include "engine/loader/loaderlayout.h"
#include "engine/loader/tracksectors.h"
#include "platform/host/littleendian.h"

namespace {

constexpr uint8_t OverlayPartitionType = 0x55;
// These are the type bytes of the four 16-byte partition entries that start at byte 446.
constexpr size_t TypeOffsets[] = {450, 466, 482, 498};
constexpr char OverlayMark[] = "AERMH";   // the overlay's text in sector 3 or 4
constexpr uint16_t DiskManagerOffsetMax = 430;

bool SectorHoldsOverlayMark(int sector)
{
    uint8_t buffer[TrackSectorSize];
    if (ReadTrackSector(sector, buffer) != 0) return false;
    const size_t length = sizeof OverlayMark - 1;
    // Every offset is tried, matching the five characters without the terminating zero.
    for (size_t offset = 0; offset + length <= TrackSectorSize; ++offset) {
        if (std::memcmp(buffer + offset, OverlayMark, length) == 0) return true;
    }
    return false;
}

}  // namespace

bool IsOverlayMbr(const uint8_t* sector1)
{
    for (size_t offset : TypeOffsets) {
        if (sector1[offset] == OverlayPartitionType) return true;
    }
    // Sectors 3 and 4 are read only when no entry carries the overlay type.
    return SectorHoldsOverlayMark(3) || SectorHoldsOverlayMark(4);
}

bool IsDiskManagerMbr(const uint8_t* sector1)
{
    // Bytes 2-3 give an offset. With the cap at 430, both bytes tested lie within bytes 0-431.
    const uint16_t offset = Le16(sector1 + 2);
    return offset <= DiskManagerOffsetMax && sector1[offset] == 0xAA && sector1[offset + 1] == 0x55;
}

bool HasOverlayMbr()
{
    uint8_t sector1[TrackSectorSize];
    if (ReadTrackSector(1, sector1) != 0) return false;
    return IsOverlayMbr(sector1);
}

bool HasDiskManagerMbr()
{
    uint8_t sector1[TrackSectorSize];
    if (ReadTrackSector(1, sector1) != 0) return false;
    return IsDiskManagerMbr(sector1);
}

int MbrSector(bool overlay)
{
    return overlay ? 2 : 1;
}
