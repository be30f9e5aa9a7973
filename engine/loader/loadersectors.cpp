#include "engine/loader/loadersectors.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/disk/qzdisk.h"
#include "engine/loader/loaderlayout.h"
#include "engine/loader/tracksectors.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"

int ClearLoaderSectors()
{
    uint8_t buffer[TrackSectorSize];
    for (int sector = 1; sector <= FirstTrackSectors; ++sector) {
        if (ReadTrackSector(sector, buffer) != 0) return 0;
        if (std::memcmp(buffer + BodySignatureOffset, BodySignature, sizeof BodySignature) != 0) continue;
        // The table is copied first: clearing may hit this very sector.
        uint8_t table[SectorTableSize];
        std::memcpy(table, buffer + BodyTableOffset, SectorTableSize);
        const int last = LastTrackSector(*LoaderDisk());
        for (uint8_t listed : table) {
            if (listed == 0) break;
            if (listed > last) continue;  // not a sector of this track
            if (int result = ClearTrackSector(listed)) return result;
        }
    }
    return 0;
}

int BackupTrackZero()
{
    std::vector<uint8_t> track(size_t{FirstTrackSectors} * TrackSectorSize);
    if (int result = ReadTrackSectors(1, FirstTrackSectors, track.data())) return result;
    if (!WriteHomeFile(nullptr, TrackBackupFileName, track.data(), static_cast<long>(track.size()))) {
        // Reported here too: the installation's caller does not look at
        // the result, and the user agreed to clearing on the strength of
        // this backup.
        gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {HomeDirName, TrackBackupFileName});
        return ErrorWriteFile;
    }
    return 0;
}
