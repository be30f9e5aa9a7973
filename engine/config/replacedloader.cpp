/*
 * Decides whether the loader has been pushed out of disk 1's boot record while the configuration
 * still enables the boot manager and a saved boot record shows an earlier install. Each disk read
 * and configuration parse runs under a silent bridge that puts the previous gUIBridge back on
 * exit. Any read that fails gives false rather than a message. The parameterless IsLoaderReplaced
 * parses the configuration text itself and passes its first configuration record to the
 * two-argument form.
 */
#include "engine/config/replacedloader.h"

#include <cstdint>
#include <memory>

#include "engine/config/configfile.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/loader/loaderimage.h"
#include "engine/loader/loaderlayout.h"
#include "engine/loader/overlaymbr.h"
#include "engine/messages/uibridge.h"
#include "platform/homefiles.h"

const char* const ReplacedLoaderNotice =
    "The Trelliq loader is no longer in the master boot record of disk 1: another system has "
    "probably replaced it, and the computer now starts without the boot menu.";

namespace {

// The silent base bridge for the length of a look: the checks read what
// the engine reads, and its reports are not what the user asked about.
class QuietBridge {
public:
    // The constructor swaps in its own silent bridge and the destructor restores the one it
    // replaced. Copying is deleted so that restore happens exactly once. Nested instances, such as
    // the one in IsLoaderReplaced() and the one in LoaderMarkerMissing, unwind in reverse order.
    QuietBridge() : previous_(gUIBridge) { gUIBridge = &silent_; }
    ~QuietBridge() { gUIBridge = previous_; }
    QuietBridge(const QuietBridge&) = delete;
    QuietBridge& operator=(const QuietBridge&) = delete;

private:
    UIBRIDGE silent_;
    UIBRIDGE* previous_;
};

bool InstalledOnce()
{
    long size = 0;
    // Only whether the saved boot record exists matters; its contents and size are not used.
    return ReadHomeFile(nullptr, SavedMbrFileName, &size) != nullptr;
}

}  // namespace

bool LoaderMarkerMissing()
{
    const QuietBridge quiet;
    QZDisk* disk = gDiskList ? gDiskList->FindByNumber(1) : nullptr;
    if (!disk) return false;
    uint8_t sector1[TrackSectorSize];
    if (!disk->ReadSectorsCHS(0, 1, 0, 1, sector1)) return false;
    // A sector 1 that is not an overlay is itself the boot record to test. Behind an overlay, the
    // boot record tested is the next sector read below.
    if (!IsOverlayMbr(sector1)) return !IsInstalledMbr(sector1);
    uint8_t mbr[TrackSectorSize];
    if (!disk->ReadSectorsCHS(0, 2, 0, 1, mbr)) return false;
    return !IsInstalledMbr(mbr);
}

bool IsLoaderReplaced(const QZConfigData& config, bool configFileRead)
{
    // The file probe and the disk reads run only when the configuration was really read and is
    // enabled.
    return configFileRead && config.enabled && InstalledOnce() && LoaderMarkerMissing();
}

bool IsLoaderReplaced()
{
    const QuietBridge quiet;
    std::unique_ptr<char[]> text = LoadConfigText();
    if (!text) return false;
    QZParseConfig parser(text.get(), nullptr, ConfigFileName);
    // With no disk list the parser is told there are 0 disks.
    parser.diskCount = gDiskList ? gDiskList->count : 0;
    while (std::unique_ptr<QZItemData> record = parser.NextItem()) {
        // Only the first configuration record decides; a file without one gives false.
        if (record->Kind() == KindConfig) return IsLoaderReplaced(static_cast<QZConfigData&>(*record), true);
    }
    return false;
}
