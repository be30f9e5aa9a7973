// What the bridge shows: error reports with their "Error #" heading and
// titles, questions and their answers, kinds without a box, log mode, and
// the silent base bridge.

#include <gtest/gtest.h>

#include "engine/messages/errorlog.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

using host::IDCANCEL;
using host::IDNO;

namespace {

// Every test gets a scratch machine whose drive D is the folder "d", so log mode has a place for
// D:\TQLOG.TXT. The tests call through gUIBridge and read what was shown from `bridge`, so the
// recording bridge must be alive for the whole test.
class Bridge : public testing::Test {
protected:
    void SetUp() override
    {
        scratch.MakeFolder("d");
        ASSERT_TRUE(scratch.Use("[windows]\n[[drive]]\nletter = \"D\"\nroot = \"d\"\n"));
    }
    // LogMode is a global, so it is cleared here or a later test would write to the log instead of
    // showing boxes.
    void TearDown() override { LogMode = false; }

    ScratchMachine scratch;
    RecordingBridge bridge;
};

}  // namespace

TEST_F(Bridge, ErrorReportsCarryTheNumberPlus8000AndTheirTitle)
{
    // `exits` is whether the report leaves an application exit request behind; only the critical
    // case sets it.
    struct Case { int number; int severity; const char* text; const char* title; bool exits; };
    // Each heading carries number plus 8000, so 2000 gives "Error #10000". A number without a
    // table text (5, or 2000 past the table) still gets a box, with the heading and nothing behind
    // it.
    const Case cases[] = {
        {256, SeverityError,
         "Error #8256 \r\n\r\nUnable to write Trelliq loader to MBR, not enough free sectors.", "Error", false},
        {5, SeverityError, "Error #8005 \r\n\r\n", "Error", false},            // no text of its own
        {257, SeverityCritical, "Error #8257 \r\n\r\nError finding home partition", "Critical Error", true},
        {2000, SeverityError, "Error #10000 \r\n\r\n", "Error", false},         // out of the table
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // The exit request stays set once a critical report has made it, so it is cleared before
        // each case and each case is judged on its own.
        host::ClearApplicationExitRequest();
        // Counting from the size before the call checks that exactly one box was added for each
        // report.
        const size_t before = bridge.boxes().size();
        EXPECT_EQ(gUIBridge->ReportErrorNumber(c.number, c.severity, nullptr), 0);
        ASSERT_EQ(bridge.boxes().size(), before + 1) << bridge.Describe();
        EXPECT_EQ(bridge.boxes().back().text, c.text);
        EXPECT_EQ(bridge.boxes().back().title, c.title);
        EXPECT_EQ(bridge.boxes().back().style, host::MB_OK | host::MB_ICONSTOP);
        EXPECT_EQ(host::ApplicationExitRequested(), c.exits);
    }
    // numbers() records every reported number in call order, those without a text too.
    EXPECT_EQ(bridge.numbers(), (std::vector<int>{256, 5, 257, 2000}));
}

TEST_F(Bridge, ArgumentsFillTheErrorsOwnText)
{
    // Error 155's text names %d1 and %s2, filled from this list.
    gUIBridge->ReportErrorNumber(155, SeverityCritical, nullptr, {1, "The device is not ready.\r\n"});
    ASSERT_EQ(bridge.reports().size(), 1u);
    EXPECT_EQ(bridge.reports()[0].text,
              "Error #8155 \r\n\r\nError opening drive 1\r\nWindows error message: The device is not ready.\r\n");
    // A finished text is shown as it is, even where it looks like a format.
    gUIBridge->ReportErrorNumber(152, SeverityError, nullptr, {"TRELLIQ.ZV", "100%s1.TQB"});
    // Arguments are put in once. The "%s1" inside the second argument is not read as a placeholder
    // again.
    EXPECT_EQ(bridge.reports()[1].text, "Error #8152 \r\n\r\nRead file failed on file 'TRELLIQ.ZV\\100%s1.TQB'");
    // With a format text of its own, the number only makes the heading, and the table text for 53
    // is not used.
    gUIBridge->ReportError(53, SeverityError, "own %d1 text", {7});
    EXPECT_EQ(bridge.reports()[2].text, "Error #8053 \r\n\r\nown 7 text");
}

TEST_F(Bridge, QuestionsReturnZeroForTheAffirmativeAnswer)
{
    // No answer has been set yet, and the question returns 0, the affirmative result.
    EXPECT_EQ(gUIBridge->AskYesNo(439, 403, 0, KindQuestion, nullptr), 0);
    EXPECT_EQ(bridge.boxes().back().title, "Save Changes?");
    EXPECT_EQ(bridge.boxes().back().style, host::MB_YESNO | host::MB_ICONQUESTION);
    // The answer set here is what the next box returns. IDNO makes AskYesNo return 1.
    bridge.Answer(IDNO);
    EXPECT_EQ(gUIBridge->AskYesNo(439, 403, 0, KindQuestion, nullptr), 1);
    bridge.Answer(IDCANCEL);
    // The explicit "Clear %s1?" replaces the table text for 108, and IDCANCEL gives 1.
    EXPECT_EQ(gUIBridge->AskOkCancel(108, 0, KindWarning, "Clear %s1?", {"sectors"}), 1);
    EXPECT_EQ(bridge.boxes().back().text, "Clear sectors?");
    EXPECT_EQ(bridge.boxes().back().style, host::MB_OKCANCEL | host::MB_ICONEXCLAMATION);
    EXPECT_EQ(gUIBridge->ShowMessage(85, 412, KindInformation, nullptr), 0);
    EXPECT_EQ(bridge.boxes().back().text, "Do you want to reboot your computer now?");
    EXPECT_EQ(bridge.boxes().back().style, host::MB_OK | host::MB_ICONINFORMATION);
}

TEST_F(Bridge, KindsThreeAndAboveFourShowNoBox)
{
    // 3 and every kind above 4 show nothing. ShowMessage still returns 0, and both questions
    // return 1, the negative answer.
    for (int kind : {3, 5, 99}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(gUIBridge->ShowMessage(85, 412, kind, nullptr), 0);
        EXPECT_EQ(gUIBridge->AskOkCancel(85, 412, kind, nullptr), 1);
        EXPECT_EQ(gUIBridge->AskYesNo(85, 412, 0, kind, nullptr), 1);
    }
    EXPECT_TRUE(bridge.boxes().empty()) << bridge.Describe();
}

TEST_F(Bridge, LogModeWritesInsteadOfShowing)
{
    LogMode = true;
    // A fixed clock is needed because the log's date line is part of what is written.
    host::FixClockForTests("Sat Dec 12 13:33:18 2026\n");
    // The question never reaches a box in log mode, so it returns 0 even though IDNO is set.
    bridge.Answer(IDNO);  // never asked
    EXPECT_EQ(gUIBridge->AskYesNo(439, 403, 0, KindQuestion, nullptr), 0);
    gUIBridge->ReportErrorNumber(257, SeverityCritical, nullptr);
    EXPECT_TRUE(bridge.boxes().empty()) << bridge.Describe();
    // A critical report that is only logged leaves no exit request.
    EXPECT_FALSE(host::ApplicationExitRequested());
    const std::string log = scratch.ReadFile("d/TQLOG.TXT");
    EXPECT_NE(log.find("Title [Save Changes?]\r\nMessage [Changes have been made"), std::string::npos) << log;
    // Text mode turns every "\n" into "\r\n", those behind a "\r" too.
    EXPECT_NE(log.find("Title [Critical Error]\r\nMessage [Error #8257 \r\r\n\r\r\nError finding home partition]\r\n"),
              std::string::npos) << log;
}

TEST_F(Bridge, LogModeWithoutDriveDShowsTheBoxAfterAll)
{
    // Without drive D the log file cannot be opened. An error box says so, then the question is
    // shown after all and the IDNO answer is used.
    ASSERT_TRUE(scratch.Use("[windows]\n"));
    LogMode = true;
    bridge.Answer(IDNO);
    EXPECT_EQ(gUIBridge->AskYesNo(439, 403, 0, KindQuestion, nullptr), 1);
    ASSERT_EQ(bridge.boxes().size(), 2u) << bridge.Describe();
    EXPECT_EQ(bridge.boxes()[0].text, "Can't open file D:\\TQLOG.TXT");
    EXPECT_EQ(bridge.boxes()[0].title, "Error");
    EXPECT_EQ(bridge.boxes()[0].style, host::MB_OK | host::MB_ICONEXCLAMATION);
    EXPECT_EQ(bridge.boxes()[1].title, "Save Changes?");
    gUIBridge->ReportErrorNumber(257, SeverityCritical, nullptr);
    // Here the critical report was shown as a box, so it does request exit.
    EXPECT_TRUE(host::ApplicationExitRequested());
}

TEST_F(Bridge, LookupsStayInsideTheTables)
{
    // GetString and GetErrorString give "" for ids outside their tables, negative ones included,
    // instead of reading past the ends.
    EXPECT_STREQ(gUIBridge->GetString(444), "Error #%d1 \r\n\r\n");
    EXPECT_STREQ(gUIBridge->LookupString(351), "Unknown");
    EXPECT_STREQ(gUIBridge->GetString(557), "");
    EXPECT_STREQ(gUIBridge->GetString(-1), "");
    EXPECT_STREQ(gUIBridge->GetErrorString(1008), "");
    EXPECT_STREQ(gUIBridge->LookupErrorString(250), "Error reading boot record");
    EXPECT_STREQ(gUIBridge->GetErrorString(-5), "");
}

TEST(SilentBridge, AnswersYesAndShowsNothing)
{
    // The base bridge answers every question with 0, shows nothing, has no texts and never
    // requests exit.
    UIBRIDGE silent;
    EXPECT_EQ(silent.AskYesNo(439, 403, 0, KindQuestion, nullptr), 0);
    EXPECT_EQ(silent.AskOkCancel(439, 403, KindQuestion, nullptr), 0);
    EXPECT_EQ(silent.ReportErrorNumber(257, SeverityCritical, nullptr), 0);
    EXPECT_STREQ(silent.GetString(444), "");
    EXPECT_STREQ(silent.LookupErrorString(250), "");
    EXPECT_FALSE(host::ApplicationExitRequested());
}
