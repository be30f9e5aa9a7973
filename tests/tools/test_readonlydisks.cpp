// A machine whose disks say writable = false, their images read-only files
// standing in for the real disks of a computer: every command that writes a
// disk fails the way a failed sector write fails, and no byte of either
// image changes.

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "tests/support/scratchmachine.h"
#include "tests/tools/demomachine.h"

namespace fs = std::filesystem;

namespace {

// The image's SHA-256 by sha256sum (the images are 256 MiB each: read by
// the tool, not by the instrumented test).
std::string Checksum(const fs::path& image)
{
    const CommandResult result = RunCapture("sha256sum '" + image.string() + "'");
    EXPECT_EQ(result.status, 0) << result.out;
    return result.out.substr(0, 64);
}

class ReadOnlyDemo : public DemoMachineTest {
protected:
    void SetUp() override
    {
        DemoMachineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        const std::string text = ReadHostFile(machine);
        const std::string marked = std::regex_replace(text, std::regex("(image = \"disks/disk[12]\\.img\")"),
                                                      "$1\nwritable = false");
        ASSERT_NE(marked, text);
        WriteHostFile(machine, marked);
        for (const char* name : {"disk1.img", "disk2.img"}) {
            const fs::path image = scratch.folder() / "disks" / name;
            fs::permissions(image, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            images.push_back(image);
            before.push_back(Checksum(image));
        }
    }

    void ExpectImagesUnchanged()
    {
        for (size_t i = 0; i < images.size(); ++i) {
            EXPECT_EQ(Checksum(images[i]), before[i]) << images[i] << " changed";
        }
    }

    std::vector<fs::path> images;
    std::vector<std::string> before;
};

}  // namespace

TEST_F(ReadOnlyDemo, EveryWritePathFailsAndNoByteChanges)
{
    struct Case {
        const char* arguments;
        int status;
        const char* message;   // in what the command printed
    };
    const Case cases[] = {
        {"--yes menu --add-detected --save", 1, "Error #8166"},
        {"install write-mbr", 1, "Error #8166"},
        {"install restore-mbr", 1, "Error #8255"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        std::string out, err;
        EXPECT_EQ(Run(c.arguments, out, err), c.status) << out << err;
        EXPECT_NE((out + err).find(c.message), std::string::npos) << out << err;
        ExpectImagesUnchanged();
    }
    // The disks still read as before: the description shows them.
    std::string out, err;
    EXPECT_EQ(Run("machine check", out, err), 0) << err;
    EXPECT_NE(out.find("disk 0: " + images[0].string()), std::string::npos) << out;
    EXPECT_NE(out.find(", read-only"), std::string::npos) << out;
}
