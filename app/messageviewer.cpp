#include "app/messageviewer.h"

#include <cctype>
#include <climits>
#include <cstdlib>

#include "app/configurationprogram.h"
#include "app/passwordchange.h"
#include "app/programdialogs.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/messages/bebuibridge.h"
#include "engine/messages/messagetables.h"

namespace {

constexpr int TextError = 445;   // "Error", the title of the stop box
constexpr const char* InfoFormat = "Maximum error number: %d1\n";
// The report's heading shows the number plus 8000: a larger number would
// not fit it and is shown as this one, which has no text either.
constexpr int HighestReportedNumber = INT_MAX - 8000;

// Kept between openings of the viewer, as the next number to show.
int keptNumber = 0;

int ErrorCount()
{
    if (const auto* bridge = dynamic_cast<const BEB_UIBRIDGE*>(gUIBridge)) return bridge->errorCount;
    return ErrorNumberCount;
}

bool HasText(int number)
{
    const char* text = gUIBridge->GetErrorString(number);
    return text && *text;
}

}  // namespace

bool ReadDecimalInteger(const std::string& text, int& value)
{
    size_t at = 0;
    const auto blank = [&](size_t i) { return i < text.size() && std::isspace(static_cast<unsigned char>(text[i])); };
    while (blank(at)) ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) negative = text[at++] == '-';
    const size_t digits = at;
    long long number = 0;
    while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]))) {
        number = number * 10 + (text[at++] - '0');
        // Past the 32-bit range is no integer either.
        if (number > static_cast<long long>(INT_MAX) + 1) return false;
    }
    if (at == digits) return false;
    while (blank(at)) ++at;
    if (at != text.size()) return false;
    if (negative) number = -number;
    if (number > INT_MAX || number < INT_MIN) return false;
    value = static_cast<int>(number);
    return true;
}

MessageViewer::MessageViewer(ConfigurationProgram& program, ProgramDialogs& dialogs)
    : program_(program), dialogs_(dialogs)
{
    ShowNextNumber();
}

std::string MessageViewer::InfoText() const
{
    return FormatNumbered(InfoFormat, ErrorCount());
}

void MessageViewer::SelectEntry(int entry)
{
    if (entry >= 0 && entry < EntryCount) selected_ = entry;
}

int MessageViewer::KeptNumber()
{
    return keptNumber;
}

void MessageViewer::ForgetKeptNumber()
{
    keptNumber = 0;
}

void MessageViewer::ShowNextNumber()
{
    const int count = ErrorCount();
    int number = keptNumber < 0 ? 0 : keptNumber;
    // One wrap at most: with no text anywhere (a silent bridge) it stops at 0.
    for (int pass = 0; pass < 2; ++pass) {
        while (number < count && !HasText(number)) ++number;
        if (number < count) break;
        number = 0;
    }
    if (number >= count) number = 0;
    keptNumber = number;
    errorNumberText_ = std::to_string(number);
}

bool MessageViewer::DisplayError(const std::string& text)
{
    int number = 0;
    if (!ReadDecimalInteger(text, number)) {
        gUIBridge->ShowStopBox(TextError, "'" + text + "' is not a valid integer value.", false);
        return false;
    }
    if (number < 0) number = 0;
    if (number > HighestReportedNumber) number = HighestReportedNumber;
    gUIBridge->ReportError(number, SeverityError, nullptr);
    keptNumber = number + 1;
    ShowNextNumber();
    return true;
}

void MessageViewer::DisplayDialog()
{
    switch (selected_) {
    case About: dialogs_.ShowAbout(); break;
    case AddOS: program_.btnAddClick(); break;
    case BackgroundBitmap: program_.mnuBackBitClick(); break;
    case ChangeIcon: {
        // The properties dialog's Change Icon for the selected row; what
        // the chooser loads is not used.
        const MainWindowState& state = program_.state();
        const int row = state.selectedRow;
        const bool listed = row >= 0 && row < static_cast<int>(state.rows.size()) && state.rows[row].item;
        LoadedFile icon;
        dialogs_.ChooseIcon(listed ? state.rows[row].item->name : "", listed ? row : 0, icon);
        break;
    }
    case EnterPassword: {
        std::string entered;   // not used
        dialogs_.EnterPassword(gUIBridge->GetString(EnterPasswordCaption), entered);
        break;
    }
    case NewOS: dialogs_.AskAddNewSystem(program_.newSystemName.c_str()); break;
    case Properties: program_.btnPropClick(); break;
    case SetPassword: {
        // No password behind it: OK neither checks nor stores anything.
        PasswordChange change(
            PasswordFlow::Configuration, [](const char*) { return 1; }, [](const char*) {}, false);
        dialogs_.ChangePassword(change);
        break;
    }
    case Splash: dialogs_.ShowSplash(); break;
    default: break;
    }
    selected_ = (selected_ + 1) % EntryCount;
}
