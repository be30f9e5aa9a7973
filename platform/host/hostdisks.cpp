// Disk stores (image files, block devices, memory) and the one transfer
// routine that both the NT devices and the 9x driver go through.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <linux/fs.h>
#include <sys/ioctl.h>

#include <cerrno>
#include <cstring>

#include "platform/host/dryrunstate.h"
#include "platform/host/hoststate.h"

namespace host {
namespace {

// Repeats `transfer` (pread or pwrite) until all `count` bytes have moved;
// false on an error or at the end of the file.
template <typename Transfer, typename Bytes>
bool TransferAll(Transfer transfer, Bytes* p, size_t count, uint64_t offset)
{
    // An interrupted call (EINTR) is retried, and each partial result advances the pointer, offset
    // and remaining count together. A zero return means end of file and fails, because the rest of
    // the bytes cannot be moved.
    while (count > 0) {
        const ssize_t n = transfer(p, count, static_cast<off_t>(offset));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        offset += static_cast<uint64_t>(n);
        count -= static_cast<size_t>(n);
    }
    return true;
}

// Owns the descriptor handed over by OpenFileStore and closes it when destroyed. The size and
// sector size are fixed when the store is opened.
class FileStore : public DiskStore {
public:
    FileStore(int fd, uint64_t size, uint32_t deviceSectorSize)
        : fd_(fd), size_(size), deviceSectorSize_(deviceSectorSize) {}
    ~FileStore() override { ::close(fd_); }

    uint64_t Size() const override { return size_; }

    bool Read(uint64_t offset, void* buffer, size_t count) override
    {
        return TransferAll([this](char* at, size_t n, off_t from) { return ::pread(fd_, at, n, from); },
                           static_cast<char*>(buffer), count, offset);
    }

    bool Write(uint64_t offset, const void* buffer, size_t count) override
    {
        return TransferAll([this](const char* at, size_t n, off_t from) { return ::pwrite(fd_, at, n, from); },
                           static_cast<const char*>(buffer), count, offset);
    }

    bool Flush() override { return ::fsync(fd_) == 0; }
    uint32_t DeviceSectorSize() const override { return deviceSectorSize_; }

private:
    int fd_;
    uint64_t size_;
    // 0 for a regular image file, or the device's logical sector size for a block device.
    uint32_t deviceSectorSize_;
};

// Holds the whole disk in a vector. Read and Write copy without range checks, and DiskTransfer
// clips each request to Size() before calling them.
class MemoryStore : public DiskStore {
public:
    explicit MemoryStore(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* buffer, size_t count) override
    {
        std::memcpy(buffer, bytes_.data() + offset, count);
        return true;
    }
    bool Write(uint64_t offset, const void* buffer, size_t count) override
    {
        std::memcpy(bytes_.data() + offset, buffer, count);
        return true;
    }
    bool Flush() override { return true; }

private:
    std::vector<uint8_t> bytes_;
};

// Treats each range and the request as half-open sector intervals. A bad range with first 10 and
// count 2 covers sectors 10 and 11, so a one-sector request at 11 overlaps it and one at 12 does
// not.
bool Overlaps(const std::vector<SectorRange>& bad, uint64_t first, uint64_t count)
{
    for (const SectorRange& r : bad) {
        if (first < r.first + r.count && r.first < first + count) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<DiskStore> OpenFileStore(const std::filesystem::path& path, bool readOnly,
                                         std::string& reason)
{
    // On failure, reason names the mode that was asked for along with the errno text.
    int fd = ::open(path.c_str(), (readOnly ? O_RDONLY : O_RDWR) | O_CLOEXEC);
    if (fd < 0) {
        reason = "cannot open " + path.string() + (readOnly ? " read-only: " : " for reading and writing: ") +
                 std::strerror(errno);
        return nullptr;
    }
    struct stat st{};
    uint64_t size = 0;
    int sectorSize = 0;
    // If fstat fails, st stays zeroed, so neither test matches and the final branch refuses the
    // path.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        size = static_cast<uint64_t>(st.st_size);
    } else if (S_ISBLK(st.st_mode)) {
        // A real disk: its size and sector size are the device's, whatever
        // the description says.
        if (::ioctl(fd, BLKGETSIZE64, &size) != 0 || ::ioctl(fd, BLKSSZGET, &sectorSize) != 0 || sectorSize <= 0) {
            reason = "cannot ask the block device " + path.string() + " for its size: " + std::strerror(errno);
            ::close(fd);
            return nullptr;
        }
    } else {
        ::close(fd);
        reason = path.string() + " is neither a disk image file nor a block device";
        return nullptr;
    }
    // On success the FileStore takes ownership of fd.
    return std::make_unique<FileStore>(fd, size, static_cast<uint32_t>(sectorSize));
}

std::unique_ptr<DiskStore> MakeMemoryStore(std::vector<uint8_t> bytes)
{
    return std::make_unique<MemoryStore>(std::move(bytes));
}

bool DiskTransfer(int windowsNumber, uint64_t offset, void* buffer, uint32_t count, bool write,
                  uint32_t* done)
{
    *done = 0;
    const MachineDescription& m = CurrentMachine();
    // windowsNumber indexes m.disks, and a disk without a store counts as an invalid handle.
    if (windowsNumber < 0 || windowsNumber >= static_cast<int>(m.disks.size()) ||
        !m.disks[windowsNumber].store) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    const DiskDescription& disk = m.disks[windowsNumber];
    // Raw devices move whole sectors from sector boundaries only.
    if (offset % disk.sectorSize != 0 || count % disk.sectorSize != 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const uint64_t size = disk.store->Size();
    // At or past the end nothing is moved, and the call still succeeds;
    // a transfer that runs over the end is cut short.
    uint64_t length = offset >= size ? 0 : std::min<uint64_t>(count, size - offset);
    if (length == 0) return true;
    // Bad sectors are checked before write protection, so a write that touches a bad sector on a
    // read-only disk reports ERROR_WRITE_FAULT.
    if (Overlaps(disk.badSectors, offset / disk.sectorSize, length / disk.sectorSize)) {
        SetLastError(write ? ERROR_WRITE_FAULT : ERROR_CRC);
        return false;
    }
    if (write && disk.readOnly) {
        SetLastError(ERROR_WRITE_PROTECT);
        return false;
    }
    // In a dry run, writes go only to dryrun::WriteSectors. Reads take the store's bytes and then
    // pass them through dryrun::OverlayRead.
    if (dryrun::Active()) {
        // Nothing reaches the store, the write log or the observer.
        if (write) dryrun::WriteSectors(windowsNumber, offset, buffer, length, disk.sectorSize);
        else if (!disk.store->Read(offset, buffer, length)) {
            SetLastError(ERROR_READ_FAULT);
            return false;
        } else {
            dryrun::OverlayRead(windowsNumber, offset, buffer, length, disk.sectorSize);
        }
        *done = static_cast<uint32_t>(length);
        return true;
    }
    // The observer sees each write, with its clipped length, before the write reaches the store.
    if (write && CurrentDiskWriteObserver()) CurrentDiskWriteObserver()(windowsNumber, offset, buffer, length);
    bool ok = write ? disk.store->Write(offset, buffer, length) : disk.store->Read(offset, buffer, length);
    if (!ok) {
        SetLastError(write ? ERROR_WRITE_FAULT : ERROR_READ_FAULT);
        return false;
    }
    // A successful write is flushed and appended to the shared write log as disk, offset and
    // length.
    if (write) {
        disk.store->Flush();
        State().writeLog.push_back({windowsNumber, offset, static_cast<uint32_t>(length)});
    }
    *done = static_cast<uint32_t>(length);
    return true;
}

}  // namespace host
