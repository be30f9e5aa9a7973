// A save that fails at one step of replacing a file (open, write, commit,
// rename), each call in turn: every file of the home directory holds its old
// or its new contents, whole, no temporary file is left, and the first track
// boots the old or the complete new loader.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/detectsystems.h"
#include "engine/config/menurefresh.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootoslist.h"
#include "engine/config/zvvirtualscreen.h"
#include "platform/host/win32.h"
#include "tests/menu/menumachine.h"

namespace {

using Files = std::map<std::string, std::string>;   // path below the home directory -> bytes

std::string ReadHostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Files HomeFiles(const std::filesystem::path& home)
{
    Files files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(home)) {
        if (e.is_regular_file()) files[std::filesystem::relative(e.path(), home).generic_string()] = ReadHostFile(e.path());
    }
    return files;
}

std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The files that a save replaces, as an earlier save left them; the inputs
// (the loader, the default base, the head) beside them.
Files OldFiles()
{
    ZVVirtualScreen base(640, 480);
    base.FillRect(0, 0, 640, 480, 3);
    ZVVirtualScreen head(116, 20);
    head.FillRect(0, 0, 116, 20, 4);
    Files files = {
        {"LOADTQ.SYS", ReadHostFile(TRELLIQ_BINARY_DIR "/resources/LOADTQ.SYS")},
        {"BMP/DEFBASE.TQB", AsText(base.Encode())},
        {"BMP/MENUHEAD.TQB", AsText(head.Encode())},
        {"TRELLIQ.CFG", "VERSION 2\r\n\r\n--Timer--\r\n5\r\nFalse\r\nTrue\r\n\r\n"},
        {"BMP/BACKGRND.TQB", "old background"},
        {"MBR.DAT", std::string(512, '\x33')},
    };
    for (const char* name : {"NORM0.TQB", "SEL0.TQB", "ICON0.TQI"}) files[std::string("MENUBMP/") + name] = "old " + std::string(name);
    return files;
}

struct SaveRun {
    int result = 0;
    Files files;
    std::string track;   // sectors 1 to 63 of disk 1
    std::string report;
    std::vector<int> numbers;
};

// A save of the one detected system on a machine with the old files and
// `faults` in its description.
SaveRun Save(const std::string& faults)
{
    MenuMachine machine;
    machine.moreDescription = faults;
    SaveRun run;
    if (!machine.Start({Part{0x06, Boot::Dos, HomeSerial, false, true}}, {})) return run;
    // Every save is compared with the clean one byte for byte, the dated
    // checksum file of the first track's history too.
    host::FixClockForTests("Sun Dec 13 10:00:00 2026\n");
    for (const auto& [path, bytes] : OldFiles()) machine.PutHomeFile(path, bytes);
    {
        QZBootConfiguration configuration;
        gBootConfiguration = &configuration;
        QZBootOSList systems(&machine.disks(), &configuration);
        gBootOSList = &systems;
        configuration.BindItems(systems, machine.disks());
        AddDetectedItems(configuration, systems, machine.disks());
        RefreshMenuItems(configuration);
        EXPECT_EQ(configuration.itemCount, 1);
        run.result = configuration.Save();
        gBootOSList = nullptr;
        gBootConfiguration = nullptr;
    }
    run.report = machine.bridge().Describe();
    run.numbers = machine.bridge().numbers();
    run.files = HomeFiles(machine.HomeFolder());
    run.track = ReadHostFile(machine.FirstImage()).substr(0, 63 * 512);
    return run;
}

std::string SectorOf(const std::string& track, int sector) { return track.substr((sector - 1) * 512u, 512); }

// The loader that the track boots is the one of `expected`: the same
// record and the same body sectors.
bool BootsAs(const std::string& track, const std::string& expected)
{
    const std::string mbr = SectorOf(track, 1);
    if (mbr != SectorOf(expected, 1)) return false;
    if (mbr[432] != '\x5A' || mbr[433] != '\x56') return true;   // not installed: nothing more boots
    for (int i = 434; i < 439 && mbr[i] != 0; ++i) {
        if (SectorOf(track, static_cast<uint8_t>(mbr[i])) != SectorOf(expected, static_cast<uint8_t>(mbr[i]))) return false;
    }
    return true;
}

class SaveFaults : public testing::TestWithParam<const char*> {};

TEST_P(SaveFaults, EveryFileIsOldOrNewAndTheTrackBootsOneOfThem)
{
    const Files old = OldFiles();
    const SaveRun clean = Save("");
    ASSERT_EQ(clean.result, 0) << clean.report;
    ASSERT_TRUE(clean.numbers.empty()) << clean.report;
    std::string oldTrack;
    {
        MenuMachine machine;
        ASSERT_TRUE(machine.Start({Part{0x06, Boot::Dos, HomeSerial, false, true}}, {}));
        oldTrack = ReadHostFile(machine.FirstImage()).substr(0, 63 * 512);
    }
    ASSERT_NE(SectorOf(clean.track, 1), SectorOf(oldTrack, 1)) << "the clean save installs the loader";

    bool failed = false;
    // Each call of the step in turn, until three saves in a row get through
    // untouched (a failed open of a file that is missing anyway changes
    // nothing). The first open is the load of TRELLIQ.CFG, before the save:
    // without it the save writes other records.
    int untouched = 0;
    for (int n = std::string(GetParam()) == "file_open" ? 2 : 1; n <= 64 && untouched < 3; ++n) {
        SCOPED_TRACE(std::string(GetParam()) + " = " + std::to_string(n));
        const SaveRun run = Save(std::string("[faults]\n") + GetParam() + " = " + std::to_string(n) + "\n");
        for (const auto& [path, bytes] : run.files) {
            EXPECT_NE(std::filesystem::path(path).extension(), ".~TQ") << path << " left behind";
            const auto before = old.find(path);
            const auto after = clean.files.find(path);
            const bool isOld = before != old.end() && before->second == bytes;
            const bool isNew = after != clean.files.end() && after->second == bytes;
            EXPECT_TRUE(isOld || isNew) << path << " is neither the old nor the new file";
        }
        for (const auto& [path, bytes] : old) EXPECT_TRUE(run.files.count(path)) << path << " was removed";
        const bool bootsNew = BootsAs(run.track, clean.track);
        EXPECT_TRUE(bootsNew || BootsAs(run.track, oldTrack)) << "the track boots neither loader";
        if (run.files == clean.files && bootsNew) {
            ++untouched;
            continue;
        }
        untouched = 0;
        failed = true;
        EXPECT_FALSE(run.numbers.empty()) << "a save left incomplete without a report";
    }
    EXPECT_TRUE(failed) << "the fault plan never hit a step of the save";
}

INSTANTIATE_TEST_SUITE_P(Steps, SaveFaults, testing::Values("file_open", "file_write", "file_commit", "file_rename"));

}  // namespace
