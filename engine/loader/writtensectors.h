#pragma once
// What a sector of the first track of disk 1 holds after the loader writer
// has been through it, told from the bytes left there: for the list of the
// sectors a save will write. Sector numbers as in loaderlayout.h (1 to 63);
// every buffer is 512 bytes.

#include <cstdint>

enum class TrackSectorRole {
    MasterBootRecord,  // the new master boot record
    LoaderBody,        // a piece of the loader body that the record's table lists
    Cleared,           // 512 zero bytes: an old body removed, or room made
    Other,             // anything else (an old body put back after a failure)
};

struct TrackSectorName {
    TrackSectorRole role = TrackSectorRole::Other;
    int piece = 0;     // LoaderBody: 1-based position in the table
    int pieces = 0;    // LoaderBody: how many sectors the table lists
};

// The sector that holds the master boot record, from sectors 1 and 2 as they
// are after the write: 2 when sector 2 carries the writer's record and
// sector 1 does not (an overlay's code is in sector 1), else 1.
int WrittenMbrSector(const uint8_t* sector1, const uint8_t* sector2);

// Names `sector` holding `content`, with `mbr` the master boot record after
// the write (at `mbrSector`): its sector table says where the body lies.
TrackSectorName NameTrackSector(int sector, const uint8_t* content, const uint8_t* mbr, int mbrSector);
