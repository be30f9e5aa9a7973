#pragma once
// Sector access to the first track of disk 1: cylinder 0, head 0, sectors
// counted from 1 (sector 1 is the master boot record). Every helper reports
// its failure once through gUIBridge, as SeverityCritical, and returns the
// message number; 0 is success.

class QZDisk;

// Disk 1 of the process's disk list (gDiskList), which receives the
// loader; null after reporting 108 when there is none.
QZDisk* LoaderDisk();

// The last sector of cylinder 0, head 0 that may be written: 63, or the
// disk's sectors per track when it has fewer (a higher number would land on
// head 1, outside the first track).
int LastTrackSector(const QZDisk& disk);

// `buffer` takes 512 bytes. 254 for sector 1, else 165 with the number.
int ReadTrackSector(int sector, void* buffer);
// `count` sectors from `first` in one transfer into count x 512 bytes;
// the error names `first` as ReadTrackSector does.
int ReadTrackSectors(int first, int count, void* buffer);
// 512 bytes. 255 for sector 1, else 166 with the number. Inside a
// TrackHistoryScope the first write keeps the track in the history first;
// when that fails the write is refused with 153 (reported once).
int WriteTrackSector(int sector, const void* buffer);
// Writes 512 zero bytes; never sector 0 or 1 (167).
int ClearTrackSector(int sector);
