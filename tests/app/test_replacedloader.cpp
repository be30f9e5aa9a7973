// A loader that another system's installer replaced: noticed at start,
// said in plain words, and written back by the next save when the user
// wants it.

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>

#include "engine/config/replacedloader.h"
#include "engine/disk/diskrun.h"
#include "engine/loader/installloader.h"
#include "engine/loader/loaderimage.h"
#include "engine/messages/errorlog.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "tests/app/programfixture.h"

namespace fs = std::filesystem;

namespace {

using Sector = std::array<uint8_t, 512>;

class ReplacedLoader : public ProgramTest {
protected:
    void TearDown() override
    {
        // Whatever a run left in LogMode is put back to false before the base teardown, so it does
        // not carry into the next test.
        LogMode = false;
        ProgramTest::TearDown();
    }

    Sector Mbr() const
    {
        Sector s{};
        // Reads the first 512 bytes of the first disk image; if the read falls short, the
        // zero-initialised rest stays zero.
        std::ifstream in(machine.FirstImage(), std::ios::binary);
        in.read(reinterpret_cast<char*>(s.data()), 512);
        return s;
    }
    void PutMbr(const Sector& s)
    {
        // Opened for input as well as output, so writing the first sector does not truncate the
        // rest of the image.
        std::fstream out(machine.FirstImage(), std::ios::binary | std::ios::in | std::ios::out);
        out.write(reinterpret_cast<const char*>(s.data()), 512);
    }
    // What another system's installer does: its own code in bytes 0-439,
    // the disk signature and the partition table left as they are.
    void OverwriteLoaderCode()
    {
        Sector s = Mbr();
        // Only bytes 0-439 get a filler pattern, wrapped to a byte by the cast; the assertion
        // makes sure the filler is not taken for the installed loader.
        for (size_t i = 0; i < 440; ++i) s[i] = static_cast<uint8_t>(0xFA + i * 13);
        ASSERT_FALSE(IsInstalledMbr(s.data()));
        PutMbr(s);
    }
    // The standard machine with the boot manager enabled, saved once so
    // that the loader is in place, then replaced.
    void SavedThenReplaced()
    {
        Describe();
        PutMenu({HomeItem(true)});
        InstallLoader();
        // installed keeps the record as the loader wrote it; foreign keeps the replaced record,
        // for comparison after the next save.
        installed = Mbr();
        OverwriteLoaderCode();
        foreign = Mbr();
        // Reload, then clear the bridge and the disk write log, so that the checks see only what
        // the next start and save do.
        Reload();
        machine.bridge().Forget();
        host::ClearDiskWriteLog();
    }
    std::vector<std::string> NoticeBoxes()
    {
        std::vector<std::string> found;
        for (const RecordedBox& box : machine.bridge().boxes()) {
            // A box counts as the notice when its text contains ReplacedLoaderNotice anywhere; it
            // is kept as "title: text".
            if (box.text.find(ReplacedLoaderNotice) != std::string::npos) found.push_back(box.title + ": " + box.text);
        }
        return found;
    }

    Sector installed{};
    Sector foreign{};
};

// Compares bytes 440-511, the part an installer leaves in place: the disk signature and the
// partition table.
bool SameTable(const Sector& a, const Sector& b)
{
    return std::equal(a.begin() + 440, a.end(), b.begin() + 440);
}

}  // namespace

TEST_F(ReplacedLoader, NoticedAtStartAndWrittenBackByTheNextSave)
{
    SavedThenReplaced();
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();

    ASSERT_EQ(machine.bridge().boxes().size(), 1u) << Report();
    const RecordedBox& box = machine.bridge().boxes()[0];
    EXPECT_EQ(box.title, "Trelliq Configuration");
    // rfind at position 0 tests that the box text begins with the notice.
    EXPECT_EQ(box.text.rfind(ReplacedLoaderNotice, 0), 0u) << box.text;
    EXPECT_NE(box.text.find("Reinstall the loader at the next save?"), std::string::npos) << box.text;
    EXPECT_TRUE(program->state().chkEnable);
    // The start checks the enable box and marks the configuration changed, but writes nothing to
    // disk.
    EXPECT_TRUE(program->configChanged) << "closing must offer the save";
    EXPECT_TRUE(host::DiskWriteLog().empty()) << "the start only asks";

    ASSERT_TRUE(program->SaveConfiguration());
    EXPECT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    const Sector after = Mbr();
    EXPECT_TRUE(IsInstalledMbr(after.data()));
    // Saving the same loader file again gives a record equal byte for byte to the first one, with
    // the foreign partition table kept.
    EXPECT_EQ(after, installed) << "the same LOADTQ.SYS gives the same record";
    EXPECT_TRUE(SameTable(after, foreign));
    // The foreign record is kept in the history before it was overwritten.
    const std::optional<std::string> kept = machine.HomeFile("BACKUP/TRACK0-2.IMG");
    ASSERT_TRUE(kept);
    // The history file starts with the foreign sector as it was before the save overwrote it.
    EXPECT_TRUE(std::equal(foreign.begin(), foreign.end(), reinterpret_cast<const uint8_t*>(kept->data())));

    // In place again: the next start says nothing.
    Reload();
    machine.bridge().Forget();
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    EXPECT_TRUE(NoticeBoxes().empty()) << Report();
    EXPECT_FALSE(program->configChanged);
}

TEST_F(ReplacedLoader, NoLeavesTheBoxUncheckedAndTheDiskAlone)
{
    SavedThenReplaced();
    // The queued No answers the notice: the box stays unchecked, nothing is pending, and
    // destroying the program writes nothing, so the foreign record survives.
    machine.bridge().Answer(host::IDNO);
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    EXPECT_EQ(NoticeBoxes().size(), 1u) << Report();
    EXPECT_FALSE(program->state().chkEnable);
    EXPECT_FALSE(program->configChanged);
    program.reset();
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_EQ(Mbr(), foreign);
}

TEST_F(ReplacedLoader, SaysNothingWhenThereIsNothingToPutBack)
{
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    // Each case removes one condition the notice needs: the loader put back, the enable flag in
    // TRELLIQ.CFG turned to False, MBR.DAT removed, or the configuration file removed.
    const Case cases[] = {
        {"the loader in place", [this] { PutMbr(installed); }},
        {"the boot manager disabled", [this] {
             std::string text = machine.HomeFile("TRELLIQ.CFG").value();
             const std::string enabled = "--Config Item--\r\nTrue\r\n";
             text.replace(text.find(enabled), enabled.size(), "--Config Item--\r\nFalse\r\n");
             machine.PutHomeFile("TRELLIQ.CFG", text);
         }},
        {"never installed (no MBR.DAT)", [this] { fs::remove(machine.HomeFolder() / "MBR.DAT"); }},
        {"no configuration file", [this] { fs::remove(machine.HomeFolder() / "TRELLIQ.CFG"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The whole replaced setup is rebuilt for each case, so one case's change does not carry
        // into the next.
        SavedThenReplaced();
        c.arrange();
        machine.bridge().Forget();
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        EXPECT_TRUE(NoticeBoxes().empty()) << Report();
        program.reset();
        // IsLoaderReplaced is asked while a DiskRun object exists and after the program is gone;
        // it must agree that nothing is to be put back.
        const DiskRun run;
        EXPECT_FALSE(IsLoaderReplaced());
    }
}

TEST_F(ReplacedLoader, AnUnattendedRunLogsItAndWritesTheLoaderBack)
{
    // Adds a fixed drive D rooted at the scratch folder d, which is where the log file is read
    // from.
    machine.moreDescription = "[[drive]]\nletter = \"D\"\nroot = \"d\"\ntype = \"fixed\"\n";
    machine.scratch().MakeFolder("d");
    SavedThenReplaced();
    // With /SX the start ends without a window, yet it still saves, logs the notice instead of
    // asking, and writes the loader back under the same table.
    EXPECT_EQ(Start({"/SX"}), StartupOutcome::Ended) << Report();
    EXPECT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    std::ifstream in(machine.scratch().folder() / "d" / "TQLOG.TXT", std::ios::binary);
    const std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find(ReplacedLoaderNotice), std::string::npos) << log;
    EXPECT_TRUE(IsInstalledMbr(Mbr().data()));
    EXPECT_TRUE(SameTable(Mbr(), foreign));
}
