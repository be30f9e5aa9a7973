// The first track's history: what the loader writer keeps before it writes,
// how many are kept, and a backup written back or refused.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <unistd.h>
#include <string>

#include "engine/loader/installloader.h"
#include "engine/loader/sha256.h"
#include "engine/loader/trackhistory.h"
#include "platform/host/win32.h"
#include "tests/loader/installchecks.h"
#include "tests/loader/loadermachine.h"

namespace {

// Sixty-three 512-byte sectors, 32256 bytes, the size every kept track image must have; the
// refusal cases below cut this by one sector or grow it by one byte.
constexpr size_t TrackBytes = 63 * 512;
// Handed to the fixed test clock. ListTrackHistory gives it back without the trailing newline, as
// the listing checks expect.
constexpr const char* KeptDate = "Sun Dec 13 09:15:00 2026\n";

// A loader machine whose installations each have something to write.
class HistoryMachine {
public:
    // Starting here leaves the outcome in started, because the constructor cannot stop the test;
    // the fixture's SetUp and each refusal case assert on it instead.
    HistoryMachine()
    {
        m.PutHomeFile("LOADTQ.SYS", LoaderFile());
        started = m.Start();
    }

    // The backup folder beside the home files. Backup reads the same folder through HomeFile, so a
    // file that is not there gives an empty optional.
    std::filesystem::path Folder() const { return m.image().parent_path() / "c/TRELLIQ.ZV/BACKUP"; }
    std::optional<Bytes> Backup(const std::string& name) const { return m.HomeFile("BACKUP/" + name); }
    std::vector<std::string> FolderNames() const
    {
        std::vector<std::string> names;
        // Before the first writing installation the folder does not exist, and the listing is then
        // empty rather than an error.
        if (!std::filesystem::exists(Folder())) return names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) names.push_back(entry.path().filename());
        // Plain string order puts TRACK0-10 before TRACK0-2, so expected lists are sorted the same
        // way before they are compared.
        std::sort(names.begin(), names.end());
        return names;
    }
    // Each call brings a body the disk does not hold yet.
    void InstallAnother()
    {
        // The counter is incremented before use, so the first call tags with 1. Each new tag gives
        // a body that differs from the one on disk, which makes InstallLoader write sectors and
        // therefore keep a backup.
        m.PutHomeFile("LOADTQ.SYS", LoaderFileTagged("HISTORY" + std::to_string(++installs)));
        ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    }

    LoaderMachine m;
    bool started = false;
    int installs = 0;
};

// Shares one HistoryMachine among the tests; m refers to that machine's LoaderMachine so tests can
// read the disk directly.
class TrackHistory : public testing::Test {
protected:
    void SetUp() override
    {
        // The clock is fixed before any installation so every kept backup carries the known date;
        // TearDown passes null to hand the real clock back to later tests.
        host::FixClockForTests(KeptDate);
        ASSERT_TRUE(h.started);
    }
    void TearDown() override { host::FixClockForTests(nullptr); }

    std::filesystem::path Folder() const { return h.Folder(); }
    std::optional<Bytes> Backup(const std::string& name) const { return h.Backup(name); }
    std::vector<std::string> FolderNames() const { return h.FolderNames(); }
    void InstallAnother() { h.InstallAnother(); }

    HistoryMachine h;
    LoaderMachine& m = h.m;
};

}  // namespace

TEST(Sha256, MatchesAnIndependentTool)
{
    // Lengths around the block and padding edges, and a whole track.
    for (size_t length : {size_t{0}, size_t{1}, size_t{55}, size_t{56}, size_t{64}, size_t{119}, TrackBytes}) {
        SCOPED_TRACE(length);
        Bytes bytes(length);
        // The pattern i * 31 + 7, cut to eight bits, varies the bytes. Lengths 55 and 56 straddle
        // the point where the length field no longer fits in the last block, and 119 repeats that
        // edge in a second block.
        for (size_t i = 0; i < length; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + 7);
        // The process id and the length in the name keep concurrent runs, and this loop's own
        // files, apart.
        const std::filesystem::path file = std::filesystem::temp_directory_path() /
                                           ("tq-sha-" + std::to_string(::getpid()) + "-" + std::to_string(length));
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(length));
        // Needs sha256sum on the path. Its output starts with the 64 hex digits, which are read
        // into a zeroed buffer whose 65th byte ends the string.
        FILE* tool = ::popen(("sha256sum " + file.string()).c_str(), "r");
        ASSERT_NE(tool, nullptr);
        char digest[65] = {};
        ASSERT_EQ(std::fread(digest, 1, 64, tool), 64u);
        ::pclose(tool);
        // Removed before the comparison, so a failed expectation leaves no file behind.
        std::filesystem::remove(file);
        EXPECT_EQ(Sha256Hex(bytes.data(), length), digest);
    }
}

TEST_F(TrackHistory, EachWritingInstallationKeepsTheTrackAsItWas)
{
    // The track as the machine started, which the first installation keeps as TRACK0-1.
    const Bytes before = m.Track();
    InstallAnother();
    const Bytes afterFirst = m.Track();
    InstallAnother();

    // Two writing installations give two numbered pairs counting from 1, each image with its
    // checksum file.
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"TRACK0-1.IMG", "TRACK0-1.SUM", "TRACK0-2.IMG", "TRACK0-2.SUM"}));
    ASSERT_TRUE(Backup("TRACK0-1.IMG"));
    ASSERT_TRUE(Backup("TRACK0-2.IMG"));
    EXPECT_BYTES_EQ(Backup("TRACK0-1.IMG")->data(), before.data(), TrackBytes);
    EXPECT_EQ(Backup("TRACK0-1.IMG")->size(), TrackBytes);
    EXPECT_BYTES_EQ(Backup("TRACK0-2.IMG")->data(), afterFirst.data(), TrackBytes);
    // MBR.DAT keeps the record found before the first installation; the
    // track was never cleared, so there is no HEAD0.IMG.
    ASSERT_TRUE(m.HomeFile("MBR.DAT"));
    EXPECT_BYTES_EQ(m.HomeFile("MBR.DAT")->data(), ForeignMbr().data(), 512);
    EXPECT_FALSE(m.HomeFile("HEAD0.IMG"));

    // sha256sum reads the checksum files as they are.
    const std::string check = "cd '" + Folder().string() + "' && sha256sum --quiet -c TRACK0-1.SUM TRACK0-2.SUM";
    // With --quiet only failures are printed, and the exit status is 0 only when both files check
    // out, so the .SUM files are in the format sha256sum reads.
    EXPECT_EQ(std::system(check.c_str()), 0);

    const std::vector<TrackBackup> list = ListTrackHistory();
    ASSERT_EQ(list.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        // Entries come back in number order. The date loses the clock string's newline, and the
        // size is the whole track.
        EXPECT_EQ(list[i].number, i + 1);
        EXPECT_EQ(list[i].name, "TRACK0-" + std::to_string(i + 1) + ".IMG");
        EXPECT_EQ(list[i].date, "Sun Dec 13 09:15:00 2026");
        EXPECT_EQ(list[i].size, static_cast<long>(TrackBytes));
        EXPECT_TRUE(list[i].checksumOk);
    }
    EXPECT_EQ(list[0].checksum, Sha256Hex(before.data(), before.size()));
}

TEST_F(TrackHistory, AnInstallationThatWritesNothingKeepsNothing)
{
    InstallAnother();
    host::ClearDiskWriteLog();
    // The body on disk already matches, so no sector is written and no second backup is kept.
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();  // the same LOADTQ.SYS again
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_EQ(FolderNames(), (std::vector<std::string>{"TRACK0-1.IMG", "TRACK0-1.SUM"}));
}

TEST_F(TrackHistory, TheEleventhDropsTheOldest)
{
    std::vector<Bytes> tracks;
    for (int i = 0; i < 11; ++i) {
        // tracks[i] is taken just before installation i + 1, so backup n should equal tracks[n -
        // 1].
        tracks.push_back(m.Track());
        InstallAnother();
    }
    std::vector<std::string> expected;
    for (int n = 2; n <= 11; ++n) {
        expected.push_back("TRACK0-" + std::to_string(n) + ".IMG");
        expected.push_back("TRACK0-" + std::to_string(n) + ".SUM");
    }
    std::sort(expected.begin(), expected.end());
    // Eleven writing installations keep ten: number 1 is dropped, and the numbers keep climbing
    // rather than being reused.
    EXPECT_EQ(FolderNames(), expected);
    // Each kept one is the track before its own installation.
    for (int n = 2; n <= 11; ++n) {
        ASSERT_TRUE(Backup("TRACK0-" + std::to_string(n) + ".IMG"));
        EXPECT_BYTES_EQ(Backup("TRACK0-" + std::to_string(n) + ".IMG")->data(), tracks[static_cast<size_t>(n - 1)].data(),
                        TrackBytes);
    }
    const std::vector<TrackBackup> list = ListTrackHistory();
    ASSERT_EQ(list.size(), 10u);
    EXPECT_EQ(list.front().number, 2);
    EXPECT_EQ(list.back().number, 11);
}

TEST_F(TrackHistory, ARestorePutsTheTrackBackByteForByte)
{
    InstallAnother();
    const Bytes firstInstalled = m.Track();
    InstallAnother();
    const Bytes secondInstalled = m.Track();
    ASSERT_NE(firstInstalled, secondInstalled);

    host::ClearDiskWriteLog();
    TrackRestorePlan plan;
    // The plan carries the verdict and the sectors that differed, which are all that gets written.
    ASSERT_EQ(RestoreTrack("TRACK0-2.IMG", &plan), 0) << m.bridge().Describe();
    EXPECT_EQ(plan.verdict, TrackRestoreVerdict::Ready);
    EXPECT_FALSE(plan.sectors.empty());
    EXPECT_BYTES_EQ(m.Track().data(), firstInstalled.data(), TrackBytes);
    EXPECT_TRUE(m.bridge().reports().empty()) << m.bridge().Describe();
    ExpectFirstTrackWritesOnly();
    // Only the sectors that differed, in track order.
    std::vector<uint64_t> written, differing;
    for (const host::DiskWrite& w : host::DiskWriteLog()) written.push_back(w.offset);
    // plan.sectors counts from 1, so sector s is written at byte (s - 1) * 512; sector 1, for
    // example, is written at 0.
    for (int sector : plan.sectors) differing.push_back(static_cast<uint64_t>(sector - 1) * 512);
    EXPECT_EQ(written, differing);
    // The restore is undoable: the track it replaced is kept too.
    ASSERT_TRUE(Backup("TRACK0-3.IMG"));
    // The restore kept the track it replaced as TRACK0-3, the second installation's track.
    EXPECT_BYTES_EQ(Backup("TRACK0-3.IMG")->data(), secondInstalled.data(), TrackBytes);

    // Written back once, the same backup has nothing left to write.
    host::ClearDiskWriteLog();
    // The plan is reused, and the second call leaves its sector list empty.
    EXPECT_EQ(RestoreTrack("TRACK0-2.IMG", &plan), 0);
    EXPECT_TRUE(plan.sectors.empty());
    EXPECT_TRUE(host::DiskWriteLog().empty());

    // The track from before the first installation: the master boot record
    // goes last, so that until then it leads where it led.
    const Bytes foreign = *Backup("TRACK0-1.IMG");
    host::ClearDiskWriteLog();
    ASSERT_EQ(RestoreTrack("TRACK0-1.IMG", &plan), 0) << m.bridge().Describe();
    ASSERT_GT(plan.sectors.size(), 1u);
    // The plan lists sector 1 first, in track order, while the write log ends at offset 0, so the
    // record is written after every other sector.
    EXPECT_EQ(plan.sectors.front(), 1);
    ASSERT_EQ(host::DiskWriteLog().size(), plan.sectors.size());
    EXPECT_EQ(host::DiskWriteLog().back().offset, 0u);
    EXPECT_BYTES_EQ(m.Track().data(), foreign.data(), TrackBytes);
}

TEST_F(TrackHistory, ADamagedOrForeignBackupIsRefusedAndNothingIsWritten)
{
    struct Case {
        const char* what;
        std::function<void(HistoryMachine&)> spoil;
        TrackRestoreVerdict verdict;
    };
    // Only the image is rewritten and its .SUM stays as it was, so the spoiled image no longer
    // matches its recorded checksum.
    auto rewriteImage = [](HistoryMachine& t, const std::function<void(Bytes&)>& change) {
        Bytes image = *t.Backup("TRACK0-1.IMG");
        change(image);
        t.m.PutHomeFile("BACKUP/TRACK0-1.IMG", image);
    };
    const Case cases[] = {
        {"one byte changed", [&](HistoryMachine& t) { rewriteImage(t, [](Bytes& b) { b[300] ^= 0x01; }); },
         TrackRestoreVerdict::ChecksumMismatch},
        {"truncated", [&](HistoryMachine& t) { rewriteImage(t, [](Bytes& b) { b.resize(TrackBytes - 512); }); },
         TrackRestoreVerdict::NotAWholeTrack},
        {"one byte longer", [&](HistoryMachine& t) { rewriteImage(t, [](Bytes& b) { b.push_back(0); }); },
         TrackRestoreVerdict::NotAWholeTrack},
        {"checksum file gone", [](HistoryMachine& t) { std::filesystem::remove(t.Folder() / "TRACK0-1.SUM"); },
         TrackRestoreVerdict::NoChecksum},
        {"checksum file without a checksum",
         [](HistoryMachine& t) { t.m.PutHomeFile("BACKUP/TRACK0-1.SUM", Bytes(70, 'x')); },
         TrackRestoreVerdict::NoChecksum},
        {"image gone", [](HistoryMachine& t) { std::filesystem::remove(t.Folder() / "TRACK0-1.IMG"); },
         TrackRestoreVerdict::NoSuchBackup},
        {"disk repartitioned since", [](HistoryMachine& t) {
             Sector mbr = t.m.Read(1);
             // Adds a second partition entry to the live record after both installations, so the
             // current table no longer matches the one kept in TRACK0-1.
             SetPartition(mbr, 2, 0x83, 8192, 4096, false);
             t.m.Write(1, mbr);
         }, TrackRestoreVerdict::PartitionTableDiffers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HistoryMachine t;
        ASSERT_TRUE(t.started);
        // Two installations, so that TRACK0-1 exists and the current track differs from it.
        t.InstallAnother();  // keeps TRACK0-1: the foreign track
        t.InstallAnother();
        c.spoil(t);
        const Bytes track = t.m.Track();
        host::ClearDiskWriteLog();
        // Drops the installations' reports, so the check below sees only what RestoreTrack itself
        // reported: a refusal reports nothing.
        t.m.bridge().Forget();

        TrackRestorePlan plan;
        // Every refusal returns -1 with its own verdict, writes no sector and, unlike a successful
        // restore, keeps no TRACK0-3.
        EXPECT_EQ(RestoreTrack("TRACK0-1.IMG", &plan), -1);
        EXPECT_EQ(plan.verdict, c.verdict);
        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_BYTES_EQ(t.m.Track().data(), track.data(), TrackBytes);
        EXPECT_TRUE(t.m.bridge().reports().empty()) << t.m.bridge().Describe();
        EXPECT_FALSE(t.Backup("TRACK0-3.IMG"));  // nothing kept either
    }
}

TEST_F(TrackHistory, ListingMarksADamagedBackup)
{
    InstallAnother();
    InstallAnother();
    Bytes image = *Backup("TRACK0-2.IMG");
    image[0] ^= 0xFF;
    m.PutHomeFile("BACKUP/TRACK0-2.IMG", image);
    // Removing TRACK0-1.SUM empties both its checksum and its date, so both come from the .SUM
    // file. The altered TRACK0-2 image keeps its recorded checksum but fails the comparison.
    std::filesystem::remove(Folder() / "TRACK0-1.SUM");
    const std::vector<TrackBackup> list = ListTrackHistory();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].checksumOk);
    EXPECT_TRUE(list[0].checksum.empty());
    EXPECT_TRUE(list[0].date.empty());
    EXPECT_FALSE(list[1].checksumOk);
    EXPECT_FALSE(list[1].checksum.empty());
}

TEST_F(TrackHistory, ATrackThatCannotBeKeptIsNotWritten)
{
    // A file where the folder should be: neither the folder nor its files
    // can be made.
    m.PutHomeFile("BACKUP", Bytes{'x'});
    const Bytes track = m.Track();
    // A file named BACKUP blocks the folder, so the first backup cannot be written. 153 is
    // returned and reported once, and the writer stops before any sector write, so a track that
    // cannot be kept is never overwritten.
    EXPECT_EQ(InstallLoader(), 153);
    EXPECT_EQ(m.bridge().numbers(), std::vector<int>{153}) << m.bridge().Describe();
    EXPECT_EQ(m.bridge().reports()[0].text,
              "Error #8153 \r\n\r\nWrite file failed on file 'TRELLIQ.ZV\\BACKUP\\TRACK0-1.IMG'");
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_BYTES_EQ(m.Track().data(), track.data(), TrackBytes);
}
