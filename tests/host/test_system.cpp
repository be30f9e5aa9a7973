// The version query, token groups, windows, named mutexes across processes
// and restart requests.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

#include "platform/host/win32.h"
#include "tests/support/scratchmachine.h"

using namespace host;

TEST(HostSystem, VersionQueryReportsTheDescribedWindows)
{
    struct Case { const char* windows; uint32_t platform, major, minor; const char* sp; };
    const Case cases[] = {
        {"platform = \"9x\"\nversion = \"4.0\"\nservice_pack = \" B\"", 1, 4, 0, " B"},
        {"platform = \"9x\"", 1, 4, 10, ""},
        {"platform = \"nt\"\nversion = \"4.0\"\nservice_pack = \"Service Pack 6\"", 2, 4, 0, "Service Pack 6"},
        {"platform = \"nt\"\nversion = \"3.51\"", 2, 3, 51, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windows);
        ScratchMachine scratch;
        ASSERT_TRUE(scratch.Use(std::string("[windows]\n") + c.windows + "\n"));
        OSVERSIONINFOA info{};
        // A zeroed structure has size 0, and the call refuses it.
        EXPECT_FALSE(GetVersionExA(&info));  // the size must be set
        info.dwOSVersionInfoSize = 148;
        ASSERT_TRUE(GetVersionExA(&info));
        EXPECT_EQ(info.dwPlatformId, c.platform);
        EXPECT_EQ(info.dwMajorVersion, c.major);
        EXPECT_EQ(info.dwMinorVersion, c.minor);
        EXPECT_STREQ(info.szCSDVersion, c.sp);
    }
}

TEST(HostSystem, TokenGroupsFitOrFail)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\nadministrator = true\n"));
    HANDLE token = 0;
    ASSERT_TRUE(OpenProcessToken(TOKEN_QUERY, &token));
    uint8_t buffer[1024];
    std::vector<Sid> groups;
    // The raw group list goes into the buffer and the parsed SIDs go into groups. The buffer's
    // first four bytes hold the count, which the lines below compare with groups.size().
    ASSERT_TRUE(GetTokenGroups(token, buffer, sizeof buffer, &groups));
    EXPECT_NE(std::find(groups.begin(), groups.end(), MakeSid(5, {32, 544})), groups.end());
    // This pins the byte layout that MakeSid produces to a literal.
    EXPECT_EQ(MakeSid(5, {32, 544}), (Sid{1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 2, 0, 0}));
    uint32_t count = 0;
    std::memcpy(&count, buffer, 4);
    EXPECT_EQ(count, groups.size());
    // 40 bytes cannot hold the list, so the call fails with ERROR_INSUFFICIENT_BUFFER instead of
    // truncating it.
    EXPECT_FALSE(GetTokenGroups(token, buffer, 40, &groups));
    EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
    EXPECT_FALSE(EnableShutdownPrivilege(token));  // opened for query only
    CloseHandle(token);

    ASSERT_TRUE(scratch.Use("[windows]\nplatform = \"9x\"\n"));
    // A 9x machine has no process token to open.
    EXPECT_FALSE(OpenProcessToken(TOKEN_QUERY, &token));
}

TEST(HostSystem, WindowsAreFoundByClassAndTitle)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\nwindows = [{ class = \"fdFrame\", title = \"Disk Administrator\" }]\n"));
    // A non-null title must match as well as the class; a null title matches on the class alone.
    EXPECT_TRUE(FindWindowA("fdFrame", "Disk Administrator"));
    EXPECT_FALSE(FindWindowA("fdFrame", "Disk Management"));
    EXPECT_FALSE(FindWindowA("ZVTrelliq", nullptr));
    EXPECT_TRUE(FindWindowA("fdFrame", nullptr));
}

TEST(HostSystem, MutexIsSeenFromAnotherProcess)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\n"));
    const char* name = "Norvane Engine Product";
    // Opening a name that no process has created fails with ERROR_FILE_NOT_FOUND.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, false, name), 0);
    EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);

    // Two pipes order the steps: the parent looks only after the child writes to ready, and the
    // child exits only after the parent writes to release.
    int ready[2], release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Another program of the maker: creates the mutex and holds it.
        HANDLE held = CreateMutexA(true, name);
        char c = held ? 'y' : 'n';
        ssize_t w = write(ready[1], &c, 1);
        ssize_t r = read(release[0], &c, 1);
        // _exit skips the forked copy's atexit handlers and static destructors. The exit code is 0
        // only if both pipe transfers moved one byte.
        _exit(w == 1 && r == 1 ? 0 : 1);
    }
    char c = 0;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 'y');
    HANDLE seen = OpenMutexA(MUTEX_ALL_ACCESS, false, name);
    EXPECT_NE(seen, 0);
    CloseHandle(seen);
    // Creating an existing name still returns a handle, but sets ERROR_ALREADY_EXISTS.
    HANDLE ours = CreateMutexA(true, name);
    EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
    CloseHandle(ours);

    ASSERT_EQ(write(release[1], "x", 1), 1);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // The other program has ended: the mutex is gone with it.
    EXPECT_EQ(OpenMutexA(MUTEX_ALL_ACCESS, false, name), 0);
    ours = CreateMutexA(true, name);
    // The name is free again, so creation reports ERROR_SUCCESS.
    EXPECT_EQ(GetLastError(), ERROR_SUCCESS);
    EXPECT_NE(OpenMutexA(MUTEX_ALL_ACCESS, false, name), 0);  // held by us now
    for (int fd : {ready[0], ready[1], release[0], release[1]}) close(fd);
}

TEST(HostSystem, RestartIsOnlyRecorded)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\nobjects = \"objs\"\n"));
    EXPECT_EQ(RestartRequests(), 0);
    // The request is counted and appended to restart.log under the objects folder; the log shows
    // the flags value that was passed.
    EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT));
    EXPECT_EQ(RestartRequests(), 1);
    EXPECT_EQ(scratch.ReadFile("objs/restart.log"), "restart requested (flags 2)\n");

    // A description may name a command instead.
    ASSERT_TRUE(scratch.Use("[windows]\nrestart = \"touch " + (scratch.folder() / "rebooted").string() + "\"\n"));
    EXPECT_TRUE(ExitWindowsEx(EWX_REBOOT));
    EXPECT_TRUE(std::filesystem::exists(scratch.folder() / "rebooted"));
}

TEST(HostSystem, AProcessIsOnlyRecorded)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\nobjects = \"objs\"\n"));
    const char* line = "C:\\TRELLIQ.ZV\\rsqkit\\setup.exe";
    STARTUPINFOA startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION info;
    // Nothing starts. The command line is recorded in ProcessRequests and logged with the
    // inheritance choice and the flags in hex, and the returned handles can still be closed.
    ASSERT_TRUE(CreateProcessA(nullptr, line, false, CREATE_DEFAULT_ERROR_MODE | NORMAL_PRIORITY_CLASS, nullptr,
                               &startup, &info));
    EXPECT_EQ(ProcessRequests(), std::vector<std::string>{line});
    EXPECT_EQ(scratch.ReadFile("objs/processes.log"),
              "process requested: C:\\TRELLIQ.ZV\\rsqkit\\setup.exe (inherit handles no, flags 0x04000020)\n");
    EXPECT_TRUE(CloseHandle(info.hProcess));
    EXPECT_TRUE(CloseHandle(info.hThread));

    // A null command line fails with ERROR_INVALID_PARAMETER and adds no request, so the count
    // stays 1.
    EXPECT_FALSE(CreateProcessA(nullptr, nullptr, false, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(ProcessRequests().size(), 1u);

    // A new machine starts with no requests.
    ASSERT_TRUE(scratch.Use("[windows]\nobjects = \"objs\"\n"));
    // Loading a description clears the requests that the earlier machine recorded.
    EXPECT_TRUE(ProcessRequests().empty());
}
