// Drive letters: drive types, volume serials, DOS device names and the NT
// object-namespace links, all answered from the description's drive table so
// that they agree with each other and with the disks.

#include <algorithm>
#include <cctype>
#include <cstring>

#include "platform/host/littleendian.h"
#include "platform/host/hoststate.h"

namespace host {
namespace {

const DriveDescription* DriveOfRoot(const char* root)
{
    // "C:\" (GetDriveType, GetVolumeInformation) or "C:" (QueryDosDevice)
    if (!root || !std::isalpha(static_cast<unsigned char>(root[0])) || root[1] != ':') return nullptr;
    // root[3] is read only when root[2] is '\', so "C:" is never read past its terminator;
    // "C:\WINDOWS" is rejected.
    if (root[2] != '\0' && !(root[2] == '\\' && root[3] == '\0')) return nullptr;
    return CurrentMachine().Drive(root[0]);
}


// The serial a file system keeps in its boot sector: FAT32 at 67, NTFS at 72
// (low half), FAT12/16 and HPFS at 39 behind the extended signature.
bool SerialFromBootSector(const DriveDescription& drive, uint32_t* serial)
{
    // Drives with no disk index have no boot sector to read, and the whole first sector must lie
    // inside the store.
    if (!drive.disk) return false;
    const DiskDescription& disk = CurrentMachine().disks[*drive.disk];
    if (!disk.store || (drive.start + 1) * disk.sectorSize > disk.store->Size()) return false;
    std::vector<uint8_t> sector(disk.sectorSize);
    if (!disk.store->Read(drive.start * disk.sectorSize, sector.data(), sector.size())) return false;
    // FAT32's label is tested first, then the NTFS OEM text, then the extended boot signature 0x29
    // or 0x28 at 38; anything else has no serial.
    if (std::memcmp(&sector[82], "FAT32   ", 8) == 0) *serial = Le32(&sector[67]);
    else if (std::memcmp(&sector[3], "NTFS    ", 8) == 0) *serial = Le32(&sector[72]);
    else if (sector[38] == 0x29 || sector[38] == 0x28) *serial = Le32(&sector[39]);
    else return false;
    return true;
}

}  // namespace

uint32_t GetDriveTypeA(const char* root)
{
    const DriveDescription* drive = DriveOfRoot(root);
    // An unknown or malformed root gives DRIVE_NO_ROOT_DIR rather than an error.
    return drive ? static_cast<uint32_t>(drive->type) : DRIVE_NO_ROOT_DIR;
}

bool GetVolumeSerialNumber(const char* root, uint32_t* serial)
{
    const DriveDescription* drive = DriveOfRoot(root);
    if (!drive) {
        SetLastError(ERROR_PATH_NOT_FOUND);
        return false;
    }
    // A serial given in the description wins over the boot sector's.
    if (drive->serial) {
        *serial = *drive->serial;
        return true;
    }
    if (SerialFromBootSector(*drive, serial)) return true;
    SetLastError(ERROR_NOT_READY);
    return false;
}

std::string DosDeviceOf(const DriveDescription& drive)
{
    const MachineDescription& m = CurrentMachine();
    // An explicit name in the description overrides every rule below.
    if (!drive.dosDevice.empty()) return drive.dosDevice;
    switch (drive.type) {
    case DriveType::CdRom: return "\\Device\\CdRom0";
    case DriveType::Remote: return std::string("\\Device\\LanmanRedirector\\;") + drive.letter + ":0";
    default: break;
    }
    // Drives without a disk are floppies: B gets Floppy1 and any other letter Floppy0.
    if (!drive.disk) return std::string("\\Device\\Floppy") + (drive.letter == 'B' ? "1" : "0");
    if (m.majorVersion >= 5) {
        // Windows 2000 names volumes in the order it found them.
        int volume = 1;
        for (const DriveDescription& other : m.drives) {
            // Positions are compared by address, so the drive passed in must be an element of
            // m.drives. With A as a floppy and C and D on disks, D becomes HarddiskVolume2.
            if (&other == &drive) break;
            if (other.disk) ++volume;
        }
        return "\\Device\\HarddiskVolume" + std::to_string(volume);
    }
    return "\\Device\\Harddisk" + std::to_string(*drive.disk) + "\\Partition" +
           std::to_string(drive.partitionNumber);
}

bool SymbolicLinkTarget(const std::string& name, std::string* target)
{
    const MachineDescription& m = CurrentMachine();
    // Links exist only on NT 5 and later; earlier NT names partitions directly in DosDeviceOf.
    if (m.PlatformId() != VER_PLATFORM_WIN32_NT || m.majorVersion < 5) return false;
    for (const DriveDescription& drive : m.drives) {
        if (!drive.disk) continue;
        std::string link = "\\Device\\Harddisk" + std::to_string(*drive.disk) + "\\Partition" +
                           std::to_string(drive.partitionNumber);
        // Names match without case, and the target is whatever DosDeviceOf answers for that drive.
        if (link.size() == name.size() &&
            std::equal(link.begin(), link.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            })) {
            *target = DosDeviceOf(drive);
            return true;
        }
    }
    return false;
}

uint32_t QueryDosDeviceA(const char* device, char* target, uint32_t size)
{
    const DriveDescription* drive = DriveOfRoot(device);
    // Only the bare "C:" form is accepted here, and only on NT machines.
    if (CurrentMachine().PlatformId() != VER_PLATFORM_WIN32_NT || !drive || !device || device[2] != '\0') {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    const std::string text = DosDeviceOf(*drive);
    // The answer is a list of texts ended by an empty one.
    if (!target || text.size() + 2 > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::memcpy(target, text.c_str(), text.size() + 1);
    target[text.size() + 1] = '\0';
    return static_cast<uint32_t>(text.size() + 2);
}

uint32_t GetLogicalDrives()
{
    uint32_t mask = 0;
    // Bit 0 is A, so drives A and C give 0x5.
    for (const DriveDescription& drive : CurrentMachine().drives) mask |= 1u << (drive.letter - 'A');
    return mask;
}

uint32_t GetSystemDirectoryA(char* buffer, uint32_t size)
{
    const std::string& dir = CurrentMachine().systemDirectory;
    // Too small a buffer returns the size needed with the terminator, while success returns the
    // length without it. For a 19-character directory, size 19 returns 20 and size 20 returns 19.
    if (!buffer || dir.size() + 1 > size) return static_cast<uint32_t>(dir.size() + 1);
    std::memcpy(buffer, dir.c_str(), dir.size() + 1);
    return static_cast<uint32_t>(dir.size());
}

}  // namespace host
