// The message viewer without its window: the error numbers it reports and
// the next number it offers, the text that is no number, the kept number,
// and the nine dialog entries in order with the selection moving on.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "app/messageviewer.h"
#include "engine/config/qzconfigdata.h"
#include "engine/messages/uibridge.h"
#include "platform/host/messagebox.h"
#include "tests/app/programfixture.h"

namespace {

// Each test begins with no kept number, because the kept number is read and cleared on the class
// itself and so is shared by every viewer; without the reset a number left by one test would
// change the starting edit of the next.
class Viewer : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        MessageViewer::ForgetKeptNumber();
    }
    // Builds the standard machine with the loader installed, puts the menu only when items are
    // given (an empty list keeps the menu Describe made), and requires a normal start; the bridge
    // is then cleared so later checks count only the reports and boxes that the test causes.
    void StartWith(const std::vector<ItemText>& items)
    {
        Describe();
        InstallLoader();
        if (!items.empty()) PutMenu(items);
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        machine.bridge().Forget();
    }
};

}  // namespace

TEST_F(Viewer, ShowsTheErrorCountAndStartsAtTheFirstNumberWithAText)
{
    StartWith({HomeItem(true)});
    MessageViewer viewer(*program, dialogs);
    // The count comes from the engine's message table; 1008 is also the largest number the display
    // cases below accept with a text of its own.
    EXPECT_EQ(viewer.InfoText(), "Maximum error number: 1008\n");
    EXPECT_EQ(viewer.errorNumberText(), "1") << "0 has no text";
    EXPECT_EQ(MessageViewer::KeptNumber(), 1);
    EXPECT_EQ(viewer.selectedEntry(), 0);
}

// Display reports the typed number with its text and no arguments filled in, so the placeholders
// stay as written, then offers the next number that has a text.
TEST_F(Viewer, DisplayReportsTheNumberWithoutArgumentsAndOffersTheNextOne)
{
    StartWith({HomeItem(true)});
    struct Case {
        const char* typed;
        int number;          // reported
        const char* text;    // the report's whole text
        const char* next;    // the edit afterwards
    };
    // The shown number is the reported one plus 8000, e.g. 1005 is shown as #9005. "-3" is
    // reported as 0. The largest int is reported as INT_MAX-8000, so adding 8000 lands exactly on
    // #2147483647. The next offer skips numbers without text: 4 offers 50, 110 offers 150, 258
    // offers 275. Past the last text, and past the count as with 1008 or 5000, it goes back to 1.
    // Surrounding spaces and a leading plus sign are accepted.
    const Case cases[] = {
        {"1005", 1005, "Error #9005 \r\n\r\nThe Trelliq menu can only have %d1 entries. No more can be added.", "1"},
        {"1004", 1004, "Error #9004 \r\n\r\nInvalid Icon file for menu item\r\nnumber %d1 %c2%s3%c4", "1005"},
        {"-3", 0, "Error #8000 \r\n\r\n", "1"},
        {"1008", 1008, "Error #9008 \r\n\r\n", "1"},
        {"5000", 5000, "Error #13000 \r\n\r\n", "1"},
        {"4", 4, "Error #8004 \r\n\r\nError finding function \"%s1\" in dynamic link library \"%s2\"", "50"},
        {" 258 ", 258,
         "Error #8258 \r\n\r\nThe home partition ends after the 1024th cylinder. Resize or move the partition below "
         "cylinder 1024 (usually about 8 GB).",
         "275"},
        {"+110", 110, "Error #8110 \r\n\r\nAttempt to boot partition that starts past cylinder 1024.", "150"},
        {"2147483647", INT_MAX - 8000, "Error #2147483647 \r\n\r\n", "1"},
    };
    // A fresh viewer and a cleared bridge for each case, so the single report and box checked
    // below belong to this display alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        machine.bridge().Forget();
        MessageViewer viewer(*program, dialogs);
        EXPECT_TRUE(viewer.DisplayError(c.typed));
        ASSERT_EQ(machine.bridge().reports().size(), 1u) << Report();
        const RecordedReport& report = machine.bridge().reports()[0];
        EXPECT_EQ(report.number, c.number);
        EXPECT_EQ(report.severity, SeverityError);
        EXPECT_EQ(report.text, c.text);
        ASSERT_EQ(machine.bridge().boxes().size(), 1u);
        EXPECT_EQ(machine.bridge().boxes()[0].title, "Error");
        EXPECT_EQ(machine.bridge().boxes()[0].style, host::MB_OK | host::MB_ICONSTOP);
        // The edit now holds the next number, which also becomes the kept number.
        EXPECT_EQ(viewer.errorNumberText(), c.next);
    }
}

TEST_F(Viewer, TextThatIsNoNumberGivesAnErrorBoxAndChangesNothing)
{
    StartWith({HomeItem(true)});
    MessageViewer viewer(*program, dialogs);
    // Moving to 256 first lets "changes nothing" be seen against a value other than the starting
    // 1.
    ASSERT_TRUE(viewer.DisplayError("255"));
    ASSERT_EQ(viewer.errorNumberText(), "256");
    // Rejected: empty text, trailing or inner junk, a hex prefix, a lone sign, values just past
    // and far past the int range, and a single byte outside ASCII.
    for (const char* typed : {"abc", "", "12x", "0x10", "1 2", "-", "99999999999", "2147483648", "\xe9"}) {
        SCOPED_TRACE(typed);
        machine.bridge().Forget();
        EXPECT_FALSE(viewer.DisplayError(typed));
        EXPECT_TRUE(machine.bridge().reports().empty()) << Report();
        ASSERT_EQ(machine.bridge().boxes().size(), 1u) << Report();
        EXPECT_EQ(machine.bridge().boxes()[0].title, "Error");
        // The box quotes the typed text as it is, with no trimming.
        EXPECT_EQ(machine.bridge().boxes()[0].text, std::string("'") + typed + "' is not a valid integer value.");
        EXPECT_EQ(machine.bridge().boxes()[0].style, host::MB_OK | host::MB_ICONSTOP);
        EXPECT_EQ(viewer.errorNumberText(), "256");
        // A rejected text leaves both the viewer's edit and the class-level kept number untouched,
        // and sends no report to the bridge.
        EXPECT_EQ(MessageViewer::KeptNumber(), 256);
    }
}

TEST_F(Viewer, TheNextNumberIsKeptForTheNextViewer)
{
    StartWith({HomeItem(true)});
    {
        // The first viewer is destroyed at the end of this block, so the second can only get 256
        // from the kept number.
        MessageViewer first(*program, dialogs);
        first.DisplayError("255");
    }
    MessageViewer second(*program, dialogs);
    EXPECT_EQ(second.errorNumberText(), "256");
    second.DisplayError("1007");   // no text: the count is reached, back to the start
    MessageViewer third(*program, dialogs);
    // 1007 has no text and the count is reached, so the next offer wraps to 1, and a new viewer
    // starts there.
    EXPECT_EQ(third.errorNumberText(), "1");
}

TEST_F(Viewer, TheNineEntriesEachShowTheirDialogAndTheSelectionMovesOn)
{
    StartWith({HomeItem(true), NtItem()});
    // Row 1 is the NT item, so the icon and properties entries name NT, and the icon entry gives
    // position 1.
    program->SelectRow(1);
    int backgrounds = 0;
    // Both replacement dialogs only count or record and then return false, so no later step runs
    // behind them.
    dialogs.chooseBackground = [&] { ++backgrounds; return false; };
    int captionOfSetPw = 0;
    dialogs.changePassword = [&](PasswordChange& change) {
        captionOfSetPw = change.captionId();
        return false;
    };
    struct Case {
        const char* name;
        std::function<std::string()> shown;   // what the scripted dialogs recorded
        std::string expected;
    };
    const auto join = [](const std::vector<std::string>& texts) {
        std::string all;
        for (const std::string& t : texts) all += (all.empty() ? "" : ",") + t;
        return all;
    };
    // Each case reads what the scripted dialogs recorded; its expected value is what exactly one
    // display of that entry leaves behind.
    const Case cases[] = {
        {"bQzAbout", [&] { return std::to_string(dialogs.aboutShown); }, "1"},
        {"bQzAddOS", [&] { return std::to_string(dialogs.addOsShown); }, "1"},
        {"bQzBckBt", [&] { return std::to_string(backgrounds); }, "1"},
        {"bQzChngI",
         [&] {
             std::string all;
             for (const auto& [name, position] : dialogs.iconsChosenFor) all += name + "@" + std::to_string(position);
             return all;
         },
         "NT@1"},
        {"bQzEntPw", [&] { return join(dialogs.passwordCaptions); }, "Enter Configuration Password"},
        {"bQzNewOS", [&] { return std::to_string(dialogs.newSystemsAsked.size()); }, "1"},
        {"bQzProp", [&] { return join(dialogs.propertiesShownFor); }, "NT"},
        {"bQzSetPw", [&] { return std::to_string(dialogs.passwordFlows.size()) + "/" + std::to_string(captionOfSetPw); },
         "1/103"},
        {"bQzSplsh", [&] { return std::to_string(dialogs.splashShown); }, "1"},
    };
    MessageViewer viewer(*program, dialogs);
    // The table must cover every entry, in the same order as EntryNames.
    ASSERT_EQ(std::size(cases), size_t(MessageViewer::EntryCount));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(MessageViewer::EntryNames[i], cases[i].name);
        // Selection starts at entry 0 and each display moves it on by one, so the i-th loop is on
        // entry i.
        ASSERT_EQ(viewer.selectedEntry(), int(i)) << "moved on from the one before";
        // Before: none of this entry's dialog and the ones after it shown.
        for (size_t j = i; j < std::size(cases); ++j) EXPECT_NE(cases[j].shown(), cases[j].expected) << cases[j].name;
        viewer.DisplayDialog();
        // After: this entry's and every one before it exactly once.
        for (size_t j = 0; j <= i; ++j) EXPECT_EQ(cases[j].shown(), cases[j].expected) << cases[j].name;
    }
    // After the ninth display the selection is back at 0, and a second About raises its count to
    // 2.
    EXPECT_EQ(viewer.selectedEntry(), 0) << "the last entry wraps to the first";
    viewer.DisplayDialog();
    EXPECT_EQ(dialogs.aboutShown, 2);
    EXPECT_EQ(viewer.selectedEntry(), 1);
    // None of the nine entries raised a message box.
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}

TEST_F(Viewer, ChangeIconWithoutASelectedItemNamesNone)
{
    // No menu is put, so no item is selected when the icon entry runs.
    StartWith({});
    MessageViewer viewer(*program, dialogs);
    viewer.SelectEntry(MessageViewer::ChangeIcon);
    viewer.DisplayDialog();
    // With no selected item the icon dialog gets an empty name and position 0.
    EXPECT_EQ(dialogs.iconsChosenFor, (std::vector<std::pair<std::string, int>>{{"", 0}}));
    // The entry after ChangeIcon in the list order is EnterPassword.
    EXPECT_EQ(viewer.selectedEntry(), MessageViewer::EnterPassword);
}

TEST_F(Viewer, NewOsShowsTheNameItWasLastAskedAbout)
{
    StartWith({HomeItem(true)});
    MessageViewer viewer(*program, dialogs);
    // The first display asks about the empty name, because no system has been asked about yet.
    viewer.SelectEntry(MessageViewer::NewOS);
    viewer.DisplayDialog();
    // Scripted answers for the four questions that the 'N' key handler asks.
    dialogs.newSystemAnswers = {2, 2, 2, 2};
    ASSERT_TRUE(program->FormKeyDown('N', true, true));
    ASSERT_EQ(dialogs.newSystemsAsked.size(), 5u) << "the empty name, then four systems";
    viewer.SelectEntry(MessageViewer::NewOS);
    // The second display repeats the last name asked, OS/2, making six names in all.
    viewer.DisplayDialog();
    EXPECT_EQ(dialogs.newSystemsAsked,
              (std::vector<std::string>{"", "Windows NT/2000", "Linux", "Windows NT/2000", "OS/2", "OS/2"}));
}

TEST_F(Viewer, ItsPasswordDialogStoresAndChecksNothing)
{
    StartWith({HomeItem(true)});
    Configuration().config->SetConfigPassword("Old");
    // Cleared after setting "Old", so the final check sees only what the dialog does.
    program->configChanged = false;
    std::vector<PasswordChange::OkResult> results;
    dialogs.changePassword = [&](PasswordChange& change) {
        EXPECT_EQ(change.flow(), PasswordFlow::Configuration);
        // The caption is the configuration change caption, yet the old field stays disabled even
        // though "Old" is set.
        EXPECT_EQ(std::string(gUIBridge->GetString(change.captionId())), "Change Configuration Password");
        EXPECT_FALSE(change.OldPasswordEnabled()) << "there is no password behind it";
        // A wrong old text and an empty change both return Done, because this dialog has no record
        // to check against or store into.
        results.push_back(change.Ok("wrong", "New", "New"));
        results.push_back(change.Ok("", "", ""));
        return true;
    };
    MessageViewer viewer(*program, dialogs);
    viewer.SelectEntry(MessageViewer::SetPassword);
    viewer.DisplayDialog();
    EXPECT_EQ(results, (std::vector<PasswordChange::OkResult>{PasswordChange::OkResult::Done,
                                                               PasswordChange::OkResult::Done}));
    // CheckConfigPassword gives 1 for a match and 0 otherwise, as the checks in these files use
    // it.
    EXPECT_EQ(Configuration().config->CheckConfigPassword("Old"), 1) << "the stored password is untouched";
    EXPECT_EQ(Configuration().config->CheckConfigPassword("New"), 0);
    EXPECT_FALSE(program->configChanged);
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}
