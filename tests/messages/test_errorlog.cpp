// The log record's bytes, as a Windows text-mode file holds them.

#include <gtest/gtest.h>

#include "engine/messages/errorlog.h"
#include "platform/host/win32.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

TEST(ErrorLog, AppendsOneRecordPerMessage)
{
    ScratchMachine scratch;
    scratch.MakeFolder("d");
    ASSERT_TRUE(scratch.Use("[windows]\n[[drive]]\nletter = \"D\"\nroot = \"d\"\n"));
    RecordingBridge bridge;
    // Outside log mode nothing is written and no file is created.
    EXPECT_FALSE(WriteErrorLog("ignored", "outside log mode"));
    EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "d/TQLOG.TXT"));

    LogMode = true;
    host::FixClockForTests("Sat Dec  5 09:07:03 2026\n");
    // Each call appends one record framed by star lines. The "%" in the message is written as it
    // is, not used as a format.
    EXPECT_TRUE(WriteErrorLog("first 100%", "Title one"));
    EXPECT_TRUE(WriteErrorLog("second", "Title two"));
    LogMode = false;
    const std::string stars = "************************************\r\n";
    // Both records carry the same date because the clock is fixed. Every line ends in "\r\n", as a
    // text-mode file stores it.
    const std::string expected =
        stars + "Sat Dec  5 09:07:03 2026\r\nTrelliq (TQCfg32.exe) Config Error\r\n" +
        "Title [Title one]\r\nMessage [first 100%]\r\n" + stars +
        stars + "Sat Dec  5 09:07:03 2026\r\nTrelliq (TQCfg32.exe) Config Error\r\n" +
        "Title [Title two]\r\nMessage [second]\r\n" + stars;
    EXPECT_EQ(scratch.ReadFile("d/TQLOG.TXT"), expected);
    EXPECT_TRUE(bridge.boxes().empty());
}

TEST(ErrorLog, RealClockGivesTheAsctimeForm)
{
    ScratchMachine scratch;
    ASSERT_TRUE(scratch.Use("[windows]\n"));
    const std::string now = host::AscTimeNow();
    // The asctime form "Www Mmm dd hh:mm:ss yyyy\n" is 25 characters: a space at 3 and a colon at
    // 13.
    ASSERT_EQ(now.size(), 25u) << now;
    EXPECT_EQ(now.back(), '\n');
    EXPECT_EQ(now[3], ' ');
    EXPECT_EQ(now[13], ':');
}
