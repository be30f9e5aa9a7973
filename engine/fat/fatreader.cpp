#include "engine/fat/fatreader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/host/littleendian.h"

namespace {

constexpr uint32_t SectorSize = 512;
constexpr uint32_t MaxRootEntries = 2032;                    // what the boot-time side reads
constexpr uint32_t RootBufferBytes = MaxRootEntries * 32;    // 127 sectors
constexpr uint32_t MaxSectorsPerCluster = 64;
constexpr uint32_t ClusterBufferBytes = MaxSectorsPerCluster * SectorSize;
constexpr uint32_t EntryBytes = 32;

constexpr uint8_t AttrVolumeLabel = 0x08;
constexpr uint8_t AttrDirectory = 0x10;
constexpr uint8_t AttrLongName = 0x0F;
constexpr uint8_t EntryEnd = 0x00;
constexpr uint8_t EntryDeleted = 0xE5;

constexpr uint64_t NoSector = ~uint64_t{0};

// The mounted volume's layout. Sector numbers are relative to `start`.
struct Volume {
    FatKind kind = FatKind::None;
    FatSectorReader read;           // empty when nothing is mounted
    uint32_t start = 0;             // LBA of the volume's first sector on its disk
    uint32_t fatStart = 0;
    uint32_t sectorsPerFat = 0;
    uint32_t rootStart = 0;         // FAT16
    uint32_t rootEntries = 0;       // FAT16: entries in the root buffer, at most 2032
    uint64_t dataStart = 0;
    uint32_t rootCluster = 0;       // FAT32
    uint32_t entriesPerFatSector = 0;
    uint32_t sectorsPerCluster = 0;
    uint32_t clusterBytes = 0;
    uint32_t endMark = 0;
    uint32_t clusterLimit = 0;      // N: no cluster number above it is read
};

Volume gVolume;

// Allocated on the first mount and kept for the process.
std::unique_ptr<uint8_t[]> gRootBuffer;
std::unique_ptr<uint8_t[]> gClusterBuffer;
std::unique_ptr<uint8_t[]> gFatBuffer;
uint32_t gCachedCluster = 0;        // 0: the cluster buffer holds nothing
uint64_t gCachedFatSector = NoSector;

FoundFile gFound;

// One directory entry copied out of a buffer, so that the next read cannot
// change it under the caller.
using DirEntry = std::array<uint8_t, EntryBytes>;

// Reads `count` sectors at `relative` within the mounted volume. 165 when
// they cannot be read, with the absolute number of the first sector.
bool ReadVolumeSectors(uint64_t relative, uint32_t count, uint8_t* buffer)
{
    const uint64_t absolute = uint64_t{gVolume.start} + relative;
    // Summed in 64 bits: a sector past the disk's 32-bit LBAs is refused,
    // never cut down to another one. The mount already refuses such layouts.
    if (count == 0 || absolute + count - 1 > UINT32_MAX) return false;
    if (gVolume.read(static_cast<uint32_t>(absolute), static_cast<uint8_t>(count), buffer)) return true;
    gUIBridge->ReportErrorNumber(ErrorReadSectorNumber, SeverityCritical, nullptr, {static_cast<uint32_t>(absolute)});
    return false;
}

bool IsChainCluster(uint32_t n)
{
    return n >= 2 && n < gVolume.endMark && n <= gVolume.clusterLimit;
}

// Fills the cluster buffer with cluster n; false (without a message) for a
// number outside the volume, false after 165 for an unreadable cluster.
bool ReadCluster(uint32_t n)
{
    if (n == gCachedCluster && n != 0) return true;
    if (!IsChainCluster(n)) return false;
    const uint64_t first = gVolume.dataStart + uint64_t{n - 2} * gVolume.sectorsPerCluster;
    if (!ReadVolumeSectors(first, gVolume.sectorsPerCluster, gClusterBuffer.get())) {
        gCachedCluster = 0;
        return false;
    }
    gCachedCluster = n;
    return true;
}

// The FAT entry of cluster n, 0 when the chain ends here.
uint32_t NextCluster(uint32_t n)
{
    if (!IsChainCluster(n)) return 0;
    const uint32_t fatSector = n / gVolume.entriesPerFatSector;
    // A limit larger than the FAT covers would read the second FAT or the
    // root as entries; the chain ends at the FAT's end instead.
    if (fatSector >= gVolume.sectorsPerFat) return 0;
    const uint64_t sector = uint64_t{gVolume.fatStart} + fatSector;
    if (sector != gCachedFatSector) {
        if (!ReadVolumeSectors(sector, 1, gFatBuffer.get())) {
            gCachedFatSector = NoSector;
            return 0;
        }
        gCachedFatSector = sector;
    }
    const uint32_t index = n % gVolume.entriesPerFatSector;
    if (gVolume.kind == FatKind::Fat16) return Le16(gFatBuffer.get() + index * 2);
    return Le32(gFatBuffer.get() + index * 4);   // all 32 bits: top bits set put it past the limit
}

// Tells a chain that comes back to a cluster it already named (Brent's
// method: one remembered cluster, moved at doubling distances), so that a
// looping FAT ends the walk after a few turns of the loop.
class LoopGuard {
public:
    explicit LoopGuard(uint32_t first) : mark_(first) {}
    bool Repeats(uint32_t next)
    {
        if (next == mark_) return true;
        if (++length_ == power_) {
            mark_ = next;
            power_ *= 2;
            length_ = 0;
        }
        return false;
    }

private:
    uint32_t mark_;
    uint64_t power_ = 1;
    uint64_t length_ = 0;
};

enum class Visit { Next, Stop };

// Calls `visit` with each entry of a directory (the FAT16 root buffer when
// `fat16Root`, else the cluster chain from `firstCluster`) until it answers
// Stop or an entry starts with 0x00. True when `visit` stopped.
template <class Visitor>
bool WalkDirectory(bool fat16Root, uint32_t firstCluster, Visitor visit)
{
    if (fat16Root) {
        for (uint32_t i = 0; i < gVolume.rootEntries; ++i) {
            const uint8_t* entry = gRootBuffer.get() + i * EntryBytes;
            if (entry[0] == EntryEnd) return false;
            if (visit(entry) == Visit::Stop) return true;
        }
        return false;
    }
    LoopGuard guard(firstCluster);
    uint32_t cluster = firstCluster;
    // A chain without a loop names each cluster at most once, so N steps
    // bound the walk whatever the FAT holds.
    for (uint32_t steps = 0; steps < gVolume.clusterLimit; ++steps) {
        if (!ReadCluster(cluster)) return false;
        for (uint32_t offset = 0; offset < gVolume.clusterBytes; offset += EntryBytes) {
            const uint8_t* entry = gClusterBuffer.get() + offset;
            if (entry[0] == EntryEnd) return false;
            if (visit(entry) == Visit::Stop) return true;
        }
        const uint32_t next = NextCluster(cluster);
        if (!IsChainCluster(next) || guard.Repeats(next)) return false;
        cluster = next;
    }
    return false;
}

// The 11-character directory form of one path component ("trelliq.img" ->
// "TRELLIQ IMG"); false for a component that no 8.3 entry can hold, whose
// name would run into the extension or past the 11 bytes.
bool DirEntryName(std::string_view component, char name[11])
{
    std::memset(name, ' ', 11);
    const size_t dot = component.find('.');
    const std::string_view base = component.substr(0, dot);
    const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string_view::npos) return false;
    auto upper = [](char c) {
        return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    };
    std::transform(base.begin(), base.end(), name, upper);
    std::transform(ext.begin(), ext.end(), name + 8, upper);
    return true;
}

// Looks for an entry named `name` in a directory; label and long-name
// entries never match, nor deleted ones.
bool SearchDirectory(bool fat16Root, uint32_t firstCluster, const char name[11], DirEntry* found)
{
    return WalkDirectory(fat16Root, firstCluster, [&](const uint8_t* entry) {
        if (entry[0] == EntryDeleted || (entry[11] & AttrVolumeLabel)) return Visit::Next;
        if (std::memcmp(entry, name, 11) != 0) return Visit::Next;
        std::memcpy(found->data(), entry, EntryBytes);
        return Visit::Stop;
    });
}

uint32_t FirstCluster(const DirEntry& entry)
{
    const uint32_t low = Le16(entry.data() + 26);
    if (gVolume.kind == FatKind::Fat16) return low;
    return uint32_t{Le16(entry.data() + 20)} << 16 | low;
}

// Nothing mounted, nothing cached.
void Unmount()
{
    gVolume = Volume{};
    gCachedCluster = 0;
    gCachedFatSector = NoSector;
}

void EnsureBuffers()
{
    if (gRootBuffer) return;
    gRootBuffer = std::make_unique<uint8_t[]>(RootBufferBytes);
    gClusterBuffer = std::make_unique<uint8_t[]>(ClusterBufferBytes);
    gFatBuffer = std::make_unique<uint8_t[]>(SectorSize);
}

}  // namespace

bool MountFatVolume(const FatVolume& volume)
{
    Unmount();
    const FatKind kind = volume.kind;
    if (kind == FatKind::None || !volume.read || !volume.bootSector) return false;

    const uint8_t* boot = volume.bootSector;
    const uint32_t sectorsPerCluster = boot[13];
    const uint32_t bytesPerSector = Le16(boot + 11);
    const uint32_t reserved = Le16(boot + 14);
    const uint32_t fats = boot[16];
    const uint32_t rootEntries = Le16(boot + 17);
    const uint32_t total16 = Le16(boot + 19);
    const uint32_t total32 = Le32(boot + 32);
    // 0 sectors per cluster would divide by zero below.
    if (sectorsPerCluster == 0 || sectorsPerCluster > MaxSectorsPerCluster) return false;
    if (bytesPerSector != SectorSize || fats != 2) return false;

    Volume v;
    v.kind = kind;
    v.read = volume.read;
    v.start = volume.start;
    v.fatStart = reserved;
    v.sectorsPerCluster = sectorsPerCluster;
    v.clusterBytes = sectorsPerCluster * SectorSize;
    uint64_t totalSectors;
    if (kind == FatKind::Fat16) {
        v.sectorsPerFat = Le16(boot + 22);
        if (v.sectorsPerFat == 0 || rootEntries == 0) return false;
        v.rootStart = v.fatStart + fats * v.sectorsPerFat;
        v.rootEntries = std::min(rootEntries, MaxRootEntries);
        v.dataStart = uint64_t{v.rootStart} + (rootEntries + 15) / 16;   // the whole root, not only what is read
        v.entriesPerFatSector = SectorSize / 2;
        v.endMark = 0xFFF8;
        totalSectors = total16 != 0 ? total16 : total32;
    } else {
        v.sectorsPerFat = Le32(boot + 36);
        if (v.sectorsPerFat == 0 || rootEntries != 0) return false;
        v.dataStart = uint64_t{v.fatStart} + uint64_t{fats} * v.sectorsPerFat;
        v.rootCluster = Le32(boot + 44);
        v.entriesPerFatSector = SectorSize / 4;
        v.endMark = 0xFFFFFFF8;
        // Small volumes keep their count in the 16-bit field and leave the
        // 32-bit one at 0; taking the 0 would wrap the cluster limit.
        totalSectors = total32 != 0 ? total32 : total16;
    }
    // No data area (or a layout that does not fit the volume): nothing to read.
    if (v.dataStart >= totalSectors) return false;
    // Clusters 2 to count + 1 hold data. The formula "(sectors - 1) / per
    // cluster + 1" gives the same except when the data area is a whole
    // number of clusters: then it would refuse the last one, and a file kept
    // there could never be found.
    v.clusterLimit = static_cast<uint32_t>((totalSectors - v.dataStart) / sectorsPerCluster + 1);
    // The last sector any read may touch must have a 32-bit number on the disk.
    const uint64_t lastSector =
        uint64_t{v.start} + v.dataStart + uint64_t{v.clusterLimit} * sectorsPerCluster - 1;
    if (lastSector > UINT32_MAX) return false;

    EnsureBuffers();
    gVolume = v;
    if (kind == FatKind::Fat16) {
        const uint32_t sectors = (v.rootEntries + 15) / 16;
        if (!ReadVolumeSectors(v.rootStart, sectors, gRootBuffer.get())) {
            Unmount();
            return false;
        }
    }
    return true;
}

int FindFile(const char* path)
{
    if (gFound.open || gVolume.kind == FatKind::None || !path) return -1;
    std::string_view rest(path);
    bool inFat16Root = gVolume.kind == FatKind::Fat16;
    uint32_t directory = gVolume.kind == FatKind::Fat32 ? gVolume.rootCluster : 0;
    for (;;) {
        const size_t cut = rest.find('\\');
        const std::string_view component = rest.substr(0, cut);
        const bool last = cut == std::string_view::npos;
        char name[11];
        DirEntry entry;
        if (!DirEntryName(component, name) || !SearchDirectory(inFat16Root, directory, name, &entry))
            return -1;
        const bool isDirectory = (entry[11] & AttrDirectory) != 0;
        if (last) {
            if (isDirectory) return -1;
            gFound.open = true;
            gFound.firstCluster = gFound.currentCluster = FirstCluster(entry);
            gFound.position = 0;
            gFound.size = Le32(entry.data() + 28);
            return 1;
        }
        if (!isDirectory) return -1;
        inFat16Root = false;
        directory = FirstCluster(entry);
        rest.remove_prefix(cut + 1);
    }
}

void ForgetFatVolume()
{
    Unmount();
    gFound = FoundFile{};
}

void CloseFile()
{
    gFound = FoundFile{};
}

const FoundFile& CurrentFoundFile()
{
    return gFound;
}

std::unique_ptr<char[]> ReadFatVolumeLabel(const FatVolume& volume)
{
    if (!MountFatVolume(volume)) return nullptr;
    std::unique_ptr<char[]> label;
    const bool fat16 = gVolume.kind == FatKind::Fat16;
    WalkDirectory(fat16, fat16 ? 0 : gVolume.rootCluster, [&](const uint8_t* entry) {
        const uint8_t attributes = entry[11];
        if (!(attributes & AttrVolumeLabel) || attributes == AttrLongName || entry[0] == EntryDeleted)
            return Visit::Next;
        label = std::make_unique<char[]>(12);
        std::memcpy(label.get(), entry, 11);
        label[11] = '\0';
        return Visit::Stop;
    });
    return label;
}
