#pragma once
// Whole files of the home directory.

#include <cstdint>
#include <memory>

// Reads HomeDir\[subdirectory\]name whole. Returns the buffer (owned by the
// caller) and its length in `size`, or null when any step fails; nothing is
// reported, the caller reports. An empty file gives a buffer of length 0.
std::unique_ptr<uint8_t[]> ReadHomeFile(const char* subdirectory, const char* name, long* size);

// Replaces HomeDir\[subdirectory\]name with `count` bytes of `buffer`. True
// only when all were written. The file is replaced whole: the bytes go to a
// temporary file beside it, which is flushed and then renamed over the old
// one, so a failure at any step leaves the old contents as they were.
bool WriteHomeFile(const char* subdirectory, const char* name, const void* buffer, long count);

// Creates HomeDir\name; true on success.
bool MakeHomeDirectory(const char* name);
