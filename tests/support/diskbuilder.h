#pragma once
// Disk images for tests, built the way users build them: a sparse file of
// 512-byte sectors, its partition table written by sfdisk, file systems made
// by mkfs.fat and mkntfs, files and labels put in with mtools, and byte-level
// patches for what those tools refuse to make.
//
// Sector numbers are LBAs from the start of the image. File-system calls take
// the partition's first sector `start`. Each tool runs quietly with its output
// captured; a false result leaves the command and its output in lastError().

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// True when the named program (sfdisk, mkfs.fat, mcopy, ...) can be run:
// found on PATH or in /usr/sbin or /sbin. Tests skip when it is missing.
bool HaveTool(const char* name);

// Tuning for FormatFat; 0 leaves the choice to mkfs.fat.
struct FatOptions {
    int rootEntries = 0;          // FAT12/16 root directory entries (-r)
    int sectorsPerCluster = 0;    // -s
};

class DiskImage {
public:
    using Sector = std::array<uint8_t, 512>;
    static constexpr uint64_t SectorBytes = 512;

    // Makes `path` a sparse image of `sectors` zero sectors, replacing any
    // file of that name (folders are made as needed). Throws when it cannot.
    DiskImage(std::filesystem::path path, uint64_t sectors);

    const std::filesystem::path& path() const { return path_; }
    uint64_t sectors() const { return sectors_; }
    // The last failing command and what it printed.
    const std::string& lastError() const { return lastError_; }

    // Writes a partition table with sfdisk from a script, e.g.
    //   "label: dos\nstart=63, size=20000, type=6, bootable\n"
    // Lines 1-4 are the primary entries, further lines logical partitions.
    // Nothing else of the image is wiped.
    bool Partition(const std::string& sfdiskScript);

    // mkfs.fat with `fatBits` 12, 16 or 32 over `sectors` sectors at `start`:
    // volume serial `serial`, boot-sector label `label` (none when empty),
    // hidden sectors = start, geometry 255 heads / 63 sectors per track.
    // mkfs.fat counts in KiB and whole tracks, so the file system may end a
    // little short of `sectors`. FAT32 volumes below its suggested size are
    // made anyway (mkfs.fat only warns).
    bool FormatFat(uint64_t start, uint64_t sectors, int fatBits, uint32_t serial, const std::string& label,
                   const FatOptions& options = {});

    // mkntfs (quick, 512-byte sectors, partition start and 255/63 geometry in
    // the boot sector) over `sectors` sectors at `start`, made in a side file
    // and copied in sparsely.
    bool FormatNtfs(uint64_t start, uint64_t sectors, const std::string& label);

    // Puts a file into the FAT file system at `start` with mtools, making its
    // folders. `path` uses "/" ("TRELLIQ.ZV/TRELLIQ.IMG"); upper-case 8.3
    // names give plain directory entries, anything else adds long names.
    bool AddFile(uint64_t start, const std::string& path, const std::string& contents);
    bool AddFolder(uint64_t start, const std::string& path);

    // Sets the label entry of the root directory with mlabel and puts the
    // boot sector back, so the two labels differ.
    bool SetRootLabel(uint64_t start, const std::string& label);

    // Byte level. Reads past the end give zeros; writes past it throw, since
    // an image never grows behind the test's back.
    Sector ReadSector(uint64_t lba) const;
    void WriteSector(uint64_t lba, const Sector& sector);
    void Patch(uint64_t lba, size_t offset, const std::vector<uint8_t>& bytes);
    void Patch(uint64_t lba, size_t offset, const std::string& bytes);
    // Little-endian numbers, the usual fields of boot sectors and tables.
    void Patch16(uint64_t lba, size_t offset, uint16_t value);
    void Patch32(uint64_t lba, size_t offset, uint32_t value);

    // The byte offset in the image of the first occurrence of `bytes` that
    // starts within sectors [firstLba, firstLba + count), or nothing.
    std::optional<uint64_t> FindBytes(const std::string& bytes, uint64_t firstLba, uint64_t count) const;

    // Fills partition entry `index` (1-4) of an MBR or EPBR: boot indicator
    // 0x80 when `active`, the type, LBA start and size, and CHS fields for
    // 255 heads / 63 sectors per track, capped at cylinder 1023 as partition
    // tools write them. Type 0 with size 0 clears the entry.
    static void SetEntry(Sector& table, int index, uint8_t type, uint32_t start, uint32_t size,
                         bool active = false);
    // 0x55 0xAA at offset 510.
    static void SetSignature(Sector& table);

private:
    // Runs a shell command with its output captured and `input` as its
    // standard input; false (and lastError) when it does not exit with 0.
    bool Run(const std::string& command, const std::string& input = "/dev/null");
    // "image@@byteoffset" for mtools' -i.
    std::string MtoolsImage(uint64_t start) const;
    bool CopyIn(const std::filesystem::path& source, uint64_t start, uint64_t sectors);

    std::filesystem::path path_;
    uint64_t sectors_;
    std::string lastError_;
};
