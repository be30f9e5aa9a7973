// InstallLoader on laid-out first tracks: where the body goes, what the new
// master boot record holds, the saved files, the question before clearing,
// overlays, and every failure with the disk left as it was. Each success
// ends with the invariant checks of installchecks.h.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "engine/loader/installloader.h"
#include "platform/host/win32.h"
#include "platform/host/messagebox.h"
#include "tests/loader/installchecks.h"
#include "tests/loader/loadermachine.h"

namespace {

using Table = std::array<uint8_t, 5>;

// Adds the 2048-byte body image as 1024 little-endian 16-bit words, keeping only the low 16 bits.
// Overflow past 0xFFFF is simply dropped.
uint16_t WordSum(const uint8_t* image)
{
    uint32_t sum = 0;
    for (int i = 0; i < 2048; i += 2) sum += image[i] | image[i + 1] << 8;
    return static_cast<uint16_t>(sum);
}

// Checks that the sectors of `table` hold the body of `file` with that table
// and a checksum that makes the image sum to 0x565A, and that the master
// boot record in `mbrSector` is the file's code around the disk's own
// bytes 440-511 (`mbrBefore`).
void ExpectInstalled(LoaderMachine& m, const Bytes& file, const Table& table, const Sector& mbrBefore,
                     int mbrSector = 1)
{
    // The expected image is the file past its first 512 bytes, with the 5-byte table laid over
    // bytes 8 to 12. The rest stays zero.
    uint8_t expected[2048] = {};
    std::memcpy(expected, file.data() + 512, file.size() - 512);
    std::memcpy(expected + 8, table.data(), 5);
    uint8_t actual[2048] = {};
    // Collects the body's pieces in table order, stopping at the first zero entry or after four
    // pieces.
    for (int piece = 0; piece < 4 && table[static_cast<size_t>(piece)] != 0; ++piece) {
        const Sector s = m.Read(table[static_cast<size_t>(piece)]);
        std::memcpy(actual + 512 * piece, s.data(), 512);
    }
    // Rounds up to whole sectors. A 1500-byte body gives (1500 + 511) / 512 = 3 pieces, and an
    // empty body gives 0, so nothing is compared.
    const size_t pieces = (file.size() - 512 + 511) / 512;
    if (pieces > 0) {
        // Bytes 6 and 7 are left out of both byte comparisons. Only the word sum below checks
        // them.
        EXPECT_BYTES_EQ(actual, expected, 6);
        // Compares through the end of the last piece, so padding after the body (bytes 1500 to
        // 1535 for a 1500-byte body) must be zero.
        EXPECT_BYTES_EQ(actual + 8, expected + 8, 512 * pieces - 8);
        EXPECT_EQ(WordSum(actual), 0x565A);
    }

    // The expected record: the file's code in bytes 0 to 431, and the word 0x565A stored low byte
    // first at 432 and 433. It then holds the table at 434 to 438, the file's byte 439, and the
    // disk's own bytes 440 to 511.
    Sector mbr{};
    std::memcpy(mbr.data(), file.data(), 432);
    mbr[432] = 0x5A;
    mbr[433] = 0x56;
    std::memcpy(mbr.data() + 434, table.data(), 5);
    mbr[439] = file[439];
    std::memcpy(mbr.data() + 440, mbrBefore.data() + 440, 72);
    EXPECT_BYTES_EQ(m.Read(mbrSector).data(), mbr.data(), 512);
}

void Loader(LoaderMachine& m) { m.PutHomeFile("LOADTQ.SYS", LoaderFile()); }

// Sectors 2 to 63 in use, and the loader file.
void FullTrack(LoaderMachine& m)
{
    for (int sector = 2; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
    Loader(m);
}

// Turns a sector into Bytes so it can be compared with HomeFile results.
Bytes AsBytes(const Sector& s)
{
    return Bytes(s.begin(), s.end());
}

// Byte offsets of the logged disk writes, in write order. Sector n is at (n - 1) * 512, and sector
// 1 at 0.
std::vector<uint64_t> WrittenOffsets()
{
    std::vector<uint64_t> out;
    for (const host::DiskWrite& w : host::DiskWriteLog()) out.push_back(w.offset);
    return out;
}

}  // namespace

TEST(InstallLoader, FreshTrackTakesSectorsTwoToFour)
{
    LoaderMachine m;
    const Bytes file = LoaderFile();
    // The first 512 bytes are the record's code. The remaining 1500 make a three-sector body.
    ASSERT_EQ(file.size(), 512u + 1500);
    m.PutHomeFile("LOADTQ.SYS", file);
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    EXPECT_TRUE(m.bridge().reports().empty()) << m.bridge().Describe();
    EXPECT_TRUE(m.bridge().boxes().empty()) << m.bridge().Describe();
    ExpectInstalled(m, file, {2, 3, 4, 0, 0}, ForeignMbr());
    const std::optional<Bytes> saved = m.HomeFile("MBR.DAT");
    ASSERT_TRUE(saved && saved->size() == 512);
    EXPECT_BYTES_EQ(saved->data(), ForeignMbr().data(), 512);
    // Nothing had to be cleared on a blank track, so no track backup is written.
    EXPECT_FALSE(m.HomeFile("HEAD0.IMG"));
    EXPECT_EQ(IsLoaderInstalled(), 1);
    CheckInstallation(m, ForeignMbr());
}

TEST(InstallLoader, BodyLengthDecidesTheSectors)
{
    struct Case { long body; Table table; };
    // A body of 1 or 512 bytes needs one piece, 513 needs two, and 2047 or 2048 need four. 2048 is
    // the largest size accepted.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0}},     {1, {2, 0, 0, 0, 0}},     {512, {2, 0, 0, 0, 0}},
        {513, {2, 3, 0, 0, 0}},   {2047, {2, 3, 4, 5, 0}},  {2048, {2, 3, 4, 5, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("body of " + std::to_string(c.body) + " bytes");
        LoaderMachine m;
        const Bytes file = LoaderFile(c.body);
        m.PutHomeFile("LOADTQ.SYS", file);
        ASSERT_TRUE(m.Start());
        ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
        ExpectInstalled(m, file, c.table, ForeignMbr());
        // Body pieces in order, then the master boot record.
        std::vector<uint64_t> offsets;
        // The writes expected are each body piece in table order, then offset 0 last. The record
        // names the body only after the body is on the disk.
        for (uint8_t sector : c.table) {
            if (sector) offsets.push_back(uint64_t{sector - 1u} * 512);
        }
        offsets.push_back(0);
        EXPECT_EQ(WrittenOffsets(), offsets);
        CheckInstallation(m, ForeignMbr());
    }
}

TEST(InstallLoader, FillPatternSectorsCountAsFree)
{
    LoaderMachine m;
    for (int sector = 2; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
    // Sector 2 carries sector 3's number in its pattern, so it stays used. Sectors 3, 4 and 6 are
    // free, which gives the table {3, 4, 6}.
    m.Write(2, FillPatternSector(3, 16));           // another sector's number
    m.Write(3, FilledSector(0xF6));
    m.Write(4, FillPatternSector(4, 16));
    m.Write(6, FilledSector(0x00));
    const Bytes trackBefore = m.Track();
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    ExpectInstalled(m, LoaderFile(), {3, 4, 6, 0, 0}, ForeignMbr());
    const Bytes track = m.Track();
    // Sectors outside the new body, including the refused sector 2, are left exactly as they were.
    for (int sector : {2, 5, 7, 63}) {
        EXPECT_BYTES_EQ(track.data() + 512 * (sector - 1), trackBefore.data() + 512 * (sector - 1), 512);
    }
    EXPECT_TRUE(m.bridge().boxes().empty()) << m.bridge().Describe();
    CheckInstallation(m, ForeignMbr());
}

class TooFewFreeSectors : public testing::TestWithParam<bool> {};

TEST_P(TooFewFreeSectors, AsksBeforeClearing)
{
    const bool agree = GetParam();
    LoaderMachine m;
    for (int sector = 2; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
    m.Write(40, FilledSector(0));  // one free sector: the first piece finds it, the second none
    const Bytes trackBefore = m.Track();
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    m.bridge().Answer(agree ? host::IDYES : host::IDNO);
    const int result = InstallLoader();

    // Declining the question brings a second box after it, the error report. Agreeing shows only
    // the question.
    ASSERT_EQ(m.bridge().boxes().size(), agree ? 1u : 2u) << m.bridge().Describe();
    EXPECT_EQ(m.bridge().boxes()[0].title, "Clear sectors?");
    EXPECT_EQ(m.bridge().boxes()[0].text,
              "The install could not find enough free sectors for the Trelliq loader at the beginning of the "
              "drive.\r\nWould you like to clear sectors for the Trelliq install?");
    EXPECT_EQ(m.bridge().boxes()[0].style & host::MB_BUTTONMASK, host::MB_YESNO);
    if (!agree) {
        // The result is the number reported, and the report's text shows it as 8000 plus the
        // number: 256 becomes "Error #8256".
        EXPECT_EQ(result, 256);
        EXPECT_EQ(m.bridge().numbers(), std::vector<int>{256}) << m.bridge().Describe();
        EXPECT_EQ(m.bridge().reports()[0].text,
                  "Error #8256 \r\n\r\nUnable to write Trelliq loader to MBR, not enough free sectors.");
        EXPECT_EQ(m.bridge().reports()[0].severity, SeverityError);
        // Declining happens before anything is written or backed up.
        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_FALSE(m.HomeFile("HEAD0.IMG"));
        EXPECT_BYTES_EQ(m.Track().data(), trackBefore.data(), trackBefore.size());
        return;
    }
    ASSERT_EQ(result, 0) << m.bridge().Describe();
    EXPECT_TRUE(m.bridge().reports().empty()) << m.bridge().Describe();
    const std::optional<Bytes> backup = m.HomeFile("HEAD0.IMG");
    ASSERT_TRUE(backup);
    // 32256 = 63 * 512, the whole first track, taken before any sector was cleared.
    ASSERT_EQ(backup->size(), 32256u);
    EXPECT_BYTES_EQ(backup->data(), trackBefore.data(), 32256);
    ExpectInstalled(m, LoaderFile(), {2, 3, 4, 0, 0}, ForeignMbr());
    const Bytes track = m.Track();
    // Offset 4 * 512 is sector 5. Sectors 5 to 63, including the free sector 40, are untouched
    // after clearing, and only 2 to 4 are reused.
    EXPECT_BYTES_EQ(track.data() + 4 * 512, trackBefore.data() + 4 * 512, 59 * 512);
    CheckInstallation(m, ForeignMbr());
}

INSTANTIATE_TEST_SUITE_P(Answer, TooFewFreeSectors, testing::Values(true, false),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Yes" : "No"; });

TEST(InstallLoader, ChangedBodyReplacesTheOldOne)
{
    LoaderMachine m;
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();

    const Bytes changed = LoaderFileTagged("body-2");
    m.PutHomeFile("LOADTQ.SYS", changed);
    // Clearing the log leaves only the second installation's writes to compare.
    host::ClearDiskWriteLog();
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    ExpectInstalled(m, changed, {2, 3, 4, 0, 0}, ForeignMbr());
    // The old sectors are cleared, then written again; the master boot
    // record, whose table did not change, is not.
    EXPECT_EQ(WrittenOffsets(), (std::vector<uint64_t>{512, 1024, 1536, 512, 1024, 1536}));
    // MBR.DAT still holds the disk's first record, not the loader record the first installation
    // wrote.
    EXPECT_EQ(m.HomeFile("MBR.DAT"), AsBytes(ForeignMbr()));
    EXPECT_TRUE(m.bridge().reports().empty()) << m.bridge().Describe();
    CheckInstallation(m, ForeignMbr());
}

TEST(InstallLoader, DecliningToClearKeepsTheOldLoaderBootable)
{
    // Only sectors 2 to 4 are free: the first body takes them. The larger
    // body that follows finds too few; the user declines to clear, and the
    // old body must be back where the master boot record points.
    LoaderMachine m;
    // Only sectors 2 to 4 are blank. The 2000-byte body needs (2000 + 511) / 512 = 4 pieces, one
    // more than the track offers.
    for (int sector = 5; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    const Bytes installedTrack = m.Track();

    m.PutHomeFile("LOADTQ.SYS", LoaderFile(2000));
    m.bridge().Answer(host::IDNO);
    // After declining, even the sectors cleared to look for room hold the old body again, byte for
    // byte.
    EXPECT_EQ(InstallLoader(), 256) << m.bridge().Describe();
    EXPECT_BYTES_EQ(m.Track().data(), installedTrack.data(), installedTrack.size());
    ExpectInstalled(m, LoaderFile(), {2, 3, 4, 0, 0}, ForeignMbr());
}

TEST(InstallLoader, NoBodyOverAnInstalledOneRemovesIt)
{
    LoaderMachine m;
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    const Bytes codeOnly = LoaderFile(0);
    m.PutHomeFile("LOADTQ.SYS", codeOnly);
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    ExpectInstalled(m, codeOnly, {0, 0, 0, 0, 0}, ForeignMbr());
    // A code-only file gives an all-zero table, and the old body's sectors are zeroed.
    for (int sector : {2, 3, 4}) EXPECT_EQ(m.Read(sector), Sector{}) << "sector " << sector;
    CheckInstallation(m, ForeignMbr());
}

TEST(InstallLoader, OverlayKeepsSectorOne)
{
    struct Case {
        const char* what;
        std::function<void(LoaderMachine&)> overlay;
        Table table;
    };
    const Case cases[] = {
        {"type 0x55 in sector 1",
         [](LoaderMachine& m) {
             Sector s = UsedSector(50);
             SetPartition(s, 1, 0x55, 1, LoaderMachine::ImageSectors - 1, false);
             m.Write(1, s);
         },
         {3, 4, 5, 0, 0}},
        {"AERMH in sector 3",
         [](LoaderMachine& m) {
             m.Write(1, UsedSector(50));
             Sector s = UsedSector(51);
             std::memcpy(s.data() + 77, "AERMH", 5);
             m.Write(3, s);
         },
         {4, 5, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoaderMachine m;
        c.overlay(m);
        // In both cases sector 2 holds the disk's real record. It is checked as the installed
        // record and saved as MBR.DAT.
        m.Write(2, ForeignMbr());
        const Sector sector1 = m.Read(1);
        m.PutHomeFile("LOADTQ.SYS", LoaderFile());
        ASSERT_TRUE(m.Start());
        ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
        ExpectInstalled(m, LoaderFile(), c.table, ForeignMbr(), 2);
        EXPECT_EQ(m.Read(1), sector1);
        // No write may land at offset 0, the overlay's sector 1.
        for (uint64_t offset : WrittenOffsets()) EXPECT_NE(offset, 0u) << "sector 1 was written";
        EXPECT_EQ(m.HomeFile("MBR.DAT"), AsBytes(ForeignMbr()));
        EXPECT_EQ(IsLoaderInstalled(), 1);
        CheckInstallation(m, ForeignMbr(), 2);
        // The checks themselves must leave sector 1 as it was.
        EXPECT_EQ(m.Read(1), sector1);
    }
}

TEST(InstallLoader, OverlayWithABlankMbrSectorKeepsItForTheMbr)
{
    LoaderMachine m;
    Sector overlay = UsedSector(50);
    SetPartition(overlay, 1, 0x55, 1, LoaderMachine::ImageSectors - 1, false);
    m.Write(1, overlay);
    // The blank sector 2 is free by its bytes, yet it is not given to the body ({3, 4, 5}). The
    // record is written there, with bytes 440 to 511 taken from the zero sector.
    m.Write(2, Sector{});  // all zero: free by its bytes, but the record's place
    Loader(m);
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    ExpectInstalled(m, LoaderFile(), {3, 4, 5, 0, 0}, Sector{}, 2);
    EXPECT_EQ(m.Read(1), overlay);
}

TEST(InstallLoader, MbrDatOnlyForAMbrWithoutTheProductName)
{
    struct Case { int nameAt; bool saved; };
    // The name at 433 ends at byte 439, the last byte before 440. Placed at 0, 300 or 433, it
    // marks the record as installed and suppresses MBR.DAT.
    for (const Case c : {Case{-1, true}, Case{0, false}, Case{300, false}, Case{433, false}}) {
        SCOPED_TRACE("name at " + std::to_string(c.nameAt));
        LoaderMachine m;
        Sector mbr = ForeignMbr();
        if (c.nameAt >= 0) std::memcpy(mbr.data() + c.nameAt, "Trelliq", 7);
        m.Write(1, mbr);
        m.PutHomeFile("LOADTQ.SYS", LoaderFile());
        ASSERT_TRUE(m.Start());
        // Before any installation, IsLoaderInstalled gives 0 only for the record without the name.
        EXPECT_EQ(IsLoaderInstalled(), c.saved ? 0 : 1);
        ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
        EXPECT_EQ(m.HomeFile("MBR.DAT").has_value(), c.saved);
        if (c.saved) {
            EXPECT_EQ(m.HomeFile("MBR.DAT"), AsBytes(mbr));
        }
        ExpectInstalled(m, LoaderFile(), {2, 3, 4, 0, 0}, mbr);
    }
}

// Failures: the result, the reports (the disk's own first), and the disk.
struct FailureCase {
    const char* name;
    // Keys that describe the disk, such as bad_sectors or read_only, passed as Start's first
    // argument.
    const char* diskKeys;
    const char* more;                           // further tables of the description
    std::function<void(LoaderMachine&)> layout; // track and files before the start
    int answer;                                 // to the question; 0 when none is expected
    int result;
    // Every number reported, in order, with the disk's own reports before the installation's.
    std::vector<int> numbers;
    const char* text;                           // the installation's own report
    // Whether MBR.DAT exists afterwards. It is false only for failures raised before the record is
    // saved.
    bool masterBootRecordSaved;
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }

class Failure : public testing::TestWithParam<FailureCase> {};

TEST_P(Failure, LeavesTheMasterBootRecord)
{
    const FailureCase& c = GetParam();
    LoaderMachine m;
    c.layout(m);
    const Bytes trackBefore = m.Track();
    ASSERT_TRUE(m.Start(c.diskKeys, c.more));
    m.bridge().Answer(c.answer ? c.answer : host::IDNO);  // an unexpected question is declined
    EXPECT_EQ(InstallLoader(), c.result);
    EXPECT_EQ(m.bridge().numbers(), c.numbers) << m.bridge().Describe();
    // A null text, or a run with no reports, leaves the text unchecked. Otherwise only the last
    // report, the installation's own, is compared.
    if (c.text && !m.bridge().reports().empty()) {
        EXPECT_EQ(m.bridge().reports().back().text, c.text);
    }
    EXPECT_BYTES_EQ(m.Track().data(), trackBefore.data(), trackBefore.size());
    // The log must stay empty even in the read_only cases, where a write is tried and fails.
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_EQ(m.HomeFile("MBR.DAT").has_value(), c.masterBootRecordSaved);
}

INSTANTIATE_TEST_SUITE_P(
    InstallLoader, Failure,
    testing::Values(
        FailureCase{"UnreadableMbr", "bad_sectors = [[0, 1]]", "", Loader, 0, 254, {158, 254},
                    "Error #8254 \r\n\r\nError reading master boot record", false},
        FailureCase{"DiskManagerMbr", "", "",
                    [](LoaderMachine& m) {
                        Sector s = ForeignMbr();
                        // These four bytes make the installation refuse with 164 before saving
                        // MBR.DAT.
                        s[2] = 0x00, s[3] = 0x01, s[256] = 0xAA, s[257] = 0x55;
                        m.Write(1, s);
                        Loader(m);
                    },
                    0, 164, {164},
                    "Error #8164 \r\n\r\nThe configuration of DiskManager on this drive prevents Trelliq "
                    "installation.",
                    false},
        FailureCase{"MbrDatNotWritten", "", "[faults]\nfile_write = 1\n", Loader, 0, 153, {153},
                    "Error #8153 \r\n\r\nWrite file failed on file 'TRELLIQ.ZV\\MBR.DAT'", false},
        FailureCase{"NoLoaderFile", "", "", [](LoaderMachine&) {}, 0, 152, {152},
                    "Error #8152 \r\n\r\nRead file failed on file 'TRELLIQ.ZV\\LOADTQ.SYS'", true},
        FailureCase{"LoaderFileOf2561Bytes", "", "",
                    [](LoaderMachine& m) { m.PutHomeFile("LOADTQ.SYS", LoaderFile(2049)); }, 0, 55, {55},
                    "Error #8055 \r\n\r\nThe master boot record file 'TRELLIQ.ZV\\LOADTQ.SYS' is too large", true},
        FailureCase{"LoaderFileShorterThanASector", "", "",
                    [](LoaderMachine& m) { m.PutHomeFile("LOADTQ.SYS", Bytes(511, 0x90)); }, 0, 55, {55}, nullptr,
                    true},
        FailureCase{"BodyWriteFails", "read_only = true", "", Loader, 0, 166, {160, 166},
                    "Error #8166 \r\n\r\nError writing sector number 2.", true},
        FailureCase{"MbrWriteFails", "read_only = true", "",
                    [](LoaderMachine& m) { m.PutHomeFile("LOADTQ.SYS", LoaderFile(0)); }, 0, 255, {160, 255},
                    "Error #8255 \r\n\r\nError writing master boot record", true},
        // HEAD0.IMG is the second file written, after MBR.DAT.
        FailureCase{"TrackBackupNotWritten", "", "[faults]\nfile_write = 2\n", FullTrack, host::IDYES, 153, {153},
                    "Error #8153 \r\n\r\nWrite file failed on file 'TRELLIQ.ZV\\HEAD0.IMG'", true},
        // The backup reads the whole track in one transfer, so one bad
        // sector stops clearing; the failure is named after sector 1.
        FailureCase{"BadSectorStopsTheTrackBackup", "bad_sectors = [[2, 1]]", "", FullTrack, host::IDYES, 254,
                    {158, 165, 158, 165, 158, 165, 158, 254}, "Error #8254 \r\n\r\nError reading master boot record",
                    true},
        FailureCase{"OverlayWithoutRoom", "", "",
                    [](LoaderMachine& m) {
                        FullTrack(m);
                        Sector s = ForeignMbr();
                        // Offset 450 is the type byte of table entry 1, and +16 moves to entry 2.
                        // Type 0x55 marks an overlay here too. With the track full, it fails with
                        // 256 without asking to clear.
                        s[450 + 16] = 0x55;
                        m.Write(1, s);
                    },
                    0, 256, {256}, "Error #8256 \r\n\r\nUnable to write Trelliq loader to MBR, not enough free sectors.",
                    true},
        // Zero sectors of a partition are not free, and are not cleared.
        FailureCase{"PartitionStartingInsideTheTrack", "", "",
                    [](LoaderMachine& m) {
                        Sector s = ForeignMbr();
                        // Entry 2 starts at sector index 3, which is sector 4. Only the blank
                        // sectors 2 and 3 remain, one short of the three the body needs, and no
                        // question is asked.
                        SetPartition(s, 2, 0x83, 3, 60, false);
                        m.Write(1, s);
                        Loader(m);
                    },
                    0, 256, {256}, nullptr, true},
        FailureCase{"GptProtectiveEntry", "", "",
                    [](LoaderMachine& m) {
                        Sector s = ForeignMbr();
                        // A type 0xEE entry covering the disk leaves no sector free and is refused
                        // with 256, with no question.
                        SetPartition(s, 1, 0xEE, 1, LoaderMachine::ImageSectors - 1, false);
                        m.Write(1, s);
                        Loader(m);
                    },
                    0, 256, {256}, nullptr, true}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(InstallLoader, BadSectorInTheTrackIsPassedOver)
{
    // Sector 3 cannot be read: the overlay test, the scan for old bodies
    // and the free search each report it, and the body goes around it.
    LoaderMachine m;
    Loader(m);
    ASSERT_TRUE(m.Start("bad_sectors = [[2, 1]]"));
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    // Three reads of sector 3 each report the pair 158, 165, yet the installation still returns 0.
    EXPECT_EQ(m.bridge().numbers(), (std::vector<int>{158, 165, 158, 165, 158, 165})) << m.bridge().Describe();
    // The body skips the unreadable sector 3 and takes the next free ones, 4 and 5.
    ExpectInstalled(m, LoaderFile(), {2, 4, 5, 0, 0}, ForeignMbr());
    ExpectFirstTrackWritesOnly();
}

TEST(InstallLoader, PartitionInsideTheTrackBoundsTheBody)
{
    LoaderMachine m;
    Sector mbr = ForeignMbr();
    // The partition covers sectors 6 to 63, so the body fits in 2 to 4 in front of it.
    SetPartition(mbr, 2, 0x83, 5, 58, false);  // sectors 6 to 63
    m.Write(1, mbr);
    Loader(m);
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    ExpectInstalled(m, LoaderFile(), {2, 3, 4, 0, 0}, mbr);
    CheckInstallation(m, mbr);
}

TEST(InstallLoader, UnreadableOldBodyStopsBeforeAnyWrite)
{
    LoaderMachine m;
    Loader(m);
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    const Bytes track = m.Track();
    m.PutHomeFile("LOADTQ.SYS", LoaderFileTagged("body-2"));
    ASSERT_TRUE(m.Start("bad_sectors = [[2, 1]]"));  // sector 3, the body's second piece
    // The old body's second piece cannot be read back, so the installation stops before clearing
    // or writing anything.
    EXPECT_EQ(InstallLoader(), 165);
    // Reported once by the overlay test's read of sector 3, once by the
    // read of the old body; the number returned is the one reported.
    EXPECT_EQ(m.bridge().numbers(), (std::vector<int>{158, 165, 158, 165})) << m.bridge().Describe();
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_BYTES_EQ(m.Track().data(), track.data(), track.size());
}
