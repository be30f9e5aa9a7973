#pragma once
// The dry run's overlay, private to platform/host: what the file calls, the
// disk transfer and the message boxes use while a dry run is under way.
// Paths here are host paths that MapWindowsPath gave.

#include <cstdint>
#include <cstdio>
#include <string>

namespace host::dryrun {

bool Active();
// Forgets a dry run under way without a word (a new machine is installed).
void Drop();

// Files. Each returns what its Windows call returns, with errno (or the last
// error for Move) set on failure. An opened file is a memory file holding the
// overlay's bytes (or the real file's); its bytes go back to the overlay when
// it is closed.
int OpenFile(const std::string& hostPath, bool read, bool write, bool create, bool truncate,
             bool exclusive, bool append);
FILE* OpenStream(const std::string& hostPath, const char* mode);
// True when `fd` (`file`) is the dry run's; then `result` is the close's.
bool CloseDescriptor(int fd, int* result);
bool CloseStream(FILE* file, int* result);
int Unlink(const std::string& hostPath);
int MakeFolder(const std::string& hostPath);
bool Move(const std::string& from, const std::string& to, bool replace);
// An entry of `folder` that the overlay holds, matching `name` ignoring case:
// its spelling, or empty.
std::string MatchEntry(const std::string& folder, const std::string& name);
// A folder of the overlay or of the host.
bool IsFolder(const std::string& hostPath);

// Disks. Offsets and lengths in bytes, whole sectors of `sectorSize`.
void WriteSectors(int windowsNumber, uint64_t offset, const void* data, uint64_t length,
                  uint32_t sectorSize);
// Lays the overlay's sectors over bytes just read from the store.
void OverlayRead(int windowsNumber, uint64_t offset, void* buffer, uint64_t length,
                 uint32_t sectorSize);

// Boxes: recorded, with the answer that lets the caller go on in `answer`.
int RecordBox(const std::string& title, const std::string& text, uint32_t style);

}  // namespace host::dryrun
