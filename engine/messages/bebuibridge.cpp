/*
 * Implements UIBRIDGE by turning text ids and error numbers into table text and showing it through
 * host::MessageBoxA. Log mode can take a message first: every path calls WriteErrorLog before any
 * box, and a logged message counts as answered with OK or Yes. Questions reduce the host's answer
 * to 0 for OK, Yes or logged, and 1 for anything else. Every error report ends in ShowErrorReport,
 * which puts a heading with number + 8000 before the body.
 */
#include "engine/messages/bebuibridge.h"

#include "engine/messages/errorlog.h"
#include "engine/messages/messagetables.h"
#include "platform/host/messagebox.h"

namespace {

constexpr int TextErrorHeading = 444;   // "Error #%d1 \r\n\r\n"
constexpr int TextError = 445;          // "Error"
constexpr int TextCriticalError = 406;  // "Critical Error"
// Error 108 is shown as Error #8108.
constexpr int ErrorNumberOffset = 8000; // numbers shown to the user

// The icon of each message kind; kinds 3 and above 4 show no box.
bool IconOfKind(int kind, uint32_t* icon)
{
    switch (kind) {
    case KindPlain: *icon = 0; return true;
    case KindInformation: *icon = host::MB_ICONINFORMATION; return true;
    case KindWarning: *icon = host::MB_ICONEXCLAMATION; return true;
    case KindQuestion: *icon = host::MB_ICONQUESTION; return true;
    default: return false;
    }
}

}  // namespace

BEB_UIBRIDGE::BEB_UIBRIDGE() : errorCount(ErrorNumberCount), stringCount(UITextCount) {}

const char* BEB_UIBRIDGE::GetString(int id)
{
    // An out-of-range id yields an empty text rather than null, so callers can always build a
    // std::string from it.
    return id >= 0 && id < stringCount ? UITextOf(id) : "";
}

const char* BEB_UIBRIDGE::LookupString(int id)
{
    return GetString(id);
}

const char* BEB_UIBRIDGE::GetErrorString(int number)
{
    return number >= 0 && number < errorCount ? ErrorTextOf(number) : "";
}

const char* BEB_UIBRIDGE::LookupErrorString(int number)
{
    return GetErrorString(number);
}

int BEB_UIBRIDGE::Present(int titleId, const std::string& text, int kind, uint32_t buttons)
{
    const std::string title = GetString(titleId);
    // The log check comes before the kind check, so even a kind without a box is logged and
    // answered 0.
    if (WriteErrorLog(text, title)) return 0;
    uint32_t icon = 0;
    if (!IconOfKind(kind, &icon)) return -1;
    return host::MessageBoxA(text, title, buttons | icon);
}

int BEB_UIBRIDGE::ShowMessage(int titleId, int textId, int kind, const char* format, FormatArgs args)
{
    std::string text = format ? FormatNumberedV(format, args) : GetString(textId);
    Present(titleId, text, kind, host::MB_OK);
    return 0;
}

int BEB_UIBRIDGE::AskOkCancel(int titleId, int textId, int kind, const char* format, FormatArgs args)
{
    std::string text = format ? FormatNumberedV(format, args) : GetString(textId);
    int answer = Present(titleId, text, kind, host::MB_OKCANCEL);
    return answer == 0 || answer == host::IDOK ? 0 : 1;
}

int BEB_UIBRIDGE::AskYesNo(int titleId, int textId, int unused, int kind, const char* format,
                           FormatArgs args)
{
    (void)unused;
    std::string text = format ? FormatNumberedV(format, args) : GetString(textId);
    int answer = Present(titleId, text, kind, host::MB_YESNO);
    return answer == 0 || answer == host::IDYES ? 0 : 1;
}

int BEB_UIBRIDGE::ShowErrorReport(int number, int severity, const std::string& body)
{
    const int titleId = severity == SeverityCritical ? TextCriticalError : TextError;
    const std::string text = FormatNumbered(GetString(TextErrorHeading), number + ErrorNumberOffset) + body;
    if (WriteErrorLog(text, GetString(titleId))) return 0;  // and no termination
    host::MessageBoxA(text, GetString(titleId), host::MB_OK | host::MB_ICONSTOP);
    // Exit is requested only after the box is dismissed. A report that went to the log never ends
    // the application.
    if (severity == SeverityCritical) host::RequestApplicationExit();
    return 0;
}

int BEB_UIBRIDGE::ReportError(int number, int severity, const char* format, FormatArgs args)
{
    // Without a format, the error text is used as it stands and `args` are ignored.
    // ReportErrorNumber differs here: it formats the error's own text with them.
    return ShowErrorReport(number, severity,
                           format ? FormatNumberedV(format, args) : std::string(GetErrorString(number)));
}

int BEB_UIBRIDGE::ReportErrorNumber(int number, int severity, const char* format, FormatArgs args)
{
    // The error's own text takes the arguments when no format is given. The
    // finished text goes to the box as it is: formatting it a second time
    // would eat placeholder-like parts of a file name or a system message.
    const char* text = format ? format : LookupErrorString(number);
    return ShowErrorReport(number, severity, FormatNumberedV(text, args));
}

int BEB_UIBRIDGE::ShowStopBox(int titleId, const std::string& text, bool ownerless)
{
    const std::string title = GetString(titleId);
    if (WriteErrorLog(text, title)) return 0;
    // The stop box carries no kind. `ownerless` is passed on to the host, and the result is always
    // 0.
    host::MessageBoxA(text, title, host::MB_OK | host::MB_ICONSTOP, ownerless);
    return 0;
}
