#pragma once
// NT's object-namespace calls from ntdll.dll, bound at run time by name.

#include <cstdint>

#include "platform/host/ntnative.h"

// 0 when all ten calls were found (once per process; the library stays
// loaded), 1 otherwise.
int LoadNtNativeCalls();
// Forgets the bound calls, so that the next load binds them anew (a new
// machine in tests).
void ForgetNtNativeCalls();

// The target of the symbolic link `name` into `out` (room `size` bytes).
// 0 on success, else the failing call's status.
int32_t QuerySymbolicLink(const char* name, char* out, uint32_t size);

// The Windows disk number of a volume device such as \Device\HarddiskVolume2,
// found through the \Device\HarddiskN\PartitionM links. 0 on success, -1 on
// failure (also for volumes of a dynamic disk group, "Dg0").
int NtDiskOfDevice(const char* device, int* disk);
