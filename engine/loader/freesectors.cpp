/*
 * Decides which first-track sectors are blank and hands them out one at a time. NextFreeSector
 * walks upward from a process-wide position and tests each sector with IsFreeSector, which accepts
 * uniform bytes or a stable formatting fill. ResetFreeSectorSearch sets the range for a run.
 */
#include "engine/loader/freesectors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "engine/loader/loaderlayout.h"
#include "engine/loader/tracksectors.h"
#include "platform/host/littleendian.h"

namespace {

int lastReturned = 1;                  // the search goes on above this sector
int searchEnd = FirstTrackSectors;

constexpr int PatternStart = 20;   // the fill pattern is looked for from here
constexpr int PeriodMax = 20;

bool IsFillPattern(const uint8_t* b, int sector)
{
    // The period is the distance to the first repeat of byte 20. For example, bytes AB CD AB CD
    // from byte 20 give period 2. Each block of that length must then match the next one, up to
    // byte 511.
    int period = 0;
    for (int j = PatternStart + 1; j < TrackSectorSize; ++j) {
        if (b[j] == b[PatternStart]) {
            period = j - PatternStart;
            break;
        }
    }
    if (period == 0 || period > PeriodMax) return false;
    for (int k = PatternStart; k < TrackSectorSize - period; k += period) {
        for (int i = 0; i < period && k + period + i < TrackSectorSize; ++i) {
            if (b[k + i] != b[k + period + i]) return false;
        }
    }
    // Both ends must also hold this sector's own number, little-endian, so the fill written for
    // another sector does not pass.
    const uint32_t number = static_cast<uint32_t>(sector);
    return Le32(b) == number && Le32(b + TrackSectorSize - 4) == number;
}

}  // namespace

bool IsFreeSector(int sector)
{
    uint8_t first[TrackSectorSize];
    if (ReadTrackSector(sector, first) != 0) return false;
    if (std::all_of(first, first + TrackSectorSize, [&](uint8_t b) { return b == first[0]; })) return true;
    if (!IsFillPattern(first, sector)) return false;
    // A sector that reads back differently is in use by something.
    uint8_t second[TrackSectorSize];
    if (ReadTrackSector(sector, second) != 0) return false;
    return std::memcmp(first + 4, second + 4, TrackSectorSize - 8) == 0;
}

int NextFreeSector()
{
    for (int sector = lastReturned + 1; sector <= searchEnd; ++sector) {
        if (IsFreeSector(sector)) {
            lastReturned = sector;
            return sector;
        }
    }
    return NoFreeSector;
}

void ResetFreeSectorSearch(int firstSector, int lastSector)
{
    // The floor of 2 keeps sector 1 out of the search. For example, (3, 40) sets lastReturned to
    // 2, so the next call tests sector 3 first and stops at 40.
    lastReturned = std::max(firstSector, 2) - 1;
    searchEnd = std::min(lastSector, FirstTrackSectors);
}
