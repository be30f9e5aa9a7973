/*
 * Marks drive letters on the partitions of a disk list, first clearing every partition's letter
 * and flags. On Windows NT it asks Windows where each letter from C to Z lies (disk number and
 * start sector) and confirms the partition found there. Elsewhere it repeats the Windows 9x
 * hand-out order and confirms each guess by comparing volume serials, then moves letters whose
 * serial matches an unconfirmed partition. The return is 0 on success and nonzero otherwise.
 */
#include "engine/disk/driveletters.h"

#include <cstring>

#include "engine/disk/ntnativecalls.h"
#include "engine/disk/osversion.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/formatnumbered.h"
#include "platform/host/littleendian.h"
#include "platform/platformservices.h"

namespace {

constexpr int FirstLetterIndex = 3;   // 'C'
constexpr int LastLetterIndex = 26;   // 'Z'

char LetterOf(int index)
{
    // Indices are 1-based: 1 gives 'A', 3 gives 'C', 26 gives 'Z'.
    return static_cast<char>('A' - 1 + index);
}

int AssignNt(QZDiskList* disks)
{
    int placed = 0;
    int status = 1;
    for (int index = FirstLetterIndex; index <= LastLetterIndex; ++index) {
        uint8_t diskNumber = 0;
        uint32_t start = 0;
        // A letter whose location cannot be queried is skipped and does not stop the loop.
        status = QueryLetterLocation(index, &diskNumber, &start);
        if (status != 0) continue;
        QZDisk* disk = disks->FindByWindowsNumber(diskNumber);
        if (!disk || !disk->partitions) continue;  // a letter on no listed disk: no error
        for (QZPartition* p = disk->partitions->first; p; p = p->next) {
            if (p->absoluteStart == start) {
                p->driveLetter = LetterOf(index);
                p->flags |= LetterConfirmed;
                ++placed;
                break;
            }
        }
    }
    // When nothing was placed, the result is the status of the last query, the one for Z. If Z was
    // found but matched no partition, that status is 0.
    return placed > 0 ? 0 : status;
}

// Windows 9x hands letters out in three passes; each partition that gets one
// is confirmed when Windows reports the same serial for that letter.
class NinexLetters {
public:
    explicit NinexLetters(QZDiskList* disks) : disks_(disks) {}

    int Assign()
    {
        ForEachDisk([&](QZPartitionList& list) {
            QZPartition* chosen = nullptr;
            // First pass, one primary (numbers 1 to 4) per disk: the first eligible one with the
            // active bit 0x80 set, otherwise the first eligible one.
            for (int i = 1; i <= 4 && !chosen; ++i) {
                QZPartition* p = list.GetByNumber(i);
                if (p && (p->bootIndicator & 0x80) && LetterEligible(p)) chosen = p;
            }
            for (int i = 1; i <= 4 && !chosen; ++i) {
                QZPartition* p = list.GetByNumber(i);
                if (p && LetterEligible(p)) chosen = p;
            }
            if (chosen) HandOut(chosen);
        });
        ForEachDisk([&](QZPartitionList& list) {
            for (QZPartition* p = list.first; p; p = p->next) {
                // Second pass: eligible logical partitions (list number 5 and up) on each disk, in
                // list order.
                if (p->listNumber >= 5 && LetterEligible(p)) HandOut(p);
            }
        });
        ForEachDisk([&](QZPartitionList& list) {
            for (int i = 1; i <= 4; ++i) {
                QZPartition* p = list.GetByNumber(i);
                // Third pass: the eligible primaries still without a letter.
                if (p && LetterEligible(p) && p->driveLetter == 0) HandOut(p);
            }
        });
        if (unconfirmed_ > 0) Repair();
        // The result is 1 while any handed-out letter is still unconfirmed after Repair.
        return unconfirmed_ > 0 ? 1 : 0;
    }

private:
    template <class Visit>
    void ForEachDisk(Visit visit)
    {
        // Disks are visited by Windows number 0 to count - 1, not in list order; a number with no
        // listed disk is skipped.
        for (int j = 0; j < disks_->count; ++j) {
            QZDisk* disk = disks_->FindByWindowsNumber(j);
            if (disk && disk->partitions) visit(*disk->partitions);
        }
    }

    void HandOut(QZPartition* p)
    {
        // Past 'Z' the partition gets no letter and is not counted as unconfirmed.
        if (next_ > 'Z') return;
        p->driveLetter = next_;
        uint32_t serial = 0, high = 0, low = 0;
        p->Serial(&high, &low);
        // Only the low half of the partition's serial is compared with the volume serial Windows
        // reports.
        if (LetterIsDisk(next_) && VolumeSerialOf(next_, &serial) == 0 && serial == low) {
            p->flags |= LetterConfirmed;
        } else {
            ++unconfirmed_;
        }
        ++next_;
    }

    // Each letter whose serial Windows knows goes to the first eligible,
    // unconfirmed partition (disk and list order) with that serial.
    void Repair()
    {
        for (char letter = 'C'; letter <= 'Z'; ++letter) {
            uint32_t serial = 0;
            if (!LetterIsDisk(letter) || VolumeSerialOf(letter, &serial) != 0) continue;
            QZPartition* match = nullptr;
            ForEachDisk([&](QZPartitionList& list) {
                for (QZPartition* p = list.first; p && !match; p = p->next) {
                    uint32_t high = 0, low = 0;
                    p->Serial(&high, &low);
                    if (LetterEligible(p) && !(p->flags & LetterConfirmed) && low == serial) match = p;
                }
            });
            // The matched partition takes this letter, replacing whatever HandOut gave it, and the
            // unconfirmed count drops by one.
            if (match) {
                match->driveLetter = letter;
                match->flags |= LetterConfirmed;
                --unconfirmed_;
            }
        }
    }

    QZDiskList* disks_;
    char next_ = 'C';
    int unconfirmed_ = 0;
};

}  // namespace

int LetterIsDisk(char letter)
{
    const std::string root = FormatNumbered("%c1:\\", letter);
    const uint32_t type = host::GetDriveTypeA(root.c_str());
    // Removable and fixed drives count as disks; any other drive type gives 0.
    return type == host::DRIVE_REMOVABLE || type == host::DRIVE_FIXED ? 1 : 0;
}

int VolumeSerialOf(char letter, uint32_t* serial)
{
    const std::string root = FormatNumbered("%c1:\\", letter);
    // On failure the serial is set to 0 as well as returning 1.
    if (host::GetVolumeSerialNumber(root.c_str(), serial)) return 0;
    *serial = 0;
    return 1;
}

int LetterEligible(const QZPartition* partition)
{
    const uint8_t type = partition->type;
    // Hidden types never get a letter. FAT12 and FAT16 always do, FAT32 only when
    // Fat32CapableWindows allows it, and any other type only when it is 0x07 on Windows NT.
    if (IsHiddenType(type)) return 0;
    switch (FatFamilyOf(type)) {
    case FatFamily::Fat12:
    case FatFamily::Fat16:
        return 1;
    case FatFamily::Fat32:
        return Fat32CapableWindows();
    case FatFamily::None:
        break;
    }
    return type == 0x07 && GetPlatform() == PlatformWindowsNT ? 1 : 0;
}

int GetLetterPartitionInfo(char letter, uint8_t* info)
{
    const std::string root = FormatNumbered("%c1:\\", letter);
    // Only fixed drives are opened. The volume must answer the partition query with at least 32
    // bytes, and the handle is closed whether or not it did.
    if (host::GetDriveTypeA(root.c_str()) != host::DRIVE_FIXED) return 1;
    const std::string device = FormatNumbered("\\\\.\\%c1:", letter);
    host::HANDLE volume = host::CreateFileA(device.c_str(), host::GENERIC_READ | host::GENERIC_WRITE,
                                            host::FILE_SHARE_READ | host::FILE_SHARE_WRITE, host::OPEN_EXISTING, 0);
    if (volume == host::INVALID_HANDLE_VALUE) return 1;
    uint32_t returned = 0;
    const bool ok = host::DeviceIoControl(volume, host::IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, info, 32, &returned);
    host::CloseHandle(volume);
    return ok && returned >= 32 ? 0 : 1;
}

int QueryLetterLocation(int index, uint8_t* disk, uint32_t* start)
{
    const char letter = LetterOf(index);
    uint8_t info[32] = {};
    // The first eight bytes of the answer are the starting byte offset, turned into a sector by
    // dividing by 512: an offset of 32256 gives sector 63.
    if (GetLetterPartitionInfo(letter, info) != 0) return 1;
    *start = static_cast<uint32_t>(Le64(info) / 512);

    char device[1000] = {};
    const std::string name = FormatNumbered("%c1:", letter);
    if (host::QueryDosDeviceA(name.c_str(), device, sizeof device) == 0) return 1;
    // Windows 2000 and later map the device name to a disk number through the native calls. Older
    // NT reads a single character of the device name and needs a name longer than 16 characters.
    if (OsVersionFlags() & OsWindows2000) {
        if (LoadNtNativeCalls() != 0) return 1;
        int number = 0;
        if (NtDiskOfDevice(device, &number) != 0) return 1;
        *disk = static_cast<uint8_t>(number);
    } else {
        // NT 3 and 4 name the disk by the digit after "\Device\Harddisk".
        if (std::strlen(device) <= 16) return 1;
        *disk = static_cast<uint8_t>(device[16] - '0');
    }
    return 0;
}

int AssignDriveLetters(QZDiskList* disks)
{
    // Clearing first means letters and confirmations from an earlier assignment never survive into
    // this one.
    for (QZDisk* disk = disks->first; disk; disk = disk->next) {
        if (!disk->partitions) continue;
        for (QZPartition* p = disk->partitions->first; p; p = p->next) {
            p->driveLetter = 0;
            p->flags = 0;
        }
    }
    if (GetPlatform() == PlatformWindowsNT) return AssignNt(disks);
    return NinexLetters(disks).Assign();
}
