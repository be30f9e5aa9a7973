#pragma once
// The host layer's process-wide state, private to platform/host.

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/host/machine.h"
#include "platform/host/win32.h"

namespace host {

// What a HANDLE stands for.
struct HostObject {
    enum class Kind { Disk, Vxd, Volume, Mutex, Token, Search, SymbolicLink, Process };
    explicit HostObject(Kind k) : kind(k) {}

    Kind kind;
    int disk = -1;              // Disk: Windows drive number
    uint32_t access = 0;
    uint64_t position = 0;      // Disk: byte position
    char letter = 0;            // Volume
    int lockFd = -1;            // Mutex: the lock file held open
    std::vector<WIN32_FIND_DATAA> found;  // Search: what is left to hand out
    std::string target;         // SymbolicLink: its target
};

struct HostState {
    std::unique_ptr<MachineDescription> machine;
    uint32_t lastError = 0;
    std::map<HANDLE, HostObject> handles;
    HANDLE nextHandle = 0x100;
    std::vector<DiskWrite> writeLog;
    std::string currentDirectory;         // Windows path, "C:\TRELLIQ.ZV"
    int restartRequests = 0;
    std::vector<std::string> processRequests;  // command lines given to CreateProcessA
    std::map<std::string, int> fileStepCalls;  // fault plan counters by step
    std::string fixedClock;
};

HostState& State();
void ResetHostState(std::unique_ptr<MachineDescription> machine);

HANDLE NewHandle(HostObject object);
HostObject* FindHandle(HANDLE handle);

// Counts a file step and tells whether the fault plan fails this call.
bool FileStepFails(const char* step, int failAt);

// Windows path to host path, matching existing components ignoring case and
// keeping the program's spelling for the rest. Relative paths start at the
// current directory. Empty when the drive has no files or the path is not a
// Windows path.
std::string MapWindowsPath(const std::string& windowsPath);

// Disk helpers shared by the NT devices and the 9x driver. Offsets in bytes.
// Fail with the last error set: bad sectors, write protection, misalignment.
bool DiskTransfer(int windowsNumber, uint64_t offset, void* buffer, uint32_t count, bool write,
                  uint32_t* done);

}  // namespace host

namespace host {

// What QueryDosDeviceA answers for a drive, and the NT object-namespace
// links \Device\HarddiskN\PartitionM that lead to volume devices (NT 5).
std::string DosDeviceOf(const DriveDescription& drive);
bool SymbolicLinkTarget(const std::string& name, std::string* target);

}  // namespace host
