#pragma once
// The machine description: the Windows PC that the host layer plays, read
// from a TOML file. Loading one opens each disk's image (or block device)
// once, read-write unless the disk is read-only, and keeps the store open in
// the description; the host's opened devices (hostdevices.cpp) are the only
// things that read or write through those stores.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace host {

struct WindowDescription {
    std::string className;
    std::string title;
};

struct SectorRange {       // LBA range, in the disk's own sectors
    uint64_t first = 0;
    uint64_t count = 0;
};

// Where a disk's bytes live. Offsets and sizes are in bytes from the start of
// the disk; a transfer is never asked to pass the end.
class DiskStore {
public:
    virtual ~DiskStore() = default;
    virtual uint64_t Size() const = 0;
    virtual bool Read(uint64_t offset, void* buffer, size_t count) = 0;
    virtual bool Write(uint64_t offset, const void* buffer, size_t count) = 0;
    virtual bool Flush() = 0;
    // A block device's own logical sector size (BLKSSZGET); 0 for an image
    // file or memory, whose sector size is the description's.
    virtual uint32_t DeviceSectorSize() const { return 0; }
};

// Raw image file or block device named by the description.
std::unique_ptr<DiskStore> OpenFileStore(const std::filesystem::path& path, bool readOnly,
                                         std::string& reason);
// A disk held in memory (fuzzing and tests); the store owns a copy of bytes.
std::unique_ptr<DiskStore> MakeMemoryStore(std::vector<uint8_t> bytes);

struct DiskDescription {
    bool absent = false;               // opening \\.\PhysicalDriveN fails (file not found)
    std::filesystem::path image;       // absolute; empty for a memory store or an absent disk
    std::shared_ptr<DiskStore> store;  // opened when the description is loaded
    bool removable = false;            // media type 11 instead of 12
    uint32_t sectorSize = 512;
    uint32_t heads = 0;
    uint32_t sectorsPerTrack = 0;
    uint64_t cylinders = 0;            // reported cylinder count (derived unless given)
    bool readOnly = false;             // writable = false: opened O_RDONLY, writes fail with
                                       // error 19 (the media is write protected)
    bool sharingViolation = false;     // read or write opens fail with error 32
    bool writeOpenDenied = false;      // write opens fail with error 5 (access denied)
    bool geometryFails = false;        // the geometry control fails
    std::vector<SectorRange> badSectors;

    uint64_t SectorCount() const;
};

enum class DriveType : uint32_t {
    Unknown = 0, NoRootDir = 1, Removable = 2, Fixed = 3, Remote = 4, CdRom = 5, RamDisk = 6,
};

struct DriveDescription {
    char letter = 'C';                 // upper case
    std::filesystem::path root;        // host folder of the volume's files; empty: no files
    DriveType type = DriveType::Fixed;
    std::optional<int> disk;           // Windows drive number of the volume's disk
    uint64_t start = 0;                // first sector of the volume on that disk
    std::optional<uint32_t> serial;    // else read from the boot sector when asked
    int partitionNumber = 0;           // NT's partition number on its disk; 0: derived
    std::string dosDevice;             // QueryDosDevice answer; empty: derived
};

struct FaultPlan {
    // Fail the Nth call (1-based) of a file step; 0 never fails.
    int fileOpen = 0;
    int fileWrite = 0;
    int fileCommit = 0;
    int fileRename = 0;
};

struct MachineDescription {
    std::filesystem::path file;        // the description itself; empty when built in code
    std::filesystem::path folder;      // relative paths are relative to this

    std::string platform = "nt";       // "nt" or "9x"
    uint32_t majorVersion = 5;
    uint32_t minorVersion = 0;
    std::string servicePack;
    bool administrator = true;
    std::string program = "C:\\TRELLIQ.ZV\\TQCFG32.EXE";
    std::vector<WindowDescription> windows;
    std::string restart = "log";       // "log" or a host command
    std::filesystem::path objects;     // folder for named objects and the restart log
    bool vxdPresent = true;            // 9x: the disk driver can be opened
    std::vector<std::string> missingNativeCalls;
    std::string systemDirectory = "C:\\WINDOWS\\SYSTEM32";

    std::vector<DiskDescription> disks;    // index = Windows drive number
    std::vector<DriveDescription> drives;
    FaultPlan faults;
    // Things that load but are nearly always mistakes (an empty image), one
    // line each, naming the key; the programs print them.
    std::vector<std::string> warnings;

    uint32_t PlatformId() const { return platform == "9x" ? 1 : 2; }
    const DriveDescription* Drive(char letter) const;
};

// Reads and checks a description. On failure returns nothing and sets
// `error` to one line naming the file and the key.
std::optional<MachineDescription> LoadMachineDescription(const std::filesystem::path& file,
                                                         std::string& error);

// Where a program finds its description: `option` (--machine) when given,
// else $TRELLIQ_MACHINE, else machine.toml in the working folder.
struct MachinePath {
    std::string given;                 // as the user gave it, for messages
    std::filesystem::path path;        // absolute
    bool fallback = false;             // neither the option nor the variable named one
};
MachinePath ResolveMachinePath(const std::string& option);
// LoadMachineDescription of a resolved path; when nothing named one and there
// is no machine.toml, the error says the three ways of naming one.
std::optional<MachineDescription> LoadResolvedMachine(const MachinePath& where, std::string& error);

// The machine that every host call answers from (process-wide; one thread).
// Installing a machine resets all host state: handles, last error, current
// directory, named objects, logs.
void UseMachine(MachineDescription machine);
bool HasMachine();
const MachineDescription& CurrentMachine();
void ForgetMachine();

// Geometry that a BIOS would give a disk of this many sectors when the
// description leaves it out.
void DeriveGeometry(DiskDescription& disk);

}  // namespace host
