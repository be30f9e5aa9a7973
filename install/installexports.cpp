// The install library's exports: what the product installer calls.

#include "install/tqinstl.h"

#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <string>

#include "engine/config/menubitmaps.h"
#include "engine/disk/driveletters.h"
#include "engine/disk/partitionfat.h"
#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/fat/fatreader.h"
#include "engine/loader/installloader.h"
#include "engine/loader/restorembr.h"
#include "install/exportguard.h"
#include "install/installlibrary.h"
#include "platform/homedir.h"
#include "platform/host/win32.h"

// Default visibility keeps the exports reachable by dlsym even when the library is built with
// symbols hidden by default.
#define TQINSTL_EXPORT extern "C" __attribute__((visibility("default")))

namespace {

// A path relative to the root of the mounted FAT partition.
constexpr const char* InstalledImagePath = "trelliq.zv\\trelliq.img";
constexpr int PrimarySlots = 4;

// The answers of _dll_GetInstallDriveLetters, as tqinstl.h lists them.
enum DriveLettersResult : int32_t { LettersFound = 0, InstalledWithoutLetter = 1, NoneFound = 2 };
// What _dll_WriteTrelliqMBR answers when something was thrown: no error
// number of the tables, and not 0.
constexpr int32_t UnexpectedFailure = -1;

// The first primary partition of disk 1 that holds TRELLIQ.ZV\TRELLIQ.IMG.
QZPartition* InstalledPartition(const QZPartitionList& partitions)
{
    // Slots 1 to 4 are the primaries; an empty slot or one that does not mount as FAT is skipped.
    for (int slot = 1; slot <= PrimarySlots; ++slot) {
        QZPartition* partition = partitions.GetByNumber(slot);
        if (!partition || !MountFat(partition)) continue;
        // Only a result of 1 counts as a match, and CloseFile is called only then.
        if (FindFile(InstalledImagePath) == 1) {
            CloseFile();
            return partition;
        }
    }
    return nullptr;
}

// The whole file at the Windows path, or null when any step fails.
std::unique_ptr<uint8_t[]> ReadWholeFile(const char* path, long* size)
{
    const int fd = host::_open(path, host::O_RDONLY_ | host::O_BINARY_, 0);
    if (fd < 0) return nullptr;
    std::unique_ptr<uint8_t[]> bytes;
    const long length = host::_filelength(fd);
    // One read takes the file, so its length must fit the read's count.
    if (length >= 0 && static_cast<unsigned long>(length) <= UINT_MAX) {
        // An empty file gets a 1-byte buffer, so it still yields a non-null result with size 0.
        bytes.reset(new (std::nothrow) uint8_t[length > 0 ? static_cast<size_t>(length) : 1]);
        // A short read drops the buffer, making the answer null.
        if (bytes && host::_read(fd, bytes.get(), static_cast<unsigned>(length)) != length) bytes.reset();
    }
    host::_close(fd);
    // `size` is written only on success.
    if (bytes) *size = length;
    return bytes;
}

}  // namespace

TQINSTL_EXPORT void _dll_SetInstallExeDrive(char letter)
{
    GuardedExport("_dll_SetInstallExeDrive", 0, [letter] {
        // Only the drive letter is replaced: with HomeDir "C:\TRELLIQ.ZV" and letter 'D', home
        // becomes "D:\TRELLIQ.ZV" and HomeDriveNumber is 0x44 - 0x40 = 4.
        std::string home = HomeDir.empty() ? InstallHomeDir : HomeDir;
        home[0] = letter;
        SetHomeDir(home);
        HomeDriveNumber = static_cast<unsigned char>(letter) - 0x40;
        // The 0 only gives GuardedExport a result type; it is discarded.
        return 0;
    });
}

namespace {

int32_t GetInstallDriveLetters(char* letters)
{
    // No disk list means the machine description failed at load.
    if (!gDiskList) return NoneFound;
    // Letters are assigned before the partitions' letters are read below.
    AssignDriveLetters(gDiskList);
    QZDisk* disk = gDiskList->FindByNumber(1);
    if (!disk || !disk->partitions) return NoneFound;

    // When an installation is found, only its partition is offered; otherwise every lettered
    // primary whose type can hold the home directory. At most four letters plus the terminator are
    // written, the five bytes the header asks for.
    const QZPartition* installed = InstalledPartition(*disk->partitions);
    int written = 0;
    for (int slot = 1; slot <= PrimarySlots; ++slot) {
        const QZPartition* partition = disk->partitions->GetByNumber(slot);
        if (!partition || !partition->driveLetter || !CanHoldHomeType(partition->type)) continue;
        if (installed && partition != installed) continue;
        letters[written++] = partition->driveLetter;
    }
    letters[written] = '\0';
    if (written > 0) return LettersFound;
    // An installation was found but its partition was skipped (no letter or wrong type).
    return installed ? InstalledWithoutLetter : NoneFound;
}

}  // namespace

TQINSTL_EXPORT int32_t _dll_GetInstallDriveLetters(char* letters)
{
    if (!letters) return NoneFound;
    // The buffer is emptied before the guard, so an exception still leaves an empty string.
    letters[0] = '\0';
    return GuardedExport("_dll_GetInstallDriveLetters", int32_t{NoneFound},
                         [letters] { return GetInstallDriveLetters(letters); });
}

TQINSTL_EXPORT int32_t _dll_WriteTrelliqMBR()
{
    // InstallLoader's number is passed through; -1 arises only when something was thrown.
    return GuardedExport("_dll_WriteTrelliqMBR", UnexpectedFailure, [] { return InstallLoader(); });
}

TQINSTL_EXPORT int32_t _dll_IsTrelliqEnabled()
{
    return GuardedExport("_dll_IsTrelliqEnabled", int32_t{0}, [] { return IsLoaderInstalled() ? 1 : 0; });
}

TQINSTL_EXPORT int32_t _dll_IsBitmapUseableAsBackground(const char* path)
{
    if (!path) return 0;
    return GuardedExport("_dll_IsBitmapUseableAsBackground", int32_t{0}, [path] {
        long size = 0;
        const std::unique_ptr<uint8_t[]> bytes = ReadWholeFile(path, &size);
        if (!bytes) return 0;
        return IsMenuBackground(bytes.get(), static_cast<size_t>(size)) ? 1 : 0;
    });
}

TQINSTL_EXPORT bool _dll_RestoreMBRLite()
{
    // Only a result of 1 from RestoreMbrCode counts as success.
    return GuardedExport("_dll_RestoreMBRLite", false, [] { return RestoreMbrCode() == 1; });
}
