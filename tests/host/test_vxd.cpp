// The Windows 9x disk driver's three calls, with their 60- and 24-byte
// records filled and read byte for byte.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/host/littleendian.h"
#include "platform/host/win32.h"
#include "tests/support/scratchmachine.h"

using namespace host;

namespace {


// Builds the 24-byte sector record: BIOS drive at 0, LBA at 4, a zero word at 8, sector count at
// 12, and the buffer address split into low and high 32-bit words at 16 and 20.
struct SectorRecord {
    uint8_t bytes[VXD_SECTOR_RECORD_SIZE] = {};
    SectorRecord(uint32_t bios, uint32_t lba, uint32_t count, void* buffer)
    {
        const auto address = reinterpret_cast<uintptr_t>(buffer);
        PutLe32(bytes, bios);
        PutLe32(bytes + 4, lba);
        PutLe32(bytes + 8, 0);
        PutLe32(bytes + 12, count);
        PutLe32(bytes + 16, static_cast<uint32_t>(address));
        // Widening before the shift keeps it defined where uintptr_t is 32 bits; there the high
        // word is 0.
        PutLe32(bytes + 20, static_cast<uint32_t>(uint64_t{address} >> 32));
    }
};

class VxdDriver : public testing::Test {
protected:
    void SetUp() override
    {
        // Both disks hold 4096 sectors. With 16 heads and 32 sectors per track, the first comes to
        // 4096 / 512 = 8 cylinders.
        scratch.MakeImage("one.img", 4096 * 512);
        scratch.MakeImage("two.img", 4096 * 512);
        ASSERT_TRUE(scratch.Use(R"(
[windows]
platform = "9x"
version = "4.10"
[[disk]]
image = "one.img"
heads = 16
sectors_per_track = 32
[[disk]]
image = "two.img"
media = "removable"
)"));
        vxd = CreateFileA("\\\\.\\DIZoV.vxd", 0, 0, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE);
        ASSERT_NE(vxd, INVALID_HANDLE_VALUE);
    }

    ScratchMachine scratch;
    HANDLE vxd = INVALID_HANDLE_VALUE;
};

}  // namespace

TEST_F(VxdDriver, GeometryCallWritesOnlyItsFields)
{
    uint8_t record[VXD_GEOMETRY_RECORD_SIZE];
    // Filling with 0xA5 shows which bytes the call wrote; any byte it leaves alone still reads
    // 0xA5 afterwards.
    std::memset(record, 0xA5, sizeof record);
    // The first word picks the BIOS drive; 0x80 is the first disk, which is fixed.
    PutLe32(record, 0x80);
    ASSERT_TRUE(DeviceIoControl(vxd, VXD_GET_GEOMETRY, record, sizeof record, nullptr, 0, nullptr));
    EXPECT_EQ(Le16(record + 48), 16);
    EXPECT_EQ(Le16(record + 52), 8);  // 4096 / (16 * 32)
    EXPECT_EQ(record[56], 32);
    // These bytes border the three fields at 48, 52 and 56, so a field written too wide would
    // change one of them.
    for (int i : {4, 47, 50, 51, 54, 55, 57, 58, 59}) EXPECT_EQ(record[i], 0xA5) << "byte " << i;

    PutLe32(record, 0x81);  // removable: no BIOS hard disk
    EXPECT_FALSE(DeviceIoControl(vxd, VXD_GET_GEOMETRY, record, sizeof record, nullptr, 0, nullptr));
    PutLe32(record, 0x82);  // no such disk
    EXPECT_FALSE(DeviceIoControl(vxd, VXD_GET_GEOMETRY, record, sizeof record, nullptr, 0, nullptr));
    PutLe32(record, 0x80);
    // A 59-byte record, one short of 60, is refused.
    EXPECT_FALSE(DeviceIoControl(vxd, VXD_GET_GEOMETRY, record, 59, nullptr, 0, nullptr));
}

TEST_F(VxdDriver, SectorCallsMoveEverySectorOrFail)
{
    std::vector<uint8_t> out(3 * 512);
    // The pattern repeats every 251 bytes, which does not divide 512, so the three sectors differ
    // and a misplaced sector would fail the comparison.
    for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(i % 251);
    SectorRecord write(0x80, 10, 3, out.data());
    ASSERT_TRUE(DeviceIoControl(vxd, VXD_WRITE_SECTORS, write.bytes, 24, nullptr, 0, nullptr));
    ASSERT_EQ(DiskWriteLog().size(), 1u);
    // LBA 10 is byte offset 5120 in the image.
    EXPECT_EQ(DiskWriteLog()[0].offset, 10u * 512);

    std::vector<uint8_t> in(3 * 512);
    SectorRecord read(0x80, 10, 3, in.data());
    ASSERT_TRUE(DeviceIoControl(vxd, VXD_READ_SECTORS, read.bytes, 24, nullptr, 0, nullptr));
    EXPECT_EQ(in, out);

    // Running over the end moves fewer sectors than asked: a failure.
    SectorRecord over(0x80, 4095, 2, in.data());
    // LBA 4095 is the last of 4096 sectors, so a two-sector read runs one sector past the end.
    EXPECT_FALSE(DeviceIoControl(vxd, VXD_READ_SECTORS, over.bytes, 24, nullptr, 0, nullptr));
    SectorRecord wrongSize(0x80, 0, 1, in.data());
    // A 20-byte record is refused, even though its fields are valid.
    EXPECT_FALSE(DeviceIoControl(vxd, VXD_READ_SECTORS, wrongSize.bytes, 20, nullptr, 0, nullptr));
    SectorRecord noDisk(0x83, 0, 1, in.data());
    // Only two disks are described, so 0x83 names none.
    EXPECT_FALSE(DeviceIoControl(vxd, VXD_READ_SECTORS, noDisk.bytes, 24, nullptr, 0, nullptr));
}

TEST(VxdDriverAbsent, OpenFails)
{
    ScratchMachine scratch;
    scratch.MakeImage("d.img", 64 * 512);
    // vxd = false makes opening the device fail with ERROR_FILE_NOT_FOUND.
    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"9x\"\nvxd = false\n[[disk]]\nimage = \"d.img\"\n"));
    EXPECT_EQ(CreateFileA("\\\\.\\DIZoV.vxd", 0, 0, OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
    // And NT has no such driver at all.
    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"nt\"\n[[disk]]\nimage = \"d.img\"\n"));
    EXPECT_EQ(CreateFileA("\\\\.\\DIZoV.vxd", 0, 0, OPEN_EXISTING, 0), INVALID_HANDLE_VALUE);
}
