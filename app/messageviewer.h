#pragma once
// The hidden message viewer ("Testing") without its window: every error
// message and every dialog of the program displayed on demand. TfQzTest
// binds its edit, its list and Display to this class.

#include <string>

class ConfigurationProgram;
class ProgramDialogs;

class MessageViewer {
public:
    // The dialog list's entries, in the list's order.
    enum Entry {
        About, AddOS, BackgroundBitmap, ChangeIcon, EnterPassword, NewOS, Properties, SetPassword, Splash,
        EntryCount
    };
    static constexpr const char* EntryNames[EntryCount] = {
        "bQzAbout", "bQzAddOS", "bQzBckBt", "bQzChngI", "bQzEntPw", "bQzNewOS", "bQzProp", "bQzSetPw", "bQzSplsh",
    };
    static constexpr int EnterPasswordCaption = 107;   // "Enter Configuration Password"

    // `program` and `dialogs` must outlive the viewer. The edit starts at
    // the next number from the kept one.
    MessageViewer(ConfigurationProgram& program, ProgramDialogs& dialogs);

    // lblInfo: "Maximum error number: %d1\n" with the bridge's error count.
    std::string InfoText() const;
    // edtErrNum's text (decimal).
    const std::string& errorNumberText() const { return errorNumberText_; }
    // The list's selection, 0 to EntryCount - 1.
    int selectedEntry() const { return selected_; }
    void SelectEntry(int entry);

    // Display with Errors: `text` is the edit's text. A decimal integer is
    // reported as that error (a negative one as 0) with no arguments; the
    // edit then shows the next number. Any other text: a stop box saying
    // it is no integer, and nothing changes (false).
    bool DisplayError(const std::string& text);
    // Display with Dialogs: runs the selected entry's dialog or command,
    // then selects the next entry (after the last, the first).
    void DisplayDialog();

    // The number the next viewer starts from: process-wide, 0 at start.
    static int KeptNumber();
    // Back to 0, as a new process starts (tests).
    static void ForgetKeptNumber();

private:
    void ShowNextNumber();

    ConfigurationProgram& program_;
    ProgramDialogs& dialogs_;
    std::string errorNumberText_;
    int selected_ = 0;
};

// `text` as a decimal 32-bit integer (an optional sign, digits, blanks
// around them); false for anything else.
bool ReadDecimalInteger(const std::string& text, int& value);
