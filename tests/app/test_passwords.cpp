// The three password flows over their records and TfQzSetPw's OK rule.

#include <gtest/gtest.h>

#include "app/passwordchange.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "platform/host/messagebox.h"
#include "tests/support/recordingbridge.h"

// Each factory builds a change over one record; isSet reads back that same record, to show the
// flow wrote where it should.
TEST(PasswordChange, EachFlowHasItsCaptionHelpAndRecord)
{
    RecordingBridge bridge;
    QZConfigData config(nullptr);
    QZMenuItemData item(nullptr);
    struct Case {
        PasswordChange change;
        const char* caption;
        int help;
        std::function<bool()> isSet;
    };
    Case cases[] = {
        {ConfigurationPasswordChange(config), "Change Configuration Password", 13,
         [&] { return config.ConfigPasswordIsSet(); }},
        {BoottimePasswordChange(config), "Change Boottime Password", 14, [&] { return config.BootPasswordIsSet(); }},
        {ItemPasswordChange(item), "Change Menu Item Password", 46, [&] { return item.PasswordIsSet(); }},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(std::string(bridge.GetString(c.change.captionId())), c.caption);
        EXPECT_EQ(c.change.helpContext(), c.help);
        // Before any password is set the old field is disabled, so the old text passed to Ok is
        // ignored.
        EXPECT_FALSE(c.change.OldPasswordEnabled()) << "nothing set yet";
        // Matching new and confirmation texts give Done, and the password is stored at once.
        EXPECT_EQ(c.change.Ok("typed into a disabled field", "Open", "Open"), PasswordChange::OkResult::Done);
        EXPECT_TRUE(c.isSet()) << "set at once";
    }
    EXPECT_TRUE(bridge.boxes().empty()) << bridge.Describe();
    // Each flow set its own record only: the three are the same text, each
    // checked on its own record.
    EXPECT_EQ(config.CheckConfigPassword("Open"), 1);
    // The same text is checked on each record, so each flow must have written its own.
    EXPECT_EQ(config.CheckBootPassword("Open"), 1);
    EXPECT_EQ(item.CheckItemPassword("Open"), 1);
}

// All steps run on one change object over one record, so each step starts from what the step
// before stored.
TEST(PasswordChange, OkKeepsTheDialogOpenWithTheFocusWhereTheMistakeIs)
{
    RecordingBridge bridge;
    QZConfigData config(nullptr);
    config.SetConfigPassword("Old");
    PasswordChange change = ConfigurationPasswordChange(config);
    ASSERT_TRUE(change.OldPasswordEnabled());

    struct Step {
        const char* old;
        const char* fresh;
        const char* confirmation;
        PasswordChange::OkResult result;
        const char* box;   // title and text, or empty
        const char* stored;
    };
    // "old" against "Old" fails, so matching is case-sensitive. The third step's texts differ only
    // in the 17th character; both are cut to 16, so they match and "0123456789abcdef" is stored.
    // The fourth step's old text is cut to that stored value, and its empty new password clears
    // the protection.
    const Step steps[] = {
        {"old", "New", "New", PasswordChange::OkResult::FocusOldPassword, "Error: The old password is invalid.", "Old"},
        {"Old", "New", "new", PasswordChange::OkResult::FocusNewPassword, "Error: The new passwords do not match.", "Old"},
        {"Old", "0123456789abcdefX", "0123456789abcdefY", PasswordChange::OkResult::Done, "", "0123456789abcdef"},
        {"0123456789abcdef++", "", "", PasswordChange::OkResult::Done, "", ""},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::string(s.old) + " / " + s.fresh + " / " + s.confirmation);
        // Boxes are counted before each step, so only a box raised by this step is checked.
        const size_t boxes = bridge.boxes().size();
        EXPECT_EQ(change.Ok(s.old, s.fresh, s.confirmation), s.result);
        // An empty box entry means the step must raise no box.
        if (*s.box) {
            ASSERT_EQ(bridge.boxes().size(), boxes + 1);
            EXPECT_EQ(bridge.boxes().back().title + ": " + bridge.boxes().back().text, s.box);
            EXPECT_EQ(bridge.boxes().back().style, host::MB_OK | host::MB_ICONSTOP);
        } else {
            EXPECT_EQ(bridge.boxes().size(), boxes);
        }
        // The stored password after each step; after the last step the empty text matches.
        EXPECT_EQ(config.CheckConfigPassword(s.stored), 1);
    }
    // The empty password removed the protection: the next dialog starts
    // with the old field disabled.
    EXPECT_FALSE(config.ConfigPasswordIsSet());
    // The same change object reads the record again, and a new one agrees, so the old field tracks
    // what is stored now.
    EXPECT_FALSE(change.OldPasswordEnabled());
    EXPECT_FALSE(ConfigurationPasswordChange(config).OldPasswordEnabled());
}

TEST(PasswordChange, TheEnteredPasswordKeepsSixteenCharacters)
{
    EXPECT_EQ(PasswordText(""), "");
    EXPECT_EQ(PasswordText("short"), "short");
    EXPECT_EQ(PasswordText("0123456789abcdef"), "0123456789abcdef");
    // Longer text keeps only its first 16 characters; shorter text is kept whole.
    EXPECT_EQ(PasswordText("0123456789abcdefg"), "0123456789abcdef");
}
