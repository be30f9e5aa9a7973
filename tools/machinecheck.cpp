/*
 * Prints the `machine check` report: the description file, the Windows platform and version it
 * plays, and what the host calls answer for each described disk and drive letter. Disks are
 * numbered by their index in the description. Each disk's geometry is asked of the device through
 * the geometry control; when that fails, the geometry comes from the description. Each drive shows
 * its type, root, disk placement, volume serial and DOS device name. The `machine` group takes
 * exactly one subcommand, either `check` or describe-host.
 */
#include "platform/host/littleendian.h"
#include "tools/machinecheck.h"

#include <iostream>

#include <cstring>
#include <iomanip>

#include "engine/messages/formatnumbered.h"
#include "platform/host/machine.h"
#include "platform/host/win32.h"
#include "platform/platformservices.h"
#include "tools/toolcommand.h"

namespace {


// Any type without a case here, including DRIVE_NO_ROOT_DIR and DRIVE_RAMDISK, prints as
// "unknown".
const char* DriveTypeName(uint32_t type)
{
    switch (type) {
    case host::DRIVE_REMOVABLE: return "removable";
    case host::DRIVE_FIXED: return "fixed";
    case host::DRIVE_REMOTE: return "remote";
    case host::DRIVE_CDROM: return "cdrom";
    default: return "unknown";
    }
}

void PrintDisk(std::ostream& out, int n, const host::DiskDescription& disk)
{
    out << "disk " << n << ": ";
    // An absent disk ends its line at once, and no device is opened for it.
    if (disk.absent) {
        out << "absent\n";
        return;
    }
    out << disk.image.string() << ", " << disk.SectorCount() << " sectors";
    // Ask the device as the engine will, so the answer is the host's own.
    const std::string name = FormatNumbered("\\\\.\\PhysicalDrive%d1", n);
    // The device is opened with an access mask of 0 and shares both reading and writing; it is
    // used only for the control call below.
    host::HANDLE device = host::CreateFileA(name.c_str(), 0, host::FILE_SHARE_READ | host::FILE_SHARE_WRITE,
                                            host::OPEN_EXISTING, 0);
    // The 24 bytes are read as little-endian fields: 64-bit cylinders at 0, media type at 8, heads
    // at 12, sectors per track at 16 and bytes per sector at 20.
    uint8_t geometry[24] = {};
    uint32_t returned = 0;
    if (device != host::INVALID_HANDLE_VALUE &&
        host::DeviceIoControl(device, host::IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, geometry,
                              sizeof geometry, &returned)) {
        const uint64_t cylinders = Le64(geometry);
        out << ", geometry " << cylinders << "/" << Le32(geometry + 12) << "/" << Le32(geometry + 16)
            << ", " << (Le32(geometry + 8) == host::MEDIA_FIXED ? "fixed" : "removable") << ", "
            << Le32(geometry + 20) << "-byte sectors";
    } else {
        // This branch runs when the device cannot be opened or the control fails; it prints the
        // description's own geometry.
        out << ", geometry " << disk.cylinders << "/" << disk.heads << "/" << disk.sectorsPerTrack << ", "
            << (disk.removable ? "removable" : "fixed") << ", " << disk.sectorSize << "-byte sectors";
    }
    // The handle is closed whenever the open succeeded, including when the control call failed.
    if (device != host::INVALID_HANDLE_VALUE) host::CloseHandle(device);
    if (disk.readOnly) out << ", read-only";
    if (!disk.badSectors.empty()) out << ", " << disk.badSectors.size() << " bad range(s)";
    out << "\n";
}

void PrintDrive(std::ostream& out, const host::DriveDescription& drive)
{
    // Builds a root such as "C:\" for GetDriveTypeA and GetVolumeSerialNumber; QueryDosDeviceA
    // below takes the bare "C:".
    const char root[] = {drive.letter, ':', '\\', '\0'};
    out << "drive " << drive.letter << ": " << DriveTypeName(host::GetDriveTypeA(root));
    out << ", root " << (drive.root.empty() ? std::string("(none)") : drive.root.string());
    if (drive.disk) out << ", disk " << *drive.disk << " start " << drive.start;
    uint32_t serial = 0;
    if (host::GetVolumeSerialNumber(root, &serial)) {
        // The serial is printed as eight uppercase zero-padded hex digits, so 0x1A2B gives
        // 00001A2B. The stream is then returned to decimal with no fill, so that later numbers
        // print normally.
        out << ", serial " << std::hex << std::uppercase << std::setw(8) << std::setfill('0') << serial
            << std::dec << std::nouppercase << std::setfill(' ');
    } else {
        out << ", serial unknown";
    }
    char device[200] = {};
    const char name[] = {drive.letter, ':', '\0'};
    // The DOS device name is added only when the query succeeds; the buffer holds at most 199
    // characters plus the zero.
    if (host::QueryDosDeviceA(name, device, sizeof device)) out << ", " << device;
    out << "\n";
}

}  // namespace

void PrintMachineCheck(std::ostream& out)
{
    const host::MachineDescription& m = host::CurrentMachine();
    out << "machine: " << m.file.string() << "\n";
    out << "windows: " << m.platform << " " << m.majorVersion << "." << m.minorVersion
        << " (platform id " << GetPlatform() << ")";
    if (!m.servicePack.empty()) out << ", service pack \"" << m.servicePack << "\"";
    // The administrator state is shown only for "nt", and the disk driver state only for "9x".
    if (m.platform == "nt") out << (IsAdministrator() ? ", administrator" : ", not administrator");
    if (m.platform == "9x") out << (m.vxdPresent ? ", disk driver present" : ", disk driver absent");
    out << "\n";
    out << "program: " << m.program << "\n";
    // Disk numbers are vector indices starting at 0 and are passed to PrintDisk for its device
    // name.
    for (size_t i = 0; i < m.disks.size(); ++i) PrintDisk(out, static_cast<int>(i), m.disks[i]);
    for (const host::DriveDescription& drive : m.drives) PrintDrive(out, drive);
}

void AddMachineCommands(CLI::App& app, ToolCommands& commands)
{
    CLI::App* machine = app.add_subcommand("machine", "the machine description");
    machine->require_subcommand(1);
    CLI::App* check = machine->add_subcommand("check", "load a description and print what the host sees");
    // true makes main load the description first; CurrentMachine depends on that.
    commands.push_back({check, true, [] {
                            PrintMachineCheck(std::cout);
                            return 0;
                        }});
    AddDescribeHostCommand(*machine, commands);
}
