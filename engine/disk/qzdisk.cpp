/*
 * Reads and writes raw sectors of a physical disk. On Windows 9x this goes through one shared VxD
 * handle with a small request record; elsewhere it seeks the disk's own file handle. The read
 * handle must already be open, while the write handle is opened on the first write and kept. The
 * destructor closes both handles and deletes the disk's partition list. CHS addresses are turned
 * into LBA with the disk's geometry before every transfer.
 */
#include "engine/disk/qzdisk.h"

#include <cstring>

#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/uibridge.h"
#include "platform/platformservices.h"

// Shared by every disk on Windows 9x. CloseVxdHandle resets it, so a second call does nothing.
host::HANDLE gVxdHandle = host::INVALID_HANDLE_VALUE;

void CloseVxdHandle()
{
    if (gVxdHandle != host::INVALID_HANDLE_VALUE) host::CloseHandle(gVxdHandle);
    gVxdHandle = host::INVALID_HANDLE_VALUE;
}

std::string SystemErrorText()
{
    return host::FormatSystemMessage(host::GetLastError());
}

QZDisk::QZDisk() = default;

QZDisk::~QZDisk()
{
    delete partitions;
    if (readHandle != host::INVALID_HANDLE_VALUE) host::CloseHandle(readHandle);
    if (writeHandle != host::INVALID_HANDLE_VALUE) host::CloseHandle(writeHandle);
}

uint32_t QZDisk::ChsToLba(uint8_t head, uint8_t sectorByte, uint8_t cylinderByte) const
{
    // The top two bits of the sector byte are cylinder bits 8 and 9, and its low six bits are the
    // 1-based sector. With 63 sectors per track, head 1, sector byte 0x01 and cylinder byte 0 give
    // LBA 63.
    const uint32_t cylinder = cylinderByte + 256u * (sectorByte >> 6);
    return uint32_t{heads} * sectorsPerTrack * cylinder + uint32_t{head} * sectorsPerTrack +
           (sectorByte & 0x3Fu) - 1u;
}

// This is the inverse of ChsToLba. With 63 sectors per track and 255 heads, LBA 63 gives sector 1,
// head 1, cylinder 0.
void QZDisk::LbaToChs(uint32_t lba, uint32_t* cylinder, uint16_t* head, uint16_t* sector) const
{
    // A disk without geometry has no CHS address; answer cylinder 0 rather
    // than divide by zero.
    if (sectorsPerTrack == 0 || heads == 0) {
        *cylinder = 0;
        *head = 0;
        *sector = 1;
        return;
    }
    *sector = static_cast<uint16_t>(lba % sectorsPerTrack + 1);
    *head = static_cast<uint16_t>((lba / sectorsPerTrack) % heads);
    *cylinder = lba / sectorsPerTrack / heads;
}

host::HANDLE QZDisk::OpenForWriting()
{
    // The handle is opened once and reused. A failed open is not remembered, so the next write
    // tries again.
    if (writeHandle != host::INVALID_HANDLE_VALUE) return writeHandle;
    const std::string name = FormatNumbered("\\\\.\\PhysicalDrive%d1", windowsNumber);
    writeHandle = host::CreateFileA(name.c_str(), host::GENERIC_WRITE,
                                    host::FILE_SHARE_READ | host::FILE_SHARE_WRITE, host::OPEN_EXISTING, 0);
    if (writeHandle == host::INVALID_HANDLE_VALUE) {
        // This one names the drive by its 0-based Windows number.
        gUIBridge->ReportErrorNumber(155, SeverityCritical, nullptr, {windowsNumber, SystemErrorText()});
    }
    return writeHandle;
}

int QZDisk::Transfer(uint32_t lba, uint8_t count, void* buffer, bool write)
{
    // A zero count transfers nothing and answers 0, which callers of ReadSectors treat as failure.
    if (count == 0) return 0;
    if (GetPlatform() == PlatformWindows9x) {
        uint8_t record[host::VXD_SECTOR_RECORD_SIZE] = {};
        auto put32 = [&](int offset, uint32_t v) {
            for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<uint8_t>(v >> (8 * i));
        };
        // The record carries the BIOS drive number, a 64-bit LBA whose high half is 0, the count,
        // and the buffer address in two 32-bit halves, all little-endian.
        const auto address = reinterpret_cast<uintptr_t>(buffer);
        put32(0, biosNumber);
        put32(4, lba);
        put32(8, 0);
        put32(12, count);
        put32(16, static_cast<uint32_t>(address));
        put32(20, static_cast<uint32_t>(uint64_t{address} >> 32));  // a 64-bit host's high half
        return host::DeviceIoControl(gVxdHandle, write ? host::VXD_WRITE_SECTORS : host::VXD_READ_SECTORS,
                                     record, sizeof record, nullptr, 0, nullptr)
                   ? 1
                   : 0;
    }
    // Reads use the already open readHandle, while writes open the write handle on demand.
    host::HANDLE handle = write ? OpenForWriting() : readHandle;
    const uint64_t offset = uint64_t{lba} * SectorSize;
    int32_t high = static_cast<int32_t>(offset >> 32);
    const uint32_t low = host::SetFilePointer(handle, static_cast<int32_t>(offset & 0xFFFFFFFF), &high, host::FILE_BEGIN);
    // A low part of all ones is also a valid position, so only a nonzero last error marks failure.
    // If SectorSize is 512, LBA 8388608 seeks to 2^32, which gives high 1 and low 0.
    if (low == host::INVALID_SET_FILE_POINTER && host::GetLastError() != 0) {
        gUIBridge->ReportErrorNumber(157, SeverityError, nullptr, {SystemErrorText()});
        return 0;
    }
    uint32_t done = 0;
    const uint32_t bytes = uint32_t{count} * SectorSize;
    const bool ok = write ? host::WriteFile(handle, buffer, bytes, &done) : host::ReadFile(handle, buffer, bytes, &done);
    if (!ok) {
        // Reads and writes report different error numbers, both with the system's error text.
        gUIBridge->ReportErrorNumber(write ? 160 : 158, SeverityError, nullptr, {SystemErrorText()});
        return 0;
    }
    // A call that succeeded but moved zero bytes fails with its own error.
    if (done == 0) {
        gUIBridge->ReportErrorNumber(write ? 161 : 159, SeverityError, nullptr);
        return 0;
    }
    return 1;  // a short transfer that moved something counts as done
}

int QZDisk::ReadSectorsCHS(uint8_t head, uint8_t sectorByte, uint8_t cylinderByte, uint8_t count, void* buffer)
{
    // Both CHS calls convert the address and then go through the same Transfer as the LBA calls.
    return Transfer(ChsToLba(head, sectorByte, cylinderByte), count, buffer, false);
}

int QZDisk::WriteSectorsCHS(uint8_t head, uint8_t sectorByte, uint8_t cylinderByte, uint8_t count,
                            const void* buffer)
{
    return Transfer(ChsToLba(head, sectorByte, cylinderByte), count, const_cast<void*>(buffer), true);
}

int QZDisk::ReadSectors(uint32_t lba, uint8_t count, void* buffer)
{
    return Transfer(lba, count, buffer, false);
}
