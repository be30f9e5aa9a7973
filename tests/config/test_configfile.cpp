// Saving TRELLIQ.CFG: the file is replaced only when every record was
// written; after a write failure it keeps its last good contents.

#include "engine/config/configfile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"
#include "platform/homedir.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// Checks SaveConfigFile on a scratch drive C whose TRELLIQ.CFG starts out as kOldContents. It
// covers a good save, a record that fails to write, a text past its size limit, and a file that
// cannot be written. The fixture shares one parser among a timer, a config and two menu item
// records, which are written in list order. Use runs first in each test: it places the old file,
// mounts the drive, sets the home directory and fills in the record values. Each failure must
// leave the stored file equal to kOldContents and give exactly one report number.
const char* kOldContents = "VERSION 2\r\n\r\n--Timer--\r\n5\r\nFalse\r\nTrue\r\n\r\n";

class SaveConfig : public testing::Test {
protected:
    void Use(const std::string& faults = "")
    {
        scratch.WriteFile("c/TRELLIQ.ZV/TRELLIQ.CFG", kOldContents);
        ASSERT_TRUE(scratch.Use("[windows]\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n" + faults));
        SetHomeDir("C:\\TRELLIQ.ZV");
        timer.seconds = 12;
        first.AddDiskVisibility(1, 1, 3);
        std::snprintf(first.name, sizeof first.name, "first");
        std::snprintf(second.name, sizeof second.name, "second");
    }

    std::string Stored() const { return scratch.ReadFile("c/TRELLIQ.ZV/TRELLIQ.CFG"); }

    ScratchMachine scratch;
    RecordingBridge bridge;
    // Built with no input text, the parser serves only as the output buffer the records are
    // written into.
    QZParseConfig parser{nullptr, nullptr, "TRELLIQ.CFG"};
    QZTimerData timer{&parser};
    QZConfigData config{&parser};
    QZMenuItemData first{&parser};
    QZMenuItemData second{&parser};
    // Written in this order, so the text holds the timer first and the record named second last.
    std::vector<QZItemData*> records{&timer, &config, &first, &second};
};

}  // namespace

TEST_F(SaveConfig, StoresTheWholeTextAndResetsTheOutput)
{
    Use();
    // WriteConfigText fills the parser's output; the text is copied before the save so it can be
    // compared with the stored file.
    ASSERT_TRUE(WriteConfigText(parser, records));
    const std::string text(parser.Output(), parser.OutputLength());
    EXPECT_EQ(SaveConfigFile(parser, records), 0) << bridge.Describe();
    EXPECT_EQ(Stored(), text);
    EXPECT_NE(text.find("--Timer--\r\n12\r\n"), std::string::npos);
    EXPECT_NE(text.find("--Menu Item--\r\nsecond\r\n"), std::string::npos);
    // After a save the output holds only the version lines again.
    EXPECT_EQ(std::string(parser.Output(), parser.OutputLength()), "VERSION 2\r\n\r\n");
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST_F(SaveConfig, AWriteFailureStopsTheSaveAndKeepsTheFile)
{
    Use();
    first.bootKind = 9;   // no keyword: 232
    EXPECT_EQ(SaveConfigFile(parser, records), 232);
    EXPECT_EQ(Stored(), kOldContents);
    // Only one report: after first fails, the records after it are not written.
    EXPECT_EQ(bridge.numbers(), std::vector<int>{232}) << "reported once, the rest not tried: "
                                                       << bridge.Describe();
    EXPECT_EQ(bridge.reports()[0].text,
              "Error #8232 \r\n\r\nError writing ''\r\nto file 'TRELLIQ.ZV\\TRELLIQ.CFG'\r\n"
              "Attempted to write an unknown boot record type");

    // Mended, the next save goes through.
    first.bootKind = 2;
    // The same parser and records save once the bad value is gone, so a failed save leaves nothing
    // that blocks the next.
    EXPECT_EQ(SaveConfigFile(parser, records), 0) << bridge.Describe();
    EXPECT_NE(Stored().find("--Menu Item--\r\nsecond\r\n"), std::string::npos);
}

TEST_F(SaveConfig, AFullFileIsNotStored)
{
    Use();
    std::vector<std::unique_ptr<QZMenuItemData>> many;
    for (int i = 0; i < 400; ++i) {
        many.push_back(std::make_unique<QZMenuItemData>(&parser));
        // 400 more records with 80-character names push the text past its limit, so the save must
        // stop with 225.
        std::snprintf(many.back()->name, sizeof many.back()->name, "%080d", i);
        records.push_back(many.back().get());
    }
    EXPECT_EQ(SaveConfigFile(parser, records), 225);
    EXPECT_EQ(Stored(), kOldContents);
    EXPECT_EQ(bridge.numbers(), std::vector<int>{225}) << bridge.Describe();
}

TEST_F(SaveConfig, AFileThatCannotBeReplacedIsReported)
{
    Use("[faults]\nfile_write = 1\n");
    EXPECT_EQ(SaveConfigFile(parser, records), 153);
    EXPECT_EQ(Stored(), kOldContents);
    ASSERT_EQ(bridge.numbers(), std::vector<int>{153}) << bridge.Describe();
    EXPECT_NE(bridge.reports()[0].text.find("'TRELLIQ.ZV\\TRELLIQ.CFG'"), std::string::npos) << bridge.Describe();
}
