// The dry run's overlay: files and sectors written in memory, read back by
// the host's own calls, and compared with the real ones at the end.

#include "platform/host/dryrun.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include "platform/host/dryrunstate.h"
#include "platform/host/hoststate.h"
#include "platform/host/messagebox.h"

namespace host {
namespace {

// Exists false with no bytes marks a path the run removed (Unlink and Move store such an entry),
// so Lookup stops falling through to the host's file for it.
struct OverlayEntry {
    bool exists = false;
    bool folder = false;
    std::vector<uint8_t> bytes;
};

// Ties a memory file the run opened to the host path it stands for; only a writable one copies its
// bytes back into the overlay when it is closed.
struct OpenedFile {
    std::string hostPath;
    bool writable = false;
};

// The defaulted ordering compares disk first, then lba, which is the strict ordering std::map
// needs for its keys.
struct SectorKey {
    int disk;
    uint64_t lba;
    auto operator<=>(const SectorKey&) const = default;
};

// The last bytes written to one sector, the sector size they were written with, and how many
// writes reached it; EndDryRun reports all three.
struct OverlaySector {
    std::vector<uint8_t> bytes;
    uint32_t sectorSize = 512;
    int writes = 0;
};

// The maps give lookup by key; entryOrder and sectorOrder hold each key once, added at its first
// store, so the report follows the run's order instead of the maps' sorted order.
struct Overlay {
    bool active = false;
    std::map<std::string, OverlayEntry> entries;   // host path -> as the run left it
    std::vector<std::string> entryOrder;
    std::map<int, OpenedFile> descriptors;
    std::map<FILE*, OpenedFile> streams;
    std::map<SectorKey, OverlaySector> sectors;
    std::vector<SectorKey> sectorOrder;
    std::vector<DryRunBox> boxes;
    std::map<std::string, int> fileStepCalls;     // the fault plan's counters before the run
    // Lets EndDryRun report and clear only an exit request that the run itself raised.
    bool exitRequestedBefore = false;
};

// A single overlay per process, built on first use and shared by every function in this file.
Overlay& TheOverlay()
{
    static Overlay overlay;
    return overlay;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first; the cast to unsigned char keeps std::toupper defined for bytes
    // above 127. The comparison is byte by byte under the current locale.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
           });
}

std::string ParentOf(const std::string& hostPath)
{
    const size_t slash = hostPath.find_last_of('/');
    // "/a/b" gives "/a"; "/a" and "a" both give "".
    return slash == std::string::npos ? "" : hostPath.substr(0, slash);
}

// All of an open file's bytes, read from its start.
std::vector<uint8_t> WholeFile(int fd)
{
    std::vector<uint8_t> bytes;
    struct stat st{};
    // When fstat fails the result is empty.
    if (::fstat(fd, &st) != 0) return bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t done = 0;
    while (done < bytes.size()) {
        // pread reads at an explicit offset, so the descriptor's own position is left where the
        // caller had it.
        const ssize_t n = ::pread(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        // EINTR retries; an error or end of file stops the loop, and the vector is then cut to the
        // bytes actually read.
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    bytes.resize(done);
    return bytes;
}

// The real file's bytes; nothing when it is not a regular file.
std::optional<std::vector<uint8_t>> ReadRealFile(const std::string& hostPath)
{
    const int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    // A path that cannot be opened gives nullopt, and so does one that opens but is a folder or
    // another non-regular file.
    if (fd < 0) return std::nullopt;
    struct stat st{};
    std::optional<std::vector<uint8_t>> bytes;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes = WholeFile(fd);
    ::close(fd);
    return bytes;
}

bool RealExists(const std::string& hostPath, bool* folder)
{
    struct stat st{};
    if (::stat(hostPath.c_str(), &st) != 0) return false;
    if (folder) *folder = S_ISDIR(st.st_mode);
    return true;
}

// What the run sees at `hostPath`: the overlay's entry, else the host's.
OverlayEntry Lookup(const std::string& hostPath, bool withBytes)
{
    const Overlay& o = TheOverlay();
    // An overlay entry wins even when it marks the path removed; the host is only asked about
    // paths the run never touched. The entry is returned by copy.
    if (auto it = o.entries.find(hostPath); it != o.entries.end()) return it->second;
    OverlayEntry entry;
    entry.exists = RealExists(hostPath, &entry.folder);
    // Callers that only need existence pass withBytes false, so a large host file is not read for
    // nothing.
    if (entry.exists && !entry.folder && withBytes) {
        if (auto bytes = ReadRealFile(hostPath)) entry.bytes = std::move(*bytes);
    }
    return entry;
}

void Store(const std::string& hostPath, OverlayEntry entry)
{
    Overlay& o = TheOverlay();
    auto [it, added] = o.entries.insert_or_assign(hostPath, std::move(entry));
    // A path stored many times keeps its place from the first store, so the report lists it once,
    // where it first changed.
    if (added) o.entryOrder.push_back(hostPath);
}

bool ParentIsFolder(const std::string& hostPath)
{
    // Going through Lookup lets a folder made earlier in the run count as a parent.
    const OverlayEntry parent = Lookup(ParentOf(hostPath), false);
    return parent.exists && parent.folder;
}

std::vector<uint8_t> MemoryFileBytes(int fd)
{
    return WholeFile(fd);
}

// A memory file holding `bytes`, positioned at the start; -1 on failure.
int MemoryFile(const std::vector<uint8_t>& bytes)
{
    // The memory file has no place in the file system; the name is only a label.
    const int fd = ::memfd_create("dry-run", MFD_CLOEXEC);
    if (fd < 0) return -1;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ::close(fd);
            return -1;
        }
        done += static_cast<size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

// Checks and prepares an open: the bytes the file starts with, or errno.
int PrepareOpen(const std::string& hostPath, bool create, bool truncate, bool exclusive,
                bool willWrite, std::vector<uint8_t>* bytes)
{
    // The bytes are only needed when the open keeps them, so a truncating open does not read the
    // file.
    OverlayEntry entry = Lookup(hostPath, !truncate);
    // The checks run in order. A folder gives EACCES. An exclusive create of an existing path
    // gives EEXIST. A missing path without create gives ENOENT, and so does a create whose parent
    // is not a folder.
    if (entry.exists && entry.folder) return EACCES;
    if (entry.exists && create && exclusive) return EEXIST;
    if (!entry.exists && !create) return ENOENT;
    if (!entry.exists && !ParentIsFolder(hostPath)) return ENOENT;
    if (truncate || !entry.exists) entry.bytes.clear();
    *bytes = entry.bytes;
    // Read-only or non-truncating opens store nothing here; what they write reaches the overlay
    // only when CloseDescriptor or CloseStream takes the bytes back.
    if (willWrite && (!entry.exists || truncate)) {
        // Created or emptied now: other opens see it at once, as they would.
        entry.exists = true;
        entry.folder = false;
        Store(hostPath, std::move(entry));
    }
    return 0;
}

// Where a host path lies in Windows terms, for the report.
std::string WindowsPathOfHost(const std::string& hostPath)
{
    // Without a machine there are no drives, so the host path is reported as it is.
    if (!HasMachine()) return hostPath;
    for (const DriveDescription& drive : CurrentMachine().drives) {
        const std::string root = drive.root.string();
        if (root.empty() || hostPath.compare(0, root.size(), root) != 0) continue;
        // The root must end at a separator. With root "/m/c" and letter C, "/m/c/A/B" gives
        // "C:\A\B" and "/m/c" gives "C:\", while "/m/cd" matches nothing. The first drive that
        // matches wins.
        if (hostPath.size() > root.size() && hostPath[root.size()] != '/') continue;
        std::string rest = hostPath.substr(root.size());
        std::replace(rest.begin(), rest.end(), '/', '\\');
        if (rest.empty()) rest = "\\";
        return std::string(1, drive.letter) + ":" + rest;
    }
    return hostPath;
}

void DropOverlay()
{
    Overlay& o = TheOverlay();
    // The memory files are closed before the reset so their descriptors are not leaked; the fresh
    // Overlay also clears active.
    for (auto& [fd, opened] : o.descriptors) ::close(fd);
    for (auto& [file, opened] : o.streams) std::fclose(file);
    o = Overlay{};
}

}  // namespace

namespace dryrun {

bool Active()
{
    return TheOverlay().active;
}

int OpenFile(const std::string& hostPath, bool read, bool write, bool create, bool truncate,
             bool exclusive, bool append)
{
    (void)read;   // a memory file can always be read; the program never reads a write-only file
    std::vector<uint8_t> bytes;
    // PrepareOpen returns an errno value, 0 on success; failure is passed on as open passes it,
    // with -1 and errno set.
    if (int error = PrepareOpen(hostPath, create, truncate, exclusive, write, &bytes)) {
        errno = error;
        return -1;
    }
    const int fd = MemoryFile(bytes);
    if (fd < 0) return -1;
    // F_SETFL replaces the file status flags, so every later write lands at the end, as an append
    // open does.
    if (append) ::fcntl(fd, F_SETFL, O_APPEND);
    // The write flag decides whether CloseDescriptor copies the bytes back into the overlay.
    TheOverlay().descriptors[fd] = {hostPath, write};
    return fd;
}

FILE* OpenStream(const std::string& hostPath, const char* mode)
{
    const bool plus = std::strchr(mode, '+') != nullptr;
    const char kind = mode[0];
    // "r" is read-only and "r+" writable; "w" and "a" write and also create, and only "w"
    // truncates. A stream open is never exclusive.
    const bool write = kind == 'w' || kind == 'a' || plus;
    std::vector<uint8_t> bytes;
    if (int error = PrepareOpen(hostPath, kind != 'r', kind == 'w', false, write, &bytes)) {
        errno = error;
        return nullptr;
    }
    const int fd = MemoryFile(bytes);
    if (fd < 0) return nullptr;
    std::string streamMode(1, kind);
    if (plus) streamMode += '+';
    // "w" would not empty a memory file; it was emptied above.
    if (kind == 'w') streamMode = plus ? "r+" : "r+";
    FILE* file = ::fdopen(fd, streamMode.c_str());
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    // An append stream starts at the end of the bytes it was given.
    if (kind == 'a') std::fseek(file, 0, SEEK_END);
    TheOverlay().streams[file] = {hostPath, write};
    return file;
}

bool CloseDescriptor(int fd, int* result)
{
    Overlay& o = TheOverlay();
    auto it = o.descriptors.find(fd);
    if (it == o.descriptors.end()) return false;
    // The bytes are taken before close, because the memory file vanishes with its last descriptor.
    // They replace any earlier entry as an existing file.
    if (it->second.writable) Store(it->second.hostPath, {true, false, MemoryFileBytes(fd)});
    o.descriptors.erase(it);
    *result = ::close(fd);
    return true;
}

bool CloseStream(FILE* file, int* result)
{
    Overlay& o = TheOverlay();
    auto it = o.streams.find(file);
    if (it == o.streams.end()) return false;
    // Buffered writes must reach the memory file before its bytes are read back through fileno.
    std::fflush(file);
    if (it->second.writable) Store(it->second.hostPath, {true, false, MemoryFileBytes(::fileno(file))});
    o.streams.erase(it);
    *result = std::fclose(file);
    return true;
}

int Unlink(const std::string& hostPath)
{
    // Existence is all that matters here, so the host file's bytes are not read.
    const OverlayEntry entry = Lookup(hostPath, false);
    if (!entry.exists) {
        errno = ENOENT;
        return -1;
    }
    if (entry.folder) {
        errno = EISDIR;
        return -1;
    }
    // The default entry has exists false, which marks the path removed for every later Lookup.
    Store(hostPath, {});
    return 0;
}

int MakeFolder(const std::string& hostPath)
{
    // An existing file or folder at the path, in the overlay or on the host, gives EEXIST.
    if (Lookup(hostPath, false).exists) {
        errno = EEXIST;
        return -1;
    }
    if (!ParentIsFolder(hostPath)) {
        errno = ENOENT;
        return -1;
    }
    Store(hostPath, {true, true, {}});
    return 0;
}

bool Move(const std::string& from, const std::string& to, bool replace)
{
    // The source is looked up with its bytes, because they move with it to the target.
    OverlayEntry source = Lookup(from, true);
    const OverlayEntry target = Lookup(to, false);
    // This refusal comes before FileStepFails, so it does not use up a step of the fault plan.
    if (!replace && target.exists) {
        SetLastError(ERROR_ALREADY_EXISTS);
        return false;
    }
    // The fault plan counts the step where the host's own rename does.
    if (FileStepFails("rename", CurrentMachine().faults.fileRename) || !source.exists ||
        (target.exists && target.folder) || !ParentIsFolder(to)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    Store(to, std::move(source));
    // The source path is marked removed after the target receives its entry.
    Store(from, {});
    return true;
}

std::string MatchEntry(const std::string& folder, const std::string& name)
{
    // Outside a dry run the result is empty.
    if (!Active()) return "";
    std::string found;
    // Only overlay entries are searched; entries marked removed are passed over. An exact spelling
    // returns at once. Otherwise the last case-only match in the map's sorted order is kept.
    for (const auto& [path, entry] : TheOverlay().entries) {
        if (!entry.exists || ParentOf(path) != folder) continue;
        // ParentOf equal to folder means the path is folder plus '/' plus the name, so the
        // substring is the bare name.
        const std::string entryName = path.substr(folder.size() + 1);
        if (entryName == name) return name;
        if (EqualNoCase(entryName, name)) found = entryName;
    }
    return found;
}

bool IsFolder(const std::string& hostPath)
{
    const OverlayEntry entry = Lookup(hostPath, false);
    return entry.exists && entry.folder;
}

void WriteSectors(int windowsNumber, uint64_t offset, const void* data, uint64_t length,
                  uint32_t sectorSize)
{
    Overlay& o = TheOverlay();
    const auto* bytes = static_cast<const uint8_t*>(data);
    // The loop takes one sector per pass. Offset 1024, length 1024 and size 512 give lbas 2 and 3.
    // A rewrite replaces the bytes and counts one more write.
    for (uint64_t done = 0; done < length; done += sectorSize) {
        const SectorKey key{windowsNumber, (offset + done) / sectorSize};
        auto [it, added] = o.sectors.try_emplace(key);
        if (added) o.sectorOrder.push_back(key);
        it->second.bytes.assign(bytes + done, bytes + done + sectorSize);
        it->second.sectorSize = sectorSize;
        ++it->second.writes;
    }
}

void OverlayRead(int windowsNumber, uint64_t offset, void* buffer, uint64_t length,
                 uint32_t sectorSize)
{
    const Overlay& o = TheOverlay();
    // With no sectors written, the store's bytes stand untouched.
    if (o.sectors.empty()) return;
    auto* bytes = static_cast<uint8_t*>(buffer);
    // Only sectors the run wrote are copied over; the others keep what the store returned.
    for (uint64_t done = 0; done < length; done += sectorSize) {
        auto it = o.sectors.find({windowsNumber, (offset + done) / sectorSize});
        if (it != o.sectors.end()) std::memcpy(bytes + done, it->second.bytes.data(), sectorSize);
    }
}

int RecordBox(const std::string& title, const std::string& text, uint32_t style)
{
    const uint32_t buttons = style & MB_BUTTONMASK;
    // MB_YESNO is answered IDYES; any other button set, MB_OKCANCEL for one, is answered IDOK.
    const int answer = buttons == MB_YESNO ? IDYES : IDOK;
    TheOverlay().boxes.push_back({title, text, style, answer});
    return answer;
}

void Drop()
{
    DropOverlay();
}

}  // namespace dryrun

void BeginDryRun()
{
    // A run already under way is dropped first; then the fault counters and the exit flag are
    // saved so EndDryRun can put them back.
    DropOverlay();
    Overlay& o = TheOverlay();
    o.active = true;
    o.fileStepCalls = State().fileStepCalls;
    o.exitRequestedBefore = ApplicationExitRequested();
}

bool DryRunActive()
{
    return TheOverlay().active;
}

DryRunChanges EndDryRun()
{
    Overlay& o = TheOverlay();
    DryRunChanges changes;
    if (!o.active) return changes;
    // Files left open are closed first, so their bytes count.
    while (!o.descriptors.empty()) {
        int ignored = 0;
        dryrun::CloseDescriptor(o.descriptors.begin()->first, &ignored);
    }
    while (!o.streams.empty()) {
        int ignored = 0;
        dryrun::CloseStream(o.streams.begin()->first, &ignored);
    }
    o.active = false;   // from here on the host's own files answer

    // Each path appears once in entryOrder, in the order it first changed.
    for (const std::string& path : o.entryOrder) {
        const OverlayEntry& after = o.entries.at(path);
        bool wasFolder = false;
        const bool existed = RealExists(path, &wasFolder);
        DryRunFile file;
        file.path = WindowsPathOfHost(path);
        // A removed entry holds no folder flag of its own, so folder-ness is taken from the host.
        file.folder = after.exists ? after.folder : wasFolder;
        if (file.folder) {
            if (existed == after.exists) continue;   // a folder only counts when made or removed
            file.change = after.exists ? FileChange::Created : FileChange::Removed;
            changes.files.push_back(file);
            continue;
        }
        // before is also nullopt when the host path is not a regular file.
        const std::optional<std::vector<uint8_t>> before = existed ? ReadRealFile(path) : std::nullopt;
        if (!before && !after.exists) continue;      // a temporary file, made and gone again
        file.sizeBefore = before ? before->size() : 0;
        file.sizeAfter = after.exists ? after.bytes.size() : 0;
        if (!before) file.change = FileChange::Created;
        else if (!after.exists) file.change = FileChange::Removed;
        else file.change = *before == after.bytes ? FileChange::Unchanged : FileChange::Replaced;
        changes.files.push_back(file);
    }

    for (const SectorKey& key : o.sectorOrder) {
        const OverlaySector& sector = o.sectors.at(key);
        DryRunSector out;
        out.windowsNumber = key.disk;
        out.lba = key.lba;
        out.writes = sector.writes;
        out.after = sector.bytes;
        // before stays all zeros unless the machine has this disk with a store; the store is read
        // at lba times the sector size in bytes.
        out.before.assign(sector.sectorSize, 0);
        if (HasMachine() && key.disk < static_cast<int>(CurrentMachine().disks.size())) {
            const DiskDescription& disk = CurrentMachine().disks[key.disk];
            if (disk.store) disk.store->Read(key.lba * sector.sectorSize, out.before.data(), sector.sectorSize);
        }
        changes.sectors.push_back(std::move(out));
    }

    changes.boxes = std::move(o.boxes);
    // An exit request that was already set when the run began is neither reported nor cleared.
    changes.exitRequested = ApplicationExitRequested() && !o.exitRequestedBefore;
    if (!o.exitRequestedBefore) ClearApplicationExitRequest();
    // Putting the counters back means the run's file steps do not advance the fault plan.
    State().fileStepCalls = o.fileStepCalls;
    DropOverlay();
    return changes;
}

}  // namespace host
