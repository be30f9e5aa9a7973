// A disk described with writable = false, its image a read-only file as a
// real disk of this computer is: each of the loader writer's paths to the
// disk fails, reported as any failed sector write is, and the host's write
// log and the image stay as they were.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "engine/loader/installloader.h"
#include "engine/loader/loadersectors.h"
#include "engine/loader/restorembr.h"
#include "platform/host/win32.h"
#include "tests/loader/loadermachine.h"

namespace {

std::string WholeFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ReadOnlyDisk, NoWritePathReachesTheImage)
{
    struct Case {
        const char* name;
        bool installedFirst;          // the loader is in place before the disk turns read-only
        std::function<int()> write;
        int result;                   // what the call returns after its failure
        std::vector<int> reported;
    };
    const Case cases[] = {
        {"install the loader", false, InstallLoader, 166, {160, 166}},
        {"put the saved code back", true, RestoreMbrCode, 0, {160, 255}},
        {"clear an earlier loader's sectors", true, ClearLoaderSectors, 166, {160, 166}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoaderMachine m;
        m.PutHomeFile("LOADTQ.SYS", LoaderFile());
        if (c.installedFirst) {
            ASSERT_TRUE(m.Start());
            ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
        }
        std::filesystem::permissions(m.image(), std::filesystem::perms::owner_read);
        ASSERT_TRUE(m.Start("writable = false"));
        const std::string before = WholeFile(m.image());
        host::ClearDiskWriteLog();

        EXPECT_EQ(c.write(), c.result);
        EXPECT_EQ(m.bridge().numbers(), c.reported) << m.bridge().Describe();
        EXPECT_TRUE(host::DiskWriteLog().empty());
        EXPECT_TRUE(WholeFile(m.image()) == before);
    }
}
