// Files on Windows paths. Each drive letter with a `root` folder maps onto
// that folder; a path's existing components are found ignoring case, and new
// ones are created with the program's spelling. Nothing outside the drives'
// folders can be reached: ".." stops at the drive's root.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <set>

#include "platform/host/dryrunstate.h"
#include "platform/host/hoststate.h"

namespace host {
namespace {

// Lengths must be equal and characters are compared after toupper, so "Readme" equals "README" but
// not "README.".
bool EqualNoCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

// A component is refused when it is empty or holds a control character below 0x20 or any of < > :
// " | ? *. FullWindowsPath then rejects the whole path.
bool ValidComponent(const std::string& c)
{
    return !c.empty() && std::none_of(c.begin(), c.end(), [](char ch) {
        return static_cast<unsigned char>(ch) < 0x20 || std::strchr("<>:\"|?*", ch) != nullptr;
    });
}

// "C:\A\B" from any Windows path and the current directory; empty when the
// path is not one.
std::string FullWindowsPath(std::string path)
{
    // Forward slashes count as separators, so "C:/a/b" and "C:\a\b" give the same result.
    std::replace(path.begin(), path.end(), '/', '\\');
    const std::string& cwd = State().currentDirectory;
    // With no current directory set, the drive defaults to C and relative paths start at its root.
    char drive = cwd.empty() ? 'C' : cwd[0];
    std::string rest;
    if (path.size() >= 2 && std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':') {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(path[0])));
        rest = path.substr(2);
        if (rest.empty() || rest[0] != '\\') {
            // Relative to the drive's current directory, which is the process's
            // own on the current drive and the root elsewhere.
            std::string base = (!cwd.empty() && cwd[0] == drive) ? cwd.substr(2) : "\\";
            // With current directory "C:\WORK", path "C:x" gives rest "\WORK\x". Path "D:x" gives
            // "\\x", and the split below drops its empty component, ending as "D:\x".
            rest = base + "\\" + rest;
        }
    } else if (!path.empty() && path[0] == '\\') {
        if (path.size() > 1 && path[1] == '\\') return "";  // UNC and device names
        rest = path;
    } else {
        // A plain relative path hangs off the current directory: "..\y" under "C:\A\B" becomes
        // "\A\B\..\y" and then "C:\A\y".
        rest = (cwd.size() > 2 ? cwd.substr(2) : "\\") + "\\" + path;
    }
    std::vector<std::string> parts;
    size_t start = 0;
    // The <= bound also visits the text after the last backslash. Empty and "." components are
    // dropped, and ".." pops one component but never goes past the root.
    while (start <= rest.size()) {
        size_t end = rest.find('\\', start);
        if (end == std::string::npos) end = rest.size();
        std::string c = rest.substr(start, end - start);
        if (c == "..") {
            if (!parts.empty()) parts.pop_back();
        } else if (!c.empty() && c != ".") {
            if (!ValidComponent(c)) return "";
            parts.push_back(c);
        }
        start = end + 1;
    }
    std::string full = std::string(1, drive) + ":";
    for (const std::string& c : parts) full += "\\" + c;
    // A path with no components is the drive's root, such as "C:\".
    if (parts.empty()) full += "\\";
    return full;
}

// The entry of `folder` whose name equals `name` ignoring case, or `name`.
std::string MatchEntry(const std::string& folder, const std::string& name)
{
    // In a dry run the overlay's own entries count too.
    if (std::string made = dryrun::MatchEntry(folder, name); !made.empty()) return made;
    DIR* dir = ::opendir(folder.c_str());
    // When the folder cannot be opened, for example because it does not exist yet, the caller's
    // spelling is kept.
    if (!dir) return name;
    std::string found = name;
    while (dirent* entry = ::readdir(dir)) {
        if (EqualNoCase(entry->d_name, name)) {
            // An exact match ends the scan; otherwise the last case-insensitive match that readdir
            // returned wins.
            found = entry->d_name;
            if (found == name) break;
        }
    }
    ::closedir(dir);
    return found;
}

// Streams opened without 'b' are recorded here so that fputs can add a carriage return before each
// newline. fclose removes them.
std::set<FILE*>& TextModeFiles()
{
    static std::set<FILE*> files;
    return files;
}

// Recursive and case-insensitive: '?' takes any one character, and '*' first tries to match
// nothing, then one more character. The "*.*" test runs at every level, so "a*.*" matches "abc",
// which has no dot.
bool WildcardMatch(const char* mask, const char* name)
{
    // "*.*" matches every name, with or without a dot, as on Windows.
    if (std::strcmp(mask, "*.*") == 0) return true;
    if (*mask == '\0') return *name == '\0';
    if (*mask == '*') return WildcardMatch(mask + 1, name) || (*name && WildcardMatch(mask, name + 1));
    if (*name == '\0') return false;
    if (*mask != '?' && std::toupper(static_cast<unsigned char>(*mask)) != std::toupper(static_cast<unsigned char>(*name))) {
        return false;
    }
    return WildcardMatch(mask + 1, name + 1);
}

}  // namespace

// Returns "" when the path is invalid or its drive has no root folder. Starting at index 3 skips
// "C:\", and each component is looked up in the host folder built so far. So "c:\docs\a.txt" under
// root R becomes R/Docs/A.TXT when entries with that spelling exist.
std::string MapWindowsPath(const std::string& windowsPath)
{
    std::string full = FullWindowsPath(windowsPath);
    if (full.empty()) return "";
    const DriveDescription* drive = CurrentMachine().Drive(full[0]);
    if (!drive || drive->root.empty()) return "";
    std::string host = drive->root.string();
    size_t start = 3;
    while (start < full.size()) {
        size_t end = full.find('\\', start);
        if (end == std::string::npos) end = full.size();
        host += "/" + MatchEntry(host, full.substr(start, end - start));
        start = end + 1;
    }
    return host;
}

std::string HostPathOf(const char* windowsPath)
{
    return windowsPath ? MapWindowsPath(windowsPath) : "";
}

int _open(const char* path, int flags, int mode)
{
    (void)mode;  // write permission is all the program asks for
    std::string host = path ? MapWindowsPath(path) : "";
    if (host.empty()) {
        errno = ENOENT;
        return -1;
    }
    // A fault injected through the machine's description fails the open with EACCES before
    // anything is touched.
    if (FileStepFails("open", CurrentMachine().faults.fileOpen)) {
        errno = EACCES;
        return -1;
    }
    if (dryrun::Active()) {
        // Bits 0 and 1 hold the access mode: reading is allowed unless the mode is write-only, and
        // writing unless it is read-only.
        const int access = flags & 3;
        return dryrun::OpenFile(host, access != O_WRONLY_, access != O_RDONLY_, flags & O_CREAT_,
                                flags & O_TRUNC_, flags & O_EXCL_, flags & O_APPEND_);
    }
    int linuxFlags = O_CLOEXEC;
    switch (flags & 3) {
    case O_WRONLY_: linuxFlags |= O_WRONLY; break;
    case O_RDWR_: linuxFlags |= O_RDWR; break;
    default: linuxFlags |= O_RDONLY; break;
    }
    if (flags & O_APPEND_) linuxFlags |= O_APPEND;
    if (flags & O_CREAT_) linuxFlags |= O_CREAT;
    if (flags & O_TRUNC_) linuxFlags |= O_TRUNC;
    if (flags & O_EXCL_) linuxFlags |= O_EXCL;
    // New files are created with mode 0644, and the caller's mode argument plays no part.
    int fd = ::open(host.c_str(), linuxFlags, 0644);
    if (fd >= 0) {
        struct stat st{};
        // A directory that opens successfully is closed again and refused with EACCES.
        if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
            ::close(fd);
            errno = EACCES;
            return -1;
        }
    }
    return fd;
}

int _read(int fd, void* buffer, unsigned count)
{
    size_t total = 0;
    auto* p = static_cast<char*>(buffer);
    // Loops until count bytes arrive or the file ends, so a short count means end of file. An
    // interrupted read is retried.
    while (total < count) {
        ssize_t n = ::read(fd, p + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return -1;
        if (n == 0) break;
        total += static_cast<size_t>(n);
    }
    return static_cast<int>(total);
}

int _write(int fd, const void* buffer, unsigned count)
{
    // An injected write fault fails the whole call with ENOSPC before any byte is written.
    if (FileStepFails("write", CurrentMachine().faults.fileWrite)) {
        errno = ENOSPC;
        return -1;
    }
    size_t total = 0;
    const auto* p = static_cast<const char*>(buffer);
    while (total < count) {
        ssize_t n = ::write(fd, p + total, count - total);
        if (n < 0 && errno == EINTR) continue;
        // After a partial write, the bytes already written are reported; -1 is returned only when
        // nothing was written.
        if (n <= 0) return total ? static_cast<int>(total) : -1;
        total += static_cast<size_t>(n);
    }
    return static_cast<int>(total);
}

int _close(int fd)
{
    // Descriptors handed out by the dry run are closed there, and all others go to the system.
    if (int result = 0; dryrun::CloseDescriptor(fd, &result)) return result;
    return ::close(fd);
}

// Gives the size from fstat, or -1 when fstat fails on the descriptor.
long _filelength(int fd)
{
    struct stat st{};
    if (::fstat(fd, &st) != 0) return -1;
    return static_cast<long>(st.st_size);
}

int _commit(int fd)
{
    // An injected fault gives EIO; otherwise the data is flushed with fsync.
    if (FileStepFails("commit", CurrentMachine().faults.fileCommit)) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int _unlink(const char* path)
{
    std::string host = path ? MapWindowsPath(path) : "";
    if (host.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (dryrun::Active()) return dryrun::Unlink(host);
    return ::unlink(host.c_str());
}

int _mkdir(const char* path)
{
    std::string host = path ? MapWindowsPath(path) : "";
    if (host.empty()) {
        errno = ENOENT;
        return -1;
    }
    if (dryrun::Active()) return dryrun::MakeFolder(host);
    // Folders are created with mode 0755.
    return ::mkdir(host.c_str(), 0755);
}

bool MoveFileExA(const char* from, const char* to, uint32_t flags)
{
    std::string source = from ? MapWindowsPath(from) : "";
    std::string target = to ? MapWindowsPath(to) : "";
    if (source.empty() || target.empty()) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    if (dryrun::Active()) return dryrun::Move(source, target, flags & MOVEFILE_REPLACE_EXISTING);
    // Without MOVEFILE_REPLACE_EXISTING, an existing target gives ERROR_ALREADY_EXISTS; with the
    // flag, rename replaces the target.
    if (!(flags & MOVEFILE_REPLACE_EXISTING) && ::access(target.c_str(), F_OK) == 0) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    if (FileStepFails("rename", CurrentMachine().faults.fileRename) ||
        ::rename(source.c_str(), target.c_str()) != 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    // Make the new name itself durable.
    std::string folder = target.substr(0, target.find_last_of('/'));
    // If the parent folder cannot be opened, the fsync is skipped and the move still returns true,
    // because the rename has already happened.
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

FILE* fopen(const char* path, const char* mode)
{
    std::string host = path ? MapWindowsPath(path) : "";
    if (host.empty() || !mode) {
        errno = ENOENT;
        return nullptr;
    }
    std::string linuxMode;
    // 't' and 'b' are removed before the host call, so "rt" becomes "r" and "wb" becomes "w".
    for (const char* m = mode; *m; ++m) {
        if (*m != 't' && *m != 'b') linuxMode += *m;
    }
    FILE* file = dryrun::Active() ? dryrun::OpenStream(host, linuxMode.c_str())
                                  : std::fopen(host.c_str(), linuxMode.c_str());
    if (file && !std::strchr(mode, 'b')) TextModeFiles().insert(file);
    return file;
}

int fputs(const char* text, FILE* file)
{
    if (!TextModeFiles().count(file)) return std::fputs(text, file);
    // In text mode each '\n' is written as "\r\n". A failed fputc returns EOF at once, and the
    // characters before it stay written.
    for (const char* p = text; *p; ++p) {
        if (*p == '\n' && std::fputc('\r', file) == EOF) return EOF;
        if (std::fputc(*p, file) == EOF) return EOF;
    }
    return 0;
}

int fclose(FILE* file)
{
    // Removed before closing, because a later fopen may get the same FILE pointer back.
    TextModeFiles().erase(file);
    if (int result = 0; dryrun::CloseStream(file, &result)) return result;
    return std::fclose(file);
}

bool SetCurrentDirectoryA(const char* path)
{
    // The normalized Windows form is stored rather than the host path, so later relative paths
    // resolve against it. The folder must exist as a directory on the host.
    std::string full = path ? FullWindowsPath(path) : "";
    std::string host = full.empty() ? "" : MapWindowsPath(full);
    struct stat st{};
    if (host.empty() || ::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    State().currentDirectory = full;
    return true;
}

std::string GetCurrentDirectoryA()
{
    return State().currentDirectory;
}

HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data)
{
    std::string full = pattern ? pattern : "";
    std::replace(full.begin(), full.end(), '/', '\\');
    // The pattern splits at its last backslash: "C:\DATA\*.TXT" gives folder "C:\DATA\" and mask
    // "*.TXT". With no backslash, the folder is "." within the current directory.
    size_t slash = full.find_last_of('\\');
    std::string folder = slash == std::string::npos ? "." : full.substr(0, slash + 1);
    std::string mask = slash == std::string::npos ? full : full.substr(slash + 1);
    if (folder.size() == 2 && folder[1] == ':') folder += '\\';
    std::string host = MapWindowsPath(folder);
    DIR* dir = host.empty() || mask.empty() ? nullptr : ::opendir(host.c_str());
    if (!dir || !data) {
        if (dir) ::closedir(dir);
        SetLastError(ERROR_PATH_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    HostObject search{HostObject::Kind::Search};
    // Only a root listing drops "." and ".."; in any other folder they are returned like ordinary
    // entries.
    const bool atRoot = FullWindowsPath(folder).size() == 3;
    while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (atRoot && (name == "." || name == "..")) continue;
        // Skips names that would not fit in cFileName with their terminator, and entries for which
        // stat fails. Only the low 32 bits of each size are kept.
        if (name.size() >= sizeof data->cFileName || !WildcardMatch(mask.c_str(), name.c_str())) continue;
        struct stat st{};
        if (::stat((host + "/" + name).c_str(), &st) != 0) continue;
        WIN32_FIND_DATAA found{};
        found.dwFileAttributes = S_ISDIR(st.st_mode) ? FILE_ATTRIBUTE_DIRECTORY : FILE_ATTRIBUTE_NORMAL;
        found.nFileSizeLow = static_cast<uint32_t>(st.st_size);
        std::strcpy(found.cFileName, name.c_str());
        search.found.push_back(found);
    }
    ::closedir(dir);
    // Names come in ascending order, as an NTFS directory lists them.
    std::sort(search.found.begin(), search.found.end(), [](const auto& a, const auto& b) {
        return std::strcmp(a.cFileName, b.cFileName) > 0;
    });
    // The list is sorted descending by strcmp, so taking entries from the back yields ascending
    // byte order, with uppercase before lowercase. The first entry is returned here, and the rest
    // stay in the handle for FindNextFileA.
    if (search.found.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    *data = search.found.back();
    search.found.pop_back();
    return NewHandle(std::move(search));
}

bool FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data)
{
    HostObject* object = FindHandle(search);
    if (!object || object->kind != HostObject::Kind::Search || !data) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // Once every stored match has been handed out, ERROR_NO_MORE_FILES is reported.
    if (object->found.empty()) {
        SetLastError(ERROR_NO_MORE_FILES);
        return false;
    }
    *data = object->found.back();
    object->found.pop_back();
    return true;
}

bool FindClose(HANDLE search)
{
    HostObject* object = FindHandle(search);
    // The kind check keeps FindClose from closing a disk or volume handle through CloseHandle.
    if (!object || object->kind != HostObject::Kind::Search) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    return CloseHandle(search);
}

}  // namespace host
