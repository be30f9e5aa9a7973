#pragma once
// A machine for the boot-menu tests: byte-level disk images whose boot
// sectors carry chosen serial numbers and boot-code names (no file system
// behind them), drive C: on the first partition of disk 1 holding the home
// directory C:\TRELLIQ.ZV in a host folder, the disk list built and drive
// letters assigned as the configuration program's start does.
//
// Partitions start at sector 2048 or later, so the first track is free for
// the loader, as partition tools leave it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/disk/diskrun.h"
#include "engine/disk/qzdisklist.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

// What a partition's first sector says.
enum class Boot {
    Dos,      // FAT16 boot sector loading IO.SYS ("Win9x or MSDOS" on a primary)
    Fat,      // FAT16 boot sector without a known loader
    Ntfs,     // "NTFS" boot sector
    Fat32Nt,  // FAT32 boot sector loading NTLDR
    Hpfs,     // HPFS boot sector ("OS/2")
    Lilo,     // LILO in a Linux partition
    Ibm,      // FAT16 boot sector loading IBMBIO.COM ("IBM-DOS" on a primary)
    Plain,    // only the boot signature: the name comes from the type
    None,     // an extended entry: no boot sector is written
};

struct Part {
    uint8_t type;
    Boot boot;
    uint32_t serial = 0;       // low 32 bits of the file-system serial
    bool logical = false;
    bool active = false;
    uint32_t start = 0;        // primary: LBA; 0 places it after the one before
};

// Serials of the standard layout.
inline constexpr uint32_t HomeSerial = 0x1A2B3C4D;
inline constexpr uint32_t NtSerial = 0x22220002;
inline constexpr uint32_t DataSerial = 0x33330003;
inline constexpr uint32_t SystemSerial = 0x44440004;
inline constexpr uint32_t Os2Serial = 0x55550005;

// Disk 1: 1 C: FAT16 DOS (home, active), 2 NTFS, 3 extended with 5 a
// logical FAT16 and 6 a logical Linux (LILO), 4 empty.
std::vector<Part> StandardFirstDisk();
// Disk 2: 1 FAT32 loading NTLDR, 2 HPFS.
std::vector<Part> StandardSecondDisk();

class MenuMachine {
public:
    MenuMachine();
    ~MenuMachine();
    MenuMachine(const MenuMachine&) = delete;
    MenuMachine& operator=(const MenuMachine&) = delete;

    // Lays out the disks (C: is the first primary of `first` that loads
    // IO.SYS, else its first primary), writes the
    // description and builds the disk list as the process's gDiskList. May
    // be called again to change the disks (the old list is dropped first).
    // False, with a test failure, when the description is refused.
    bool Start(const std::vector<Part>& first = StandardFirstDisk(),
               const std::vector<Part>& second = StandardSecondDisk());
    // Start without building the disk list: the machine is the host's and
    // HomeDir is set, for a test that builds the run's objects itself.
    bool Describe(const std::vector<Part>& first = StandardFirstDisk(),
                  const std::vector<Part>& second = StandardSecondDisk());
    // Tables added to the description by the next Starts ("[faults]" ...).
    std::string moreDescription;

    // Files of C:\TRELLIQ.ZV, by a path below it ("MENUBMP/NORM0.TQB").
    void PutHomeFile(const std::string& path, const std::string& bytes);
    std::optional<std::string> HomeFile(const std::string& path) const;
    std::filesystem::path HomeFolder() const;

    QZDiskList& disks() { return run_->disks(); }
    RecordingBridge& bridge() { return bridge_; }
    ScratchMachine& scratch() { return scratch_; }
    const std::filesystem::path& FirstImage() const { return firstImage_; }

private:
    RecordingBridge bridge_;
    ScratchMachine scratch_;
    std::filesystem::path firstImage_;
    std::unique_ptr<DiskRun> run_;   // dropped before the scratch folder goes
};

// A menu item record in the configuration file's text, from its fields.
struct ItemText {
    std::string name;
    std::string bootKind = "FAT";
    std::string osType = "Unknown";
    std::string partitionType = "06";
    bool primary = true;
    uint32_t serialLow = 0;
    int partitionNumber = 1;
    int diskNumber = 1;
    std::string visibility = "Booted";
    bool isDefault = false;
    std::string files[4] = {"MENUBMP", "", "", ""};   // bitmapDir, normal, selected, icon
};
std::string MenuItemRecord(const ItemText& item);
// "VERSION 2", a timer, a configuration record (Advanced Partition Hiding
// as given) and the items.
std::string ConfigText(const std::vector<ItemText>& items, bool advancedHiding = false);
