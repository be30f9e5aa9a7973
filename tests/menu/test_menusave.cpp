// One save end to end on a fixture machine (tests/menu/menumachine.h): the
// detected systems added to an empty menu, then Save writes every item
// picture and icon, the background, TRELLIQ.CFG byte for byte and the loader
// into the first track of disk 1 (checked through the host's write log);
// the same save in the host's dry run foretells it and writes nothing.
// Needs LOADTQ.SYS from the build tree; the base and head pictures are made
// here with the raster.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <memory>
#include <string>

#include "engine/config/builtinicons.h"
#include "engine/config/detectsystems.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/menurefresh.h"
#include "engine/config/passwords.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootoslist.h"
#include "engine/config/zvvirtualscreen.h"
#include "engine/loader/installloader.h"
#include "platform/host/dryrun.h"
#include "platform/host/win32.h"
#include "tests/menu/menumachine.h"

namespace {

// Reads the whole file into a string, or returns an empty string when it cannot be opened, because
// the failed stream's iterators meet at once; SetUp relies on that empty result to notice a
// missing LOADTQ.SYS.
std::string ReadHostFile(const std::string& path)
{
    // Binary mode keeps the CR LF pairs as they are, so TRELLIQ.CFG can be compared byte for byte
    // with ExpectedConfig.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The first sector of a disk image.
std::string MbrOf(const std::filesystem::path& image) { return ReadHostFile(image.string()).substr(0, 512); }

// Turns encoded bytes into a string so they compare directly with the optional strings that
// HomeFile returns.
std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Copies exactly size bytes of an item's picture buffer; the size is the item's own
// normalImageSize or selectedImageSize.
std::string Image(const std::unique_ptr<uint8_t[]>& image, long size)
{
    return std::string(reinterpret_cast<const char*>(image.get()), static_cast<size_t>(size));
}

// A hex dump of both texts from 16 bytes before their first difference.
std::string Difference(const std::string& actual, const std::string& expected)
{
    // Grows to the length of the common prefix, which is the index of the first differing byte.
    size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    // Equal texts give an empty message, so a passing check prints nothing.
    if (at == actual.size() && at == expected.size()) return "";
    std::string out = "first difference at byte " + std::to_string(at) + "\n";
    // The dump starts 16 bytes before the difference, rounded down to a row of 16: at 40 it starts
    // at 24 & ~15 = 16; at 10 it starts at 0.
    const size_t from = at > 16 ? (at - 16) & ~size_t{15} : 0;
    for (const auto& [label, text] : {std::pair{"actual  ", &actual}, std::pair{"expected", &expected}}) {
        // At most four rows of 16 bytes are printed, stopping early at the end of a shorter text,
        // so the two dumps can differ in length.
        for (size_t row = from; row < std::min(text->size(), from + 64); row += 16) {
            char line[128];
            // Each row is the label, a six-digit hex offset and at most 16 three-character byte
            // fields, about 64 characters, well inside the 128-byte buffer.
            int n = std::snprintf(line, sizeof line, "%s %06zx ", label, row);
            for (size_t i = row; i < row + 16 && i < text->size(); ++i) {
                n += std::snprintf(line + n, sizeof line - n, "%02X ", static_cast<uint8_t>((*text)[i]));
            }
            out += std::string(line) + "\n";
        }
    }
    return out;
}

// Each test gets a fresh fixture machine whose menu already holds the five detected systems,
// refreshed and with an empty disk write log.
class MenuSave : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(machine.Start());
        // The path comes from the build directory macro joined to a string literal, so the file
        // must be built before the tests run.
        loader = ReadHostFile(TRELLIQ_BINARY_DIR "/resources/LOADTQ.SYS");
        ASSERT_FALSE(loader.empty()) << "LOADTQ.SYS is built with the project";
        machine.PutHomeFile("LOADTQ.SYS", loader);
        // A 640 by 480 base picture of colour 3 with one rectangle of colour 12; its encoded bytes
        // are kept so the tests can check CURBASE.TQB and the composed background against them.
        ZVVirtualScreen base(640, 480);
        base.FillRect(0, 0, 640, 480, 3);
        base.FillRect(100, 100, 200, 50, 12);
        defaultBase = AsText(base.Encode());
        machine.PutHomeFile("BMP/DEFBASE.TQB", defaultBase);
        // The menu head is 116 by 20; removing this file is what makes the WithoutTheMenuHead test
        // fail its read.
        ZVVirtualScreen head(116, 20);
        head.FillRect(0, 0, 116, 20, 4);
        head.FillRect(10, 5, 50, 10, 15);
        menuHead = AsText(head.Encode());
        machine.PutHomeFile("BMP/MENUHEAD.TQB", menuHead);
        // The first sector before any save; the tests compare MBR.DAT with it, and bytes 440
        // onward of the sector written later.
        mbrBefore = MbrOf(machine.FirstImage());

        // Each global points to a fixture object before the next object is built; the OS list is
        // handed the configuration itself as well.
        configuration = std::make_unique<QZBootConfiguration>();
        gBootConfiguration = configuration.get();
        systems = std::make_unique<QZBootOSList>(&machine.disks(), configuration.get());
        gBootOSList = systems.get();
        // Binding, adding the detected systems and refreshing must run in this order to reach the
        // five items that ExpectedConfig describes.
        configuration->BindItems(*systems, machine.disks());
        AddDetectedItems(*configuration, *systems, machine.disks());
        RefreshMenuItems(*configuration);
        ASSERT_EQ(configuration->itemCount, 5);
        ASSERT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
        // Clearing the log here means each test sees only the sectors its own saves write.
        host::ClearDiskWriteLog();
    }

    void TearDown() override
    {
        // The OS list was built holding a pointer to the configuration, so it is released first.
        systems.reset();
        configuration.reset();
    }

    // TRELLIQ.CFG of the five detected systems, as the boot-time menu reads it.
    static std::string ExpectedConfig()
    {
        // Each encoded word becomes eight uppercase hex digits and CR LF; the same lines stand for
        // every empty password in the file.
        std::string password;
        for (uint32_t word : EncodePassword("")) {
            char line[16];
            std::snprintf(line, sizeof line, "%08X\r\n", word);
            password += line;
        }
        // Header and timer section: the timer value 30, then two flag lines.
        std::string text = "VERSION 2\r\n\r\n--Timer--\r\n30\r\nFalse\r\nTrue\r\n\r\n";
        // The first line after the header is the enabled flag; the disabled test looks for False
        // in this same place.
        text += "--Config Item--\r\nTrue\r\n" + password + password + "False\r\n\r\n";
        struct Item {
            const char* name;
            int top;
            const char* isDefault;
            const char* kind;
            const char* osType;
            const char* type;
            const char* primary;
            const char* serial;
            int partition, disk;
            const char* visibility;
        };
        // Item tops step by 35, the item height: 33, 68, 103, 138, 173. Each item is at left 47
        // with width 158.
        const Item items[] = {
            {"Win9x or MSDOS", 33, "True", "FAT", "Unknown", "06", "True", "1A2B3C4D", 1, 1, "Booted"},
            {"Windows NT/2000", 68, "False", "NTFS", "NT", "07", "True", "22220002", 2, 1, "Booted"},
            {"Linux", 103, "False", "LILO", "LINUX", "83", "False", "00000000", 6, 1, "Home"},
            {"Windows NT/2000", 138, "False", "FAT32", "Unknown", "0C", "True", "44440004", 1, 2, "None"},
            {"OS/2", 173, "False", "HPFS", "OS2", "07", "True", "55550005", 2, 2, "Home"},
        };
        // n numbers the picture and icon files, so item 0 uses NORM0.TQB, SEL0.TQB and ICON0.TQI.
        int n = 0;
        for (const Item& item : items) {
            const std::string number = std::to_string(n++);
            text += "--Menu Item--\r\n" + std::string(item.name) + "\r\nMENUBMP\r\nNORM" + number + ".TQB\r\nSEL" +
                    number + ".TQB\r\nICON" + number + ".TQI\r\n47\r\n" + std::to_string(item.top) +
                    "\r\n158\r\n35\r\n" + password + item.isDefault + "\r\n" + item.kind + "\r\n" + item.osType +
                    "\r\n" + item.type + "\r\n" + item.primary + "\r\n" + item.serial + "\r\n00000000\r\n" +
                    std::to_string(item.partition) + "\r\n" + std::to_string(item.disk) + "\r\n" + item.visibility +
                    "\r\n2\r\n00000000\r\n\r\n";
        }
        return text;
    }

    MenuMachine machine;
    std::string loader, defaultBase, menuHead;
    std::string mbrBefore;
    std::unique_ptr<QZBootConfiguration> configuration;
    std::unique_ptr<QZBootOSList> systems;
};

}  // namespace

TEST_F(MenuSave, WritesEveryFileAndTheLoader)
{
    // Save returns 0 on success; on failure the bridge's reports are printed.
    ASSERT_EQ(configuration->Save(), 0) << machine.bridge().Describe();
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();

    const std::string stored = machine.HomeFile("TRELLIQ.CFG").value_or("");
    const std::string expected = ExpectedConfig();
    // Comparing sizes first reports a length mismatch plainly, and the == check that follows
    // prints a hex dump instead of two long texts.
    EXPECT_EQ(stored.size(), expected.size());
    EXPECT_TRUE(stored == expected) << Difference(stored, expected);

    // Icon kinds in item order; the fourth item is a FAT32 system but carries the NT name, and it
    // gets the NT icon.
    const int kinds[] = {IconWindows9x, IconWindowsNt, IconLinux, IconWindowsNt, IconOs2};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QZMenuItemData& item = *configuration->GetItem(i);
        const std::string n = std::to_string(i);
        EXPECT_EQ(machine.HomeFile("MENUBMP/NORM" + n + ".TQB"), Image(item.normalImage, item.normalImageSize));
        EXPECT_EQ(machine.HomeFile("MENUBMP/SEL" + n + ".TQB"), Image(item.selectedImage, item.selectedImageSize));
        const auto icon = BuiltinIcon(kinds[i]);
        EXPECT_EQ(machine.HomeFile("MENUBMP/ICON" + n + ".TQI"), std::string(icon.begin(), icon.end()));
        // Guards against both sides of the picture checks above being empty and matching
        // trivially.
        EXPECT_EQ(item.normalImageSize > 0 && item.selectedImageSize > 0, true);
    }
    EXPECT_EQ(machine.HomeFile("BMP/CURBASE.TQB"), defaultBase) << "the default base became the current one";
    const std::string background = machine.HomeFile("BMP/BACKGRND.TQB").value_or("");
    // The background is composed for five items, the menu's count, from the same base and head
    // bytes SetUp wrote.
    const auto composed = ComposeBackground(reinterpret_cast<const uint8_t*>(defaultBase.data()), defaultBase.size(),
                                            reinterpret_cast<const uint8_t*>(menuHead.data()), menuHead.size(), 5);
    EXPECT_EQ(background.substr(0, 4), "TRTQ");
    EXPECT_TRUE(background == AsText(composed)) << "composed for five items";
    // MBR.DAT holds the first sector as it was before the loader went in.
    EXPECT_EQ(machine.HomeFile("MBR.DAT"), mbrBefore);

    // The loader went into the first track of disk 1, and only there.
    const auto& writes = host::DiskWriteLog();
    // At least one sector must have been written; an empty log would let the loop below pass with
    // nothing checked.
    ASSERT_FALSE(writes.empty());
    bool mbrWritten = false;
    for (const host::DiskWrite& w : writes) {
        EXPECT_EQ(w.windowsNumber, 0);
        // Every write ends within 63 sectors of 512 bytes, that is 32256 bytes: a 512-byte write
        // at 31744 is allowed, one at 32256 is not.
        EXPECT_LE(w.offset + w.length, 63u * 512u) << "at byte " << w.offset;
        mbrWritten = mbrWritten || w.offset == 0;
    }
    EXPECT_TRUE(mbrWritten);
    EXPECT_EQ(IsLoaderInstalled(), 1);
    EXPECT_EQ(configuration->IsEnabled(), 1);
    // Bytes 440 to 511 of the first sector are the same as before the save.
    EXPECT_EQ(MbrOf(machine.FirstImage()).substr(440), mbrBefore.substr(440)) << "the partition table stays";

    // A second save stores the same text and writes no sector.
    host::ClearDiskWriteLog();
    // With the loader already installed and the text unchanged, the repeat save must leave the
    // write log empty.
    ASSERT_EQ(configuration->Save(), 0) << machine.bridge().Describe();
    EXPECT_TRUE(machine.HomeFile("TRELLIQ.CFG") == expected);
    EXPECT_TRUE(host::DiskWriteLog().empty());
}

TEST_F(MenuSave, ADisabledBootManagerLeavesTheTrackAlone)
{
    // Switching off the enabled flag directly makes Save skip the loader, yet it still writes the
    // configuration and pictures.
    configuration->config->enabled = 0;
    ASSERT_EQ(configuration->Save(), 0) << machine.bridge().Describe();
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_EQ(IsLoaderInstalled(), 0);
    EXPECT_EQ(configuration->IsEnabled(), 0);
    EXPECT_NE(machine.HomeFile("TRELLIQ.CFG").value_or("").find("--Config Item--\r\nFalse\r\n"), std::string::npos);
    EXPECT_TRUE(machine.HomeFile("MENUBMP/NORM4.TQB"));
    // No copy of the first sector is kept when nothing is written to it.
    EXPECT_FALSE(machine.HomeFile("MBR.DAT"));
}

TEST_F(MenuSave, WithoutTheMenuHeadTheRestIsStillSaved)
{
    // Only the menu head is removed; the base and loader stay in place.
    std::filesystem::remove(machine.HomeFolder() / "BMP" / "MENUHEAD.TQB");
    // Save returns the number of the first error it reported, and it is the only one reported.
    EXPECT_EQ(configuration->Save(), 152);
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{152}) << machine.bridge().Describe();
    EXPECT_EQ(machine.bridge().reports()[0].text, "Error #8152 \r\n\r\nRead file failed on file 'BMP\\MENUHEAD.TQB'");
    // The background cannot be composed without the head, but the configuration and loader are
    // still saved.
    EXPECT_FALSE(machine.HomeFile("BMP/BACKGRND.TQB"));
    EXPECT_TRUE(machine.HomeFile("TRELLIQ.CFG") == ExpectedConfig());
    EXPECT_EQ(IsLoaderInstalled(), 1);
}

namespace {

// The home folder's files by content, by their path below it
// ("MENUBMP/NORM0.TQB"); a folder's content is "(folder)".
std::map<std::string, std::string> HomeFiles(const std::filesystem::path& home)
{
    // An ordered map, so two snapshots compare equal only when they hold the same paths with the
    // same contents.
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home)) {
        const std::string path = entry.path().lexically_relative(home).string();
        files[path] = entry.is_directory() ? "(folder)" : ReadHostFile(entry.path().string());
    }
    return files;
}

// "C:\TRELLIQ.ZV\MENUBMP\NORM0.TQB" as HomeFiles names it.
std::string BelowHome(std::string windowsPath)
{
    // The prefix is stripped only when it is present; other paths keep their drive part and only
    // have their separators changed.
    const std::string home = "C:\\TRELLIQ.ZV\\";
    if (windowsPath.compare(0, home.size(), home) == 0) windowsPath.erase(0, home.size());
    std::replace(windowsPath.begin(), windowsPath.end(), '\\', '/');
    return windowsPath;
}

}  // namespace

// The save run in the host's dry run writes nothing, and the real save that
// follows writes exactly the files and sectors the dry run listed: the
// first save installs the loader, the second finds everything in place.
TEST_F(MenuSave, ADryRunWritesNothingAndForetellsTheSave)
{
    // Round 1 installs the loader and creates the files; round 2 repeats the check when everything
    // is already in place.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE("save " + std::to_string(round));
        const auto filesBefore = HomeFiles(machine.HomeFolder());
        const std::string imageBefore = ReadHostFile(machine.FirstImage().string());
        host::ClearDiskWriteLog();

        host::BeginDryRun();
        ASSERT_EQ(configuration->Save(), 0) << machine.bridge().Describe();
        // Inside the dry run, reads see the sectors that run has written, so the loader looks
        // installed even in round 1.
        EXPECT_EQ(IsLoaderInstalled(), 1) << "reads see the run's sectors";
        const host::DryRunChanges changes = host::EndDryRun();

        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_TRUE(ReadHostFile(machine.FirstImage().string()) == imageBefore) << "the image is as it was";
        EXPECT_TRUE(HomeFiles(machine.HomeFolder()) == filesBefore) << "the home folder is as it was";
        // After the dry run ends, the real disk shows whether the loader is there: not yet in
        // round 1, already in round 2.
        EXPECT_EQ(IsLoaderInstalled(), round == 1 ? 0 : 1);
        EXPECT_TRUE(changes.boxes.empty());

        ASSERT_EQ(configuration->Save(), 0) << machine.bridge().Describe();
        const auto filesAfter = HomeFiles(machine.HomeFolder());
        const std::string imageAfter = ReadHostFile(machine.FirstImage().string());

        // The same files: every file that changed is listed as created or
        // replaced with its sizes; a listed file that did not change is
        // listed as byte-identical.
        std::map<std::string, host::DryRunFile> listed;
        // Listed paths are keyed by their place below the home folder so they can be looked up
        // against the two snapshots.
        for (const host::DryRunFile& f : changes.files) listed[BelowHome(f.path)] = f;
        // The union of paths before and after the real save catches files that were created as
        // well as files that were removed.
        std::set<std::string> paths;
        for (const auto& [path, bytes] : filesBefore) paths.insert(path);
        for (const auto& [path, bytes] : filesAfter) paths.insert(path);
        for (const std::string& path : paths) {
            SCOPED_TRACE(path);
            const auto before = filesBefore.find(path);
            const auto after = filesAfter.find(path);
            const bool existed = before != filesBefore.end();
            const bool exists = after != filesAfter.end();
            const auto entry = listed.find(path);
            // A file left untouched may be listed, but then only as unchanged.
            if (existed && exists && before->second == after->second) {
                if (entry != listed.end()) EXPECT_EQ(entry->second.change, host::FileChange::Unchanged);
                continue;
            }
            ASSERT_NE(entry, listed.end()) << "changed by the save, not listed";
            EXPECT_EQ(entry->second.change, !existed ? host::FileChange::Created
                                            : !exists ? host::FileChange::Removed
                                                      : host::FileChange::Replaced);
            // A removed path takes its folder flag from the snapshot before the save, any other
            // path from the one after.
            EXPECT_EQ(entry->second.folder, (exists ? after : before)->second == "(folder)");
            if (entry->second.folder) continue;
            EXPECT_EQ(entry->second.sizeBefore, existed ? before->second.size() : 0u);
            EXPECT_EQ(entry->second.sizeAfter, exists ? after->second.size() : 0u);
        }
        // Every listed path must appear before or after the real save; anything else was foretold
        // but never written.
        for (const auto& [path, f] : listed) EXPECT_EQ(paths.count(path), 1u) << path << " listed, never written";
        EXPECT_EQ(listed.count("MBR.DAT"), round == 1 ? 1u : 0u);
        // The fixture starts without TRELLIQ.CFG, so round 1 creates it and round 2 writes the
        // same text again.
        EXPECT_EQ(listed.at("TRELLIQ.CFG").change, round == 1 ? host::FileChange::Created : host::FileChange::Unchanged);

        // The same sectors, with the bytes the real save left there.
        std::set<uint64_t> written;
        for (const host::DiskWrite& w : host::DiskWriteLog()) {
            // Each write is split into sector numbers: offset 0 with length 1024 gives sectors 0
            // and 1.
            for (uint64_t at = w.offset; at < w.offset + w.length; at += 512) written.insert(at / 512);
        }
        std::set<uint64_t> foretold;
        for (const host::DryRunSector& s : changes.sectors) {
            SCOPED_TRACE("sector " + std::to_string(s.lba));
            foretold.insert(s.lba);
            EXPECT_EQ(s.windowsNumber, 0);
            // The foretold bytes must match the image before the save and after the real save at
            // that sector.
            EXPECT_TRUE(AsText(s.before) == imageBefore.substr(s.lba * 512, 512));
            EXPECT_TRUE(AsText(s.after) == imageAfter.substr(s.lba * 512, 512));
        }
        // The dry run names exactly the sectors the real save wrote, no more and no fewer.
        EXPECT_EQ(foretold, written);
        if (round == 1) EXPECT_EQ(foretold.count(0), 1u) << "the master boot record";
        else EXPECT_TRUE(foretold.empty()) << "an installed loader is not written again";
    }
}
