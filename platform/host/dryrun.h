#pragma once
// The dry run: a mode of the host in which every file and disk write lands
// in memory and every read through the host sees it, so that a program's
// real save can run and be looked at without a byte reaching the files or
// the disk images. Message boxes are recorded instead of shown (a question
// is answered with Yes or OK, so the save goes the whole way), and an exit
// request raised meanwhile is recorded and taken back.

#include <cstdint>
#include <string>
#include <vector>

namespace host {

enum class FileChange {
    Created,    // not there before
    Replaced,   // there before with other bytes
    Unchanged,  // written with the bytes it already held
    Removed,    // there before, gone after
};

struct DryRunFile {
    std::string path;          // Windows path, as the drive spells what exists ("C:\TRELLIQ.ZV\TRELLIQ.CFG")
    bool folder = false;       // a folder that the run created
    FileChange change = FileChange::Created;
    uint64_t sizeBefore = 0;   // bytes; 0 when it was not there
    uint64_t sizeAfter = 0;    // bytes; 0 when it is not there after
};

struct DryRunSector {
    int windowsNumber = 0;     // the disk
    uint64_t lba = 0;          // sector number from 0, in the disk's sectors
    int writes = 0;            // how many writes reached it
    std::vector<uint8_t> before;  // the disk's bytes (one sector)
    std::vector<uint8_t> after;   // the bytes the run left
};

struct DryRunBox {
    std::string title;
    std::string text;
    uint32_t style = 0;        // MB_* as given to MessageBoxA
    int answer = 0;            // what the run was told (IDOK, IDYES)
};

struct DryRunChanges {
    std::vector<DryRunFile> files;      // in the order the run first changed them
    std::vector<DryRunSector> sectors;  // in the order the run first wrote them
    std::vector<DryRunBox> boxes;       // in the order they came
    bool exitRequested = false;         // a critical report asked the program to end
};

// Starts recording; a dry run already under way is ended and dropped first.
void BeginDryRun();
bool DryRunActive();
// Ends the dry run and tells what it changed. Files and handles it opened
// are closed; nothing is written anywhere. Without a dry run: empty.
DryRunChanges EndDryRun();

}  // namespace host
