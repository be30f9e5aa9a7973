// `trelliq install history`, `install restore-track` and the notice of a
// replaced loader in `install enabled` and `disks`, on the demo machine
// after a save has installed the loader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/tools/demomachine.h"

namespace {

namespace fs = std::filesystem;

// The exact wording that enabled and disks print once the loader code in disk 1's first sector is
// no longer Trelliq's.
constexpr const char* Notice =
    "The Trelliq loader is no longer in the master boot record of disk 1: another system has probably "
    "replaced it, and the computer now starts without the boot menu.";
// One first track is 63 sectors of 512 bytes, 32256 bytes in all: the size history prints and
// restore-track insists on.
constexpr size_t TrackBytes = 63 * 512;

// Every test starts from the demo machine after a save has installed the loader and kept
// TRACK0-1.IMG in BACKUP.
class TrackHistoryCommands : public DemoMachineTest {
protected:
    void SetUp() override
    {
        DemoMachineTest::SetUp();
        // Nothing more is done when the base fixture skipped or failed; running the save then
        // would only add unrelated failures.
        if (IsSkipped() || HasFatalFailure()) return;
        std::string out, err;
        ASSERT_EQ(Run("--yes menu --add-detected --save", out, err), 0) << out << err;
        // Without the loader in place, the notices and backups these tests check would not arise.
        ASSERT_NE(out.find("loader installed"), std::string::npos) << out;
    }

    fs::path Disk() const { return scratch.folder() / "disks" / "disk1.img"; }
    std::string Track() const
    {
        std::string track(TrackBytes, '\0');
        // Reads the first 32256 bytes of the image; a shorter file would leave the rest as the
        // zeros the string starts with.
        std::ifstream(Disk(), std::ios::binary).read(track.data(), static_cast<std::streamsize>(TrackBytes));
        return track;
    }
    void PutTrackBytes(size_t offset, const std::string& bytes)
    {
        // The image is opened for both reading and writing so it is patched in place; a stream
        // opened only for output would truncate the disk image.
        std::fstream out(Disk(), std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(offset));
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    // Another system's installer: its code over bytes 0-439, the table kept.
    void ReplaceLoaderCode() { PutTrackBytes(0, std::string(440, '\x90')); }
    // Where saves keep TRACK0-N.IMG, numbered from 1 in the order they were kept.
    fs::path Backups() const { return home / "BACKUP"; }
};

}  // namespace

TEST_F(TrackHistoryCommands, AReplacedLoaderIsNoticedByEnabledAndDisks)
{
    std::string out, err;
    ASSERT_EQ(Run("install enabled", out, err), 0) << out << err;
    EXPECT_EQ(out, "1\n") << "the loader in place: no notice";
    ASSERT_EQ(Run("disks", out, err), 0) << err;
    EXPECT_EQ(out.find(Notice), std::string::npos) << out;

    ReplaceLoaderCode();
    // With foreign code in front of the partition table, enabled exits 1 and prints 0 followed by
    // the notice on stdout.
    EXPECT_EQ(Run("install enabled", out, err), 1) << out << err;
    EXPECT_EQ(out, std::string("0\n") + Notice + "\n") << err;
    ASSERT_EQ(Run("disks", out, err), 0) << err;
    EXPECT_NE(out.find(std::string("\n") + Notice + "\n"), std::string::npos) << out;
    // The JSON stays JSON; the notice goes beside it.
    ASSERT_EQ(Run("disks --json", out, err), 0) << err;
    // Parsing without exceptions returns a discarded value on invalid input, so this checks that
    // stdout is still one whole JSON document.
    EXPECT_FALSE(nlohmann::json::parse(out, nullptr, false).is_discarded()) << out;
    EXPECT_NE(err.find(Notice), std::string::npos) << err;
}

TEST_F(TrackHistoryCommands, HistoryListsEachBackupWithItsChecksum)
{
    std::string out, err;
    ReplaceLoaderCode();
    // This save finds the foreign code, keeps that track as TRACK0-2.IMG and reinstalls the
    // loader.
    ASSERT_EQ(Run("--yes menu --save", out, err), 0) << out << err;
    ASSERT_TRUE(fs::exists(Backups() / "TRACK0-2.IMG"));
    // The second one damaged.
    std::string image = ReadHostFile(Backups() / "TRACK0-2.IMG");
    // Flipping one bit keeps the file at 32256 bytes, so the row still shows that size but reports
    // the checksum as bad.
    image[100] ^= 0x20;
    WriteHostFile(Backups() / "TRACK0-2.IMG", image);

    ASSERT_EQ(Run("install history", out, err), 0) << out << err;
    EXPECT_NE(out.find("First-track backups in C:\\TRELLIQ.ZV\\BACKUP, oldest first:"), std::string::npos) << out;
    const std::string row1 = "   1  TRACK0-1.IMG";
    const std::string row2 = "   2  TRACK0-2.IMG";
    const size_t at1 = out.find(row1), at2 = out.find(row2);
    ASSERT_NE(at1, std::string::npos) << out;
    ASSERT_NE(at2, std::string::npos) << out;
    const std::string line1 = out.substr(at1, out.find('\n', at1) - at1);
    const std::string line2 = out.substr(at2, out.find('\n', at2) - at2);
    EXPECT_NE(line1.find("  32256  ok"), std::string::npos) << line1;
    EXPECT_NE(line2.find("  32256  bad"), std::string::npos) << line2;

    // With the folder gone, history still exits 0 and says there is nothing.
    fs::remove_all(Backups());
    ASSERT_EQ(Run("install history", out, err), 0) << out << err;
    EXPECT_EQ(out, "No first-track backups in C:\\TRELLIQ.ZV\\BACKUP\n");
}

TEST_F(TrackHistoryCommands, RestoreTrackWritesOnlyWithYesAndOnlyAGoodBackup)
{
    std::string out, err;
    const std::string installed = Track();
    ReplaceLoaderCode();
    ASSERT_EQ(Run("--yes menu --save", out, err), 0) << out << err;   // keeps TRACK0-2: the replaced one
    // The save put the loader back, so the disk again matches the track captured after the first
    // save.
    ASSERT_EQ(Track(), installed);
    const std::string replaced = ReadHostFile(Backups() / "TRACK0-2.IMG");

    // Without --yes: what would happen, and nothing written.
    ASSERT_EQ(Run("install restore-track TRACK0-2.IMG", out, err), 0) << out << err;
    // Only the first sector differs, because ReplaceLoaderCode changed bytes 0-439 alone.
    EXPECT_NE(out.find("Would write 1 of the 63 sectors of TRACK0-2.IMG back to the first track of disk 1 (sectors 1)"),
              std::string::npos) << out;
    EXPECT_NE(out.find("Nothing written; add --yes to write it."), std::string::npos) << out;
    EXPECT_EQ(Track(), installed);
    EXPECT_FALSE(fs::exists(Backups() / "TRACK0-3.IMG"));

    struct Refusal {
        const char* what;
        std::function<void()> spoil;
        const char* message;
    };
    // The spoils run in order and build on each other. Each one first undoes whatever an earlier
    // spoil left that would trigger the wrong refusal.
    const Refusal refusals[] = {
        {"tampered", [&] { std::string b = replaced; b[5] ^= 1; WriteHostFile(Backups() / "TRACK0-2.IMG", b); },
         "trelliq: TRACK0-2.IMG does not match its checksum: it was changed or damaged after it was kept; nothing written\n"},
        {"truncated", [&] { WriteHostFile(Backups() / "TRACK0-2.IMG", replaced.substr(0, 20000)); },
         "trelliq: TRACK0-2.IMG is not a whole first track of 32256 bytes (it is truncated or damaged); nothing written\n"},
        {"another partition table", [&] {
             WriteHostFile(Backups() / "TRACK0-2.IMG", replaced);
             std::string entry = installed.substr(446 + 16 * 3, 16);
             // Offset 446 + 48 = 494 is the fourth partition entry; flipping its top bit changes
             // only the table, not the loader code.
             entry[0] ^= 0x80;  // the fourth entry's boot flag
             PutTrackBytes(446 + 16 * 3, entry);
         },
         "trelliq: the partition table in TRACK0-2.IMG (bytes 446-511) differs from the one on disk 1 now; writing it "
         "back would change the partitions; nothing written\n"},
        {"no such backup", [&] {
             PutTrackBytes(446 + 16 * 3, installed.substr(446 + 16 * 3, 16));
             fs::remove(Backups() / "TRACK0-2.IMG");
         },
         "trelliq: there is no backup TRACK0-2.IMG in C:\\TRELLIQ.ZV\\BACKUP (trelliq install history lists them); nothing written\n"},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.what);
        r.spoil();
        const std::string before = Track();
        // Each refusal exits 1, prints its reason on stderr, leaves the track as it was and keeps
        // no new backup.
        EXPECT_EQ(Run("install restore-track TRACK0-2.IMG --yes", out, err), 1) << out << err;
        EXPECT_EQ(err, r.message);
        EXPECT_EQ(Track(), before);
        EXPECT_FALSE(fs::exists(Backups() / "TRACK0-3.IMG"));
    }

    // A good one, by its number: the replaced record is back byte for byte,
    // and the track it replaced is kept.
    WriteHostFile(Backups() / "TRACK0-2.IMG", replaced);
    // The refusals left disk 1 with the installed loader and its partition table restored.
    ASSERT_EQ(Track(), installed);
    // A backup can be named by its number; 2 means TRACK0-2.IMG.
    ASSERT_EQ(Run("install restore-track 2 --yes", out, err), 0) << out << err;
    EXPECT_EQ(out, "Wrote TRACK0-2.IMG back to the first track of disk 1 (sectors 1); the track as it was is kept in "
                   "C:\\TRELLIQ.ZV\\BACKUP.\n");
    EXPECT_EQ(Track(), replaced);
    // The track that the restore overwrote is kept as the next backup, TRACK0-3.IMG.
    EXPECT_EQ(ReadHostFile(Backups() / "TRACK0-3.IMG"), installed);
}
