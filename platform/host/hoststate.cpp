/*
 * Holds the one process-wide HostState, created on first use, and the helpers other host files use
 * to reach it: handle allocation and lookup, the last error, fault-step counters and the disk
 * write log. ResetHostState replaces all of it at once when a new machine is described.
 */
#include "platform/host/hoststate.h"

#include <unistd.h>

#include "platform/host/dryrunstate.h"

namespace host {

HostState& State()
{
    static HostState state;
    return state;
}

void ResetHostState(std::unique_ptr<MachineDescription> machine)
{
    HostState& s = State();
    dryrun::Drop();   // its files and sectors belonged to the machine before
    // Lock files must be closed before the map is discarded, or their flock would stay held and
    // the mutex would still appear to exist.
    for (auto& [handle, object] : s.handles) {
        if (object.lockFd >= 0) ::close(object.lockFd);
    }
    s = HostState{};
    s.machine = std::move(machine);
    if (s.machine) {
        // A program starts in its own folder.
        const std::string& program = s.machine->program;
        // "C:\APP.EXE" gives "C:", which is widened to the root "C:\".
        s.currentDirectory = program.substr(0, program.find_last_of('\\'));
        if (s.currentDirectory.size() == 2) s.currentDirectory += '\\';
    }
}

HANDLE NewHandle(HostObject object)
{
    HostState& s = State();
    // Handles start at 0x100 and step by 4; no value is reused until the next reset.
    HANDLE handle = s.nextHandle;
    s.nextHandle += 4;
    s.handles.emplace(handle, std::move(object));
    return handle;
}

HostObject* FindHandle(HANDLE handle)
{
    auto it = State().handles.find(handle);
    return it == State().handles.end() ? nullptr : &it->second;
}

bool FileStepFails(const char* step, int failAt)
{
    // With failAt 0 the step never fails; with failAt 3 only the third call of that step fails.
    int calls = ++State().fileStepCalls[step];
    return failAt != 0 && calls == failAt;
}

uint32_t GetLastError()
{
    return State().lastError;
}

void SetLastError(uint32_t code)
{
    State().lastError = code;
}

const std::vector<DiskWrite>& DiskWriteLog()
{
    return State().writeLog;
}

namespace {
DiskWriteObserver gWriteObserver = nullptr;   // outlives every machine
}  // namespace

void SetDiskWriteObserver(DiskWriteObserver observer)
{
    gWriteObserver = observer;
}

DiskWriteObserver CurrentDiskWriteObserver()
{
    return gWriteObserver;
}

void ClearDiskWriteLog()
{
    State().writeLog.clear();
}

}  // namespace host
