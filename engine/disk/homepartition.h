#pragma once
// The home partition: the primary partition of disk 1 that holds HomeDir.
// Both lookups go through gDiskList and keep their answer for the process.

class QZDisk;
class QZPartition;

// List number 1 to 4 of the home partition, or 0 (error 257 reported; the
// next call searches again).
int FindHomePartition();
QZPartition* HomePartition();

// Forgets the cached answers (a new disk list).
void ForgetHomePartition();

// True when more than one primary partition of `disk` (other than empty and
// extended ones) holds TRELLIQ.ZV\TRELLIQ.IMG; each found file is closed
// again. Reports 107 when the disk has no partition list. Mounts each
// partition in turn in the FAT reader.
bool IsInstalledMoreThanOnce(QZDisk* disk);
