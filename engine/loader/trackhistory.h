#pragma once
// The history of the first track of disk 1. Before the loader writer (a
// save, the install library) or a restore changes the track, the track as
// it was is kept in HomeDir\BACKUP: TRACK0-<n>.IMG holds sectors 1 to the
// track's last in order, TRACK0-<n>.SUM its SHA-256 in hex, in the form
// that sha256sum -c checks, after a comment line with the date. n counts
// up from 1; only the newest ten are kept. MBR.DAT and HEAD0.IMG are not
// part of it and stay as the writer leaves them.

#include <string>
#include <vector>

inline constexpr const char* TrackHistoryFolder = "BACKUP";
inline constexpr int TrackHistoryKept = 10;

// While one lives, the first write that reaches the track through
// WriteTrackSector keeps the track first. When it cannot be kept, that
// write and every later one of the scope are refused: the failure is
// reported once (153) and nothing is written.
class TrackHistoryScope {
public:
    TrackHistoryScope();
    ~TrackHistoryScope();
    TrackHistoryScope(const TrackHistoryScope&) = delete;
    TrackHistoryScope& operator=(const TrackHistoryScope&) = delete;

private:
    int previous_;
};

// Asked by WriteTrackSector before each write: 0 lets it go, else the
// number already reported.
int BeforeTrackWrite();

// Keeps the track as it is now. 0, also when the track cannot be read
// (nothing is kept then), or 153 reported when a file cannot be written
// (then no file of this backup is left).
int KeepTrackHistory();

struct TrackBackup {
    int number = 0;
    std::string name;         // TRACK0-<n>.IMG
    std::string date;         // when it was kept, from the checksum file; empty without one
    long size = 0;            // bytes of the image
    std::string checksum;     // as recorded; empty when the checksum file is missing or unreadable
    bool checksumOk = false;  // the image's SHA-256 equals the recorded one
};

// The backups of HomeDir\BACKUP, oldest first.
std::vector<TrackBackup> ListTrackHistory();

enum class TrackRestoreVerdict {
    Ready,                  // may be written back (`sectors` may be empty: the track is the same)
    NoSuchBackup,           // the image cannot be read
    NotAWholeTrack,         // its size is not the track's
    NoChecksum,             // the checksum file is missing or holds no checksum
    ChecksumMismatch,       // the image is not what was kept
    PartitionTableDiffers,  // bytes 446-511 of its master boot record are not the disk's
    DiskUnreadable,         // the track on the disk cannot be read
};

struct TrackRestorePlan {
    TrackRestoreVerdict verdict = TrackRestoreVerdict::NoSuchBackup;
    int trackSectors = 0;       // sectors of a whole track
    std::vector<int> sectors;   // the sectors that differ from the disk, in track order
};

// Checks the backup `name` (TRACK0-<n>.IMG in HomeDir\BACKUP) against
// itself and the disk; reads only. Nothing is reported but a missing disk 1.
TrackRestorePlan PlanTrackRestore(const std::string& name);

// Writes the backup back when its plan is Ready, only the sectors that
// differ and the master boot record last, after keeping the track as it is
// in the history. 0, the first failure's number (reported), or -1 when the
// plan refused it (nothing written, nothing reported).
int RestoreTrack(const std::string& name, TrackRestorePlan* plan = nullptr);
