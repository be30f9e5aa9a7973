/*
 * Reads a real disk's partition layout straight from its sectors through a read-only descriptor.
 * ReadDiskFacts reads sector 0, and a protective 0xEE entry sends it to the GPT entry array.
 * Otherwise it takes the four MBR slots, walking each extended partition's chain of EBRs. Every
 * partition found is turned by Facts into a start in 512-byte units plus the file system its first
 * sector shows. Reader owns the descriptor and closes it on every return path.
 */
#include "platform/host/hostpartitionfacts.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>

#include "platform/host/littleendian.h"

namespace host {
namespace {

using Sector = std::array<uint8_t, 512>;

// The GPT type of Windows' basic data partitions, as stored on disk
// (EBD0A0A2-B9E5-4433-87C0-68B6B72699C7).
constexpr uint8_t BasicDataGuid[16] = {0xA2, 0xA0, 0xD0, 0xEB, 0xE5, 0xB9, 0x33, 0x44,
                                       0x87, 0xC0, 0x68, 0xB6, 0xB7, 0x26, 0x99, 0xC7};
// A chain longer than this is a loop, not a disk.
constexpr int MaxLogicals = 128;

// Owns the descriptor passed in and closes it when destroyed. Offsets are device sectors times
// sectorSize, so one reader serves both 512- and 4096-byte disks.
class Reader {
public:
    Reader(int fd, uint32_t sectorSize) : fd_(fd), sectorSize_(sectorSize) {}
    ~Reader() { ::close(fd_); }

    // The first 512 bytes of sector `lba`.
    bool Read(uint64_t lba, Sector& out) const
    {
        // Only the first 512 bytes of a larger sector are read; a short read counts as failure.
        return ::pread(fd_, out.data(), out.size(), static_cast<off_t>(lba * sectorSize_)) ==
               static_cast<ssize_t>(out.size());
    }
    bool ReadBytes(uint64_t offset, uint8_t* out, size_t count) const
    {
        return ::pread(fd_, out, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
    }
    // Converts device sectors to 512-byte units: with 4096-byte sectors, LBA 256 becomes 2048.
    uint64_t To512(uint64_t lba) const { return lba * sectorSize_ / 512; }
    uint32_t sectorSize() const { return sectorSize_; }

private:
    int fd_;
    uint32_t sectorSize_;
};

bool HasBootSignature(const Sector& s)
{
    return s[510] == 0x55 && s[511] == 0xAA;
}

bool IsExtended(uint8_t type)
{
    return type == 0x05 || type == 0x0F || type == 0x85;
}

PartitionFacts Facts(const Reader& disk, uint64_t lba, bool logical, bool lettered)
{
    PartitionFacts p;
    p.start = disk.To512(lba);
    p.logical = logical;
    p.lettered = lettered;
    // If the first sector cannot be read, the file system stays Other.
    Sector boot{};
    if (disk.Read(lba, boot)) p.fileSystem = FileSystemOfBootSector(boot.data());
    return p;
}

void ReadGpt(const Reader& disk, DiskFacts& facts)
{
    Sector header{};
    // The GPT header sits in device sector 1 and must open with the "EFI PART" text.
    if (!disk.Read(1, header) || std::memcmp(header.data(), "EFI PART", 8) != 0) return;
    const uint64_t entriesLba = Le64(&header[72]);
    // The entry count is capped at 1024, and entry sizes outside 128..4096 bytes end the read
    // without entries.
    const uint32_t count = std::min<uint32_t>(Le32(&header[80]), 1024);
    const uint32_t entrySize = Le32(&header[84]);
    if (entrySize < 128 || entrySize > 4096) return;
    std::vector<uint8_t> entry(entrySize);
    for (uint32_t i = 0; i < count; ++i) {
        // A failed read stops the scan, keeping the entries found so far.
        if (!disk.ReadBytes(entriesLba * disk.sectorSize() + uint64_t{i} * entrySize, entry.data(), entrySize)) return;
        // An all-zero type GUID marks an unused slot.
        if (std::all_of(entry.begin(), entry.begin() + 16, [](uint8_t b) { return b == 0; })) continue;
        const bool basicData = std::memcmp(entry.data(), BasicDataGuid, 16) == 0;
        // The start is the entry's first LBA at byte 32. GPT partitions are never logical, and
        // only the basic-data type gets a letter.
        facts.partitions.push_back(Facts(disk, Le64(&entry[32]), false, basicData));
    }
}

void ReadExtendedChain(const Reader& disk, uint64_t base, DiskFacts& facts)
{
    // In each EBR the first entry's start is relative to that EBR, and the next link is relative
    // to the extended partition's start. With base 1000 and a link offset of 500, the next EBR is
    // read at 1500, and a logical 63 sectors into it starts at 1563.
    uint64_t at = base;
    // MaxLogicals bounds the walk even when the links form a cycle.
    for (int i = 0; i < MaxLogicals; ++i) {
        Sector ebr{};
        if (!disk.Read(at, ebr) || !HasBootSignature(ebr)) return;
        const uint8_t* first = &ebr[446];
        const uint8_t* next = &ebr[462];
        // An empty or extended first entry adds nothing but does not end the chain.
        if (first[4] != 0 && !IsExtended(first[4])) {
            facts.partitions.push_back(Facts(disk, at + Le32(first + 8), true, IsLetteredMbrType(first[4])));
        }
        // The chain ends at a link that is not an extended type or has offset 0.
        if (!IsExtended(next[4]) || Le32(next + 8) == 0) return;
        at = base + Le32(next + 8);
    }
}

}  // namespace

bool IsLetteredMbrType(uint8_t type)
{
    switch (type) {
    case 0x01: case 0x04: case 0x06: case 0x07: case 0x0B: case 0x0C: case 0x0E:
        return true;
    default:
        return false;
    }
}

FileSystemKind FileSystemOfBootSector(const uint8_t* s)
{
    // The NTFS OEM text is tested before the boot signature, so NTFS is recognised even without
    // 0x55AA.
    if (std::memcmp(s + 3, "NTFS    ", 8) == 0) return FileSystemKind::Ntfs;
    if (s[510] != 0x55 || s[511] != 0xAA) return FileSystemKind::Other;
    const uint16_t bytesPerSector = Le16(s + 11);
    // Bytes per sector must be a power of two of at least 512: 512 passes, while 520 fails because
    // 520 & 519 is not 0.
    if (bytesPerSector < 512 || (bytesPerSector & (bytesPerSector - 1)) != 0) return FileSystemKind::Other;
    // The FAT12/16 type label sits at 54 and the FAT32 label at 82.
    if (std::memcmp(s + 54, "FAT", 3) == 0 || std::memcmp(s + 82, "FAT32", 5) == 0) return FileSystemKind::Fat;
    return FileSystemKind::Other;
}

std::optional<DiskFacts> ReadDiskFacts(const std::filesystem::path& device, uint32_t sectorSize, std::string& reason)
{
    // Only ever read: this may be the disk the running system lives on.
    const int fd = ::open(device.c_str(), O_RDONLY | O_CLOEXEC);
    // Only failure to open yields no facts, with strerror text as the reason.
    if (fd < 0) {
        reason = std::strerror(errno);
        return std::nullopt;
    }
    Reader disk(fd, sectorSize);
    Sector mbr{};
    if (!disk.Read(0, mbr)) {
        reason = "its first sector cannot be read";
        return std::nullopt;
    }
    DiskFacts facts;
    // A sector without the boot signature yields empty facts with signature 0, not a failure.
    if (!HasBootSignature(mbr)) return facts;   // no partition table
    facts.signature = Le32(&mbr[440]);
    for (int slot = 0; slot < 4; ++slot) {
        // Any protective entry makes the disk GPT; the other MBR slots are then ignored.
        if (mbr[446 + slot * 16 + 4] == 0xEE) {
            ReadGpt(disk, facts);
            return facts;
        }
    }
    for (int slot = 0; slot < 4; ++slot) {
        // Each 16-byte slot holds its type at +4 and its start sector at +8.
        const uint8_t* e = &mbr[446 + slot * 16];
        if (e[4] == 0) continue;
        if (IsExtended(e[4])) {
            // Each extended slot is walked, so two extended entries give two chains.
            ReadExtendedChain(disk, Le32(e + 8), facts);
        } else {
            facts.partitions.push_back(Facts(disk, Le32(e + 8), false, IsLetteredMbrType(e[4])));
        }
    }
    return facts;
}

}  // namespace host
