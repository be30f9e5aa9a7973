#pragma once
// Drive letters of the partitions: asked from Windows on NT, predicted by
// the DOS rule and confirmed by volume serial on Windows 9x.

#include <cstdint>

class QZDiskList;
class QZPartition;

// Sets driveLetter and LetterConfirmed on every partition of the list.
// 0 when every letter handed out was confirmed (9x) or any was found (NT).
int AssignDriveLetters(QZDiskList* disks);

// GetDriveType of "X:\" is removable or fixed.
int LetterIsDisk(char letter);
// 0 and the serial on success, 1 and 0 on failure.
int VolumeSerialOf(char letter, uint32_t* serial);
// Whether the running Windows would give this partition a letter.
int LetterEligible(const QZPartition* partition);
// The 32-byte partition information of the volume behind a fixed drive.
int GetLetterPartitionInfo(char letter, uint8_t* info);
// Windows drive number and start sector of the volume of letter index 3
// ('C') to 26 ('Z'); 0 on success, 1 on failure.
int QueryLetterLocation(int index, uint8_t* disk, uint32_t* start);
