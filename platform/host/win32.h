#pragma once
// The Windows calls that the engine makes, in their own shape, answered by
// the host layer from the machine description (machine.h). Engine code reads
// like the Windows code it replaces; nothing above this header knows Linux.
//
// Texts are Windows texts: paths like "C:\TRELLIQ.ZV\TRELLIQ.CFG", device
// names like "\\.\PhysicalDrive0". Byte records are little-endian.

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

namespace host {

using HANDLE = intptr_t;
inline constexpr HANDLE INVALID_HANDLE_VALUE = -1;

// ---- last error --------------------------------------------------------
inline constexpr uint32_t ERROR_SUCCESS = 0;
inline constexpr uint32_t ERROR_INVALID_FUNCTION = 1;
inline constexpr uint32_t ERROR_FILE_NOT_FOUND = 2;
inline constexpr uint32_t ERROR_PATH_NOT_FOUND = 3;
inline constexpr uint32_t ERROR_ACCESS_DENIED = 5;
inline constexpr uint32_t ERROR_INVALID_HANDLE = 6;
inline constexpr uint32_t ERROR_WRITE_PROTECT = 19;
inline constexpr uint32_t ERROR_NOT_READY = 21;
inline constexpr uint32_t ERROR_CRC = 23;
inline constexpr uint32_t ERROR_SECTOR_NOT_FOUND = 27;
inline constexpr uint32_t ERROR_WRITE_FAULT = 29;
inline constexpr uint32_t ERROR_READ_FAULT = 30;
inline constexpr uint32_t ERROR_SHARING_VIOLATION = 32;
inline constexpr uint32_t ERROR_INVALID_PARAMETER = 87;
inline constexpr uint32_t ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr uint32_t ERROR_MOD_NOT_FOUND = 126;
inline constexpr uint32_t ERROR_PROC_NOT_FOUND = 127;
inline constexpr uint32_t ERROR_ALREADY_EXISTS = 183;
inline constexpr uint32_t ERROR_NO_MORE_FILES = 18;

uint32_t GetLastError();
void SetLastError(uint32_t code);
// FormatMessageA(FROM_SYSTEM | ALLOCATE_BUFFER, code, language 0x400): the
// system's message text for a code, ending in "\r\n" as Windows gives it.
std::string FormatSystemMessage(uint32_t code);

// ---- devices: \\.\PhysicalDriveN, \\.\DIZoV.vxd, \\.\X: ------------------
inline constexpr uint32_t GENERIC_READ = 0x80000000;
inline constexpr uint32_t GENERIC_WRITE = 0x40000000;
inline constexpr uint32_t FILE_SHARE_READ = 1;
inline constexpr uint32_t FILE_SHARE_WRITE = 2;
inline constexpr uint32_t OPEN_EXISTING = 3;
inline constexpr uint32_t FILE_FLAG_DELETE_ON_CLOSE = 0x04000000;
inline constexpr uint32_t FILE_BEGIN = 0;
inline constexpr uint32_t INVALID_SET_FILE_POINTER = 0xFFFFFFFF;

inline constexpr uint32_t IOCTL_DISK_GET_DRIVE_GEOMETRY = 0x70000;
inline constexpr uint32_t IOCTL_DISK_GET_PARTITION_INFO = 0x74004;
inline constexpr uint32_t MEDIA_REMOVABLE = 11;   // RemovableMedia
inline constexpr uint32_t MEDIA_FIXED = 12;       // FixedMedia

// Function codes of the Windows 9x disk driver and its record sizes.
inline constexpr uint32_t VXD_GET_GEOMETRY = 0x100;
inline constexpr uint32_t VXD_READ_SECTORS = 0x101;
inline constexpr uint32_t VXD_WRITE_SECTORS = 0x102;
inline constexpr uint32_t VXD_GEOMETRY_RECORD_SIZE = 60;
inline constexpr uint32_t VXD_SECTOR_RECORD_SIZE = 24;
// The sector record's buffer address: the low 32 bits at offset 16 and, on a
// 64-bit host, the high 32 bits in the otherwise unused field at offset 20.

HANDLE CreateFileA(const char* name, uint32_t access, uint32_t share, uint32_t disposition,
                   uint32_t flags);
bool DeviceIoControl(HANDLE device, uint32_t code, void* in, uint32_t inSize, void* out,
                     uint32_t outSize, uint32_t* returned);
// Moves the position to (high << 32 | low) bytes; returns the low half of the
// new position, or INVALID_SET_FILE_POINTER with the last error set.
uint32_t SetFilePointer(HANDLE device, int32_t low, int32_t* high, uint32_t method);
bool ReadFile(HANDLE device, void* buffer, uint32_t count, uint32_t* done);
bool WriteFile(HANDLE device, const void* buffer, uint32_t count, uint32_t* done);
bool CloseHandle(HANDLE handle);

// Every sector write that reached a disk, in order (for the write invariants).
struct DiskWrite {
    int windowsNumber;
    uint64_t offset;      // bytes from the start of the disk
    uint32_t length;      // bytes
};
const std::vector<DiskWrite>& DiskWriteLog();
void ClearDiskWriteLog();
// Called before every write that reaches a disk's store, with the bytes
// about to be written (`length` bytes at `offset`); tests check the write
// invariants with it. Kept across machines; null turns it off.
using DiskWriteObserver = void (*)(int windowsNumber, uint64_t offset, const void* data, uint64_t length);
void SetDiskWriteObserver(DiskWriteObserver observer);
DiskWriteObserver CurrentDiskWriteObserver();

// ---- drive letters and volumes -------------------------------------------
inline constexpr uint32_t DRIVE_UNKNOWN = 0;
inline constexpr uint32_t DRIVE_NO_ROOT_DIR = 1;
inline constexpr uint32_t DRIVE_REMOVABLE = 2;
inline constexpr uint32_t DRIVE_FIXED = 3;
inline constexpr uint32_t DRIVE_REMOTE = 4;
inline constexpr uint32_t DRIVE_CDROM = 5;

uint32_t GetDriveTypeA(const char* root);                      // "C:\"
bool GetVolumeSerialNumber(const char* root, uint32_t* serial); // GetVolumeInformationA
uint32_t QueryDosDeviceA(const char* device, char* target, uint32_t size);  // "C:"
uint32_t GetLogicalDrives();
uint32_t GetSystemDirectoryA(char* buffer, uint32_t size);

// ---- version, token, windows, objects, restart ---------------------------
inline constexpr uint32_t VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr uint32_t VER_PLATFORM_WIN32_NT = 2;

struct OSVERSIONINFOA {               // 148 bytes, as Windows lays it out
    uint32_t dwOSVersionInfoSize;
    uint32_t dwMajorVersion;
    uint32_t dwMinorVersion;
    uint32_t dwBuildNumber;
    uint32_t dwPlatformId;
    char szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);
bool GetVersionExA(OSVERSIONINFOA* info);   // needs dwOSVersionInfoSize 148

inline constexpr uint32_t TOKEN_QUERY = 0x0008;
inline constexpr uint32_t TOKEN_ADJUST_PRIVILEGES = 0x0020;
// A SID in its binary form: revision 1, sub-authority count, 6-byte authority.
using Sid = std::vector<uint8_t>;
Sid MakeSid(uint8_t authority, std::initializer_list<uint32_t> subAuthorities);
bool OpenProcessToken(uint32_t access, HANDLE* token);
// GetTokenInformation(TokenGroups): the TOKEN_GROUPS record into `buffer`
// (count, then {SID pointer, attributes} pairs, then the SIDs); fails with
// ERROR_INSUFFICIENT_BUFFER when it does not fit `size` bytes. Reads the
// groups back as SIDs for the caller.
bool GetTokenGroups(HANDLE token, void* buffer, uint32_t size, std::vector<Sid>* groups);
bool EnableShutdownPrivilege(HANDLE token);  // LookupPrivilegeValue + Adjust...
inline constexpr uint32_t EWX_REBOOT = 2;
bool ExitWindowsEx(uint32_t flags);
int RestartRequests();                       // how many restarts were asked for

bool FindWindowA(const char* className, const char* title);

// CreateProcessA's stand-in: no Windows program is ever run. The request is
// written to <objects>/processes.log (the command line, the inherit flag and
// the creation flags) and answered with a process and a thread handle that
// CloseHandle takes back.
inline constexpr uint32_t CREATE_DEFAULT_ERROR_MODE = 0x04000000;
inline constexpr uint32_t NORMAL_PRIORITY_CLASS = 0x00000020;
inline constexpr uint32_t STARTF_USESHOWWINDOW = 0x00000001;
inline constexpr uint16_t SW_SHOWNORMAL = 1;
struct STARTUPINFOA {
    uint32_t cb = sizeof(STARTUPINFOA);
    uint32_t dwFlags = 0;
    uint16_t wShowWindow = 0;
};
struct PROCESS_INFORMATION {
    HANDLE hProcess = 0;
    HANDLE hThread = 0;
    uint32_t dwProcessId = 0;
    uint32_t dwThreadId = 0;
};
bool CreateProcessA(const char* applicationName, const char* commandLine, bool inheritHandles,
                    uint32_t creationFlags, const char* currentDirectory, const STARTUPINFOA* startup,
                    PROCESS_INFORMATION* information);
// The command lines of the processes asked for since the machine was installed.
const std::vector<std::string>& ProcessRequests();

inline constexpr uint32_t MUTEX_ALL_ACCESS = 0x1F0001;
// Named mutexes are real cross-process objects (a lock in the objects folder).
HANDLE OpenMutexA(uint32_t access, bool inherit, const char* name);
HANDLE CreateMutexA(bool initialOwner, const char* name);

// ---- run-time bound calls (LoadLibraryA / GetProcAddress) ----------------
using HMODULE = intptr_t;
HMODULE LoadLibraryA(const char* path);
void* GetProcAddress(HMODULE module, const char* name);

// ---- files: the C runtime's calls on Windows paths -----------------------
inline constexpr int O_RDONLY_ = 0x0000;
inline constexpr int O_WRONLY_ = 0x0001;
inline constexpr int O_RDWR_ = 0x0002;
inline constexpr int O_APPEND_ = 0x0008;
inline constexpr int O_CREAT_ = 0x0100;
inline constexpr int O_TRUNC_ = 0x0200;
inline constexpr int O_EXCL_ = 0x0400;
inline constexpr int O_TEXT_ = 0x4000;
inline constexpr int O_BINARY_ = 0x8000;
inline constexpr int S_IREAD_ = 0x0100;
inline constexpr int S_IWRITE_ = 0x0080;

int _open(const char* path, int flags, int mode);
int _read(int fd, void* buffer, unsigned count);
int _write(int fd, const void* buffer, unsigned count);
int _close(int fd);
long _filelength(int fd);
int _commit(int fd);                  // flush to the disk
int _unlink(const char* path);
int _mkdir(const char* path);
inline constexpr uint32_t MOVEFILE_REPLACE_EXISTING = 1;
bool MoveFileExA(const char* from, const char* to, uint32_t flags);

// fopen in text ("a+", "w") or binary ("rb", "wb") mode; a file opened in
// text mode gets "\r\n" for every "\n" that fputs writes, as on Windows.
FILE* fopen(const char* path, const char* mode);
int fputs(const char* text, FILE* file);
int fclose(FILE* file);

bool SetCurrentDirectoryA(const char* path);
std::string GetCurrentDirectoryA();

struct WIN32_FIND_DATAA {
    uint32_t dwFileAttributes;   // FILE_ATTRIBUTE_DIRECTORY 0x10, NORMAL 0x80
    uint32_t nFileSizeLow;
    char cFileName[260];
};
inline constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
inline constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
HANDLE FindFirstFileA(const char* pattern, WIN32_FIND_DATAA* data);
bool FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
bool FindClose(HANDLE search);

// The host path of a Windows path when its drive has files (for tools and
// tests that look at what the program wrote); empty when unmapped.
std::string HostPathOf(const char* windowsPath);

// ---- clock ---------------------------------------------------------------
// Local time as C's asctime gives it ("Sat Dec 12 13:33:18 2026\n").
std::string AscTimeNow();
void FixClockForTests(const char* asctimeText);   // null: the real clock

}  // namespace host
