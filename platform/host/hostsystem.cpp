// The version query, the process token, top-level windows, named mutexes,
// the restart request and the clock.

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>

#include "platform/host/hoststate.h"

namespace host {

bool GetVersionExA(OSVERSIONINFOA* info)
{
    // The caller must set dwOSVersionInfoSize to this structure's exact size.
    if (!info || info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA)) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    const MachineDescription& m = CurrentMachine();
    info->dwMajorVersion = m.majorVersion;
    info->dwMinorVersion = m.minorVersion;
    info->dwPlatformId = m.PlatformId();
    // Build numbers of the releases; 9x keeps the version in the high word.
    uint32_t build = m.PlatformId() == VER_PLATFORM_WIN32_NT
                         ? (m.majorVersion >= 5 ? 2195u : m.majorVersion == 4 ? 1381u : 1057u)
                         : (m.minorVersion > 0 ? 1998u : 950u);
    // On 9x the word holds major, minor and build: 4.10 with build 1998 gives 0x040A07CE.
    info->dwBuildNumber = m.PlatformId() == VER_PLATFORM_WIN32_NT
                              ? build
                              : (m.majorVersion << 24 | m.minorVersion << 16 | build);
    std::memset(info->szCSDVersion, 0, sizeof info->szCSDVersion);
    // The field is zeroed first and at most size-1 bytes are copied, so a long service-pack text
    // is cut and still terminated.
    std::strncpy(info->szCSDVersion, m.servicePack.c_str(), sizeof info->szCSDVersion - 1);
    return true;
}

Sid MakeSid(uint8_t authority, std::initializer_list<uint32_t> subAuthorities)
{
    // Layout: revision 1, the sub-authority count, a six-byte authority with only its last byte
    // set, then each sub-authority as four little-endian bytes. MakeSid(5, {32, 544}) is 16 bytes.
    Sid sid = {1, static_cast<uint8_t>(subAuthorities.size()), 0, 0, 0, 0, 0, authority};
    for (uint32_t sub : subAuthorities) {
        for (int i = 0; i < 4; ++i) sid.push_back(static_cast<uint8_t>(sub >> (8 * i)));
    }
    return sid;
}

bool OpenProcessToken(uint32_t access, HANDLE* token)
{
    // Tokens exist only on NT machines; the requested access is kept for the checks in
    // GetTokenGroups and EnableShutdownPrivilege.
    if (!token || CurrentMachine().PlatformId() != VER_PLATFORM_WIN32_NT) {
        SetLastError(ERROR_INVALID_FUNCTION);  // no tokens on Windows 9x
        return false;
    }
    HostObject object{HostObject::Kind::Token};
    object.access = access;
    *token = NewHandle(object);
    return true;
}

bool GetTokenGroups(HANDLE token, void* buffer, uint32_t size, std::vector<Sid>* groups)
{
    HostObject* object = FindHandle(token);
    // A missing handle or a handle of another kind gives ERROR_INVALID_HANDLE only when no object
    // is found; a wrong kind or missing right gives ERROR_ACCESS_DENIED.
    if (!object || object->kind != HostObject::Kind::Token || !(object->access & TOKEN_QUERY)) {
        SetLastError(object ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
        return false;
    }
    std::vector<Sid> sids = {MakeSid(1, {0}), MakeSid(5, {32, 545}), MakeSid(5, {11})};
    // The administrators entry goes in second place, right after the first SID.
    if (CurrentMachine().administrator) sids.insert(sids.begin() + 1, MakeSid(5, {32, 544}));
    // TOKEN_GROUPS: the count, one {SID pointer, attributes} pair per group,
    // then the SIDs themselves.
    const size_t pair = sizeof(void*) + sizeof(uint64_t);
    // With 8-byte pointers and three groups this is 8 + 3*16 bytes of header and pairs plus 40
    // bytes of SIDs, 96 in all. An administrator adds one pair and 16 more bytes, 128 in all.
    size_t needed = sizeof(uint64_t) + sids.size() * pair;
    for (const Sid& sid : sids) needed += sid.size();
    if (!buffer || needed > size) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return false;
    }
    auto* bytes = static_cast<uint8_t*>(buffer);
    uint32_t count = static_cast<uint32_t>(sids.size());
    std::memcpy(bytes, &count, sizeof count);
    // SIDs are packed right after the pair array, and each pair's pointer points into the caller's
    // own buffer.
    size_t sidOffset = sizeof(uint64_t) + sids.size() * pair;
    for (size_t i = 0; i < sids.size(); ++i) {
        uint8_t* where = bytes + sidOffset;
        std::memcpy(where, sids[i].data(), sids[i].size());
        std::memcpy(bytes + sizeof(uint64_t) + i * pair, &where, sizeof where);
        const uint32_t attributes = 7;  // mandatory, enabled by default, enabled
        std::memcpy(bytes + sizeof(uint64_t) + i * pair + sizeof(void*), &attributes, sizeof attributes);
        sidOffset += sids[i].size();
    }
    if (groups) *groups = sids;
    return true;
}

bool EnableShutdownPrivilege(HANDLE token)
{
    HostObject* object = FindHandle(token);
    if (!object || object->kind != HostObject::Kind::Token || !(object->access & TOKEN_ADJUST_PRIVILEGES)) {
        SetLastError(object ? ERROR_ACCESS_DENIED : ERROR_INVALID_HANDLE);
        return false;
    }
    // Only the handle and its access are checked; no privilege state is kept.
    return true;
}

bool ExitWindowsEx(uint32_t flags)
{
    const MachineDescription& m = CurrentMachine();
    // Every call is counted, whichever way the restart is then handled.
    ++State().restartRequests;
    if (m.restart == "log") {
        // Never the host itself: the request is written down.
        std::error_code ec;
        std::filesystem::create_directories(m.objects, ec);
        std::ofstream log(m.objects / "restart.log", std::ios::app);
        log << "restart requested (flags " << flags << ")\n";
        return static_cast<bool>(log);
    }
    // Any other setting is run as a shell command, and success means it exited with 0.
    return std::system(m.restart.c_str()) == 0;
}

int RestartRequests()
{
    return State().restartRequests;
}

bool CreateProcessA(const char* applicationName, const char* commandLine, bool inheritHandles,
                    uint32_t creationFlags, const char* currentDirectory, const STARTUPINFOA* startup,
                    PROCESS_INFORMATION* information)
{
    (void)currentDirectory;
    (void)startup;
    // The command line is preferred over the application name; with both null or empty the call
    // fails.
    const std::string line = commandLine ? commandLine : applicationName ? applicationName : "";
    if (line.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return false;
    }
    const MachineDescription& m = CurrentMachine();
    State().processRequests.push_back(line);
    // Never a program of the host: the request is written down.
    std::error_code ec;
    std::filesystem::create_directories(m.objects, ec);
    std::ofstream log(m.objects / "processes.log", std::ios::app);
    char flags[16];
    std::snprintf(flags, sizeof flags, "0x%08X", creationFlags);
    log << "process requested: " << line << " (inherit handles " << (inheritHandles ? "yes" : "no")
        << ", flags " << flags << ")\n";
    if (information) {
        information->hProcess = NewHandle(HostObject{HostObject::Kind::Process});
        information->hThread = NewHandle(HostObject{HostObject::Kind::Process});
        // Ids count the requests so far, so the first process gets 1 and its thread the same
        // number.
        information->dwProcessId = static_cast<uint32_t>(State().processRequests.size());
        information->dwThreadId = information->dwProcessId;
    }
    SetLastError(ERROR_SUCCESS);
    return true;
}

const std::vector<std::string>& ProcessRequests()
{
    return State().processRequests;
}

bool FindWindowA(const char* className, const char* title)
{
    for (const WindowDescription& w : CurrentMachine().windows) {
        // A null class or title matches anything, so with both null any described window answers
        // true.
        if ((!className || w.className == className) && (!title || w.title == title)) return true;
    }
    return false;
}

namespace {

std::filesystem::path MutexFile(const char* name)
{
    std::string file;
    for (const char* p = name; *p; ++p) {
        // Each character that is not a letter or digit becomes '_' in the lock file's name.
        file += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return CurrentMachine().objects / (file + ".mutex");
}

int OpenLockFile(const char* name)
{
    std::error_code ec;
    std::filesystem::create_directories(CurrentMachine().objects, ec);
    return ::open(MutexFile(name).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
}

}  // namespace

HANDLE OpenMutexA(uint32_t access, bool inherit, const char* name)
{
    (void)access;
    (void)inherit;
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // The mutex exists while some process (this one included) holds its lock.
    int fd = OpenLockFile(name);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    // Only a lock refused with EWOULDBLOCK means another open holds it; flock locks belong to each
    // open, so a lock this process holds still blocks here.
    bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // closing releases a lock taken just now
    if (!held) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return 0;
    }
    // The returned handle carries no lock; it only shows the mutex exists.
    return NewHandle(HostObject{HostObject::Kind::Mutex});
}

HANDLE CreateMutexA(bool initialOwner, const char* name)
{
    (void)initialOwner;
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    int fd = OpenLockFile(name);
    if (fd < 0) {
        SetLastError(ERROR_ACCESS_DENIED);
        return 0;
    }
    HostObject object{HostObject::Kind::Mutex};
    // Winning the lock makes this handle the owner. Losing it still returns a handle, with
    // ERROR_ALREADY_EXISTS as the last error.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        object.lockFd = fd;  // held until the handle closes or the process ends
        SetLastError(ERROR_SUCCESS);
    } else {
        ::close(fd);
        SetLastError(ERROR_ALREADY_EXISTS);
    }
    return NewHandle(object);
}

std::string AscTimeNow()
{
    // A text set by FixClockForTests is returned unchanged; %e pads the day with a space in the
    // same asctime layout.
    if (!State().fixedClock.empty()) return State().fixedClock;
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &local);
    return text;
}

void FixClockForTests(const char* asctimeText)
{
    // A null text clears the fixed clock and brings back the real time.
    State().fixedClock = asctimeText ? asctimeText : "";
}

}  // namespace host
