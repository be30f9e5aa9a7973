/*
 * Names the sectors of the first track from their bytes after a write. WrittenMbrSector finds the
 * sector that carries the writer's record. NameTrackSector then checks, in order, whether the
 * sector is that one, whether the record's table lists it, and whether it is all zero.
 */
#include "engine/loader/writtensectors.h"

#include <algorithm>

#include "engine/loader/loaderimage.h"
#include "engine/loader/loaderlayout.h"
#include "platform/host/littleendian.h"

namespace {

// The writer's record: the product name in the code and its marker.
bool IsWriterMbr(const uint8_t* mbr)
{
    return IsInstalledMbr(mbr) && Le16(mbr + MbrMarkerOffset) == MbrMarker;
}

}  // namespace

int WrittenMbrSector(const uint8_t* sector1, const uint8_t* sector2)
{
    // Sector 1 with overlay code and sector 2 with the writer's record gives 2. When both or
    // neither carry the record, the result is 1.
    return !IsWriterMbr(sector1) && IsWriterMbr(sector2) ? 2 : 1;
}

TrackSectorName NameTrackSector(int sector, const uint8_t* content, const uint8_t* mbr, int mbrSector)
{
    TrackSectorName name;
    if (sector == mbrSector) {
        name.role = TrackSectorRole::MasterBootRecord;
        return name;
    }
    // Body pieces are named only from a record the writer made; otherwise only the zero test
    // remains.
    if (IsWriterMbr(mbr)) {
        const uint8_t* table = mbr + MbrTableOffset;
        // The table ends at its first zero byte or after BodySectorsMax entries. For example,
        // entries 5, 6, 0 give 2 pieces, and sector 6 is then piece 2 of 2.
        const int pieces = static_cast<int>(std::find(table, table + BodySectorsMax, 0) - table);
        for (int piece = 0; piece < pieces; ++piece) {
            if (table[piece] != sector) continue;
            name.role = TrackSectorRole::LoaderBody;
            name.piece = piece + 1;
            name.pieces = pieces;
            return name;
        }
    }
    const bool zero = std::all_of(content, content + TrackSectorSize, [](uint8_t b) { return b == 0; });
    name.role = zero ? TrackSectorRole::Cleared : TrackSectorRole::Other;
    return name;
}
