#pragma once
// A file of the home directory, opened through the C runtime's calls.

#include <cstdint>
#include <string>

class QZFile {
public:
    QZFile() = default;
    virtual ~QZFile();
    QZFile(const QZFile&) = delete;
    QZFile& operator=(const QZFile&) = delete;

    // Opens HomeDir\[subdirectory\]name with the runtime's `flags` (host
    // O_..._ values); `subdirectory` may be null. True when it opened.
    bool Open(const char* subdirectory, const char* name, int flags);
    // False when no file was open; otherwise whether the close succeeded.
    bool Close();
    // Bytes moved, or -1 (also when no file is open).
    int Read(void* buffer, unsigned count);
    int Write(const void* buffer, unsigned count);
    long Length();
    // Flushes the file's data to the disk; false on failure.
    bool Commit();

    int fd = -1;
};

// HomeDir, "\" unless it ends with one, then the subdirectory (when given)
// and "\" unless it ends with one, then the name.
std::string HomePath(const char* subdirectory, const char* name);
