/*
 * Turns what a dry-run save recorded into a SaveChangeList, then into lines a person can read.
 * DescribeSaveChanges gives each recorded file a home-relative name. It names each written sector
 * of disk 1's first track by its role, using the final bytes of sectors 1 and 2 to decide which
 * one holds the master boot record. It also keeps each box and whether it asked a question.
 * DryRunSave wraps a save callback between BeginDryRun and EndDryRun, and SaveChangeLines renders
 * the list part by part.
 */
#include "app/savechanges.h"

#include <array>
#include <cstring>

#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/loader/loaderlayout.h"
#include "platform/homedir.h"
#include "platform/host/messagebox.h"

namespace {

using Sector = std::array<uint8_t, TrackSectorSize>;

// Strips "HomeDir\" only when the path is strictly longer than that prefix and starts with it
// (case-sensitive). With HomeDir "C:\A", "C:\A\BMP\X" becomes "BMP\X", while "C:\AB\X" and "C:\A\"
// stay whole.
std::string HomeRelative(const std::string& path)
{
    const std::string prefix = HomeDir + "\\";
    if (path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0) return path.substr(prefix.size());
    return path;
}

// Sector `number` of disk 1's first track as the run left it.
Sector TrackSectorAfter(const host::DryRunChanges& changes, const QZDisk& disk, int number)
{
    Sector bytes{};
    for (const host::DryRunSector& s : changes.sectors) {
        // Track sectors are counted from 1 and lbas from 0, so sector 1 matches lba 0. The first
        // entry that matches and has a full sector's size is used.
        if (s.windowsNumber == disk.windowsNumber && s.lba == static_cast<uint64_t>(number - 1) &&
            s.after.size() == bytes.size()) {
            std::memcpy(bytes.data(), s.after.data(), bytes.size());
            return bytes;
        }
    }
    // Not written: the disk still holds it. An unreadable one names nothing.
    if (!const_cast<QZDisk&>(disk).ReadSectors(static_cast<uint32_t>(number - 1), 1, bytes.data())) bytes.fill(0);
    return bytes;
}

std::string Bytes(uint64_t n)
{
    // For example, 1 gives "1 byte", while 0 and 2 give "0 bytes" and "2 bytes".
    return std::to_string(n) + (n == 1 ? " byte" : " bytes");
}

std::string FileLine(const SaveChangeList::File& f)
{
    std::string line = std::string("  ") + FileChangeWord(f.change);
    // Pads the indent plus the word to 10 characters so names line up. "  create" (8) gains two
    // spaces and "  replace" (9) gains one.
    line.resize(10, ' ');
    line += f.name;
    // Folders get no sizes, whatever their change.
    if (f.folder) return line + "\\ (folder)";
    switch (f.change) {
    case host::FileChange::Created: return line + " (" + Bytes(f.sizeAfter) + ")";
    // For example: " (100 bytes now, 1 byte after)".
    case host::FileChange::Replaced: return line + " (" + Bytes(f.sizeBefore) + " now, " + Bytes(f.sizeAfter) + " after)";
    case host::FileChange::Unchanged: return line + " (" + Bytes(f.sizeAfter) + ", byte-identical)";
    case host::FileChange::Removed: return line + " (" + Bytes(f.sizeBefore) + ")";
    }
    // Reached only for a change value outside the four handled cases.
    return line;
}

std::string SectorLine(const SaveChangeList::Sector& s)
{
    std::string line;
    // trackSector is above 0 only when DescribeSaveChanges placed the sector inside disk 1's first
    // track.
    if (s.trackSector > 0) {
        line = "  sector " + std::to_string(s.trackSector) + ": " + TrackSectorRoleWord(s.name.role);
        if (s.name.role == TrackSectorRole::LoaderBody) {
            // Only loader body sectors carry pieces, for example ", part 2 of 5".
            line += ", part " + std::to_string(s.name.piece) + " of " + std::to_string(s.name.pieces);
        }
    } else {
        // Any other sector shows its list number (0 when the disk is unlisted) and its lba counted
        // from 0.
        line = "  disk " + std::to_string(s.disk) + ", sector " + std::to_string(s.lba) + " (from 0): outside the first track";
    }
    if (s.writes > 1) line += ", written " + std::to_string(s.writes) + " times";
    if (s.sameBytes) line += " (the bytes it holds now)";
    return line;
}

}  // namespace

const char* FileChangeWord(host::FileChange change)
{
    switch (change) {
    case host::FileChange::Created: return "create";
    case host::FileChange::Replaced: return "replace";
    case host::FileChange::Unchanged: return "same";
    case host::FileChange::Removed: return "remove";
    }
    // Any value outside the four cases gives "?".
    return "?";
}

const char* TrackSectorRoleWord(TrackSectorRole role)
{
    switch (role) {
    case TrackSectorRole::MasterBootRecord: return "master boot record";
    case TrackSectorRole::LoaderBody: return "loader body";
    case TrackSectorRole::Cleared: return "cleared";
    case TrackSectorRole::Other: return "other";
    }
    return "?";
}

SaveChangeList DescribeSaveChanges(const host::DryRunChanges& changes)
{
    SaveChangeList list;
    for (const host::DryRunFile& f : changes.files) {
        list.files.push_back({HomeRelative(f.path), f.folder, f.change, f.sizeBefore, f.sizeAfter});
    }
    // The list's disk 1 is the loader's disk. Without a disk list or that disk, mbrSector stays 1
    // and trackEnd is 0, so no sector gets a track name.
    const QZDisk* loaderDisk = gDiskList ? gDiskList->FindByNumber(1) : nullptr;
    Sector mbr{};
    int mbrSector = 1;
    if (loaderDisk) {
        const Sector sector1 = TrackSectorAfter(changes, *loaderDisk, 1);
        const Sector sector2 = TrackSectorAfter(changes, *loaderDisk, 2);
        // WrittenMbrSector decides from the two sectors' final bytes where the master boot record
        // lies. Any result other than 1 picks sector 2's bytes as the reference NameTrackSector
        // receives.
        mbrSector = WrittenMbrSector(sector1.data(), sector2.data());
        mbr = mbrSector == 1 ? sector1 : sector2;
    }
    for (const host::DryRunSector& s : changes.sectors) {
        SaveChangeList::Sector out;
        const QZDisk* disk = gDiskList ? gDiskList->FindByWindowsNumber(s.windowsNumber) : nullptr;
        out.disk = disk ? disk->listNumber : 0;
        out.lba = s.lba;
        out.writes = s.writes;
        // sameBytes compares the full before and after byte vectors, so a write with the same
        // length but different content counts as changed.
        out.sameBytes = s.before == s.after;
        // The track ends at the smaller of FirstTrackSectors and the disk's own sectors per track.
        // This keeps a disk with short tracks from naming sectors beyond its first track.
        const uint64_t trackEnd = loaderDisk ? std::min<uint64_t>(FirstTrackSectors, loaderDisk->sectorsPerTrack) : 0;
        // A full sector size is required because NameTrackSector reads TrackSectorSize bytes from
        // the data.
        if (disk && disk == loaderDisk && s.lba < trackEnd && s.after.size() == TrackSectorSize) {
            // Converts the lba to a track sector numbered from 1: lba 5 becomes trackSector 6.
            out.trackSector = static_cast<int>(s.lba + 1);
            out.name = NameTrackSector(out.trackSector, s.after.data(), mbr.data(), mbrSector);
        }
        list.sectors.push_back(out);
    }
    for (const host::DryRunBox& b : changes.boxes) {
        const uint32_t buttons = b.style & host::MB_BUTTONMASK;
        // Only the button bits of the style decide. Yes/No and OK/Cancel boxes count as questions,
        // and any other button set counts as a message.
        list.boxes.push_back({b.title, b.text, buttons == host::MB_YESNO || buttons == host::MB_OKCANCEL});
    }
    list.exitRequested = changes.exitRequested;
    return list;
}

SaveChangeList DryRunSave(const std::function<bool()>& save)
{
    // The host records only between BeginDryRun and EndDryRun, so the callback must run inside
    // that pair.
    host::BeginDryRun();
    const bool wentAhead = save();
    SaveChangeList list = DescribeSaveChanges(host::EndDryRun());
    // A save that returns false is still described, since boxes may have been shown before it
    // stopped.
    list.refused = !wentAhead;
    return list;
}

std::vector<std::string> SaveChangeLines(const SaveChangeList& list)
{
    std::vector<std::string> lines;
    // A refused save drops the file and sector parts but keeps the boxes and the exit flag,
    // because those happened before the refusal.
    if (list.refused) {
        lines.push_back("The save would not go ahead; it would write nothing.");
    } else if (list.files.empty()) {
        lines.push_back("The save would write no file in " + HomeDir + ".");
    } else {
        lines.push_back("Files in " + HomeDir + " that the save would write:");
        for (const SaveChangeList::File& f : list.files) lines.push_back(FileLine(f));
    }
    if (!list.refused) {
        if (list.sectors.empty()) {
            lines.push_back("It would write no sector of the first track of disk 1.");
        } else {
            lines.push_back("Sectors of the first track of disk 1 that it would write:");
            for (const SaveChangeList::Sector& s : list.sectors) lines.push_back(SectorLine(s));
        }
    }
    if (!list.boxes.empty()) {
        lines.push_back("On the way the save would show these boxes (questions taken as Yes or OK here):");
        for (const SaveChangeList::Box& b : list.boxes) {
            std::string text = b.text;
            // CRLF pairs become one space first, then lone CR or LF do too, so "a\r\nb" gives "a
            // b" rather than "a  b".
            for (size_t at; (at = text.find("\r\n")) != std::string::npos;) text.replace(at, 2, " ");
            for (char& c : text) if (c == '\n' || c == '\r') c = ' ';
            lines.push_back(std::string("  ") + (b.question ? "question " : "message ") + "\"" + b.title + "\": " + text);
        }
    }
    if (list.exitRequested) lines.push_back("A critical error on the way would end the program.");
    return lines;
}
