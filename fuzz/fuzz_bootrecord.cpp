// One partition's first sectors: the first input byte is the partition's
// type, the rest its sectors from its first one on. The partition is the
// only MBR entry, at LBA 1; its boot record is classified and named, and a
// FAT volume is mounted and searched as the home-partition checks do.

#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/disk/homepartition.h"
#include "engine/disk/partitionfat.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/fat/fatreader.h"
#include "fuzz/fuzzmachine.h"

namespace {

void Put32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 1024 * 1024) return 0;
    const uint8_t type = data[0];
    std::vector<uint8_t> image(512, 0);
    image.insert(image.end(), data + 1, data + size);
    const uint32_t sectors = static_cast<uint32_t>((size - 1 + 511) / 512);
    uint8_t* entry = image.data() + 0x1BE;
    entry[0] = 0x80;
    entry[4] = type;
    Put32(entry + 8, 1);
    Put32(entry + 12, sectors == 0 ? 1 : sectors);
    image[510] = 0x55;
    image[511] = 0xAA;
    UseMemoryDisk(std::move(image));

    QuietBridge bridge;
    {
        QZDiskList list;
        QZPartition* p = list.first && list.first->partitions ? list.first->partitions->GetByNumber(1) : nullptr;
        if (!p) PropertyFailed("the partition of the MBR is not listed");
        QZBootRecord& record = *p->bootRecord;
        if (record.kind > BootKindLilo) PropertyFailed("a kind outside the keywords");
        if (type != 0 && std::memcmp(record.sector.data(), data + 1, std::min<size_t>(512, size - 1)) != 0)
            PropertyFailed("the boot record is not the partition's first sector");
        record.LoadRootLabel();
        const char* label = record.VolumeLabel();
        if (std::strlen(label) > 11) PropertyFailed("a label longer than 11 characters");
        (void)record.DosSystemName();
        (void)BootKindKeyword(record.kind);
        (void)p->TypeName();
        (void)p->OsName();
        uint32_t high = 0, low = 0;
        p->Serial(&high, &low);
        if (MountFat(p)) {
            if (FindFile("TRELLIQ.ZV\\TRELLIQ.IMG") == 1) {
                if (CurrentFoundFile().firstCluster != CurrentFoundFile().currentCluster)
                    PropertyFailed("a found file does not start at its first cluster");
                CloseFile();
            }
            (void)FindFile("A\\B\\C\\D.E");
            CloseFile();
        }
        (void)IsInstalledMoreThanOnce(list.first);
    }
    // The volume pointed into the list's disks.
    ForgetFatVolume();
    return 0;
}
