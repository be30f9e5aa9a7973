/*
 * Reads and writes whole files below HomeDir through QZFile. A write goes to a temporary file
 * beside the target and is renamed over it only after the write, commit and close all succeed.
 */
#include "platform/homefiles.h"

#include <string>

#include "platform/homedir.h"
#include "platform/host/win32.h"
#include "platform/qzfile.h"

std::unique_ptr<uint8_t[]> ReadHomeFile(const char* subdirectory, const char* name, long* size)
{
    QZFile file;
    if (!file.Open(subdirectory, name, host::O_RDONLY_ | host::O_BINARY_)) return nullptr;
    long length = file.Length();
    // A length outside the 32-bit signed range is refused, since the read count is narrowed to
    // unsigned.
    if (length < 0 || length > 0x7FFFFFFF) return nullptr;
    // new[] of 0 gives a real, empty buffer: an empty file is not a failure.
    std::unique_ptr<uint8_t[]> buffer(new (std::nothrow) uint8_t[static_cast<size_t>(length)]);
    if (!buffer) return nullptr;
    // A short read drops the buffer and answers null; `size` is left untouched.
    if (file.Read(buffer.get(), static_cast<unsigned>(length)) != length) return nullptr;
    if (size) *size = length;
    return buffer;
}

bool WriteHomeFile(const char* subdirectory, const char* name, const void* buffer, long count)
{
    // Refuses a null name, a negative count, or bytes to write with no buffer.
    if (!name || count < 0 || (count > 0 && !buffer)) return false;
    // For "X.DAT" the temporary file is "X.DAT.~TQ".
    const std::string temporary = std::string(name) + ".~TQ";
    QZFile file;
    if (!file.Open(subdirectory, temporary.c_str(),
                   host::O_WRONLY_ | host::O_CREAT_ | host::O_TRUNC_ | host::O_BINARY_)) {
        return false;
    }
    // A zero count skips Write, leaving an empty file.
    bool ok = count == 0 || file.Write(buffer, static_cast<unsigned>(count)) == count;
    ok = ok && file.Commit();
    // Close runs even after a failed write or commit, so the handle is released before any unlink,
    // and its own failure also fails the call.
    ok = file.Close() && ok;
    const std::string temporaryPath = HomePath(subdirectory, temporary.c_str());
    if (ok) {
        ok = host::MoveFileExA(temporaryPath.c_str(), HomePath(subdirectory, name).c_str(),
                               host::MOVEFILE_REPLACE_EXISTING);
    }
    // On any failure the temporary file is removed and the old file stays as it was.
    if (!ok) host::_unlink(temporaryPath.c_str());
    return ok;
}

bool MakeHomeDirectory(const char* name)
{
    // _mkdir answers 0 on success.
    return host::_mkdir(HomePath(nullptr, name).c_str()) == 0;
}
