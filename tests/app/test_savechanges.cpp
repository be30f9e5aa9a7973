// "Show Changes...": the program's save run in the host's dry run. Nothing
// is written and nobody is asked; the list names the files and the first
// track's sectors that the real save then writes; the program is as before,
// so the real save that follows still does everything (TRELLIQ.BAK too).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "app/savechanges.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/loader/loaderlayout.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "tests/app/programfixture.h"

namespace fs = std::filesystem;

namespace {

// Reads the file in binary mode, so CR LF pairs and zero bytes survive and compare byte for byte
// with the strings the tests build.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The helpers take snapshots of the home folder, the first disk image and the program's in-memory
// save state, so each dry run can be checked against what was there before it.
class ShowChanges : public ProgramTest {
protected:
    // Maps each regular file under the home folder, keyed by its path relative to that folder, to
    // its bytes. Directories are skipped, so a folder created empty would not show up as a
    // difference.
    std::map<std::string, std::string> HomeFiles()
    {
        std::map<std::string, std::string> files;
        const fs::path home = machine.HomeFolder();
        for (const auto& entry : fs::recursive_directory_iterator(home)) {
            if (entry.is_regular_file()) files[entry.path().lexically_relative(home).string()] = ReadAll(entry.path());
        }
        return files;
    }
    // Reads the whole first disk image, so any byte written anywhere on it shows up as a
    // difference.
    std::string Image() { return ReadAll(machine.FirstImage()); }

    // What the program holds that a save changes in memory.
    struct Held {
        // These are the flags and the last save result that a save changes; PreviewSave must leave
        // each of them as it found them.
        bool configChanged, rebootOnExit;
        SaveOutcome lastSave;
        std::vector<std::string> itemFiles;
        // The defaulted equality compares every field, the item list included, so a change to any
        // one item's files or position makes two snapshots differ.
        bool operator==(const Held&) const = default;
    };
    Held Holding()
    {
        // itemFiles starts empty and is filled from the configuration's items below.
        Held held{program->configChanged, program->rebootOnExit, program->lastSave(), {}};
        for (int i = 0; i < Configuration().itemCount; ++i) {
            const QZMenuItemData& item = *Configuration().GetItem(i);
            // Each item becomes one string of its three file names and its position; files a, b
            // and c at left 10 and top 20 give "a,b,c@10,20".
            held.itemFiles.push_back(std::string(item.normalFile) + "," + item.selectedFile + "," + item.iconFile +
                                     "@" + std::to_string(item.left) + "," + std::to_string(item.top));
        }
        return held;
    }

    // Runs the dry run and checks that it wrote and asked nothing and left
    // the program as it was.
    SaveChangeList Preview()
    {
        // The snapshots come before the log is cleared and before PreviewSave, so every check
        // below compares the state from just before the dry run with the state just after it.
        const auto files = HomeFiles();
        const std::string image = Image();
        const Held held = Holding();
        const size_t boxes = machine.bridge().boxes().size();
        // Clearing the log here means an empty log below can only come from PreviewSave writing
        // nothing.
        host::ClearDiskWriteLog();
        SaveChangeList list = program->PreviewSave();
        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_TRUE(Image() == image) << "the image is as it was";
        EXPECT_TRUE(HomeFiles() == files) << "the home folder is as it was";
        // An unchanged box count means no message box was shown; questions have to come back in
        // the list instead.
        EXPECT_EQ(machine.bridge().boxes().size(), boxes) << "nobody was asked: " << Report();
        EXPECT_TRUE(Holding() == held) << "the program is as it was";
        EXPECT_FALSE(host::ApplicationExitRequested());
        return list;
    }

    // Returns the first entry with exactly this name, or nullptr when the list has none.
    static const SaveChangeList::File* Listed(const SaveChangeList& list, const std::string& name)
    {
        auto it = std::find_if(list.files.begin(), list.files.end(), [&](const auto& f) { return f.name == name; });
        return it == list.files.end() ? nullptr : &*it;
    }

    // Every line, the last one too, ends in "\n"; the searches below depend on that, as in "
    // sector 1: master boot record\n".
    static std::string Lines(const SaveChangeList& list)
    {
        std::string text;
        for (const std::string& line : SaveChangeLines(list)) text += line + "\n";
        return text;
    }
};

}  // namespace

TEST_F(ShowChanges, ListsWhatTheSaveThenWritesAndNamesTheSectors)
{
    Describe();
    PutMenu({HomeItem(true), NtItem()});
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    // The write log that the real save leaves holds only that save's writes, because Preview
    // cleared the log and the dry run wrote nothing into it.
    program->chkEnableClick(true);   // no loader yet: the save installs it
    // value_or("") treats a missing configuration as empty, with sizeBefore 0.
    const std::string configBefore = machine.HomeFile("TRELLIQ.CFG").value_or("");

    // The preview runs right before the real save, so its list has to name exactly what that save
    // then does.
    const SaveChangeList list = Preview();
    ASSERT_FALSE(list.refused) << Lines(list);

    ASSERT_TRUE(program->SaveConfiguration()) << Report();
    ASSERT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    const std::string image = Image();
    const std::string config = machine.HomeFile("TRELLIQ.CFG").value_or("");

    // Files: TRELLIQ.CFG replaced with its sizes, MBR.DAT created.
    const SaveChangeList::File* cfg = Listed(list, "TRELLIQ.CFG");
    ASSERT_NE(cfg, nullptr) << Lines(list);
    // If the save wrote the same bytes again, the list must call the file Unchanged rather than
    // Replaced.
    EXPECT_EQ(cfg->change, config == configBefore ? host::FileChange::Unchanged : host::FileChange::Replaced);
    EXPECT_EQ(cfg->sizeBefore, configBefore.size());
    EXPECT_EQ(cfg->sizeAfter, config.size());
    const SaveChangeList::File* mbrDat = Listed(list, "MBR.DAT");
    ASSERT_NE(mbrDat, nullptr) << Lines(list);
    EXPECT_EQ(mbrDat->change, host::FileChange::Created);
    EXPECT_EQ(mbrDat->sizeAfter, 512u);

    // Sectors: the ones the write log shows, named from the new record.
    std::set<uint64_t> written;
    // Turns each logged write into the sectors it covers; a write at offset 1024 of length 1024
    // marks sectors 2 and 3.
    for (const host::DiskWrite& w : host::DiskWriteLog()) {
        for (uint64_t at = w.offset; at < w.offset + w.length; at += 512) written.insert(at / 512);
    }
    std::set<uint64_t> listed;
    // The placement table is read from the image as the real save left it, at MbrTableOffset in
    // the first sector.
    const auto* table = reinterpret_cast<const uint8_t*>(image.data()) + MbrTableOffset;
    // The table ends at its first zero entry, or after BodySectorsMax entries; entries 5, 6, 9, 0
    // give 3 pieces.
    const int pieces = static_cast<int>(std::find(table, table + BodySectorsMax, 0) - table);
    ASSERT_GT(pieces, 0);
    int bodyPieces = 0;
    for (const SaveChangeList::Sector& s : list.sectors) {
        SCOPED_TRACE("sector " + std::to_string(s.trackSector));
        listed.insert(s.lba);
        EXPECT_EQ(s.disk, 1);
        // Track sectors count from 1 and LBAs from 0, so LBA 0 is sector 1, the master boot
        // record.
        ASSERT_EQ(s.trackSector, static_cast<int>(s.lba) + 1);
        // position is the index of this sector in the table, or pieces if it is not there; the
        // sector at index 0 is part 1.
        const int position = static_cast<int>(std::find(table, table + pieces, s.trackSector) - table);
        if (s.trackSector == 1) {
            EXPECT_EQ(s.name.role, TrackSectorRole::MasterBootRecord);
        } else if (position < pieces) {
            EXPECT_EQ(s.name.role, TrackSectorRole::LoaderBody);
            EXPECT_EQ(s.name.piece, position + 1);
            EXPECT_EQ(s.name.pieces, pieces);
            ++bodyPieces;
        } else {
            // A written sector outside the table may be named in another way, but it must not be
            // called part of the loader body.
            EXPECT_NE(s.name.role, TrackSectorRole::LoaderBody);
        }
    }
    // The listed LBAs must equal the written sectors exactly, with none missing and none extra.
    EXPECT_EQ(listed, written);
    // Together with the check above, this means every piece of the body was both written and
    // listed.
    EXPECT_EQ(bodyPieces, pieces);
    const std::string text = Lines(list);
    EXPECT_NE(text.find("  sector 1: master boot record\n"), std::string::npos) << text;
    // table[0] holds the sector number of part 1, so this line checks how the first body piece is
    // named.
    EXPECT_NE(text.find("  sector " + std::to_string(table[0]) + ": loader body, part 1 of " + std::to_string(pieces)),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("  create  MBR.DAT (512 bytes)\n"), std::string::npos) << text;

    // Saved once, the next dry run finds nothing to write on the disk.
    const SaveChangeList again = Preview();
    EXPECT_TRUE(again.sectors.empty()) << Lines(again);
    for (const SaveChangeList::File& f : again.files) EXPECT_EQ(f.change, host::FileChange::Unchanged) << f.name;
    EXPECT_NE(Lines(again).find("It would write no sector of the first track of disk 1."), std::string::npos);
}

// A configuration whose load reported damage is kept as TRELLIQ.BAK by the next save. The dry run
// has to list that backup without making it or using up the once-per-load backup.
TEST_F(ShowChanges, ADryRunLeavesTheBackupOfADamagedFileToTheRealSave)
{
    Describe();
    InstallLoader();
    // The zero byte makes the load report the file: the next save keeps it
    // as TRELLIQ.BAK first, once per load.
    const std::string damaged = PutMenu({HomeItem(true), NtItem()}) + std::string(1, '\0') + "tail";
    machine.PutHomeFile("TRELLIQ.CFG", damaged);
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    ASSERT_TRUE(Configuration().readReported) << Report();

    // Two previews in a row: if the first had used up the backup, the second would no longer list
    // it.
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        const SaveChangeList list = Preview();
        const SaveChangeList::File* bak = Listed(list, "TRELLIQ.BAK");
        ASSERT_NE(bak, nullptr) << Lines(list);
        EXPECT_EQ(bak->change, host::FileChange::Created);
        // The backup is the file as it was read, so its size counts the zero byte and "tail" too.
        EXPECT_EQ(bak->sizeAfter, damaged.size());
    }
    ASSERT_TRUE(program->SaveConfiguration()) << Report();
    EXPECT_EQ(machine.HomeFile("TRELLIQ.BAK"), damaged) << "the real save still keeps it";
    // The real save clears configChanged, unlike the two dry runs before it.
    EXPECT_FALSE(program->configChanged);
}

// Questions the save would ask come back as boxes in the list, in order. A refusal is the first
// line of the text and leaves nothing to write.
TEST_F(ShowChanges, QuestionsAreListedNotAskedAndARefusalIsSaid)
{
    struct Case {
        const char* name;
        std::vector<ItemText> items;
        bool loader;      // without it the boot manager starts disabled
        int newDefault;   // the row made the default before the save, or -1
        bool refused;
        std::vector<std::string> boxTitles;
    };
    const Case cases[] = {
        // Disabled with the default on a logical partition: refused.
        {"disabled with a logical default", {HomeItem(true), LogicalItem()}, false, 1, true, {"Select Primary Partition"}},
        // Disabling asks for confirmation, then offers the restart.
        {"disable with a primary default", {NtItem(true), HomeItem()}, true, -1, false, {"Disable Trelliq", "Reboot Computer"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Describe();
        if (c.loader) InstallLoader();
        PutMenu(c.items);
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        // With the loader installed the program starts enabled, so it is disabled by clicking;
        // without the loader it starts disabled. The assert below checks both ways.
        if (c.loader) program->chkEnableClick(false);
        ASSERT_FALSE(program->state().chkEnable);
        // The row is made the default before the dry run, so the save's check sees a logical
        // partition as the default.
        if (c.newDefault >= 0) {
            program->SelectRow(c.newDefault);
            program->btnDefaultClick();
        }
        machine.bridge().Forget();

        const SaveChangeList list = Preview();
        EXPECT_EQ(list.refused, c.refused) << Lines(list);
        std::vector<std::string> titles;
        for (const SaveChangeList::Box& b : list.boxes) titles.push_back(b.title);
        EXPECT_EQ(titles, c.boxTitles) << Lines(list);
        const std::string text = Lines(list);
        // rfind with position 0 tests whether the text starts with the refusal sentence; it has to
        // lead the text exactly when the save is refused.
        EXPECT_EQ(text.rfind("The save would not go ahead; it would write nothing.\n", 0) == 0, c.refused) << text;
        if (!c.refused) {
            // In a save that would go ahead, every box listed is a question that the real save
            // would ask.
            EXPECT_TRUE(std::all_of(list.boxes.begin(), list.boxes.end(), [](const auto& b) { return b.question; }));
            EXPECT_NE(Listed(list, "TRELLIQ.CFG"), nullptr) << text;
            EXPECT_TRUE(list.sectors.empty()) << "disabled: the track stays";
        }
        // The program is dropped before the next case, so each case runs Describe and Start from
        // scratch.
        program.reset();
    }
}
