#pragma once
// What a save will change, found by running the save itself in the host's
// dry run (platform/host/dryrun.h): the files of the home directory it
// creates, replaces or leaves as they are, the sectors of the first track
// it writes and what each holds, and the boxes it would have shown. Texts
// here are for a person reading the list (the command line and the
// "Show Changes..." window).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/loader/writtensectors.h"
#include "platform/host/dryrun.h"

struct SaveChangeList {
    struct File {
        std::string name;       // relative to HomeDir when inside it, else the Windows path
        bool folder = false;
        host::FileChange change = host::FileChange::Created;
        uint64_t sizeBefore = 0;  // bytes
        uint64_t sizeAfter = 0;   // bytes
    };
    struct Sector {
        int disk = 0;           // the disk list's number (1 = the disk the loader goes to); 0 when unlisted
        uint64_t lba = 0;       // from 0, on that disk
        int trackSector = 0;    // 1 to 63 in disk 1's first track, else 0
        TrackSectorName name;   // meaningful when trackSector is set
        int writes = 0;
        bool sameBytes = false; // written with the bytes it already held
    };
    struct Box {
        std::string title;
        std::string text;
        bool question = false;  // answered Yes (or OK) in the dry run
    };
    std::vector<File> files;
    std::vector<Sector> sectors;
    std::vector<Box> boxes;
    bool refused = false;       // the save stopped before writing anything
    bool exitRequested = false; // a critical report would end the program
};

// The list for what a dry run recorded. Sectors of disk 1 are named from
// the bytes the run left in sectors 1 and 2 (read from the disk when the run
// did not write them).
SaveChangeList DescribeSaveChanges(const host::DryRunChanges& changes);

// Runs `save` (true when it went ahead) in a dry run and describes it.
SaveChangeList DryRunSave(const std::function<bool()>& save);

// One line per entry, headed by a line per part.
std::vector<std::string> SaveChangeLines(const SaveChangeList& list);

// "create", "replace", "same", "remove".
const char* FileChangeWord(host::FileChange change);
// "master boot record", "loader body", "cleared", "other".
const char* TrackSectorRoleWord(TrackSectorRole role);
