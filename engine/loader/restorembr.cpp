#include "engine/loader/restorembr.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "engine/loader/loaderlayout.h"
#include "engine/loader/loadersectors.h"
#include "engine/loader/overlaymbr.h"
#include "engine/loader/tracksectors.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"

// The order keeps the disk bootable at every failure: nothing is touched
// before MBR.DAT is known good, and the loader body is only cleared once
// the master boot record no longer leads to it.
int RestoreMbrCode()
{
    long size = 0;
    std::unique_ptr<uint8_t[]> saved = ReadHomeFile(nullptr, SavedMbrFileName, &size);
    if (!saved || size != TrackSectorSize) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {HomeDirName, SavedMbrFileName});
        return 0;
    }

    uint8_t sector1[TrackSectorSize];
    if (ReadTrackSector(1, sector1) != 0) return 0;
    const bool overlay = IsOverlayMbr(sector1);
    const int mbrSector = MbrSector(overlay);
    uint8_t mbr[TrackSectorSize];
    if (overlay) {
        if (ReadTrackSector(mbrSector, mbr) != 0) return 0;
    } else {
        std::memcpy(mbr, sector1, TrackSectorSize);
    }
    std::memcpy(mbr, saved.get(), MbrDiskPartOffset);
    if (WriteTrackSector(mbrSector, mbr) != 0) return 0;

    return ClearLoaderSectors() == 0 ? 1 : 0;
}
