#pragma once
// Which sectors of the first track may take loader code. Sector numbers are
// those of cylinder 0, head 0 of disk 1, counted from 1.

// True when sector `sector` holds nothing: all 512 bytes equal, or the fill
// pattern that formatting leaves (bytes 20 on repeat with a period of at
// most 20, bytes 0-3 and 508-511 both hold the sector number) and a second
// read gives the same bytes 4-507. A failed read (reported) is not free.
bool IsFreeSector(int sector);

// The next free sector above the last one this returned, up to the end of
// the search (sector 63 unless ResetFreeSectorSearch set less); 64 when none
// is left. The position is process-wide: the first call starts at sector 2.
int NextFreeSector();

// Starts the search again at `firstSector` and ends it at `lastSector` (at
// most 63): the installation does this so that each run sees the whole
// track, and so that with an overlay sector 2, the master boot record's, is
// never taken for the body even when it is blank.
void ResetFreeSectorSearch(int firstSector, int lastSector);
