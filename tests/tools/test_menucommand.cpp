// `trelliq menu` on the demo machine (tests/tools/demomachine.h): the
// detected systems added and saved as the unattended start does, and what a
// later run sees.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/tools/demomachine.h"

namespace {

// These tests run on DemoMachineTest's demo machine. PasswordLines lets a test write a
// configuration whose password fields trelliq itself produced.
class DemoMenu : public DemoMachineTest {
protected:
    // The four lines TRELLIQ.CFG stores for a password, as trelliq makes them.
    std::string PasswordLines(const std::string& text)
    {
        std::string words, err;
        // config password prints the stored lines to standard output, one per line, each ending in
        // "\n".
        EXPECT_EQ(Run("config password '" + text + "'", words, err), 0) << err;
        std::string lines;
        // Each output line is copied with "\r\n" in place of "\n", the ending TRELLIQ.CFG uses. at
        // moves past each newline in turn.
        for (size_t at = 0; at < words.size(); at = words.find('\n', at) + 1) {
            lines += words.substr(at, words.find('\n', at) - at) + "\r\n";
        }
        // The four lines come to 40 bytes in all, line endings included.
        EXPECT_EQ(lines.size(), 40u) << words;
        return lines;
    }
};

// One expected menu item. disk and partition are one-based, as the JSON reports them.
struct ExpectedItem {
    const char* name;
    int disk, partition;
    const char* osType;
    const char* visibility;
};

// The order matters: items are compared by position, and the first, on disk 1 partition 1, is the
// default.
const ExpectedItem kDetected[] = {
    {"Win9x or MSDOS", 1, 1, "Unknown", "Booted"}, {"Windows NT/2000", 1, 2, "NT", "Booted"},
    {"Linux", 1, 6, "LINUX", "Home"},              {"Windows NT/2000", 2, 1, "Unknown", "None"},
    {"OS/2", 2, 2, "OS2", "Home"},
};

void ExpectDetectedItems(const nlohmann::json& items)
{
    // The count is checked with ASSERT, so the loop never indexes past either list.
    ASSERT_EQ(items.size(), std::size(kDetected)) << items.dump(1);
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const nlohmann::json& item = items[i];
        const ExpectedItem& e = kDetected[i];
        // Positions are one-based, so items[0] has position 1.
        EXPECT_EQ(item["position"], i + 1);
        EXPECT_EQ(item["name"], e.name);
        EXPECT_EQ(item["default"], i == 0) << "the home partition's item";
        EXPECT_EQ(item["partition"], (nlohmann::json{{"disk", e.disk}, {"number", e.partition}}));
        EXPECT_EQ(item["osType"], e.osType);
        EXPECT_EQ(item["visibility"], e.visibility);
        EXPECT_EQ(item["disks"].size(), 2u);
        // Picture files are numbered from zero: NORM0.TQB for the first item, up to NORM4.TQB for
        // the fifth.
        EXPECT_EQ(item["files"]["normal"], "NORM" + std::to_string(i) + ".TQB");
        // Items stack 35 apart starting at 33: 33, 68, 103, 138 and 173.
        EXPECT_EQ(item["rectangle"]["top"], 33 + 35 * static_cast<int>(i));
    }
}

}  // namespace

TEST_F(DemoMenu, AddDetectedAndSave)
{
    std::string err;
    const nlohmann::json saved = RunJson("--yes menu --add-detected --save --json", err);
    // Every key must be present, whatever its value.
    for (const char* key : {"homeDir", "enabled", "loaderInstalled", "advancedHiding", "timer", "added", "removed",
                            "saved", "items"}) {
        EXPECT_TRUE(saved.contains(key)) << key;
    }
    EXPECT_EQ(saved["homeDir"], "C:\\TRELLIQ.ZV");
    // The items are added in the same order as kDetected. Windows NT/2000 appears twice, once for
    // each disk.
    EXPECT_EQ(saved["added"], (std::vector<std::string>{"Win9x or MSDOS", "Windows NT/2000", "Linux",
                                                        "Windows NT/2000", "OS/2"}));
    EXPECT_EQ(saved["removed"].size(), 0u);
    EXPECT_EQ(saved["saved"], true);
    EXPECT_EQ(saved["enabled"], true);
    EXPECT_EQ(saved["loaderInstalled"], true);
    ExpectDetectedItems(saved["items"]);
    EXPECT_EQ(err.find("Error #"), std::string::npos) << err;
    // Disk 2's note is only a warning and brings no error report.
    EXPECT_NE(err.find("beyond the first hard drive"), std::string::npos) << "warned once about disk 2: " << err;

    // Everything a save writes is in the home directory.
    std::string out;
    // The saved configuration must read back with nothing dropped.
    EXPECT_EQ(Run("config check " + (home / "TRELLIQ.CFG").string(), out, err), 0) << out << err;
    EXPECT_EQ(out, "records read: 7, records dropped: 0\n");
    for (int i = 0; i < 5; ++i) {
        // Each item has three files, the icon with .TQI, so fifteen in all for the five items.
        for (const std::string name : {"NORM", "SEL", "ICON"}) {
            const auto file = home / "MENUBMP" / (name + std::to_string(i) + (name == "ICON" ? ".TQI" : ".TQB"));
            EXPECT_GT(std::filesystem::file_size(file), 0u) << file;
        }
    }
    EXPECT_EQ(ReadHostFile(home / "BMP" / "BACKGRND.TQB").substr(0, 4), "TRTQ");
    // After a first save, the current base picture is a copy of the default one.
    EXPECT_EQ(ReadHostFile(home / "BMP" / "CURBASE.TQB"), ReadHostFile(home / "BMP" / "DEFBASE.TQB"));
    // MBR.DAT holds one 512-byte sector.
    EXPECT_EQ(ReadHostFile(home / "MBR.DAT").size(), 512u);

    // A later run finds the same menu, every item bound, nothing to add.
    const nlohmann::json later = RunJson("menu --add-detected --json", err);
    // There is nothing new to add, and without --save nothing is saved. The loader installed by
    // the first save is still seen.
    EXPECT_EQ(later["added"].size(), 0u);
    EXPECT_EQ(later["saved"], false);
    EXPECT_EQ(later["loaderInstalled"], true);
    ExpectDetectedItems(later["items"]);
}

TEST_F(DemoMenu, AnItemWhosePartitionIsGoneIsDroppedBeforeASave)
{
    std::string err;
    RunJson("--yes menu --add-detected --save --json", err);
    // An item for a fifth primary of disk 2 that never existed.
    std::string config = ReadHostFile(home / "TRELLIQ.CFG");
    // Appended after the saved records, so the menu shows it sixth, after the five detected items.
    config += "--Menu Item--\r\nGone\r\nMENUBMP\r\nNORM5.TQB\r\nSEL5.TQB\r\nICON5.TQI\r\n0\r\n0\r\n0\r\n0\r\n"
              "00000000\r\n00000000\r\n00000000\r\n00000000\r\nFalse\r\nFAT\r\nDOS\r\n06\r\nTrue\r\n"
              "0BADF00D\r\n00000000\r\n3\r\n2\r\nNone\r\n0\r\n\r\n";
    // Binary mode writes the "\r\n" endings exactly as given.
    std::ofstream(home / "TRELLIQ.CFG", std::ios::binary) << config;

    std::string out;
    ASSERT_EQ(Run("menu", out, err), 0) << out << err;
    // Looking shows the item with a "not found" note and raises no #9002 report; that report comes
    // only with the save.
    EXPECT_NE(out.find("   6  Gone"), std::string::npos) << out;
    EXPECT_NE(out.find("not found"), std::string::npos) << "shown, not yet dropped: " << out;
    EXPECT_EQ(err.find("#9002"), std::string::npos) << err;

    // The save drops the item and reports it as removed. It writes the error naming item 6 and
    // leaves the five detected items as they were.
    const nlohmann::json saved = RunJson("--yes menu --save --json", err);
    EXPECT_EQ(saved["removed"], std::vector<std::string>{"Gone"});
    ExpectDetectedItems(saved["items"]);
    EXPECT_NE(err.find("Error #9002 \n\nUnable to find operating system for the menu item\n\n      number 6 (Gone)"),
              std::string::npos)
        << err;
    // The rewritten configuration no longer contains the name at all.
    EXPECT_EQ(ReadHostFile(home / "TRELLIQ.CFG").find("Gone"), std::string::npos);
}

TEST_F(DemoMenu, AConfigurationPasswordGuardsChanges)
{
    // The configuration holds two password blocks. The first is made from "secret", which is the
    // one --password must match below.
    std::ofstream(home / "TRELLIQ.CFG", std::ios::binary)
        << "VERSION 2\r\n\r\n--Config Item--\r\nTrue\r\n" + PasswordLines("secret") + PasswordLines("") +
               "False\r\n\r\n";

    std::string out, err;
    // Only changing the menu needs the password.
    EXPECT_EQ(Run("menu", out, err), 0) << "looking needs no password: " << err;
    // Without --password the save is refused with status 2 and nothing is written, not even the
    // MENUBMP folder.
    EXPECT_EQ(Run("--yes menu --add-detected --save", out, err), 2);
    EXPECT_NE(err.find("--password"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(home / "MENUBMP")) << "nothing saved";
    EXPECT_EQ(Run("--yes menu --add-detected --save --password wrong", out, err), 2);
    EXPECT_NE(err.find("the password given with --password is wrong"), std::string::npos) << err;

    // The right password lets the same save through.
    const nlohmann::json saved = RunJson("--yes menu --add-detected --save --json --password secret", err);
    EXPECT_EQ(saved["saved"], true);
    ExpectDetectedItems(saved["items"]);
}

// Saving with the boot manager disabled asks first, as Save/Exit does, and
// then leaves the first track alone.
TEST_F(DemoMenu, ADisabledBootManagerIsConfirmedAndNotInstalled)
{
    const std::string empty = PasswordLines("");
    std::ofstream(home / "TRELLIQ.CFG", std::ios::binary)
        << "VERSION 2\r\n\r\n--Config Item--\r\nFalse\r\n" + empty + empty + "False\r\n\r\n";
    std::string out, err;
    // Without --yes the confirmation has no answer, so the save stops with status 1 after printing
    // the question, and MENUBMP is still absent.
    EXPECT_EQ(Run("menu --add-detected --save", out, err), 1) << "no one to say OK: " << out << err;
    EXPECT_NE(err.find("Trelliq will be disabled."), std::string::npos) << err;
    EXPECT_NE(err.find("The operating system:  Win9x or MSDOS"), std::string::npos) << err;
    EXPECT_FALSE(std::filesystem::exists(home / "MENUBMP"));

    const nlohmann::json saved = RunJson("--yes menu --add-detected --save --json", err);
    EXPECT_EQ(saved["saved"], true);
    EXPECT_EQ(saved["enabled"], false);
    EXPECT_EQ(saved["loaderInstalled"], false);
    // With the boot manager disabled no loader is installed and MBR.DAT is not written.
    EXPECT_FALSE(std::filesystem::exists(home / "MBR.DAT"));
}

namespace {

// 63 sectors of 512 bytes is 32256 bytes, enough for the sector loop below, which reads sectors 1
// to 63.
constexpr size_t FirstTrackBytes = 63 * 512;

// Every file of the scratch folder by content; a disk image by its first
// track, its size and its modification time (any write moves the time).
std::map<std::string, std::string> FolderFiles(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().filename() == "stderr.txt") continue;
        const std::string name = entry.path().lexically_relative(folder).string();
        // Files other than images are kept whole.
        if (entry.path().extension() != ".img") {
            files[name] = ReadHostFile(entry.path());
            continue;
        }
        // The first FirstTrackBytes of the image are read into a zero-filled buffer, so any part a
        // short image lacks stays zero. The size and time follow after "|".
        std::ifstream in(entry.path(), std::ios::binary);
        std::string track(FirstTrackBytes, '\0');
        in.read(track.data(), static_cast<std::streamsize>(track.size()));
        files[name] = track + "|" + std::to_string(entry.file_size()) + "@" +
                      std::to_string(entry.last_write_time().time_since_epoch().count());
    }
    return files;
}

}  // namespace

// --dry-run runs the save and writes nothing; the real save that follows
// writes the files it listed and changes exactly the sectors it listed.
TEST_F(DemoMenu, ADryRunListsTheSaveAndWritesNothing)
{
    const auto before = FolderFiles(scratch.folder());
    // Kept now so the sectors can be compared after the real save.
    const std::string imageBefore = before.at("disks/disk1.img");
    std::string err;
    const nlohmann::json dry = RunJson("menu --add-detected --save --dry-run --json", err);
    // With EXPECT_TRUE a failure prints only the message, not the two maps with their 32256-byte
    // tracks.
    EXPECT_TRUE(FolderFiles(scratch.folder()) == before) << "nothing written: " << err;
    EXPECT_EQ(dry["refused"], false);
    EXPECT_EQ(err.find("Error #"), std::string::npos) << err;
    // The dry run answers the one information box itself and asks no question.
    EXPECT_TRUE(dry["boxes"].size() == 1u && dry["boxes"][0]["question"] == false) << dry["boxes"].dump(1)
        << " (the note about disk 2, taken, not shown)";

    std::string out;
    ASSERT_EQ(Run("menu --add-detected --save --dry-run", out, err), 0) << out << err;
    // The text form lists sector 1 as the master boot record and MBR.DAT as a new 512-byte file.
    EXPECT_NE(out.find("  sector 1: master boot record\n"), std::string::npos) << out;
    EXPECT_NE(out.find("  create  MBR.DAT (512 bytes)\n"), std::string::npos) << out;

    ASSERT_EQ(Run("--yes menu --add-detected --save", out, err), 0) << out << err;
    const auto after = FolderFiles(scratch.folder());
    for (const nlohmann::json& f : dry["files"]) {
        SCOPED_TRACE(f.dump());
        // Folders are skipped, because FolderFiles keeps regular files only.
        if (f["folder"].get<bool>()) continue;
        const std::string name = f["name"];
        std::string path = "drives/c/TRELLIQ.ZV/" + name;
        // Dry-run names use backslashes. Each becomes a slash, to match the keys FolderFiles made
        // under drives/c/TRELLIQ.ZV.
        std::replace(path.begin(), path.end(), '\\', '/');
        const auto now = after.find(path);
        ASSERT_NE(now, after.end());
        EXPECT_EQ(now->second.size(), f["sizeAfter"].get<size_t>());
        const auto then = before.find(path);
        // A file absent before must be "create", one with equal entries before and after must be
        // "same", and any other must be "replace".
        EXPECT_EQ(f["change"], then == before.end() ? "create" : then->second == now->second ? "same" : "replace");
    }
    // The first track's sectors that changed are the ones listed with new bytes.
    const std::string imageAfter = after.at("disks/disk1.img");
    std::set<int> changed, listed;
    for (int sector = 1; sector <= 63; ++sector) {
        // Sector numbers are one-based: sector 1 starts at byte 0 of the track, sector 63 at byte
        // 31744.
        if (imageBefore.compare((sector - 1) * 512, 512, imageAfter, (sector - 1) * 512, 512) != 0) changed.insert(sector);
    }
    for (const nlohmann::json& s : dry["sectors"]) {
        EXPECT_EQ(s["disk"], 1);
        // Listed sectors whose sameBytes is true are expected to stay unchanged, so only the
        // others count.
        if (!s["sameBytes"].get<bool>()) listed.insert(s["sector"].get<int>());
    }
    EXPECT_EQ(listed, changed) << dry["sectors"].dump(1);
    // The master boot record, sector 1, must be among the changed sectors.
    EXPECT_EQ(changed.count(1), 1u);
}
