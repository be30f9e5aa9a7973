#pragma once
// The home partition: the primary partition of disk 1 that holds HomeDir.
// Both lookups go through gDiskList and keep their answer for the process.

class QZPartition;

// List number 1 to 4 of the home partition, or 0 (error 257 reported; the
// next call searches again).
int FindHomePartition();
QZPartition* HomePartition();

// Forgets the cached answers (a new disk list).
void ForgetHomePartition();
