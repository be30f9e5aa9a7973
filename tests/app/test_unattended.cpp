// The unattended run (/SX) on the demo machine (tests/tools/demomachine.h:
// disks made with sfdisk, mkfs.fat, mtools and mkntfs; skipped without
// them), in this process through RunUnattended, against what `trelliq menu
// --add-detected --save` saves on a copy of the same machine. Drive D: gets
// a folder so that the log D:\TQLOG.TXT can be written.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/unattendedrun.h"
#include "engine/config/passwords.h"
#include "engine/messages/errorlog.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "platform/startupchecks.h"
#include "tests/tools/demomachine.h"

namespace fs = std::filesystem;

namespace {

// Each test runs the unattended program in this process on the demo machine that DemoMachineTest
// prepares.
class Unattended : public DemoMachineTest {
protected:
    void SetUp() override
    {
        DemoMachineTest::SetUp();
        // The demo machine's own skip or fatal failure is honoured before any state is changed.
        if (IsSkipped() || HasFatalFailure()) return;
        host::ClearApplicationExitRequest();
    }
    // Resets LogMode and any exit request a run has left set, so the next test does not inherit
    // them.
    void TearDown() override
    {
        LogMode = false;
        host::ClearApplicationExitRequest();
    }
    // The description as this process's machine.
    void UseDemoMachine()
    {
        std::string error;
        // Loads the scratch folder's description and installs it as the current machine, which
        // RunProgram then reads.
        std::optional<host::MachineDescription> loaded = host::LoadMachineDescription(machine, error);
        ASSERT_TRUE(loaded) << error;
        host::UseMachine(std::move(*loaded));
    }
    int RunProgram(const std::vector<std::string>& arguments)
    {
        // The program path comes from the current machine, so UseDemoMachine has to run first.
        return RunUnattended({host::CurrentMachine().program, arguments});
    }
    std::string Log() const { return ReadHostFile(scratch.folder() / "drives" / "d" / "TQLOG.TXT"); }
};

}  // namespace

TEST_F(Unattended, InstallAutoAddSavesWhatTrelliqMenuSaves)
{
    ScratchMachine other;
    // cp -a with sparse files copies the whole machine, disk images included, so the command-line
    // run starts from the same disks.
    ASSERT_EQ(RunCommand("cp -a --sparse=always " + scratch.folder().string() + "/. " + other.folder().string()), 0);
    // TRELLIQ_MACHINE is unset for the child, so only --machine picks the copied machine.
    const CommandResult menu = RunCapture("env -u TRELLIQ_MACHINE " TRELLIQ_EXE " --machine " +
                                          (other.folder() / "machine.toml").string() +
                                          " --yes menu --add-detected --save 2>&1");
    ASSERT_EQ(menu.status, 0) << menu.out;

    UseDemoMachine();
    EXPECT_EQ(RunProgram({"/I", "/AU", "/SX"}), UnattendedSaved) << Log();

    const std::string saved = ReadHostFile(home / "TRELLIQ.CFG");
    ASSERT_FALSE(saved.empty());
    EXPECT_EQ(saved, ReadHostFile(other.folder() / "drives" / "c" / "TRELLIQ.ZV" / "TRELLIQ.CFG"));
    for (const char* picture : {"MENUBMP/NORM0.TQB", "MENUBMP/SEL4.TQB", "MENUBMP/ICON2.TQI", "BMP/BACKGRND.TQB"}) {
        EXPECT_EQ(ReadHostFile(home / picture), ReadHostFile(other.folder() / "drives/c/TRELLIQ.ZV" / picture))
            << picture;
    }
    // The loader went into the first track the same way.
    const std::string track = ReadHostFile(scratch.folder() / "disks" / "disk1.img").substr(0, 63 * 512);
    EXPECT_EQ(track, ReadHostFile(other.folder() / "disks" / "disk1.img").substr(0, 63 * 512));

    const std::string log = Log();
    size_t at = 0;
    // at moves past each line that is found, so the names have to appear in this order, and the
    // two "Windows NT/2000" entries need two separate lines.
    for (const char* name : {"Win9x or MSDOS", "Windows NT/2000", "Linux", "Windows NT/2000", "OS/2"}) {
        const std::string line = std::string("Adding [") + name + "] to the config file.\r\n";
        const size_t found = log.find(line, at);
        EXPECT_NE(found, std::string::npos) << line << "\n" << log;
        if (found != std::string::npos) at = found + line.size();
    }
}

TEST_F(Unattended, TheExitStatusSaysWhatBecameOfTheRun)
{
    struct Case {
        const char* name;
        std::vector<std::string> arguments;
        std::function<void()> prepare;
        int status;
        const char* inLog;     // a text the log holds
        bool configWritten;
    };
    std::string passwordWords;
    for (uint32_t word : EncodePassword("Secret")) {
        char line[16];
        std::snprintf(line, sizeof line, "%08X\r\n", word);
        passwordWords += line;
    }
    // Four zero words follow the password words in the record written below.
    const std::string emptyWords = "00000000\r\n00000000\r\n00000000\r\n00000000\r\n";
    // In this order on one machine, each from no TRELLIQ.CFG: the loader the
    // first save installed stays, and LOADTQ.SYS once removed is gone.
    const Case cases[] = {
        {"a plain save", {"/SX"}, [] {}, UnattendedSaved, "", true},
        {"another product running", {"/AU", "/SX"},
         [] { host::CreateMutexA(true, EngineMutexName); }, UnattendedStartupEnded,
         "You must shut down other Norvane products before running Trelliq Configuration.", false},
        {"another product running, /AME", {"/AU", "/SXAME"},
         [] { host::CreateMutexA(true, EngineMutexName); }, UnattendedSaved, "", true},
        {"LOADTQ.SYS missing", {"/SX"}, [this] { fs::remove(home / "LOADTQ.SYS"); }, UnattendedNotSaved,
         "LOADTQ.SYS", true},
        {"a configuration password no one can type", {"/AU", "/SX"},
         [&] {
             WriteHostFile(home / "TRELLIQ.CFG", "VERSION 2\r\n\r\n--Config Item--\r\nTrue\r\n" + passwordWords +
                                                     emptyWords + "False\r\n\r\n");
         },
         UnattendedStartupEnded, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log and the configuration are removed before each case, so inLog and configWritten
        // refer only to this run.
        fs::remove(scratch.folder() / "drives" / "d" / "TQLOG.TXT");
        fs::remove(home / "TRELLIQ.CFG");
        UseDemoMachine();
        // prepare runs after UseDemoMachine, so the mutex and file changes apply to the machine
        // just loaded.
        c.prepare();
        // prepared is empty when no configuration exists; any save makes the file differ from it.
        const std::string prepared = ReadHostFile(home / "TRELLIQ.CFG");
        EXPECT_EQ(RunProgram(c.arguments), c.status) << Log();
        // An empty inLog means this case checks no log text.
        if (*c.inLog) {
            EXPECT_NE(Log().find(c.inLog), std::string::npos) << Log();
        }
        EXPECT_EQ(ReadHostFile(home / "TRELLIQ.CFG") != prepared, c.configWritten);
        // A start-up that ends can leave the exit request set, and the next case must begin
        // without it.
        host::ClearApplicationExitRequest();
    }
}
