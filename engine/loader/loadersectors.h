#pragma once
// Whole-track work for the loader writer: removing loader bodies that an
// earlier installation left, and the backup of the track before clearing.

// Scans sectors 1 to 63; every sector that starts with "ZVTQ" is a loader
// body, and the sectors its table lists (bytes 8-12, up to a 0 entry) are
// cleared. 0 when all went well or a read failed (reported; the scan ends
// there), else the number of the first failed clear.
int ClearLoaderSectors();

// Reads sectors 1 to 63 in one transfer and writes them to HEAD0.IMG in the
// home directory (32256 bytes). 0, the read's number, or 153 when the file
// cannot be written.
int BackupTrackZero();
