// The first-track sector helpers and their reports, the overlay tests and
// the body checksum. Blank images with bad sectors or write protection in
// the machine description are all it needs.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/loader/loaderimage.h"
#include "engine/loader/overlaymbr.h"
#include "engine/loader/tracksectors.h"
#include "platform/host/win32.h"
#include "tests/loader/installchecks.h"
#include "tests/loader/loadermachine.h"

namespace {

// One call to a sector helper on a freshly started machine with the given description keys,
// together with the value it must return and the report numbers it must produce.
struct HelperCase {
    const char* what;
    const char* diskKeys;
    std::function<int()> call;
    int result;
    std::vector<int> numbers;   // the reports, the disk's own first
    const char* lastText;       // the helper's report, heading included
};

// Room for a whole track, the most that ReadTrackSectors(1, 63, ...) fills. Every case shares it,
// so its contents after a failed call are not checked.
Sector buffer[63];

}  // namespace

TEST(TrackSectors, FailuresAreReportedWithTheSectorNumber)
{
    // bad_sectors counts from 0 and the helpers count from 1, so [[4, 1]] is sector 5. A failed
    // multi-sector read reports the sector it started from: reading sectors 3 and 4 onward with
    // sector 5 bad names sector 3, and a read from sector 1 names the master boot record even
    // though sector 63 failed. Read failures follow 158 and write failures follow 160, while bad
    // sector numbers give 167 alone.
    const HelperCase cases[] = {
        {"unreadable master boot record", "bad_sectors = [[0, 1]]", [] { return ReadTrackSector(1, buffer); }, 254,
         {158, 254}, "Error #8254 \r\n\r\nError reading master boot record"},
        {"unreadable sector 5", "bad_sectors = [[4, 1]]", [] { return ReadTrackSector(5, buffer); }, 165,
         {158, 165}, "Error #8165 \r\n\r\nError reading sector number 5."},
        {"several sectors, one bad", "bad_sectors = [[4, 1]]", [] { return ReadTrackSectors(3, 4, buffer); }, 165,
         {158, 165}, "Error #8165 \r\n\r\nError reading sector number 3."},
        {"the whole track from sector 1", "bad_sectors = [[62, 1]]",
         [] { return ReadTrackSectors(1, 63, buffer); }, 254, {158, 254},
         "Error #8254 \r\n\r\nError reading master boot record"},
        {"write-protected master boot record", "read_only = true", [] { return WriteTrackSector(1, buffer); }, 255,
         {160, 255}, "Error #8255 \r\n\r\nError writing master boot record"},
        {"bad sector 7", "bad_sectors = [[6, 1]]", [] { return WriteTrackSector(7, buffer); }, 166, {160, 166},
         "Error #8166 \r\n\r\nError writing sector number 7."},
        {"clear of sector 1", "", [] { return ClearTrackSector(1); }, 167, {167},
         "Error #8167 \r\n\r\nUnexpected Error:\r\nSector number invalid."},
        {"clear of sector 0", "", [] { return ClearTrackSector(0); }, 167, {167}, nullptr},
        // Sector 64 in the BIOS form is cylinder 256, sector 0: never sent.
        {"clear past the track", "", [] { return ClearTrackSector(64); }, 167, {167}, nullptr},
        {"read of sector 0", "", [] { return ReadTrackSector(0, buffer); }, 167, {167}, nullptr},
        {"write past a short track", "sectors_per_track = 32", [] { return WriteTrackSector(33, buffer); }, 167,
         {167}, nullptr},
        {"good read", "", [] { return ReadTrackSectors(1, 63, buffer); }, 0, {}, nullptr},
    };
    for (const HelperCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoaderMachine machine;
        ASSERT_TRUE(machine.Start(c.diskKeys));
        const Bytes before = machine.Track();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(machine.bridge().numbers(), c.numbers) << machine.bridge().Describe();
        // Every report must be critical, and the text is checked only for the last report and only
        // where the case gives one.
        if (!machine.bridge().reports().empty()) {
            EXPECT_EQ(machine.bridge().reports().back().severity, SeverityCritical);
            if (c.lastText) {
                EXPECT_EQ(machine.bridge().reports().back().text, c.lastText);
            }
        }
        // Failures, rejected sector numbers and good reads alike leave the host write log empty
        // and the track as it was.
        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_TRUE(machine.Track() == before);
    }
}

TEST(TrackSectors, WithoutDiskOneNothingMoves)
{
    LoaderMachine machine;
    ASSERT_TRUE(machine.Start());
    // With gDiskList cleared, each helper returns 108 and reports it once.
    gDiskList = nullptr;
    EXPECT_EQ(ReadTrackSector(1, buffer), 108);
    EXPECT_EQ(WriteTrackSector(2, buffer), 108);
    EXPECT_EQ(ClearTrackSector(2), 108);
    EXPECT_EQ(machine.bridge().numbers(), (std::vector<int>{108, 108, 108})) << machine.bridge().Describe();
    EXPECT_EQ(machine.bridge().reports()[0].severity, SeverityCritical);
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #8108 \r\n\r\nUnexpected Error:\r\nFailed to find drive in internal table.");
}

TEST(TrackSectors, SectorNumbersCountFromOneOnCylinderZeroHeadZero)
{
    LoaderMachine machine;
    machine.Write(5, UsedSector(1));
    machine.Write(6, UsedSector(2));
    ASSERT_TRUE(machine.Start());
    Sector two[2];
    // Sectors 5 and 6, written before Start, come back in order, because numbering from 1 puts
    // sector s at byte (s - 1) * 512.
    ASSERT_EQ(ReadTrackSectors(5, 2, two), 0);
    EXPECT_BYTES_EQ(two[0].data(), UsedSector(1).data(), 512);
    EXPECT_BYTES_EQ(two[1].data(), UsedSector(2).data(), 512);

    ASSERT_EQ(ClearTrackSector(6), 0);
    ASSERT_EQ(WriteTrackSector(63, UsedSector(3).data()), 0);
    // The clear of sector 6 lands at 5 * 512 and the write of sector 63 at 62 * 512, and sector 5
    // beside them is left untouched.
    ASSERT_EQ(host::DiskWriteLog().size(), 2u);
    EXPECT_EQ(host::DiskWriteLog()[0].offset, 5u * 512);
    EXPECT_EQ(host::DiskWriteLog()[1].offset, 62u * 512);
    EXPECT_EQ(machine.Read(6), Sector{});
    EXPECT_EQ(machine.Read(63), UsedSector(3));
    EXPECT_EQ(machine.Read(5), UsedSector(1));
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
}

TEST(OverlayMbr, RecognisesTheOverlayKinds)
{
    struct Case {
        const char* what;
        std::function<void(LoaderMachine&)> layout;
        bool overlay;
        bool diskManager;
    };
    // withMbr edits a copy of ForeignMbr and writes it as sector 1; withText places text at a
    // given offset in a UsedSector written to a given sector.
    auto withMbr = [](std::function<void(Sector&)> edit) {
        return [edit](LoaderMachine& m) {
            Sector s = ForeignMbr();
            edit(s);
            m.Write(1, s);
        };
    };
    auto withText = [](int sector, size_t offset, const char* text) {
        return [=](LoaderMachine& m) {
            Sector s = UsedSector(9);
            std::memcpy(s.data() + offset, text, std::strlen(text));
            m.Write(sector, s);
        };
    };
    // Byte 450 is the type byte of table entry 1, at 446 + 4, and 451 is not a type byte. AERMH is
    // accepted only when it ends sector 3 or starts sector 4. For DiskManager, bytes 2 and 3 give
    // a little-endian offset (0x0100 = 256, and 174 + 256 = 430) where AA 55 must sit; an offset
    // of 431 is rejected.
    const Case cases[] = {
        {"a plain master boot record", [](LoaderMachine&) {}, false, false},
        {"type 0x55 in entry 1", withMbr([](Sector& s) { s[450] = 0x55; }), true, false},
        {"type 0x55 in entry 4", withMbr([](Sector& s) { SetPartition(s, 4, 0x55, 1, 62, false); }), true, false},
        {"0x55 outside the type bytes", withMbr([](Sector& s) { s[451] = 0x55; }), false, false},
        {"AERMH at the end of sector 3", withText(3, 507, "AERMH"), true, false},
        {"AERMH at the start of sector 4", withText(4, 0, "AERMH"), true, false},
        {"AERMH in sector 5", withText(5, 100, "AERMH"), false, false},
        {"AERM in sector 3", withText(3, 100, "AERM"), false, false},
        {"DiskManager at offset 256",
         withMbr([](Sector& s) { s[2] = 0x00, s[3] = 0x01, s[256] = 0xAA, s[257] = 0x55; }), false, true},
        {"DiskManager at offset 430", withMbr([](Sector& s) { s[2] = 174, s[3] = 1, s[430] = 0xAA, s[431] = 0x55; }),
         false, true},
        {"offset 431 is too far", withMbr([](Sector& s) { s[2] = 175, s[3] = 1, s[431] = 0xAA, s[432] = 0x55; }),
         false, false},
        {"bytes the wrong way round", withMbr([](Sector& s) { s[2] = 0, s[3] = 1, s[256] = 0x55, s[257] = 0xAA; }),
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoaderMachine machine;
        c.layout(machine);
        ASSERT_TRUE(machine.Start());
        EXPECT_EQ(HasOverlayMbr(), c.overlay);
        EXPECT_EQ(HasDiskManagerMbr(), c.diskManager);
        // Recognising an overlay or DiskManager record reports nothing in any case.
        EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
    }
}

TEST(LoaderImage, ChecksumMakesTheWordSumZV)
{
    uint8_t image[2048] = {};
    std::memcpy(image, "ZVTQ", 4);
    // "ZV" and "TQ" are the only words: the checksum is minus "TQ".
    EXPECT_EQ(LoaderChecksum(image), 0xAEAC);
    image[6] = 0x12;  // the checksum's own bytes do not count
    image[7] = 0x34;
    EXPECT_EQ(LoaderChecksum(image), 0xAEAC);

    // For each seed, SealLoaderBody must copy the five table bytes to offset 8 and set the
    // checksum so that all 1024 little-endian words sum to 0x565A modulo 0x10000.
    const uint8_t table[5] = {2, 3, 4, 0, 0};
    for (uint8_t seed = 0; seed < 4; ++seed) {
        for (int i = 4; i < 2048; ++i) image[i] = static_cast<uint8_t>(i * (seed + 3) + seed);
        SealLoaderBody(image, table);
        uint32_t sum = 0;
        for (int i = 0; i < 2048; i += 2) sum += image[i] | image[i + 1] << 8;
        EXPECT_EQ(sum & 0xFFFF, 0x565Au) << "seed " << int{seed};
        EXPECT_EQ(std::memcmp(image + 8, table, 5), 0);
    }
}

TEST(LoaderImage, InstalledWhereverTheNameStartsInTheCode)
{
    struct Case { int offset; bool installed; };
    // The name is found at offsets 0 through 433 but not at 441; an offset of -1 leaves the record
    // without the name.
    for (const Case c : {Case{-1, false}, Case{0, true}, Case{200, true}, Case{433, true}, Case{441, false}}) {
        Sector mbr = ForeignMbr();
        if (c.offset >= 0) std::memcpy(mbr.data() + c.offset, "Trelliq", 7);
        EXPECT_EQ(IsInstalledMbr(mbr.data()), c.installed) << "name at " << c.offset;
    }
    Sector partial = ForeignMbr();
    // Six of the seven letters are not enough.
    std::memcpy(partial.data() + 100, "Trelli", 6);
    EXPECT_FALSE(IsInstalledMbr(partial.data()));
}
