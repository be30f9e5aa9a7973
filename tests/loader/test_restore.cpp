// IsLoaderInstalled and RestoreMbrCode around a real installation: the
// failures, each leaving a disk that still boots.

#include <gtest/gtest.h>

#include <cstring>

#include "engine/loader/installloader.h"
#include "engine/loader/restorembr.h"
#include "engine/loader/tracksectors.h"
#include "platform/host/win32.h"
#include "tests/loader/installchecks.h"
#include "tests/loader/loadermachine.h"

namespace {

// A machine with the loader installed over the foreign master boot record.
void InstallOn(LoaderMachine& m)
{
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
}

}  // namespace

TEST(IsLoaderInstalled, AnswersFromTheMasterBootRecord)
{
    LoaderMachine m;
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    EXPECT_EQ(IsLoaderInstalled(), 0);
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    EXPECT_EQ(IsLoaderInstalled(), 1);
    EXPECT_TRUE(m.bridge().reports().empty()) << m.bridge().Describe();
    EXPECT_TRUE(host::DiskWriteLog().size() == 4u);  // nothing more than the installation's

    gDiskList = nullptr;
    EXPECT_EQ(IsLoaderInstalled(), 0);
    ASSERT_EQ(m.bridge().numbers(), std::vector<int>{108}) << m.bridge().Describe();
    EXPECT_EQ(m.bridge().reports()[0].severity, SeverityCritical);
}

TEST(IsLoaderInstalled, UnreadableMbrIsAnError)
{
    LoaderMachine m;
    ASSERT_TRUE(m.Start("bad_sectors = [[0, 1]]"));
    EXPECT_EQ(IsLoaderInstalled(), 0);
    ASSERT_EQ(m.bridge().numbers(), (std::vector<int>{158, 254})) << m.bridge().Describe();
    EXPECT_EQ(m.bridge().reports()[1].severity, SeverityError);
}

TEST(RestoreMbrCode, WithoutAGoodMbrDatNothingIsTouched)
{
    for (const Bytes& saved : {Bytes{}, Bytes(511, 0x33), Bytes(513, 0x33)}) {
        SCOPED_TRACE("MBR.DAT of " + std::to_string(saved.size()) + " bytes");
        LoaderMachine m;
        InstallOn(m);
        if (saved.empty()) {
            std::filesystem::remove(m.image().parent_path() / "c/TRELLIQ.ZV/MBR.DAT");
        } else {
            m.PutHomeFile("MBR.DAT", saved);
        }
        const Bytes track = m.Track();
        host::ClearDiskWriteLog();
        EXPECT_EQ(RestoreMbrCode(), 0);
        EXPECT_EQ(m.bridge().numbers(), std::vector<int>{152}) << m.bridge().Describe();
        EXPECT_EQ(m.bridge().reports()[0].text, "Error #8152 \r\n\r\nRead file failed on file 'TRELLIQ.ZV\\MBR.DAT'");
        // The loader still boots: its body is where the table says.
        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_BYTES_EQ(m.Track().data(), track.data(), track.size());
    }
}

TEST(RestoreMbrCode, FailedWriteKeepsTheLoaderWhole)
{
    LoaderMachine m;
    InstallOn(m);
    const Bytes track = m.Track();
    ASSERT_TRUE(m.Start("read_only = true"));
    EXPECT_EQ(RestoreMbrCode(), 0);
    EXPECT_EQ(m.bridge().numbers(), (std::vector<int>{160, 255})) << m.bridge().Describe();
    EXPECT_BYTES_EQ(m.Track().data(), track.data(), track.size());
}

TEST(RestoreMbrCode, UnreadableMbrIsAFailure)
{
    LoaderMachine m;
    InstallOn(m);
    const Bytes track = m.Track();
    ASSERT_TRUE(m.Start("bad_sectors = [[0, 1]]"));
    EXPECT_EQ(RestoreMbrCode(), 0);
    EXPECT_EQ(m.bridge().numbers(), (std::vector<int>{158, 254})) << m.bridge().Describe();
    EXPECT_BYTES_EQ(m.Track().data(), track.data(), track.size());
}

TEST(RestoreMbrCode, FailedClearIsReported)
{
    // The master boot record is back; a body sector that cannot be
    // cleared makes the result 0. The overlay test's read of sector 4
    // reports first.
    LoaderMachine m;
    InstallOn(m);
    ASSERT_TRUE(m.Start("bad_sectors = [[3, 1]]"));  // sector 4, the body's last piece
    EXPECT_EQ(RestoreMbrCode(), 0);
    EXPECT_EQ(m.bridge().numbers(), (std::vector<int>{158, 165, 160, 166})) << m.bridge().Describe();
    EXPECT_BYTES_EQ(m.Read(1).data(), ForeignMbr().data(), 512);
}
