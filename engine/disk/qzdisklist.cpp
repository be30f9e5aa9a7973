/*
 * Builds the machine's disk list at construction by probing Windows drive numbers 0 to 7, through
 * the NT drive devices or through the shared Windows 9x driver handle. Each probe fills a fresh
 * QZDisk with its BIOS number, Windows number and geometry. Every disk that passes is appended to
 * a doubly linked list that it then belongs to. It then gets its own partition list. The lookups
 * walk that list by list number or Windows number and hand partition searches to the matching
 * disk's list.
 */
#include "platform/host/littleendian.h"
#include "engine/disk/qzdisklist.h"

#include <array>

#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/uibridge.h"
#include "platform/platformservices.h"

QZDiskList* gDiskList = nullptr;

namespace {


// Access 0 opens the drive for device queries only, without reading; both read and write sharing
// are allowed.
host::HANDLE OpenDrive(int n, uint32_t access)
{
    const std::string name = FormatNumbered("\\\\.\\PhysicalDrive%d1", n);
    return host::CreateFileA(name.c_str(), access, host::FILE_SHARE_READ | host::FILE_SHARE_WRITE,
                             host::OPEN_EXISTING, 0);
}

}  // namespace

QZDiskList::QZDiskList()
{
    Enumerate();
}

QZDiskList::~QZDiskList()
{
    // The next link is saved first, because the node is freed by the delete.
    for (QZDisk* disk = first; disk;) {
        QZDisk* following = disk->next;
        delete disk;
        disk = following;
    }
}

int QZDiskList::Append(QZDisk* disk)
{
    disk->prev = last;
    disk->next = nullptr;
    if (last) last->next = disk;
    else first = disk;
    last = disk;
    // The count is raised before it is stored, so the first disk appended is number 1 and number 0
    // matches none.
    disk->listNumber = ++count;
    return count;
}

QZDisk* QZDiskList::FindByNumber(int listNumber) const
{
    for (QZDisk* disk = first; disk; disk = disk->next) {
        if (disk->listNumber == listNumber) return disk;
    }
    return nullptr;
}

QZDisk* QZDiskList::FindByWindowsNumber(int windowsNumber) const
{
    for (QZDisk* disk = first; disk; disk = disk->next) {
        if (disk->windowsNumber == windowsNumber) return disk;
    }
    return nullptr;
}

QZPartition* QZDiskList::FindPartition(uint8_t kind, int primary, uint8_t type, uint32_t serialLow,
                                       uint32_t serialHigh, int partitionNumber, int diskNumber) const
{
    QZDisk* disk = FindByNumber(diskNumber);
    // Null when the disk number is unknown or the disk has no partition list; no error is reported
    // here.
    if (!disk || !disk->partitions) return nullptr;
    return disk->partitions->FindPartition(kind, primary, type, serialLow, serialHigh, partitionNumber);
}

QZPartitionList* PartitionListOf(const QZDiskList* disks, int listNumber)
{
    // A null list is treated like a missing disk and gets the same error 108.
    QZDisk* disk = disks ? disks->FindByNumber(listNumber) : nullptr;
    if (!disk) {
        gUIBridge->ReportErrorNumber(108, SeverityCritical, nullptr);
        return nullptr;
    }
    if (!disk->partitions) {
        gUIBridge->ReportErrorNumber(107, SeverityCritical, nullptr);
        return nullptr;
    }
    return disk->partitions;
}

uint16_t QZDiskList::BiosOrderOf(int windowsNumber) const
{
    return static_cast<uint16_t>(windowsNumber);
}

// The NT path of one probe. False when this drive is not listed; then
// `endEnumeration` says whether the probing stops here.
bool QZDiskList::ProbeNt(int n, QZDisk& disk, bool* endEnumeration)
{
    *endEnumeration = false;
    // Drive 0 failing to open is the only case reported as error 155 with the number 1. Any drive
    // that cannot be opened ends the probing, so numbers past the first gap are never tried.
    host::HANDLE query = OpenDrive(n, 0);
    if (query == host::INVALID_HANDLE_VALUE) {
        if (n == 0) gUIBridge->ReportErrorNumber(155, SeverityCritical, nullptr, {1, SystemErrorText()});
        *endEnumeration = true;
        return false;
    }
    std::array<uint8_t, 24> geometry{};
    uint32_t returned = 0;
    // The 24 bytes follow the DISK_GEOMETRY layout: cylinders as 64 bits at 0 (high half at 4),
    // media type at 8, tracks per cylinder at 12, sectors per track at 16, bytes per sector at 20.
    const bool answered = host::DeviceIoControl(query, host::IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0,
                                                geometry.data(), 24, &returned);
    // Skipped: no geometry, more than 2^32 cylinders, sectors other than 512
    // bytes, or removable media.
    if (!answered || returned != 24 || Le32(&geometry[4]) != 0 || Le32(&geometry[20]) != SectorSize ||
        Le32(&geometry[8]) != host::MEDIA_FIXED) {
        host::CloseHandle(query);
        // A skipped drive does not end the probing; the next number is still tried.
        return false;
    }
    host::CloseHandle(query);
    host::HANDLE reader = OpenDrive(n, host::GENERIC_READ);
    if (reader == host::INVALID_HANDLE_VALUE) {
        // Only a sharing violation is reported, with the 1-based drive number; every other open
        // failure ends the probing silently.
        if (host::GetLastError() == host::ERROR_SHARING_VIOLATION) {
            gUIBridge->ReportErrorNumber(155, SeverityCritical, nullptr, {n + 1, SystemErrorText()});
        }
        *endEnumeration = true;
        return false;
    }
    const uint16_t bios = BiosOrderOf(n);
    if (bios == 0xFFFF) gUIBridge->ReportErrorNumber(174, SeverityCritical, nullptr);
    // The low byte of the BIOS index gets bit 7 set, so Windows drive 2 becomes BIOS disk 0x82.
    disk.biosNumber = static_cast<uint8_t>((bios & 0xFF) | 0x80);
    disk.windowsNumber = n;
    disk.readHandle = reader;
    // The fields are cut to their sizes: 16 bits of cylinders and heads, 8 bits of sectors per
    // track.
    disk.cylinders = static_cast<int16_t>(Le32(&geometry[0]) & 0xFFFF);
    disk.heads = static_cast<uint16_t>(Le32(&geometry[12]) & 0xFFFF);
    disk.sectorsPerTrack = static_cast<uint8_t>(Le32(&geometry[16]) & 0xFF);
    return true;
}

// The Windows 9x path of one probe; false ends the enumeration.
bool QZDiskList::Probe9x(int n, QZDisk& disk)
{
    if (gVxdHandle == host::INVALID_HANDLE_VALUE) {
        // Opened only once, by the first probe that finds no handle. A failure reports 168 and
        // ends the enumeration.
        gVxdHandle = host::CreateFileA("\\\\.\\DIZoV.vxd", 0, 0, host::OPEN_EXISTING, host::FILE_FLAG_DELETE_ON_CLOSE);
        if (gVxdHandle == host::INVALID_HANDLE_VALUE) {
            gUIBridge->ReportErrorNumber(168, SeverityCritical, nullptr, {SystemErrorText()});
            return false;
        }
    }
    std::array<uint8_t, host::VXD_GEOMETRY_RECORD_SIZE> record{};
    const uint32_t bios = static_cast<uint32_t>(n) | 0x80;
    // The BIOS number goes into the record's first 4 bytes, low byte first; for n = 1 that is 81
    // 00 00 00.
    for (int i = 0; i < 4; ++i) record[i] = static_cast<uint8_t>(bios >> (8 * i));
    if (!host::DeviceIoControl(gVxdHandle, host::VXD_GET_GEOMETRY, record.data(), record.size(), nullptr, 0, nullptr)) {
        return false;
    }
    // No read handle is set on this path.
    disk.biosNumber = static_cast<uint8_t>(bios);
    disk.windowsNumber = n;
    disk.heads = Le16(&record[48]);
    disk.cylinders = static_cast<int16_t>(Le16(&record[52]));
    disk.sectorsPerTrack = record[56];
    return true;
}

void QZDiskList::Enumerate()
{
    const bool nt = GetPlatform() == PlatformWindowsNT;
    for (int n = 0; n < MaxDisks; ++n) {
        // The disk stays owned by the unique_ptr until it is listed. A probe that skips or ends
        // frees it on leaving the iteration.
        auto disk = std::make_unique<QZDisk>();
        if (nt) {
            bool end = false;
            if (!ProbeNt(n, *disk, &end)) {
                if (end) return;
                continue;
            }
        } else if (!Probe9x(n, *disk)) {
            return;
        }
        // More than 255 heads is reported as 175, but the disk is still listed.
        if (disk->heads > MaxHeads) {
            gUIBridge->ReportErrorNumber(175, SeverityCritical, nullptr, {n + 1, disk->heads});
        }
        // Sector 0 is read here whatever comes of it; the partition list
        // reads it again for itself.
        std::array<uint8_t, SectorSize> scratch{};
        disk->ReadSectorsCHS(0, 1, 0, 1, scratch.data());
        QZDisk* listed = disk.release();
        Append(listed);
        // The partition list is built only after Append, because its constructor reads the disk's
        // listNumber to decide whether a failed MBR read is reported.
        listed->partitions = new QZPartitionList(listed);
    }
}
