// CreateFileA, DeviceIoControl, SetFilePointer, ReadFile, WriteFile and
// CloseHandle for the three kinds of device the engine opens: physical
// drives, the Windows 9x disk driver and volumes.

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "platform/host/littleendian.h"
#include "platform/host/hoststate.h"

namespace host {
namespace {

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    size_t n = std::strlen(prefix);
    if (text.size() < n) return false;
    for (size_t i = 0; i < n; ++i) {
        if (std::tolower(static_cast<unsigned char>(text[i])) !=
            std::tolower(static_cast<unsigned char>(prefix[i]))) {
            return false;
        }
    }
    return true;
}


HANDLE Fail(uint32_t error)
{
    SetLastError(error);
    return INVALID_HANDLE_VALUE;
}

// Receives the text after the "PhysicalDrive" prefix, which must be one or two decimal digits: "0"
// to "99" pass, while "", "-1", "1a" and "123" do not. The number indexes m.disks directly.
HANDLE OpenPhysicalDrive(const std::string& number, uint32_t access)
{
    const MachineDescription& m = CurrentMachine();
    // Physical drives exist only when the described machine reports the NT platform.
    if (m.PlatformId() != VER_PLATFORM_WIN32_NT) return Fail(ERROR_FILE_NOT_FOUND);
    if (number.empty() || number.size() > 2 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
        return Fail(ERROR_FILE_NOT_FOUND);
    }
    int n = std::stoi(number);
    // The checks run in a fixed order. A missing or absent disk gives ERROR_FILE_NOT_FOUND before
    // anything else. An open with access 0 skips the sharing check, and only a request that
    // includes GENERIC_WRITE can be refused for writing.
    if (n >= static_cast<int>(m.disks.size()) || m.disks[n].absent) return Fail(ERROR_FILE_NOT_FOUND);
    if (access != 0 && m.disks[n].sharingViolation) return Fail(ERROR_SHARING_VIOLATION);
    if ((access & GENERIC_WRITE) && m.disks[n].writeOpenDenied) return Fail(ERROR_ACCESS_DENIED);
    HostObject object{HostObject::Kind::Disk};
    object.disk = n;
    object.access = access;
    // The handle records the disk index and the requested access, and Transfer checks that access
    // on each read or write.
    return NewHandle(object);
}

// Volumes are NT-only and need a described drive letter. A remote drive is refused with
// ERROR_INVALID_PARAMETER rather than not-found. The stored letter is the description's, not the
// caller's spelling.
HANDLE OpenVolume(char letter, uint32_t access)
{
    const MachineDescription& m = CurrentMachine();
    const DriveDescription* drive = m.Drive(letter);
    if (m.PlatformId() != VER_PLATFORM_WIN32_NT || !drive) return Fail(ERROR_FILE_NOT_FOUND);
    if (drive->type == DriveType::Remote) return Fail(ERROR_INVALID_PARAMETER);
    HostObject object{HostObject::Kind::Volume};
    object.letter = drive->letter;
    object.access = access;
    return NewHandle(object);
}

// Writes 24 little-endian bytes: cylinders as 64 bits at 0, media type at 8, heads at 12, sectors
// per track at 16 and sector size at 20. The description's geometryFails flag is tested before the
// buffer size.
bool DiskGeometry(const HostObject& object, void* out, uint32_t outSize, uint32_t* returned)
{
    const DiskDescription& disk = CurrentMachine().disks[object.disk];
    if (disk.geometryFails) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
    if (!out || outSize < 24) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    auto* p = static_cast<uint8_t*>(out);
    PutLe64(p + 0, disk.cylinders);
    PutLe32(p + 8, disk.removable ? MEDIA_REMOVABLE : MEDIA_FIXED);
    PutLe32(p + 12, disk.heads);
    PutLe32(p + 16, disk.sectorsPerTrack);
    PutLe32(p + 20, disk.sectorSize);
    if (returned) *returned = 24;
    return true;
}

bool VolumePartitionInfo(const HostObject& object, void* out, uint32_t outSize, uint32_t* returned)
{
    const MachineDescription& m = CurrentMachine();
    const DriveDescription* drive = m.Drive(object.letter);
    // A drive letter that is not backed by a described disk has no partition record, so it gets
    // ERROR_INVALID_FUNCTION.
    if (!drive || !drive->disk) {
        SetLastError(ERROR_INVALID_FUNCTION);
        return false;
    }
    if (!out || outSize < 32) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    auto* p = static_cast<uint8_t*>(out);
    // Zeroing first leaves every field this function does not set at 0, including the field at
    // offset 8.
    std::memset(p, 0, 32);
    const DiskDescription& disk = m.disks[*drive->disk];
    // drive->start counts sectors, so a start of 63 on a disk with 512-byte sectors gives a byte
    // offset of 32256.
    PutLe64(p + 0, drive->start * disk.sectorSize);          // StartingOffset
    PutLe32(p + 16, static_cast<uint32_t>(drive->start));    // HiddenSectors
    PutLe32(p + 20, static_cast<uint32_t>(drive->partitionNumber));
    p[26] = 1;                                             // RecognizedPartition
    if (returned) *returned = 32;
    return true;
}

// The 9x driver: function 0x100 answers only for a present BIOS hard disk;
// 0x101 and 0x102 succeed only when every 512-byte sector was moved.
bool VxdCall(uint32_t code, void* in, uint32_t inSize)
{
    const MachineDescription& m = CurrentMachine();
    auto* record = static_cast<uint8_t*>(in);
    // Maps a BIOS drive number to a disk: 0x80 is m.disks[0] and 0x81 is m.disks[1]. Numbers below
    // 0x80, numbers past the list, absent disks and removable disks all yield nullptr.
    auto diskOf = [&](uint32_t bios) -> const DiskDescription* {
        if (bios < 0x80 || bios - 0x80 >= m.disks.size()) return nullptr;
        const DiskDescription& d = m.disks[bios - 0x80];
        return d.absent || d.removable ? nullptr : &d;
    };
    if (code == VXD_GET_GEOMETRY) {
        // The record must be exactly VXD_GEOMETRY_RECORD_SIZE bytes. Its first 32-bit word is the
        // BIOS drive number, and heads, cylinders and sectors per track are written back into the
        // same record.
        if (!record || inSize != VXD_GEOMETRY_RECORD_SIZE) return false;
        const DiskDescription* disk = diskOf(Le32(record));
        if (!disk) return false;
        PutLe16(record + 48, disk->heads);
        PutLe16(record + 52, static_cast<uint32_t>(disk->cylinders));
        record[56] = static_cast<uint8_t>(disk->sectorsPerTrack);
        return true;
    }
    if (code == VXD_READ_SECTORS || code == VXD_WRITE_SECTORS) {
        if (!record || inSize != VXD_SECTOR_RECORD_SIZE) return false;
        uint32_t bios = Le32(record);
        if (!diskOf(bios)) return false;
        // Record layout: drive at 0, a 64-bit LBA split into halves at 4 and 8, sector count at
        // 12, and a 64-bit buffer address in halves at 16 and 20. For example, halves 0x10 and 0x1
        // give LBA 0x100000010.
        uint64_t lba = Le32(record + 4) | uint64_t{Le32(record + 8)} << 32;
        uint32_t count = Le32(record + 12);
        uint64_t address = Le32(record + 16) | uint64_t{Le32(record + 20)} << 32;
        // Capping the count at 0xFFFF keeps count * 512 at 33553920 at most, which fits in 32
        // bits. A zero buffer address is refused.
        if (count == 0 || count > 0xFFFF || address == 0) return false;
        uint32_t done = 0;
        // Sectors here are always 512 bytes, and DiskTransfer still rejects an offset or length
        // that is not a multiple of the disk's own sector size.
        bool ok = DiskTransfer(static_cast<int>(bios - 0x80), lba * 512,
                               reinterpret_cast<void*>(static_cast<uintptr_t>(address)), count * 512,
                               code == VXD_WRITE_SECTORS, &done);
        // A transfer cut short at the end of the disk succeeds in DiskTransfer but fails here,
        // because done is then less than count * 512.
        return ok && done == count * 512;
    }
    return false;
}

}  // namespace

HANDLE CreateFileA(const char* name, uint32_t access, uint32_t share, uint32_t disposition,
                   uint32_t flags)
{
    (void)share;
    (void)flags;
    // Only OPEN_EXISTING is accepted, and the share mode and flags have no effect.
    if (!name || disposition != OPEN_EXISTING) return Fail(ERROR_INVALID_PARAMETER);
    const std::string text(name);
    if (StartsWithNoCase(text, "\\\\.\\PhysicalDrive")) {
        // The prefix is 17 characters long, so "\\.\PhysicalDrive1" passes "1" on.
        return OpenPhysicalDrive(text.substr(17), access);
    }
    // The size test turns the case-insensitive prefix check into a match of the whole 13-character
    // name. The driver handle exists only on a 9x machine whose description has the driver.
    if (StartsWithNoCase(text, "\\\\.\\DIZoV.vxd") && text.size() == 13) {
        const MachineDescription& m = CurrentMachine();
        if (m.PlatformId() != VER_PLATFORM_WIN32_WINDOWS || !m.vxdPresent) return Fail(ERROR_FILE_NOT_FOUND);
        return NewHandle(HostObject{HostObject::Kind::Vxd});
    }
    if (text.size() == 6 && StartsWithNoCase(text, "\\\\.\\") && text[5] == ':' &&
        std::isalpha(static_cast<unsigned char>(text[4]))) {
        return OpenVolume(text[4], access);
    }
    // Nothing else is a device here; files go through the C runtime calls.
    return Fail(ERROR_FILE_NOT_FOUND);
}

bool DeviceIoControl(HANDLE device, uint32_t code, void* in, uint32_t inSize, void* out,
                     uint32_t outSize, uint32_t* returned)
{
    // Cleared first, so any failure leaves *returned at 0.
    if (returned) *returned = 0;
    HostObject* object = FindHandle(device);
    if (!object) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    bool ok = false;
    // Each request is valid on one kind of handle only: geometry on a physical drive, partition
    // info on a volume, and any code on the driver handle, which VxdCall dispatches.
    if (object->kind == HostObject::Kind::Disk && code == IOCTL_DISK_GET_DRIVE_GEOMETRY) {
        ok = DiskGeometry(*object, out, outSize, returned);
    } else if (object->kind == HostObject::Kind::Volume && code == IOCTL_DISK_GET_PARTITION_INFO) {
        ok = VolumePartitionInfo(*object, out, outSize, returned);
    } else if (object->kind == HostObject::Kind::Vxd) {
        ok = VxdCall(code, in, inSize);
        // Every driver failure is reported as ERROR_INVALID_FUNCTION, replacing any code
        // DiskTransfer set.
        if (!ok) SetLastError(ERROR_INVALID_FUNCTION);
    } else {
        SetLastError(ERROR_INVALID_FUNCTION);
    }
    return ok;
}

uint32_t SetFilePointer(HANDLE device, int32_t low, int32_t* high, uint32_t method)
{
    HostObject* object = FindHandle(device);
    // Only disk handles have a position, so volume and driver handles are refused as invalid.
    if (!object || object->kind != HostObject::Kind::Disk) {
        SetLastError(ERROR_INVALID_HANDLE);
        return INVALID_SET_FILE_POINTER;
    }
    // When high is given, the two halves form a signed 64-bit distance: high 1 with low 0 moves by
    // 4 GiB. Without high, low alone is sign-extended, so -512 moves back one 512-byte sector.
    int64_t move = high ? static_cast<int64_t>((uint64_t(uint32_t(*high)) << 32) | uint32_t(low))
                        : static_cast<int64_t>(low);
    int64_t base = 0;
    // Method 1 counts from the current position, method 2 from the store's size, and FILE_BEGIN
    // from 0.
    if (method == 1) base = static_cast<int64_t>(object->position);
    else if (method == 2) base = static_cast<int64_t>(CurrentMachine().disks[object->disk].store->Size());
    else if (method != FILE_BEGIN) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_SET_FILE_POINTER;
    }
    int64_t target = base + move;
    // Moving past the end is allowed. Only a negative target is refused, and the position is then
    // left unchanged.
    if (target < 0) {
        SetLastError(131);  // ERROR_NEGATIVE_SEEK
        return INVALID_SET_FILE_POINTER;
    }
    object->position = static_cast<uint64_t>(target);
    if (high) *high = static_cast<int32_t>(object->position >> 32);
    // Success clears the last error, so a caller can tell a real position whose low word equals
    // INVALID_SET_FILE_POINTER from a failure.
    SetLastError(ERROR_SUCCESS);
    return static_cast<uint32_t>(object->position);
}

namespace {
// Shared by ReadFile and WriteFile. A null done is redirected to a local, so DiskTransfer always
// has a count to write.
bool Transfer(HANDLE device, void* buffer, uint32_t count, uint32_t* done, bool write)
{
    uint32_t ignored = 0;
    if (!done) done = &ignored;
    *done = 0;
    HostObject* object = FindHandle(device);
    if (!object || object->kind != HostObject::Kind::Disk) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    // A handle opened without GENERIC_READ cannot read, and one opened without GENERIC_WRITE
    // cannot write.
    if (!(object->access & (write ? GENERIC_WRITE : GENERIC_READ))) {
        SetLastError(ERROR_ACCESS_DENIED);
        return false;
    }
    if (!DiskTransfer(object->disk, object->position, buffer, count, write, done)) return false;
    // The position advances by the bytes actually moved, which is 0 at or past the end of the
    // disk.
    object->position += *done;
    return true;
}
}  // namespace

bool ReadFile(HANDLE device, void* buffer, uint32_t count, uint32_t* done)
{
    return Transfer(device, buffer, count, done, false);
}

bool WriteFile(HANDLE device, const void* buffer, uint32_t count, uint32_t* done)
{
    // The const is cast away so that writes can share Transfer with reads.
    return Transfer(device, const_cast<void*>(buffer), count, done, true);
}

// Works for any kind of handle. If the handle holds a lock descriptor (lockFd at or above 0), that
// descriptor is closed before the entry is erased from the shared table.
bool CloseHandle(HANDLE handle)
{
    auto& handles = State().handles;
    auto it = handles.find(handle);
    if (it == handles.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return false;
    }
    if (it->second.lockFd >= 0) ::close(it->second.lockFd);
    handles.erase(it);
    return true;
}

}  // namespace host
