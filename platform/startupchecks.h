#pragma once
// The configuration program's checks before it touches any disk.

inline constexpr const char* EngineMutexName = "Norvane Engine Product";

// Runs the checks in order: administrator rights and no Disk Administrator
// window (both on NT only), no other product holding the shared mutex
// (unless `skipMutexTest`), then creates the mutex and keeps it for the
// rest of the process. A failing check shows its box, asks the application
// to terminate and returns false: the caller abandons its start.
bool CheckStartupConflicts(bool skipMutexTest);
