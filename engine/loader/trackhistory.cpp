#include "engine/loader/trackhistory.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <memory>

#include <strings.h>

#include "engine/disk/qzdisk.h"
#include "engine/loader/loaderlayout.h"
#include "engine/loader/overlaymbr.h"
#include "engine/loader/sha256.h"
#include "engine/loader/tracksectors.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/finddirectories.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/host/win32.h"
#include "platform/qzfile.h"

namespace {

enum ScopeState { Off, Armed, Kept, Refused };
int scopeState = Off;

constexpr const char* ImagePrefix = "TRACK0-";
constexpr size_t ChecksumDigits = 64;

std::string NameOf(int number, const char* extension)
{
    return ImagePrefix + std::to_string(number) + extension;
}

// n of "TRACK0-<n>.IMG" or ".SUM" (any case), else 0.
int NumberOf(const char* name, const char* extension)
{
    const size_t prefix = std::strlen(ImagePrefix);
    const size_t length = std::strlen(name);
    const size_t extensionLength = std::strlen(extension);
    if (length <= prefix + extensionLength || strncasecmp(name, ImagePrefix, prefix) != 0) return 0;
    if (strcasecmp(name + length - extensionLength, extension) != 0) return 0;
    int number = 0;
    for (size_t i = prefix; i < length - extensionLength; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(name[i])) || number > 9999999) return 0;
        number = number * 10 + (name[i] - '0');
    }
    return number;
}

// The numbers that have an image or a checksum file, ascending.
std::vector<int> KeptNumbers()
{
    std::vector<int> numbers;
    FindDirectories search;
    const std::string pattern = HomePath(TrackHistoryFolder, "*");
    for (bool found = search.First(pattern.c_str()); found; found = search.Next()) {
        if (search.findData.dwFileAttributes & host::FILE_ATTRIBUTE_DIRECTORY) continue;
        int number = NumberOf(search.findData.cFileName, ".IMG");
        if (!number) number = NumberOf(search.findData.cFileName, ".SUM");
        if (number) numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

void RemoveBackup(int number)
{
    host::_unlink(HomePath(TrackHistoryFolder, NameOf(number, ".IMG").c_str()).c_str());
    host::_unlink(HomePath(TrackHistoryFolder, NameOf(number, ".SUM").c_str()).c_str());
}

// The track read without a report: the disk layer reports a failed read
// itself, and a track that cannot be kept is not the user's error (the
// writer reports the bad sectors it meets on its own way).
bool ReadWholeTrack(QZDisk& disk, std::vector<uint8_t>& track)
{
    const int sectors = LastTrackSector(disk);
    track.assign(static_cast<size_t>(sectors) * TrackSectorSize, 0);
    UIBRIDGE silent;
    UIBRIDGE* const bridge = gUIBridge;
    gUIBridge = &silent;
    const bool read = disk.ReadSectorsCHS(0, 1, 0, static_cast<uint8_t>(sectors), track.data());
    gUIBridge = bridge;
    return read;
}

std::string ChecksumText(const std::string& name, const std::string& digest)
{
    std::string date = host::AscTimeNow();
    while (!date.empty() && (date.back() == '\n' || date.back() == '\r')) date.pop_back();
    return "# " + name + " kept " + date + "\n" + digest + "  " + name + "\n";
}

// The recorded digest and date of a checksum file's text.
void ParseChecksumText(const std::string& text, std::string* digest, std::string* date)
{
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        start = end + 1;
        if (line.starts_with("#")) {
            const size_t kept = line.find(" kept ");
            if (kept != std::string::npos && date->empty()) *date = line.substr(kept + 6);
            continue;
        }
        if (line.size() < ChecksumDigits || !digest->empty()) continue;
        std::string candidate = line.substr(0, ChecksumDigits);
        if (!std::all_of(candidate.begin(), candidate.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) continue;
        std::transform(candidate.begin(), candidate.end(), candidate.begin(),
                       [](char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); });
        *digest = candidate;
    }
}

std::string ReadChecksumFile(int number, std::string* date)
{
    long size = 0;
    std::unique_ptr<uint8_t[]> bytes = ReadHomeFile(TrackHistoryFolder, NameOf(number, ".SUM").c_str(), &size);
    std::string digest;
    if (!bytes) return digest;
    ParseChecksumText(std::string(reinterpret_cast<const char*>(bytes.get()), static_cast<size_t>(size)), &digest,
                      date);
    return digest;
}

int ReportKeepFailure(const std::string& name)
{
    const std::string place = std::string(HomeDirName) + "\\" + TrackHistoryFolder;
    gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {place.c_str(), name.c_str()});
    return ErrorWriteFile;
}

}  // namespace

TrackHistoryScope::TrackHistoryScope() : previous_(scopeState)
{
    scopeState = Armed;
}

TrackHistoryScope::~TrackHistoryScope()
{
    scopeState = previous_;
}

int BeforeTrackWrite()
{
    switch (scopeState) {
    case Armed:
        scopeState = KeepTrackHistory() == 0 ? Kept : Refused;
        return scopeState == Kept ? 0 : ErrorWriteFile;
    case Refused: return ErrorWriteFile;
    default: return 0;
    }
}

int KeepTrackHistory()
{
    QZDisk* disk = LoaderDisk();
    if (!disk) return ErrorNoDriveRecord;
    const std::vector<int> kept = KeptNumbers();
    const int number = kept.empty() ? 1 : kept.back() + 1;
    const std::string image = NameOf(number, ".IMG");
    const std::string checksum = NameOf(number, ".SUM");

    // A track that cannot be read cannot be put back either: the writer
    // goes on as it would without a history, and passes bad sectors over.
    std::vector<uint8_t> track;
    if (!ReadWholeTrack(*disk, track)) return 0;
    MakeHomeDirectory(TrackHistoryFolder);  // fails harmlessly when it is there
    const std::string text = ChecksumText(image, Sha256Hex(track.data(), track.size()));
    // The checksum file last: an image without one counts as damaged.
    if (!WriteHomeFile(TrackHistoryFolder, image.c_str(), track.data(), static_cast<long>(track.size())) ||
        !WriteHomeFile(TrackHistoryFolder, checksum.c_str(), text.data(), static_cast<long>(text.size()))) {
        RemoveBackup(number);
        return ReportKeepFailure(image);
    }
    // The oldest go only once the new one is whole.
    const size_t total = kept.size() + 1;
    for (size_t i = 0; i + TrackHistoryKept < total; ++i) RemoveBackup(kept[i]);
    return 0;
}

std::vector<TrackBackup> ListTrackHistory()
{
    std::vector<TrackBackup> list;
    for (int number : KeptNumbers()) {
        TrackBackup backup;
        backup.number = number;
        backup.name = NameOf(number, ".IMG");
        backup.checksum = ReadChecksumFile(number, &backup.date);
        long size = 0;
        std::unique_ptr<uint8_t[]> bytes = ReadHomeFile(TrackHistoryFolder, backup.name.c_str(), &size);
        if (bytes) {
            backup.size = size;
            backup.checksumOk = !backup.checksum.empty() &&
                                Sha256Hex(bytes.get(), static_cast<size_t>(size)) == backup.checksum;
        }
        list.push_back(std::move(backup));
    }
    return list;
}

namespace {

// The plan, and the image it was made from for the write that follows, so
// that what is written is what was checked.
TrackRestorePlan Plan(const std::string& name, std::unique_ptr<uint8_t[]>* imageOut)
{
    TrackRestorePlan plan;
    QZDisk* disk = LoaderDisk();
    if (!disk) {
        plan.verdict = TrackRestoreVerdict::DiskUnreadable;
        return plan;
    }
    plan.trackSectors = LastTrackSector(*disk);
    const int number = NumberOf(name.c_str(), ".IMG");
    long size = 0;
    std::unique_ptr<uint8_t[]> image;
    if (number) image = ReadHomeFile(TrackHistoryFolder, name.c_str(), &size);
    if (!image) return plan;  // NoSuchBackup
    if (size != static_cast<long>(plan.trackSectors) * TrackSectorSize) {
        plan.verdict = TrackRestoreVerdict::NotAWholeTrack;
        return plan;
    }
    std::string date;
    const std::string recorded = ReadChecksumFile(number, &date);
    if (recorded.empty()) {
        plan.verdict = TrackRestoreVerdict::NoChecksum;
        return plan;
    }
    if (Sha256Hex(image.get(), static_cast<size_t>(size)) != recorded) {
        plan.verdict = TrackRestoreVerdict::ChecksumMismatch;
        return plan;
    }
    std::vector<uint8_t> track;
    if (!ReadWholeTrack(*disk, track)) {
        plan.verdict = TrackRestoreVerdict::DiskUnreadable;
        return plan;
    }
    // The partitions are the disk's as they are now: a track from before a
    // repartitioning would put back a table that no longer fits the disk.
    // With an overlay the master boot record's table is sector 2's.
    const size_t tableLength = TrackSectorSize - MbrPartitionTableOffset;
    std::vector<int> tableSectors{1};
    if (IsOverlayMbr(track.data()) && plan.trackSectors >= 2) tableSectors.push_back(2);
    for (int sector : tableSectors) {
        const size_t at = static_cast<size_t>(sector - 1) * TrackSectorSize + MbrPartitionTableOffset;
        if (std::memcmp(image.get() + at, track.data() + at, tableLength) != 0) {
            plan.verdict = TrackRestoreVerdict::PartitionTableDiffers;
            return plan;
        }
    }
    for (int sector = 1; sector <= plan.trackSectors; ++sector) {
        const size_t at = static_cast<size_t>(sector - 1) * TrackSectorSize;
        if (std::memcmp(image.get() + at, track.data() + at, TrackSectorSize) != 0) plan.sectors.push_back(sector);
    }
    plan.verdict = TrackRestoreVerdict::Ready;
    if (imageOut) *imageOut = std::move(image);
    return plan;
}

}  // namespace

TrackRestorePlan PlanTrackRestore(const std::string& name)
{
    return Plan(name, nullptr);
}

int RestoreTrack(const std::string& name, TrackRestorePlan* planOut)
{
    std::unique_ptr<uint8_t[]> image;
    const TrackRestorePlan plan = Plan(name, &image);
    if (planOut) *planOut = plan;
    if (plan.verdict != TrackRestoreVerdict::Ready) return -1;
    if (plan.sectors.empty()) return 0;

    const TrackHistoryScope history;
    // The master boot record last: until then it leads to what it led to.
    std::vector<int> order = plan.sectors;
    std::stable_partition(order.begin(), order.end(), [](int sector) { return sector != 1; });
    for (int sector : order) {
        const uint8_t* bytes = image.get() + static_cast<size_t>(sector - 1) * TrackSectorSize;
        if (int result = WriteTrackSector(sector, bytes)) return result;
    }
    return 0;
}
