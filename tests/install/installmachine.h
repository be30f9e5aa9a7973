#pragma once
// A machine for the install library, driven from outside as an installer
// drives it. Disk 1 is an image with four primary partitions made by sfdisk:
// FAT16, FAT16 and FAT32 file systems by mkfs.fat and a last one of type
// 0x07 left unformatted; the description's drive table gives the letters
// (Windows 2000). The master boot record's code area is another program's.

#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/diskbuilder.h"
#include "tests/support/scratchmachine.h"

using Bytes = std::vector<uint8_t>;

struct PrimaryPartition {
    uint64_t start;      // LBA
    uint64_t sectors;
    uint8_t type;
    int fatBits;         // 0: no file system
};
inline constexpr std::array<PrimaryPartition, 4> InstallLayout{{
    {63, 16002, 0x06, 16},
    {16065, 16002, 0x06, 16},
    {32130, 70000, 0x0C, 32},    // enough clusters that mtools sees FAT32
    {102186, 4000, 0x07, 0},
}};

// The programs the machine needs; empty when all are there.
std::string MissingInstallTools();

// The LOADTQ.SYS that the build assembles.
Bytes LoaderFile();
// The master-boot-record code that the machine starts with.
Bytes ForeignMbrCode();

class InstallMachine {
public:
    InstallMachine();

    // Builds the image; false (with a test failure) when a tool failed.
    bool Build();
    DiskImage& disk() { return *disk_; }

    // Puts TRELLIQ.ZV\TRELLIQ.IMG into the file system of slot 1-4.
    bool MarkInstalled(int slot);

    // Writes machine.toml; `letters` holds one character per slot, '-' for a
    // partition without a letter. `disks` false describes no disk at all;
    // `diskKeys` go into the disk's table.
    std::filesystem::path Describe(const std::string& letters = "CDEF", bool disks = true,
                                   const std::string& diskKeys = "");

    // X:\TRELLIQ.ZV, as the installer makes it, and files in it or in the
    // drive's root.
    void MakeHomeFolder(char letter);
    void PutHomeFile(char letter, const std::string& name, const Bytes& bytes);
    void PutRootFile(char letter, const std::string& name, const Bytes& bytes);
    bool HasHomeFile(char letter, const std::string& name) const;

    // Sectors 1 to 63 (LBA 0 to 62) of the image.
    Bytes Track() const;

    // `trelliq --machine M install ARGUMENTS`, run without a controlling
    // terminal so that a question is answered No.
    CommandResult Install(const std::string& arguments) const;

private:
    std::filesystem::path DriveFolder(char letter) const;

    ScratchMachine scratch_;
    std::unique_ptr<DiskImage> disk_;
    std::filesystem::path description_;
};

// Runs a command without a controlling terminal, output and errors joined.
CommandResult RunDetached(const std::string& command);
std::string Quoted(const std::string& text);
