/*
 * Wraps one host C-runtime descriptor for a file under HomeDir, with HomePath building its Windows
 * path. Every operation answers -1 or false while fd is -1. Open closes any earlier file first.
 */
#include "platform/qzfile.h"

#include "platform/homedir.h"
#include "platform/host/win32.h"

namespace {
void AppendWithBackslash(std::string& path, const char* part)
{
    path += part;
    // An empty HomeDir still gets the backslash: with no subdirectory and name "A", the result is
    // "\A"; "C:\Z" becomes "C:\Z\".
    if (path.empty() || path.back() != '\\') path += '\\';
}
}  // namespace

std::string HomePath(const char* subdirectory, const char* name)
{
    std::string path;
    AppendWithBackslash(path, HomeDir.c_str());
    if (subdirectory) AppendWithBackslash(path, subdirectory);
    return path + (name ? name : "");
}

QZFile::~QZFile()
{
    Close();
}

bool QZFile::Open(const char* subdirectory, const char* name, int flags)
{
    Close();
    fd = host::_open(HomePath(subdirectory, name).c_str(), flags, host::S_IWRITE_);
    return fd != -1;
}

bool QZFile::Close()
{
    if (fd == -1) return false;
    bool ok = host::_close(fd) == 0;
    // Cleared even when the close fails, so a second Close returns false instead of closing again.
    fd = -1;
    return ok;
}

int QZFile::Read(void* buffer, unsigned count)
{
    return fd == -1 ? -1 : host::_read(fd, buffer, count);
}

int QZFile::Write(const void* buffer, unsigned count)
{
    return fd == -1 ? -1 : host::_write(fd, buffer, count);
}

long QZFile::Length()
{
    return fd == -1 ? -1 : host::_filelength(fd);
}

bool QZFile::Commit()
{
    return fd != -1 && host::_commit(fd) == 0;
}
