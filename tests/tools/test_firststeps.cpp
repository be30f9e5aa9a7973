// What a new user does first, on the demo machine (tests/tools/demomachine.h):
// find the description in the working folder, lay out a home folder, look at
// the menu without changing anything, save over a damaged configuration,
// and get exit status 2 for every mistake on the command line.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/tools/demomachine.h"

namespace {

namespace fs = std::filesystem;

// Snapshot lets a test compare the whole scratch folder before and after runs that must write
// nothing.
class FirstSteps : public DemoMachineTest {
protected:
    // Every file below the scratch folder: the drives' files by content, the
    // disk images (256 MiB each) by size and modification time.
    std::map<std::string, std::string> Snapshot()
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : fs::recursive_directory_iterator(scratch.folder())) {
            // stderr.txt is left out, so it may differ between two snapshots without failing a
            // comparison.
            if (!entry.is_regular_file() || entry.path().filename() == "stderr.txt") continue;
            const std::string name = entry.path().lexically_relative(scratch.folder()).string();
            // The rfind at position 0 is a prefix test: "disks/disk1.img" matches, while an .img
            // file elsewhere is read by content like any other file.
            if (entry.path().extension() == ".img" && name.rfind("disks/", 0) == 0) {
                // Any write to an image moves its modification time, so a changed image fails the
                // comparison even when its size stays the same.
                files[name] = std::to_string(entry.file_size()) + "@" +
                              std::to_string(entry.last_write_time().time_since_epoch().count());
            } else {
                files[name] = ReadHostFile(entry.path());
            }
        }
        return files;
    }
};

}  // namespace

TEST_F(FirstSteps, InstallUsesTheDescriptionInTheWorkingFolder)
{
    std::string out, err;
    // A save comes first, so the query below has an installed loader to report.
    ASSERT_EQ(Run("--yes menu --add-detected --save", out, err), 0) << out << err;
    ASSERT_NE(out.find("loader installed"), std::string::npos) << out;

    // From the scratch folder, the machine.toml lying there is found. The query prints 1 on
    // standard output and nothing on standard error.
    EXPECT_EQ(RunIn(scratch.folder(), "install enabled", out, err, false), 0) << out << err;
    EXPECT_EQ(out, "1\n") << err;
    EXPECT_EQ(err, "");
    // The home folder holds no machine.toml, so the same query fails with status 1 and names the
    // missing description.
    EXPECT_EQ(RunIn(home, "install enabled", out, err, false), 1) << "no machine.toml here: " << out << err;
    EXPECT_NE(err.find("no machine description"), std::string::npos) << err;
}

TEST_F(FirstSteps, SetupHomeMakesEverythingASaveNeeds)
{
    // Home is removed first, so setup-home builds the whole tree from nothing.
    fs::remove_all(home);
    std::string out, err;
    ASSERT_EQ(Run("setup-home", out, err), 0) << out << err;
    // The shipped home tree under the build folder is the reference that every written file must
    // equal.
    const fs::path shipped = fs::path(TRELLIQ_BINARY_DIR) / "share" / "trelliq" / "home";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(shipped)) {
        if (!entry.is_regular_file()) continue;
        ++files;
        const fs::path relative = entry.path().lexically_relative(shipped);
        EXPECT_EQ(ReadHostFile(home / relative), ReadHostFile(entry.path())) << relative;
        // The report line joins the relative path with backslashes under C:\TRELLIQ.ZV:
        // BMP/DEFBASE.TQB gives "written  C:\TRELLIQ.ZV\BMP\DEFBASE.TQB", and a top-level file has
        // no folder part. "written" plus two spaces is nine characters, as is "kept" plus five.
        EXPECT_NE(out.find("written  C:\\TRELLIQ.ZV\\" + (relative.has_parent_path() ? relative.parent_path().string() + "\\" : "") +
                           relative.filename().string()),
                  std::string::npos)
            << relative << "\n" << out;
    }
    // At least eleven, so more shipped files still pass.
    EXPECT_GE(files, 11) << "the loader code, the marker, two pictures and seven icons";

    // With the tree laid out, the save must succeed with no error report and must install the
    // loader.
    ASSERT_EQ(Run("--yes menu --add-detected --save", out, err), 0) << out << err;
    EXPECT_EQ(err.find("Error #"), std::string::npos) << err;
    EXPECT_NE(out.find("; saved\n"), std::string::npos) << out;
    EXPECT_NE(out.find("loader installed"), std::string::npos) << out;

    // A second run keeps what is there; --force puts the shipped file back.
    WriteHostFile(home / "BMP" / "DEFBASE.TQB", "changed");
    ASSERT_EQ(Run("setup-home", out, err), 0) << out << err;
    EXPECT_NE(out.find("kept     C:\\TRELLIQ.ZV\\BMP\\DEFBASE.TQB"), std::string::npos) << out;
    EXPECT_EQ(out.find("written"), std::string::npos) << out;
    EXPECT_EQ(ReadHostFile(home / "BMP" / "DEFBASE.TQB"), "changed");
    // --force puts the shipped bytes back over the changed file.
    ASSERT_EQ(Run("setup-home --force", out, err), 0) << out << err;
    EXPECT_EQ(ReadHostFile(home / "BMP" / "DEFBASE.TQB"), ReadHostFile(shipped / "BMP" / "DEFBASE.TQB"));
}

TEST_F(FirstSteps, SetupHomeNeedsADriveWithFiles)
{
    std::string out, err;
    // E: has no root folder in the demo description and Q: is not described at all. Both are usage
    // errors, each with status 2 and one line.
    EXPECT_EQ(Run("setup-home --drive E", out, err), 2) << out;
    EXPECT_EQ(err, "trelliq: drive E: has no files in the machine description (give it a root folder)\n");
    EXPECT_EQ(Run("setup-home --drive Q", out, err), 2) << out;
    EXPECT_EQ(err, "trelliq: drive Q: is not in the machine description\n");
}

TEST_F(FirstSteps, ASaveThatFailedSaysWhatWasNotWritten)
{
    // Without the loader file the save fails with status 1. The configuration is still written, as
    // the "Adding [Linux]" line shows, and the report lists only the loader as not written.
    fs::remove(home / "LOADTQ.SYS");
    std::string out, err;
    EXPECT_EQ(Run("--yes menu --add-detected --save", out, err), 1) << out << err;
    EXPECT_NE(err.find("LOADTQ.SYS"), std::string::npos) << err;
    EXPECT_NE(out.find("; save incomplete, not written: loader (first track of disk 1)\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("; saved"), std::string::npos) << out;
    EXPECT_NE(out.find("Adding [Linux] to the config file."), std::string::npos) << "TRELLIQ.CFG was written: " << out;

    // The comma operator runs the save first and then parses the out it filled. This save has no
    // --add-detected and still reports the loader as not written.
    const nlohmann::json report = nlohmann::json::parse(
        (Run("--yes menu --save --json", out, err), out));
    EXPECT_EQ(report["saved"], false);
    EXPECT_EQ(report["notWritten"], std::vector<std::string>{"loader (first track of disk 1)"});
}

TEST_F(FirstSteps, LookingAtTheMenuWritesNothing)
{
    // Taken before any run, so each looking command below is checked against the untouched folder.
    const auto before = Snapshot();
    std::string out, err;
    ASSERT_EQ(Run("menu", out, err), 0) << out << err;
    ASSERT_EQ(Run("menu --add-detected", out, err), 0) << out << err;
    // Without --save the detected systems are only announced as "Would add", never as "Adding".
    EXPECT_NE(out.find("Would add [Win9x or MSDOS] (not saved without --save).\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Adding"), std::string::npos) << out;
    ASSERT_EQ(Run("menu --add-detected --json", out, err), 0) << out << err;
    ASSERT_EQ(Run("disks", out, err), 0) << out << err;
    EXPECT_EQ(Snapshot(), before);

    // The same after a save, when there is a menu to look at.
    ASSERT_EQ(Run("--yes menu --add-detected --save", out, err), 0) << out << err;
    // A new snapshot is taken after the save, since the save itself changes files.
    const auto saved = Snapshot();
    ASSERT_EQ(Run("menu --add-detected", out, err), 0) << out << err;
    EXPECT_EQ(Snapshot(), saved);
}

TEST_F(FirstSteps, ASaveKeepsADamagedConfigurationAsBak)
{
    std::string random(3000, '\0');
    // A fixed formula fills the bytes, so every run writes the same damaged file. The first byte,
    // from i = 0, is zero.
    for (size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 2654435761u) >> 13);
    std::string noZeroBytes = random;
    // std::erase removes every zero byte, which gives a shorter text that is still damaged.
    std::erase(noZeroBytes, '\0');
    const struct {
        const char* name;
        std::string bytes;
    } damaged[] = {
        {"random bytes", random},
        {"random bytes without a zero byte", noZeroBytes},
        {"a record with a bad value", "VERSION 2\r\n\r\n--Timer--\r\nMaybe\r\nFalse\r\nTrue\r\n\r\n"},
    };
    for (const auto& c : damaged) {
        SCOPED_TRACE(c.name);
        // The backup is removed first, so each case proves that its own save wrote it.
        fs::remove(home / "TRELLIQ.BAK");
        WriteHostFile(home / "TRELLIQ.CFG", c.bytes);
        std::string out, err;
        EXPECT_EQ(Run("--yes menu --add-detected --save", out, err), 0) << out << err;
        // The backup must hold the damaged bytes unchanged, and the configuration must no longer
        // equal them.
        EXPECT_EQ(ReadHostFile(home / "TRELLIQ.BAK"), c.bytes);
        EXPECT_NE(out.find("the file as it was is kept as TRELLIQ.ZV\\TRELLIQ.BAK"), std::string::npos) << out;
        EXPECT_NE(ReadHostFile(home / "TRELLIQ.CFG"), c.bytes);
    }

    // A clean file is replaced without a copy.
    fs::remove(home / "TRELLIQ.BAK");
    std::string out, err;
    // The last save of the loop left a configuration it wrote itself, so this save finds nothing
    // damaged and makes no backup.
    ASSERT_EQ(Run("--yes menu --save", out, err), 0) << out << err;
    EXPECT_FALSE(fs::exists(home / "TRELLIQ.BAK"));
}

TEST_F(FirstSteps, ADamagedConfigurationThatCannotBeKeptIsNotReplaced)
{
    const std::string damaged = "VERSION 2\r\n\r\n--Timer--\r\nMaybe\r\nFalse\r\nTrue\r\n\r\n";
    WriteHostFile(home / "TRELLIQ.CFG", damaged);
    fs::create_directory(home / "TRELLIQ.BAK");   // nothing can be written under that name
    std::string out, err;
    // With the backup refused, the save exits 1, names the backup in the error and lists
    // TRELLIQ.CFG as not written. It also leaves the damaged file as it was.
    EXPECT_EQ(Run("--yes menu --add-detected --save", out, err), 1) << out << err;
    EXPECT_NE(err.find("Write file failed on file 'TRELLIQ.ZV\\TRELLIQ.BAK'"), std::string::npos) << err;
    EXPECT_NE(out.find("not written: TRELLIQ.CFG"), std::string::npos) << out;
    EXPECT_EQ(ReadHostFile(home / "TRELLIQ.CFG"), damaged);
}

TEST_F(FirstSteps, EveryUsageErrorExitsWith2)
{
    const char* mistakes[] = {
        "",                                // no command
        "bogus",                           // no such command
        "disks --bogus",                   // no such option
        "menu --password",                 // an option without its value
        "install --drive 12 enabled",      // not a drive letter
        "setup-home --drive 1",
        "config",                          // a command without its subcommand
    };
    // Every mistake must exit with 2 and print something on standard error. --help, checked after
    // the loop, exits with 0.
    for (const char* arguments : mistakes) {
        SCOPED_TRACE(arguments);
        std::string out, err;
        EXPECT_EQ(Run(arguments, out, err), 2) << out << err;
        EXPECT_FALSE(err.empty());
    }
    std::string out, err;
    EXPECT_EQ(Run("--help", out, err), 0) << out << err;
}
