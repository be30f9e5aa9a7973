// The start-up checks: each refusal with its box, in order, and the mutex
// that tells the maker's other tools that this program runs.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "platform/platformservices.h"
#include "platform/startupchecks.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// A [windows] entry that marks Disk Administrator as open; several NT cases append it.
const char* kDiskAdministrator = R"(windows = [{ class = "fdFrame", title = "Disk Administrator" }])";

struct Refusal {
    const char* name;
    std::string windows;   // the [windows] table's keys
    // The expected box text, which is matched exactly, including the trailing CR LF of the rights
    // message.
    const char* text;      // "" when the checks pass
};

// gtest prints only the case name when a parameter is shown in a failure.
void PrintTo(const Refusal& value, std::ostream* out) { *out << value.name; }

class StartupChecks : public testing::TestWithParam<Refusal> {};

}  // namespace

TEST_P(StartupChecks, RefuseWithTheFirstFailingCheck)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\n" + GetParam().windows + "\n"));
    RecordingBridge bridge;
    // An empty expected text means that all checks pass and no box may appear.
    const bool expectPass = std::string(GetParam().text).empty();
    // false keeps the mutex check on; the mutex test below shows what true does.
    EXPECT_EQ(CheckStartupConflicts(false), expectPass);
    EXPECT_EQ(host::ApplicationExitRequested(), !expectPass);
    if (expectPass) {
        EXPECT_TRUE(bridge.boxes().empty()) << bridge.Describe();
        // Passing leaves the engine mutex in place, so opening it by name gives a nonzero handle.
        EXPECT_NE(host::OpenMutexA(host::MUTEX_ALL_ACCESS, false, EngineMutexName), 0);
        return;
    }
    ASSERT_EQ(bridge.boxes().size(), 1u) << bridge.Describe();
    EXPECT_EQ(bridge.boxes()[0].title, "Error");
    EXPECT_EQ(bridge.boxes()[0].text, GetParam().text);
    // Each refusal is an OK box with a stop icon and the title "Error".
    EXPECT_EQ(bridge.boxes()[0].style, host::MB_OK | host::MB_ICONSTOP);
    EXPECT_EQ(host::OpenMutexA(host::MUTEX_ALL_ACCESS, false, EngineMutexName), 0) << "no mutex after a refusal";
}

// NtWithoutRights lacks rights and also has Disk Administrator open, yet expects the rights text,
// which pins the rights check ahead of the window check.
INSTANTIATE_TEST_SUITE_P(
    Order, StartupChecks,
    testing::Values(
        Refusal{"NtAdministrator", "platform = \"nt\"", ""},
        Refusal{"NtWithoutRights", std::string("platform = \"nt\"\nadministrator = false\n") + kDiskAdministrator,
                "You must have Administrator rights to run Trelliq for Windows NT.\r\n"},
        Refusal{"NtDiskAdministratorOpen", std::string("platform = \"nt\"\n") + kDiskAdministrator,
                "Please close Disk Administrator before running Trelliq."},
        // Windows 9x has neither rights nor the tool to check.
        Refusal{"Windows98", std::string("platform = \"9x\"\nadministrator = false\n") + kDiskAdministrator, ""}),
    [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(StartupChecksMutex, AnotherProductHoldingTheMutexStopsTheStart)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\n"));
    // ready tells the parent that the child holds the mutex; release tells the child to let go and
    // exit.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t other = fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
        // A separate process owns the mutex, as another product would.
        host::CreateMutexA(true, EngineMutexName);
        char c = 'y';
        bool ok = write(ready[1], &c, 1) == 1 && read(release[0], &c, 1) == 1;
        // _exit ends the forked child without running gtest's teardown a second time.
        _exit(ok ? 0 : 1);
    }
    char c = 0;
    // The parent blocks until the child holds the mutex, so the check cannot race ahead of it.
    ASSERT_EQ(read(ready[0], &c, 1), 1);

    RecordingBridge bridge;
    EXPECT_FALSE(CheckStartupConflicts(false));
    ASSERT_EQ(bridge.boxes().size(), 1u) << bridge.Describe();
    EXPECT_EQ(bridge.boxes()[0].text, "You must shut down other Norvane products before running Trelliq Configuration.");
    EXPECT_TRUE(bridge.boxes()[0].ownerless);
    EXPECT_TRUE(host::ApplicationExitRequested());

    // The switch that skips the test lets the start go on.
    host::ClearApplicationExitRequest();
    // true skips the mutex check, so the start goes on even while the child still holds the mutex.
    EXPECT_TRUE(CheckStartupConflicts(true));
    EXPECT_FALSE(host::ApplicationExitRequested());

    // Lets the child exit and reaps it before the pipes close.
    ASSERT_EQ(write(release[1], "x", 1), 1);
    waitpid(other, nullptr, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST(PlatformServices, PlatformRightsAndRestart)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"nt\"\nadministrator = true\n"));
    EXPECT_EQ(GetPlatform(), PlatformWindowsNT);
    EXPECT_EQ(IsAdministrator(), 1);
    RestartComputer();
    // The count is 1 again after the later Use, so loading a machine starts the restart count
    // anew.
    EXPECT_EQ(host::RestartRequests(), 1);

    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"nt\"\nadministrator = false\n"));
    EXPECT_EQ(IsAdministrator(), 0);

    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"9x\"\nadministrator = true\n"));
    EXPECT_EQ(GetPlatform(), PlatformWindows9x);
    // On 9x the answer is 0 even though the machine says administrator = true.
    EXPECT_EQ(IsAdministrator(), 0);  // no such thing outside NT
    RestartComputer();                // still requested
    EXPECT_EQ(host::RestartRequests(), 1);
}
