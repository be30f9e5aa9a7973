// Physical drives on the NT path: the geometry control's record, seek, read
// and write on the image, and the faults a description can inject.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "platform/host/littleendian.h"
#include "platform/host/machine.h"
#include "platform/host/win32.h"
#include "tests/support/scratchmachine.h"

using namespace host;

namespace {


// Describes four disks. Disk 0 has 1024 sectors of 512 bytes, 2 heads, 16 sectors per track, and
// bad sectors 100 and 101. Disk 1 is removable with 2048-byte sectors. Disk 2 is read-only and
// reports a sharing violation. Disk 3 is absent.
class PhysicalDrives : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.MakeImage("one.img", 1024 * 512);
        scratch.MakeImage("two.img", 64 * 2048);
        scratch.MakeImage("three.img", 1024 * 512);
        ASSERT_TRUE(scratch.Use(R"(
[windows]
platform = "nt"
[[disk]]
image = "one.img"
heads = 2
sectors_per_track = 16
bad_sectors = [[100, 2]]
[[disk]]
image = "two.img"
sector_size = 2048
media = "removable"
[[disk]]
image = "three.img"
read_only = true
sharing_violation = true
[[disk]]
absent = true
)"));
    }

    HANDLE Open(int n, uint32_t access)
    {
        // The device name is built from the disk number, for example \\.\PhysicalDrive0. Reading
        // and writing are both shared.
        std::string name = "\\\\.\\PhysicalDrive" + std::to_string(n);
        return CreateFileA(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, 0);
    }

    bool Seek(HANDLE h, uint64_t offset)
    {
        int32_t high = static_cast<int32_t>(offset >> 32);
        // Splits the 64-bit offset into a low and a high half. INVALID_SET_FILE_POINTER is also a
        // valid low half, so it counts as a failure only when GetLastError is nonzero.
        uint32_t low = SetFilePointer(h, static_cast<int32_t>(offset), &high, FILE_BEGIN);
        return !(low == INVALID_SET_FILE_POINTER && GetLastError() != 0);
    }

    ScratchMachine scratch;
};

}  // namespace

TEST_F(PhysicalDrives, GeometryRecordDescribesEachDisk)
{
    struct Case { int disk; uint64_t cylinders; uint32_t media, heads, sectors, bytes; };
    // Disk 0 has 1024 sectors / (2 heads × 16) = 32 cylinders. Disk 1 has 64 sectors of 2048
    // bytes; at 16 heads and 63 sectors per track, 64 / 1008 gives 0 cylinders.
    for (const Case& c : {Case{0, 32, MEDIA_FIXED, 2, 16, 512}, Case{1, 0, MEDIA_REMOVABLE, 16, 63, 2048}}) {
        SCOPED_TRACE(c.disk);
        HANDLE h = Open(c.disk, 0);
        ASSERT_NE(h, INVALID_HANDLE_VALUE);
        uint8_t record[24];
        // The record is filled with 0xEE first, so any byte the call leaves unwritten shows up as
        // a mismatch.
        std::memset(record, 0xEE, sizeof record);
        uint32_t returned = 0;
        ASSERT_TRUE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, record, 24, &returned));
        EXPECT_EQ(returned, 24u);
        // Record layout: 64-bit cylinders at 0, media type at 8, heads at 12, sectors per track at
        // 16, bytes per sector at 20.
        EXPECT_EQ(Le32(record) | uint64_t{Le32(record + 4)} << 32, c.cylinders);
        EXPECT_EQ(Le32(record + 8), c.media);
        EXPECT_EQ(Le32(record + 12), c.heads);
        EXPECT_EQ(Le32(record + 16), c.sectors);
        EXPECT_EQ(Le32(record + 20), c.bytes);
        uint8_t small[23];
        // A buffer one byte short of the 24-byte record fails with ERROR_INSUFFICIENT_BUFFER.
        EXPECT_FALSE(DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, small, 23, &returned));
        EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
        EXPECT_TRUE(CloseHandle(h));
    }
}

TEST_F(PhysicalDrives, OpenFailuresCarryTheirErrorCodes)
{
    EXPECT_EQ(Open(3, 0), INVALID_HANDLE_VALUE);       // described as absent
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(Open(4, 0), INVALID_HANDLE_VALUE);       // not described at all
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    HANDLE query = Open(2, 0);                          // a query-only open still works
    EXPECT_NE(query, INVALID_HANDLE_VALUE);
    // Disk 2's sharing violation applies only to opens asking for data access.
    EXPECT_EQ(Open(2, GENERIC_READ), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(FormatSystemMessage(ERROR_SHARING_VIOLATION),
              "The process cannot access the file because it is being used by another process.\r\n");
    uint8_t sector[512];
    uint32_t done = 0;
    EXPECT_FALSE(ReadFile(query, sector, 512, &done));  // opened without read access
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    CloseHandle(query);
    // The second close of the same handle fails with ERROR_INVALID_HANDLE.
    EXPECT_FALSE(CloseHandle(query));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(PhysicalDrives, WritesLandAtTheirOffsetAndAreLogged)
{
    HANDLE writer = Open(0, GENERIC_WRITE);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    uint8_t sectors[1024];
    // i*7 truncated to a byte gives a pattern in which neighbouring bytes differ.
    for (int i = 0; i < 1024; ++i) sectors[i] = static_cast<uint8_t>(i * 7);
    // Two sectors are written at sector 5, offset 2560. One log entry records the disk number,
    // offset and length.
    ASSERT_TRUE(Seek(writer, 5 * 512));
    uint32_t done = 0;
    ASSERT_TRUE(WriteFile(writer, sectors, 1024, &done));
    EXPECT_EQ(done, 1024u);
    ASSERT_EQ(DiskWriteLog().size(), 1u);
    EXPECT_EQ(DiskWriteLog()[0].windowsNumber, 0);
    EXPECT_EQ(DiskWriteLog()[0].offset, 5u * 512);
    EXPECT_EQ(DiskWriteLog()[0].length, 1024u);

    // Read back both through a reader handle and from the image itself.
    HANDLE reader = Open(0, GENERIC_READ);
    uint8_t back[1024] = {};
    ASSERT_TRUE(Seek(reader, 5 * 512));
    ASSERT_TRUE(ReadFile(reader, back, 1024, &done));
    EXPECT_EQ(std::memcmp(back, sectors, 1024), 0);
    std::ifstream image(scratch.folder() / "one.img", std::ios::binary);
    image.seekg(5 * 512);
    char raw[1024];
    image.read(raw, 1024);
    EXPECT_EQ(std::memcmp(raw, sectors, 1024), 0);
    CloseHandle(reader);
    CloseHandle(writer);
}

TEST_F(PhysicalDrives, TransfersFailOrShortenAsADiskWould)
{
    HANDLE h = Open(0, GENERIC_READ | GENERIC_WRITE);
    uint8_t buffer[2048] = {};
    uint32_t done = 99;
    struct Case { const char* what; uint64_t offset; uint32_t count; bool write; bool ok; uint32_t error; uint32_t done; };
    // Sectors 100 and 101 are bad. A two-sector read from 99 touches 100, so it fails whole with
    // done 0. On this 1024-sector disk, a two-sector read from 1023 returns just 512 bytes, and
    // transfers at or past the end succeed with 0 bytes.
    const Case cases[] = {
        {"read of a bad sector", 100 * 512, 512, false, false, ERROR_CRC, 0},
        {"read running into a bad range", 99 * 512, 1024, false, false, ERROR_CRC, 0},
        {"write of a bad sector", 101 * 512, 512, true, false, ERROR_WRITE_FAULT, 0},
        {"read beside the bad range", 102 * 512, 512, false, true, 0, 512},
        {"read at the end", 1024 * 512, 512, false, true, 0, 0},
        {"read over the end", 1023 * 512, 1024, false, true, 0, 512},
        {"write past the end", 2000 * 512, 512, true, true, 0, 0},
        {"unaligned count", 0, 100, false, false, ERROR_INVALID_PARAMETER, 0},
        {"unaligned offset", 10, 512, false, false, ERROR_INVALID_PARAMETER, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Seek(h, c.offset));
        // The error is cleared so that a code left by an earlier case cannot match.
        SetLastError(0);
        bool ok = c.write ? WriteFile(h, buffer, c.count, &done) : ReadFile(h, buffer, c.count, &done);
        EXPECT_EQ(ok, c.ok);
        if (!c.ok) {
            EXPECT_EQ(GetLastError(), c.error);
        }
        EXPECT_EQ(done, c.done);
    }
    // Neither write in the table transfers a byte, so the write log must stay empty.
    EXPECT_TRUE(DiskWriteLog().empty());
    CloseHandle(h);
    // The image keeps its size: nothing is ever appended to it.
    EXPECT_EQ(std::filesystem::file_size(scratch.folder() / "one.img"), 1024u * 512);
}

TEST_F(PhysicalDrives, ReadOnlyImageRefusesWrites)
{
    // Disk 2 refuses read and write opens; make a read-only machine of its own.
    ScratchMachine other;
    other.MakeImage("ro.img", 64 * 512);
    // A new description replaces the fixture's, so disk 0 is now ro.img and a write fails with
    // ERROR_WRITE_PROTECT.
    ASSERT_TRUE(other.Use("[windows]\n[[disk]]\nimage = \"ro.img\"\nread_only = true\n"));
    HANDLE h = Open(0, GENERIC_WRITE);
    uint8_t sector[512] = {1};
    uint32_t done = 0;
    EXPECT_FALSE(WriteFile(h, sector, 512, &done));
    EXPECT_EQ(GetLastError(), ERROR_WRITE_PROTECT);
    EXPECT_TRUE(DiskWriteLog().empty());
}

TEST_F(PhysicalDrives, SeekTakesSixtyFourBitOffsets)
{
    HANDLE h = Open(0, GENERIC_READ);
    int32_t high = 1;
    // high = 1 with low 0x200 seeks to 4 GiB + 512. The call returns the low half and leaves high
    // at 1.
    EXPECT_EQ(SetFilePointer(h, 0x200, &high, FILE_BEGIN), 0x200u);
    EXPECT_EQ(high, 1);
    EXPECT_EQ(GetLastError(), 0u);
    uint8_t sector[512];
    uint32_t done = 7;
    EXPECT_TRUE(ReadFile(h, sector, 512, &done));  // 4 GiB on: past this disk's end
    EXPECT_EQ(done, 0u);
    // A negative offset from the start fails with INVALID_SET_FILE_POINTER and a nonzero error.
    EXPECT_EQ(SetFilePointer(h, -1024, nullptr, FILE_BEGIN), INVALID_SET_FILE_POINTER);
    EXPECT_NE(GetLastError(), 0u);
}

TEST(Devices, PhysicalDrivesAreAnNtDevice)
{
    ScratchMachine scratch;
    scratch.MakeImage("d.img", 64 * 512);
    // With platform "9x", physical drive names do not open, and a host path outside the described
    // drives does not open either.
    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"9x\"\n[[disk]]\nimage = \"d.img\"\n"));
    EXPECT_EQ(CreateFileA("\\\\.\\PhysicalDrive0", 0, 3, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(CreateFileA("/etc/passwd", GENERIC_READ, 3, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
}
