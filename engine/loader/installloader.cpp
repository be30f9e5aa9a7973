#include "engine/loader/installloader.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/disk/qzdisk.h"
#include "engine/loader/freesectors.h"
#include "engine/loader/loaderimage.h"
#include "engine/loader/loaderlayout.h"
#include "engine/loader/loadersectors.h"
#include "engine/loader/overlaymbr.h"
#include "engine/loader/trackhistory.h"
#include "engine/loader/tracksectors.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/host/littleendian.h"

namespace {

using Sector = std::array<uint8_t, TrackSectorSize>;
using BodyImage = std::array<uint8_t, BodyImageSize>;
using SectorTable = std::array<uint8_t, SectorTableSize>;

constexpr int TextClearSectorsTitle = 404;
constexpr int TextClearSectorsQuestion = 446;

int Report(int number, FormatArgs args = {})
{
    gUIBridge->ReportErrorNumber(number, SeverityError, nullptr, args);
    return number;
}

// The last sector that the body may go to: the end of the track, or the
// sector before the first partition that starts inside it. Zero sectors
// of a partition (the unused GPT entries under a protective entry that
// starts at sector 2, a file system's empty FAT sectors) would otherwise
// look free, and the body would overwrite them.
int LoaderAreaEnd(const QZDisk& disk, const Sector& mbr)
{
    int end = LastTrackSector(disk);
    for (int entry = 0; entry < 4; ++entry) {
        const uint8_t* e = mbr.data() + MbrPartitionTableOffset + 16 * entry;
        if (e[4] == 0) continue;
        const uint32_t start = Le32(e + 8);
        // A partition starting at LBA `start` begins with sector start + 1.
        if (start < static_cast<uint32_t>(end)) end = static_cast<int>(start);
    }
    return end;
}

// Reads the body that the installed table names into `image` (zeroed by the
// caller). False in `usable` when the table names a sector outside the
// track, so that the old body cannot be the new one.
int ReadOldBody(const SectorTable& table, BodyImage& image, bool* usable)
{
    *usable = true;
    for (int piece = 0; piece < BodySectorsMax; ++piece) {
        const int sector = table[piece];
        if (sector == 0) break;
        if (sector < 2 || sector > FirstTrackSectors) {
            *usable = false;
            return 0;
        }
        if (int result = ReadTrackSector(sector, image.data() + piece * TrackSectorSize)) return result;
    }
    return 0;
}

// Finds a sector for each of `pieces` body sectors into `table`; asks to
// clear sectors 2 onward when too few are free.
int PlaceBody(int pieces, bool overlay, int areaEnd, SectorTable& table)
{
    table.fill(0);
    ResetFreeSectorSearch(MbrSector(overlay) + 1, areaEnd);
    for (int piece = 0; piece < pieces; ++piece) {
        const int sector = NextFreeSector();
        if (sector != NoFreeSector) {
            table[piece] = static_cast<uint8_t>(sector);
            continue;
        }
        // The overlay's own code lies in the track; a partition starting
        // inside it must not be cleared either.
        if (overlay || pieces + 1 > areaEnd) return Report(ErrorNoFreeLoaderSectors);
        if (gUIBridge->AskYesNo(TextClearSectorsTitle, TextClearSectorsQuestion, 0, KindQuestion, nullptr) != 0) {
            return Report(ErrorNoFreeLoaderSectors);
        }
        if (int result = BackupTrackZero()) return result;
        table.fill(0);
        for (int sector2 = 2; sector2 <= pieces + 1; ++sector2) {
            if (int result = ClearTrackSector(sector2)) return result;
            table[sector2 - 2] = static_cast<uint8_t>(sector2);
        }
        break;
    }
    return 0;
}

}  // namespace

int InstallLoader()
{
    Sector current{};
    Sector fresh{};
    BodyImage body{};
    BodyImage oldBody{};
    SectorTable table{};
    // The track as it was goes into the history before the first sector
    // of it is written; a run that writes nothing keeps nothing.
    const TrackHistoryScope history;

    QZDisk* disk = LoaderDisk();
    if (!disk) return ErrorNoDriveRecord;
    // Sector 1 is read once for both overlay tests, so that an unreadable
    // one is reported once.
    Sector sector1{};
    if (int result = ReadTrackSector(1, sector1.data())) return result;
    if (IsDiskManagerMbr(sector1.data())) return Report(ErrorDiskManagerConfiguration);
    const bool overlay = IsOverlayMbr(sector1.data());
    const int mbrSector = MbrSector(overlay);
    if (overlay) {
        if (int result = ReadTrackSector(mbrSector, current.data())) return result;
    } else {
        current = sector1;
    }

    // MBR.DAT keeps the record found before the first installation.
    const bool installed = IsInstalledMbr(current.data());
    if (!installed && !WriteHomeFile(nullptr, SavedMbrFileName, current.data(), TrackSectorSize)) {
        return Report(ErrorWriteFile, {HomeDirName, SavedMbrFileName});
    }

    long size = 0;
    std::unique_ptr<uint8_t[]> file = ReadHomeFile(nullptr, LoaderFileName, &size);
    if (!file) return Report(ErrorReadFile, {HomeDirName, LoaderFileName});
    if (size < LoaderBodyOffset || size - LoaderBodyOffset > LoaderBodyMax) {
        return Report(ErrorMbrFileTooLarge, {HomeDirName, LoaderFileName});
    }
    const long bodyLength = size - LoaderBodyOffset;
    std::memcpy(body.data(), file.get() + LoaderBodyOffset, static_cast<size_t>(bodyLength));

    bool unchanged = false;
    SectorTable oldTable{};
    bool usable = false;
    // The master boot record still points at the old body until the new
    // one is complete and the record itself is written. When any of that
    // fails, the old body goes back where it was, so the disk boots as
    // before instead of into cleared or half-written sectors.
    auto keepOldLoader = [&](int result) {
        if (installed && usable) {
            for (int piece = 0; piece < BodySectorsMax && oldTable[piece] != 0; ++piece) {
                WriteTrackSector(oldTable[piece], oldBody.data() + piece * TrackSectorSize);
            }
        }
        return result;
    };
    if (installed) {
        std::memcpy(oldTable.data(), current.data() + MbrTableOffset, SectorTableSize);
        if (int result = ReadOldBody(oldTable, oldBody, &usable)) return result;
        SealLoaderBody(body.data(), oldTable.data());
        // The whole image is compared, not only the file's bytes: a body
        // shorter than the old one, or none at all, must not keep the old
        // body and its table.
        if (usable && body == oldBody) {
            table = oldTable;
            unchanged = true;
        } else {
            const int last = LastTrackSector(*disk);
            for (uint8_t sector : oldTable) {
                if (sector < 2 || sector > last) continue;
                if (int result = ClearTrackSector(sector)) return keepOldLoader(result);
            }
        }
    }

    if (!unchanged) {
        if (int result = ClearLoaderSectors()) return keepOldLoader(result);
        const int pieces = static_cast<int>((bodyLength + TrackSectorSize - 1) / TrackSectorSize);
        if (int result = PlaceBody(pieces, overlay, LoaderAreaEnd(*disk, current), table)) {
            return keepOldLoader(result);
        }
        SealLoaderBody(body.data(), table.data());
        for (int piece = 0; piece < pieces; ++piece) {
            if (int result = WriteTrackSector(table[piece], body.data() + piece * TrackSectorSize)) {
                return keepOldLoader(result);
            }
        }
    }

    BuildLoaderMbr(file.get(), table.data(), current.data(), fresh.data());
    if (fresh == current) return 0;
    if (int result = WriteTrackSector(mbrSector, fresh.data())) return keepOldLoader(result);
    return 0;
}

int IsLoaderInstalled()
{
    QZDisk* disk = LoaderDisk();
    if (!disk) return 0;
    // Asked for information only: a failed read is an error, not critical.
    Sector sector1{};
    if (!disk->ReadSectorsCHS(0, 1, 0, 1, sector1.data())) {
        gUIBridge->ReportErrorNumber(ErrorReadMbr, SeverityError, nullptr);
        return 0;
    }
    if (!IsOverlayMbr(sector1.data())) return IsInstalledMbr(sector1.data()) ? 1 : 0;
    Sector mbr{};
    if (!disk->ReadSectorsCHS(0, 2, 0, 1, mbr.data())) {
        gUIBridge->ReportErrorNumber(ErrorReadMbr, SeverityError, nullptr);
        return 0;
    }
    return IsInstalledMbr(mbr.data()) ? 1 : 0;
}
