// Drive letters as NT and 9x report them: drive types, serials, DOS device
// names, the partition-information control and NT 5's symbolic links through
// the native calls bound by name.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/host/littleendian.h"
#include "platform/host/ntnative.h"
#include "platform/host/win32.h"
#include "tests/support/scratchmachine.h"

using namespace host;

namespace {


// A disk whose partitions at 63 and 2048 carry FAT16 and FAT32 serials in
// their boot sectors, and two letters without a disk.
const char* kDrives = R"(
[[disk]]
image = "d.img"
[[drive]]
letter = "C"
disk = 0
start = 63
[[drive]]
letter = "D"
disk = 0
start = 2048
[[drive]]
letter = "E"
disk = 0
start = 4000
serial = "0BADF00D"
[[drive]]
letter = "F"
type = "cdrom"
[[drive]]
letter = "Z"
type = "remote"
)";

// The image is 8192 sectors (4 MiB). Sector 63 gets serial bytes at 39–42, and sector 2048 gets
// "FAT32   " at 82 with serial bytes at 67–70. Sector 4000 stays zero, so E's serial must come
// from its description. The bytes are little-endian: 44 33 22 11 reads as 0x11223344.
void MakeDisk(ScratchMachine& scratch)
{
    auto path = scratch.MakeImage("d.img", 8192 * 512);
    std::fstream image(path, std::ios::in | std::ios::out | std::ios::binary);
    uint8_t fat16[512] = {};
    fat16[38] = 0x29;
    fat16[39] = 0x44; fat16[40] = 0x33; fat16[41] = 0x22; fat16[42] = 0x11;
    image.seekp(63 * 512);
    image.write(reinterpret_cast<char*>(fat16), 512);
    uint8_t fat32[512] = {};
    std::memcpy(fat32 + 82, "FAT32   ", 8);
    fat32[67] = 0x78; fat32[68] = 0x56; fat32[69] = 0x34; fat32[70] = 0x12;
    image.seekp(2048 * 512);
    image.write(reinterpret_cast<char*>(fat32), 512);
}

// The buffer is filled with 'x' first, so the two NULs checked at n-1 and n-2 must have been
// written by QueryDosDeviceA. n counts both terminators. A result of 0 yields "".
std::string DosDevice(const char* name)
{
    char target[200];
    std::memset(target, 'x', sizeof target);
    uint32_t n = QueryDosDeviceA(name, target, sizeof target);
    if (n == 0) return "";
    EXPECT_EQ(target[n - 1], '\0');
    EXPECT_EQ(target[n - 2], '\0');
    return target;
}

}  // namespace

TEST(Volumes, TypesAndSerialsAgreeWithTheDisk)
{
    ScratchMachine scratch;
    MakeDisk(scratch);
    ASSERT_TRUE(scratch.Use(std::string("[windows]\nplatform = \"9x\"\n") + kDrives));
    EXPECT_EQ(GetDriveTypeA("C:\\"), DRIVE_FIXED);
    EXPECT_EQ(GetDriveTypeA("F:\\"), DRIVE_CDROM);
    EXPECT_EQ(GetDriveTypeA("Z:\\"), DRIVE_REMOTE);
    EXPECT_EQ(GetDriveTypeA("G:\\"), DRIVE_NO_ROOT_DIR);
    // Bit 0 is A, so C–F are bits 2–5 and Z is bit 25. The undescribed G sets no bit.
    EXPECT_EQ(GetLogicalDrives(), (1u << 2) | (1u << 3) | (1u << 4) | (1u << 5) | (1u << 25));

    uint32_t serial = 0;
    ASSERT_TRUE(GetVolumeSerialNumber("C:\\", &serial));
    EXPECT_EQ(serial, 0x11223344u);   // FAT16, offset 39
    ASSERT_TRUE(GetVolumeSerialNumber("D:\\", &serial));
    EXPECT_EQ(serial, 0x12345678u);   // FAT32, offset 67
    ASSERT_TRUE(GetVolumeSerialNumber("E:\\", &serial));
    EXPECT_EQ(serial, 0x0BADF00Du);   // the description's own
    EXPECT_FALSE(GetVolumeSerialNumber("F:\\", &serial));  // no disk, no serial
    EXPECT_FALSE(GetVolumeSerialNumber("G:\\", &serial));
    // Windows 9x has no DOS device names.
    EXPECT_EQ(DosDevice("C:"), "");
}

TEST(Volumes, Nt4NamesPartitionsAndReportsStartOffsets)
{
    ScratchMachine scratch;
    MakeDisk(scratch);
    ASSERT_TRUE(scratch.Use(std::string("[windows]\nplatform = \"nt\"\nversion = \"4.0\"\n") + kDrives));
    // Partitions are numbered by start sector (63, 2048, 4000 → 1, 2, 3), and the CD-ROM becomes
    // CdRom0.
    EXPECT_EQ(DosDevice("C:"), "\\Device\\Harddisk0\\Partition1");
    EXPECT_EQ(DosDevice("D:"), "\\Device\\Harddisk0\\Partition2");
    EXPECT_EQ(DosDevice("E:"), "\\Device\\Harddisk0\\Partition3");
    EXPECT_EQ(DosDevice("F:"), "\\Device\\CdRom0");
    char tiny[10];
    // 10 bytes cannot hold the target, so the call returns 0 with ERROR_INSUFFICIENT_BUFFER.
    EXPECT_EQ(QueryDosDeviceA("C:", tiny, sizeof tiny), 0u);
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);

    HANDLE volume = CreateFileA("\\\\.\\D:", GENERIC_READ | GENERIC_WRITE, 3, OPEN_EXISTING, 0);
    ASSERT_NE(volume, INVALID_HANDLE_VALUE);
    uint8_t info[32];
    uint32_t returned = 0;
    ASSERT_TRUE(DeviceIoControl(volume, IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, info, 32, &returned));
    EXPECT_EQ(returned, 32u);
    // The first eight bytes hold D's start offset as two little-endian 32-bit halves: 2048 × 512 =
    // 1048576. The value at offset 20 matches D's partition number, 2.
    EXPECT_EQ(Le32(info) | uint64_t{Le32(info + 4)} << 32, 2048u * 512);
    EXPECT_EQ(Le32(info + 20), 2u);
    CloseHandle(volume);
    // A CD-ROM volume opens but has no partition on a disk.
    volume = CreateFileA("\\\\.\\F:", GENERIC_READ, 3, OPEN_EXISTING, 0);
    EXPECT_FALSE(DeviceIoControl(volume, IOCTL_DISK_GET_PARTITION_INFO, nullptr, 0, info, 32, &returned));
    CloseHandle(volume);
}

namespace {

// The ten native calls, bound as the engine binds them.
struct NativeCalls {
    RtlInitAnsiStringFn initAnsi = nullptr;
    RtlAnsiStringToUnicodeStringFn ansiToUnicode = nullptr;
    RtlUnicodeStringToAnsiStringFn unicodeToAnsi = nullptr;
    RtlFreeUnicodeStringFn freeUnicode = nullptr;
    ZwOpenSymbolicLinkObjectFn openLink = nullptr;
    ZwQuerySymbolicLinkObjectFn queryLink = nullptr;
    ZwCloseFn close = nullptr;

    bool Bind()
    {
        char dir[400];
        if (GetSystemDirectoryA(dir, sizeof dir) == 0) return false;
        HMODULE ntdll = LoadLibraryA((std::string(dir) + "\\ntdll.dll").c_str());
        if (!ntdll) return false;
        initAnsi = reinterpret_cast<RtlInitAnsiStringFn>(GetProcAddress(ntdll, "RtlInitAnsiString"));
        ansiToUnicode = reinterpret_cast<RtlAnsiStringToUnicodeStringFn>(GetProcAddress(ntdll, "RtlAnsiStringToUnicodeString"));
        unicodeToAnsi = reinterpret_cast<RtlUnicodeStringToAnsiStringFn>(GetProcAddress(ntdll, "RtlUnicodeStringToAnsiString"));
        freeUnicode = reinterpret_cast<RtlFreeUnicodeStringFn>(GetProcAddress(ntdll, "RtlFreeUnicodeString"));
        openLink = reinterpret_cast<ZwOpenSymbolicLinkObjectFn>(GetProcAddress(ntdll, "ZwOpenSymbolicLinkObject"));
        queryLink = reinterpret_cast<ZwQuerySymbolicLinkObjectFn>(GetProcAddress(ntdll, "ZwQuerySymbolicLinkObject"));
        close = reinterpret_cast<ZwCloseFn>(GetProcAddress(ntdll, "ZwClose"));
        return initAnsi && ansiToUnicode && unicodeToAnsi && freeUnicode && openLink && queryLink && close;
    }

    // The link's target, or the failing status as text.
    std::string Query(const char* name)
    {
        ANSI_STRING ansi;
        initAnsi(&ansi, name);
        UNICODE_STRING unicodeName;
        // true asks for the Unicode buffer to be allocated, and freeUnicode releases it.
        if (ansiToUnicode(&unicodeName, &ansi, true) != STATUS_SUCCESS) return "convert failed";
        OBJECT_ATTRIBUTES attributes{sizeof(OBJECT_ATTRIBUTES), 0, &unicodeName, OBJ_CASE_INSENSITIVE, nullptr, nullptr};
        HANDLE link = 0;
        NTSTATUS status = openLink(&link, SYMBOLIC_LINK_ALL_ACCESS, &attributes);
        // The name is released whether or not the open succeeded, since it is no longer needed.
        freeUnicode(&unicodeName);
        if (status != STATUS_SUCCESS) return "status " + std::to_string(status);
        char16_t wide[512] = {};
        // The length starts at 0 and the capacity is the array's size in bytes; queryLink fills it
        // in.
        UNICODE_STRING target{0, sizeof wide, wide};
        status = queryLink(link, &target, nullptr);
        close(link);
        if (status != STATUS_SUCCESS) return "status " + std::to_string(status);
        char out[1024];
        ANSI_STRING text{0, sizeof out, out};
        // false converts into the caller's out buffer, and text.Length then gives the byte count
        // to copy.
        unicodeToAnsi(&text, &target, false);
        return std::string(out, text.Length);
    }
};

}  // namespace

TEST(Volumes, Windows2000LinksPartitionsToVolumes)
{
    ScratchMachine scratch;
    MakeDisk(scratch);
    ASSERT_TRUE(scratch.Use(std::string("[windows]\nplatform = \"nt\"\nversion = \"5.0\"\n") + kDrives +
                            "[[drive]]\nletter = \"G\"\ndisk = 0\nstart = 6000\ndos_device = '\\Device\\HarddiskDmVolumes\\Dg0\\Volume1'\n"));
    EXPECT_EQ(DosDevice("C:"), "\\Device\\HarddiskVolume1");
    EXPECT_EQ(DosDevice("E:"), "\\Device\\HarddiskVolume3");
    EXPECT_EQ(DosDevice("G:"), "\\Device\\HarddiskDmVolumes\\Dg0\\Volume1");

    NativeCalls nt;
    ASSERT_TRUE(nt.Bind());
    EXPECT_EQ(nt.Query("\\Device\\Harddisk0\\Partition1"), "\\Device\\HarddiskVolume1");
    EXPECT_EQ(nt.Query("\\Device\\Harddisk0\\Partition3"), "\\Device\\HarddiskVolume3");
    EXPECT_EQ(nt.Query("\\Device\\Harddisk0\\Partition4"), "\\Device\\HarddiskDmVolumes\\Dg0\\Volume1");
    // A partition on an undescribed disk has no link, and the status is returned as text.
    EXPECT_EQ(nt.Query("\\Device\\Harddisk1\\Partition1"), "status " + std::to_string(STATUS_OBJECT_NAME_NOT_FOUND));
}

TEST(Volumes, DescriptionCanLeaveNativeCallsOut)
{
    ScratchMachine scratch;
    MakeDisk(scratch);
    ASSERT_TRUE(scratch.Use(std::string("[windows]\nplatform = \"nt\"\nmissing_native_calls = [\"ZwClose\"]\n") + kDrives));
    NativeCalls nt;
    // Only ZwClose is withheld: Bind fails, but the other lookups still succeed.
    EXPECT_FALSE(nt.Bind());
    EXPECT_NE(nt.openLink, nullptr);
    EXPECT_EQ(nt.close, nullptr);
    // ZwClose is the last lookup in Bind, so its failure is the last error left behind.
    EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
    // Loading ntdll.dll from a folder other than the system directory fails.
    EXPECT_EQ(LoadLibraryA("C:\\WINDOWS\\ntdll.dll"), 0);  // not the system directory
}
