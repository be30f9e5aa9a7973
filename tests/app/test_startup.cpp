// The start-up: each check that ends the program with its box, the home
// directory, the configuration password, the delay loaded with its
// corrections, install mode, and what a damaged configuration leaves.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/configurationprogram.h"
#include "engine/config/passwords.h"
#include "engine/messages/errorlog.h"
#include "platform/homedir.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "platform/startupchecks.h"
#include "tests/app/programfixture.h"
#include "tests/support/diskbuilder.h"

namespace fs = std::filesystem;

namespace {

// Formats a 32-bit value as eight upper-case hex digits; 0x1A2B gives "00001A2B". The 16-byte
// buffer holds the eight digits and the terminator.
std::string Hex8(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// A configuration text with the configuration password `password`.
std::string WithPassword(std::string text, const std::string& password)
{
    // The password words begin right after the "True" line of the config item record.
    const std::string record = "--Config Item--\r\nTrue\r\n";
    const size_t at = text.find(record) + record.size();
    std::string words;
    // Each encoded word becomes its own line of eight hex digits and CR LF.
    for (uint32_t word : EncodePassword(password.c_str())) words += Hex8(word) + "\r\n";
    // replace overwrites as many characters as it inserts, so the encoded lines take the place of
    // lines of the same length that follow the record and the rest of the text stays where it was.
    return text.replace(at, words.size(), words);
}

// A configuration text with the timer record's three lines replaced.
std::string WithTimer(std::string text, const std::string& seconds, const std::string& indefinite,
                      const std::string& delayOn)
{
    // Only the record for 30 seconds, not indefinite and delay on is matched, so the text has to
    // hold that timer record.
    const std::string timer = "--Timer--\r\n30\r\nFalse\r\nTrue\r\n";
    return text.replace(text.find(timer), timer.size(),
                        "--Timer--\r\n" + seconds + "\r\n" + indefinite + "\r\n" + delayOn + "\r\n");
}

class Startup : public ProgramTest {
protected:
    // Sets keys of the description's [windows] table ("key = value" lines,
    // replacing those there) and loads it again.
    void EditWindows(const std::string& lines)
    {
        std::string toml = machine.scratch().ReadFile("machine.toml");
        size_t from = 0;
        // Each line of `lines` is handled in turn and blank lines are skipped. An empty string
        // changes no key, but the file is still written and reloaded.
        while (from < lines.size()) {
            size_t end = lines.find('\n', from);
            if (end == std::string::npos) end = lines.size();
            const std::string line = lines.substr(from, end - from);
            from = end + 1;
            if (line.empty()) continue;
            // The key is the text before " =", so "platform = \"9x\"" gives "platform".
            const std::string key = line.substr(0, line.find(" ="));
            // The key is looked for only at the start of a line, after a newline. The erase runs
            // from just after that newline through the line's own newline.
            if (const size_t old = toml.find("\n" + key + " = "); old != std::string::npos) {
                toml.erase(old + 1, toml.find('\n', old + 1) - old);
            }
            // "[windows]\n" is 10 characters long, so each new line goes right under the header,
            // and later lines of one call end up above earlier ones.
            toml.insert(toml.find("[windows]\n") + 10, line + "\n");
        }
        machine.scratch().WriteFile("machine.toml", toml);
        Reload();
    }
};

// The style that each stop box in these tests is expected to have: an OK button and a stop icon.
constexpr uint32_t StopBox = host::MB_OK | host::MB_ICONSTOP;

}  // namespace

// Each case sets up the machine, runs Start and expects either a normal run or one stop box titled
// "Error" with its text and no run object.
TEST_F(Startup, EachCheckEndsTheProgramWithItsBox)
{
    struct Case {
        const char* name;
        std::string windows;       // lines for [windows]
        bool holdMutex;            // another product holds the shared mutex
        std::vector<std::string> arguments;
        std::string text;          // the box's text; empty: no box, the program runs
        bool ownerless;
    };
    const Case cases[] = {
        {"NT without administrator rights", "administrator = false", false, {},
         "You must have Administrator rights to run Trelliq for Windows NT.\r\n", false},
        {"NT with Disk Administrator open", "windows = [{ class = \"fdFrame\", title = \"Disk Administrator\" }]",
         false, {}, "Please close Disk Administrator before running Trelliq.", false},
        {"another product running", "", true, {},
         "You must shut down other Norvane products before running Trelliq Configuration.", true},
        {"another product running, /AME given", "", true, {"/AME"}, "", false},
        {"a window of another class", "windows = [{ class = \"Notepad\", title = \"Disk Administrator\" }]", false,
         {}, "", false},
        {"Windows 98 asks no rights", "platform = \"9x\"\nversion = \"4.10\"\nadministrator = false", false, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Describe();
        EditWindows(c.windows);
        const size_t boxesBefore = machine.bridge().boxes().size();
        // The named mutex is created and held before Start only for the cases of another product
        // running. It is closed after Start, so the handle does not last past this case.
        host::HANDLE other = c.holdMutex ? host::CreateMutexA(true, EngineMutexName) : 0;
        const StartupOutcome outcome = Start(c.arguments);
        if (other) host::CloseHandle(other);
        // An empty text means no box is expected and the program goes on to run.
        if (c.text.empty()) {
            EXPECT_EQ(outcome, StartupOutcome::Run) << Report();
            EXPECT_NE(program->run(), nullptr);
            continue;
        }
        EXPECT_EQ(outcome, StartupOutcome::Ended);
        EXPECT_TRUE(host::ApplicationExitRequested());
        EXPECT_EQ(program->run(), nullptr) << "no disk is touched";
        // Exactly one new box: the check that fails shows its box and ends the start-up, with no
        // further boxes after it.
        ASSERT_EQ(machine.bridge().boxes().size(), boxesBefore + 1) << Report();
        const RecordedBox& box = machine.bridge().boxes().back();
        EXPECT_EQ(box.title, "Error");
        EXPECT_EQ(box.text, c.text);
        EXPECT_EQ(box.style, StopBox);
        EXPECT_EQ(box.ownerless, c.ownerless);
    }
}

TEST_F(Startup, ChecksPassedLeaveTheMutexHeldForOtherProducts)
{
    Describe();
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    // OpenMutexA returns 0 when no mutex of that name exists, so a nonzero handle shows that the
    // program kept its own.
    const host::HANDLE seen = host::OpenMutexA(host::MUTEX_ALL_ACCESS, false, EngineMutexName);
    EXPECT_NE(seen, 0) << "created and kept after the checks";
    if (seen) host::CloseHandle(seen);
}

// A program on A: or B: still gets C:\TRELLIQ.ZV. "/P" or "-p" followed by a drive and ":\" sets
// the home, with the letter case kept as given. "/PDX" lacks ":\" and is ignored. homeDrive counts
// A as 0, so C is 2 and E is 4.
TEST_F(Startup, TheHomeDirectoryComesFromTheProgramOrSwitchP)
{
    struct Case {
        const char* programPath;
        std::vector<std::string> arguments;
        const char* homeDir;
        int homeDrive;
    };
    const Case cases[] = {
        {"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {}, "C:\\TRELLIQ.ZV", 2},
        {"A:\\SETUP\\TQCFG32.EXE", {}, "C:\\TRELLIQ.ZV", 2},
        {"b:\\TQCFG32.EXE", {}, "C:\\TRELLIQ.ZV", 2},
        {"A:\\TQCFG32.EXE", {"/PD:\\X"}, "D:\\X", 3},
        {"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {"-pe:\\Other Place"}, "e:\\Other Place", 4},
        {"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {"/PDX"}, "C:\\TRELLIQ.ZV", 2},
    };
    for (const Case& c : cases) {
        // The trace names the program path and the first argument, if there is one, so a failing
        // case can be told apart.
        SCOPED_TRACE(std::string(c.programPath) + (c.arguments.empty() ? "" : " " + c.arguments[0]));
        Describe();
        Start(c.arguments, c.programPath);
        EXPECT_EQ(HomeDir, c.homeDir);
        EXPECT_EQ(program->homeDrive, c.homeDrive);
    }
}

TEST_F(Startup, SwitchesSetTheFields)
{
    Describe();
    // Two letters in one argument, "-rl", and a separate "/M" together set three fields; the mode
    // fields and LogMode stay off.
    ASSERT_EQ(Start({"-rl", "/M"}), StartupOutcome::Run) << Report();
    EXPECT_TRUE(program->rebootOnExit);
    EXPECT_TRUE(program->showDriveLetters);
    EXPECT_TRUE(program->state().menuBarRemoved);
    EXPECT_FALSE(program->installMode);
    EXPECT_FALSE(program->autoAddMode);
    EXPECT_FALSE(program->askNewMode);
    EXPECT_FALSE(LogMode);
    EXPECT_EQ(host::GetCurrentDirectoryA(), "C:\\TRELLIQ.ZV\\ico") << "the icon chooser starts there";
}

// Answers are compared case by case, so "secret" fails. Each wrong answer gets one stop box and
// the dialog is shown again, giving three dialogs and two boxes.
TEST_F(Startup, TheConfigurationPasswordIsAskedUntilItIsRight)
{
    Describe();
    machine.PutHomeFile("TRELLIQ.CFG", WithPassword(PutMenu({HomeItem(true)}), "Secret"));
    dialogs.passwords = {"secret", "Wrong", "Secret"};
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    EXPECT_EQ(dialogs.passwordCaptions, std::vector<std::string>(3, "Enter Configuration Password"));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(2, "Error: Invalid password.\r\nPlease try again.")) << Report();
    for (const RecordedBox& box : machine.bridge().boxes()) EXPECT_EQ(box.style, StopBox);
    // The menu shows only once the right password is given.
    EXPECT_EQ(RowTexts(program->state()), std::vector<std::string>{"DOS|Yes"});
}

TEST_F(Startup, CancellingThePasswordEndsTheProgram)
{
    Describe();
    const std::string text = WithPassword(PutMenu({HomeItem(true)}), "Secret");
    machine.PutHomeFile("TRELLIQ.CFG", text);
    // std::nullopt stands for cancelling the second dialog.
    dialogs.passwords = {"nope", std::nullopt};
    EXPECT_EQ(Start({"/I"}), StartupOutcome::Ended);
    EXPECT_TRUE(host::ApplicationExitRequested());
    EXPECT_EQ(dialogs.passwordCaptions.size(), 2u);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Error: Invalid password.\r\nPlease try again."});
    // /I would have saved the configuration, so an unchanged file shows that install mode never
    // ran after the cancel.
    EXPECT_EQ(machine.HomeFile("TRELLIQ.CFG"), text) << "install mode never ran";
}

// A twenty-character answer is accepted for a sixteen-character password, because only the first
// sixteen characters count.
TEST_F(Startup, APasswordLongerThanSixteenCharactersCountsByItsFirstSixteen)
{
    Describe();
    machine.PutHomeFile("TRELLIQ.CFG", WithPassword(PutMenu({HomeItem(true)}), "0123456789abcdef"));
    dialogs.passwords = {"0123456789abcdefGHIJ"};
    EXPECT_EQ(Start(), StartupOutcome::Run) << Report();
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}

TEST_F(Startup, APasswordDialogThatCannotBeMadeEndsTheProgram)
{
    Describe();
    machine.PutHomeFile("TRELLIQ.CFG", WithPassword(PutMenu({HomeItem(true)}), "Secret"));
    // When the password dialog cannot be made, the program ends with one stop box and asks
    // nothing.
    dialogs.canCreatePasswordDialog = false;
    EXPECT_EQ(Start(), StartupOutcome::Ended);
    EXPECT_TRUE(dialogs.passwordCaptions.empty());
    ASSERT_EQ(machine.bridge().boxes().size(), 1u) << Report();
    EXPECT_EQ(BoxTexts()[0], "Error: Cannot create Password dialog.");
    EXPECT_EQ(machine.bridge().boxes()[0].style, StopBox);
}

TEST_F(Startup, ACriticalReportWhileReadingTheDisksEndsTheStartBeforeThePassword)
{
    // E: holds a configuration but lies on no partition: the home partition
    // cannot be found (257, critical).
    machine.moreDescription = "[[drive]]\nletter = \"E\"\nroot = \"e\"\n";
    machine.scratch().MakeFolder("e/TRELLIQ.ZV");
    Describe();
    machine.scratch().WriteFile("e/TRELLIQ.ZV/TRELLIQ.CFG", WithPassword(ConfigText({HomeItem(true)}), "Secret"));
    dialogs.passwords = {"Secret"};
    // /P points the home at E:, where the configuration is, so the start-up reads it and reports
    // 257 before it would ask for the password.
    EXPECT_EQ(Start({"/PE:\\TRELLIQ.ZV"}), StartupOutcome::Ended);
    EXPECT_NE(std::find(machine.bridge().numbers().begin(), machine.bridge().numbers().end(), 257),
              machine.bridge().numbers().end())
        << Report();
    EXPECT_TRUE(dialogs.passwordCaptions.empty()) << "no password asked for a program told to end";
}

// More than 99 seconds becomes 99, a negative value becomes 30, and 0 is kept. "True" for
// indefinite gives Indefinite whatever delayOn says, and both False gives None. The field keeps
// the seconds in every mode but is enabled only in Timed mode.
TEST_F(Startup, TheDelayLoadsWithItsCorrections)
{
    struct Case {
        const char* seconds;
        const char* indefinite;
        const char* delayOn;
        const char* field;
        DelayMode mode;
    };
    const Case cases[] = {
        {"45", "False", "True", "45", DelayMode::Timed},
        {"120", "False", "True", "99", DelayMode::Timed},
        {"-5", "False", "True", "30", DelayMode::Timed},
        {"0", "False", "True", "0", DelayMode::Timed},
        {"99", "False", "True", "99", DelayMode::Timed},
        {"10", "True", "True", "10", DelayMode::Indefinite},
        {"10", "True", "False", "10", DelayMode::Indefinite},
        {"10", "False", "False", "10", DelayMode::None},
    };
    Describe();
    InstallLoader();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.seconds) + " " + c.indefinite + " " + c.delayOn);
        // Each case writes the configuration and reloads the machine before Start, so the program
        // reads this case's timer record.
        machine.PutHomeFile("TRELLIQ.CFG", WithTimer(PutMenu({HomeItem(true)}), c.seconds, c.indefinite, c.delayOn));
        Reload();
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        const MainWindowState& state = program->state();
        EXPECT_EQ(state.ebxDelaySec, c.field);
        EXPECT_EQ(state.delay, c.mode);
        EXPECT_EQ(state.enabled.ebxDelaySec, c.mode == DelayMode::Timed);
        EXPECT_EQ(state.enabled.lblSeconds, c.mode == DelayMode::Timed);
        EXPECT_FALSE(program->configChanged) << "loading the controls is no change";
    }
}

TEST_F(Startup, InstallModeWithItemsAddsNothingButEnablesResetsTheBackgroundAndSaves)
{
    Describe();
    InstallLoader();
    std::string text = PutMenu({NtItem(true)});
    const std::string enabled = "--Config Item--\r\nTrue\r\n";
    // Sets the config item record's enable line to False, so the program loads disabled and
    // install mode has to enable it.
    text.replace(text.find(enabled), enabled.size(), "--Config Item--\r\nFalse\r\n");
    machine.PutHomeFile("TRELLIQ.CFG", text);
    machine.PutHomeFile("BMP/CURBASE.TQB", "a picture of the user's own");
    ASSERT_EQ(Start({"/I"}), StartupOutcome::Run) << Report();

    EXPECT_EQ(RowTexts(program->state()), std::vector<std::string>{"NT|Yes"}) << "nothing added";
    EXPECT_TRUE(program->state().chkEnable);
    EXPECT_FALSE(program->configChanged);
    EXPECT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    // Install mode resets the background: CURBASE.TQB becomes a copy of DEFBASE.TQB, and the
    // user's picture is gone.
    EXPECT_EQ(machine.HomeFile("BMP/CURBASE.TQB"), machine.HomeFile("BMP/DEFBASE.TQB"));
    const std::string saved = machine.HomeFile("TRELLIQ.CFG").value_or("");
    EXPECT_NE(saved.find("--Config Item--\r\nTrue\r\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\nNT\r\n"), std::string::npos);
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}

// Five systems are detected and added in this order. Only the first gets "Yes" and is selected,
// and the start saves, so configChanged is false afterwards.
TEST_F(Startup, InstallModeOnAnEmptyMenuAddsTheDetectedSystemsAndSaves)
{
    Describe();
    InstallLoader();
    ASSERT_EQ(Start({"/I"}), StartupOutcome::Run) << Report();
    EXPECT_EQ(RowTexts(program->state()),
              (std::vector<std::string>{"Win9x or MSDOS|Yes", "Windows NT/2000|", "Linux|", "Windows NT/2000|", "OS/2|"}));
    EXPECT_EQ(program->state().selectedRow, 0);
    EXPECT_FALSE(program->configChanged) << "saved during the start";
    const std::string saved = machine.HomeFile("TRELLIQ.CFG").value_or("");
    EXPECT_NE(saved.find("\r\nOS/2\r\n"), std::string::npos) << saved;
    // An item beyond disk 1 without Advanced Partition Hiding: one warning.
    EXPECT_EQ(BoxTexts(),
              std::vector<std::string>{"Advanced Partition Hiding Warning!: Trelliq is adding an operating system to\n"
                                       "the menu which is beyond the first hard drive.\nYou may need to enable "
                                       "Advanced Partition\nHiding in order for it to boot correctly."});
}

TEST_F(Startup, ADamagedConfigurationStartsWithWhatCouldBeRead)
{
    Describe();
    InstallLoader();
    // "Maybe" is neither True nor False, so the timer record is damaged. The damage is reported,
    // yet both items are still loaded.
    machine.PutHomeFile("TRELLIQ.CFG", WithTimer(PutMenu({HomeItem(true), NtItem()}), "30", "Maybe", "True"));
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    EXPECT_FALSE(machine.bridge().reports().empty()) << "the damage is reported";
    EXPECT_EQ(RowTexts(program->state()), (std::vector<std::string>{"DOS|Yes", "NT|"})) << Report();
}

// Two primaries of disk 1 each holding TRELLIQ.ZV\TRELLIQ.IMG: two
// installations. Real FAT file systems (mkfs.fat, mtools).
TEST(StartupInstalledTwice, EndsTheProgramWithItsBox)
{
    // The test is skipped rather than failed when the FAT tools are missing.
    if (!HaveTool("mkfs.fat") || !HaveTool("mcopy")) GTEST_SKIP() << "mkfs.fat or mtools is not installed";
    RecordingBridge bridge;
    ScratchMachine scratch;
    DiskImage disk(scratch.folder() / "disk1.img", 80000);
    // Two type-6 primaries of 30000 sectors each, at sectors 2048 and 34816; only the first is
    // bootable.
    ASSERT_TRUE(disk.Partition("label: dos\nstart=2048, size=30000, type=6, bootable\nstart=34816, size=30000, type=6\n"))
        << disk.lastError();
    for (uint64_t start : {2048u, 34816u}) {
        ASSERT_TRUE(disk.FormatFat(start, 30000, 16, static_cast<uint32_t>(start), "TQ")) << disk.lastError();
        // The same file on both partitions is what makes the program see two installations.
        ASSERT_TRUE(disk.AddFile(start, "TRELLIQ.ZV/TRELLIQ.IMG", "marker")) << disk.lastError();
    }
    fs::create_directories(scratch.folder() / "c");
    // Only C:, on the partition at 2048, gets the home folder, so the home is found and the
    // start-up reaches the check for two installations.
    fs::copy(fs::path(TRELLIQ_BINARY_DIR) / "share" / "trelliq" / "home", scratch.folder() / "c" / "TRELLIQ.ZV",
             fs::copy_options::recursive);
    ASSERT_TRUE(scratch.Use("[windows]\nobjects = \"run\"\n[[disk]]\nimage = \"disk1.img\"\n"
                            "[[drive]]\nletter = \"C\"\nroot = \"c\"\ndisk = 0\nstart = 2048\n"));
    ScriptedDialogs dialogs;
    ConfigurationProgram program(dialogs);
    // Start ends with a single stop box, and the application is asked to exit.
    EXPECT_EQ(program.Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {}}), StartupOutcome::Ended);
    EXPECT_TRUE(host::ApplicationExitRequested());
    ASSERT_EQ(bridge.boxes().size(), 1u) << bridge.Describe();
    EXPECT_EQ(bridge.boxes()[0].title, "Error");
    EXPECT_EQ(bridge.boxes()[0].text,
              "\r\nTrelliq is currently installed on more than\r\none partition.  To fix this problem, insert the\r\n"
              "Trelliq rescue diskette, reboot your computer,\r\nand follow the instructions on the screen.");
    EXPECT_EQ(bridge.boxes()[0].style, StopBox);
}
