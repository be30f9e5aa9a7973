/*
 * Installs itself as gUIBridge on construction, keeping the previous bridge in inner_, and
 * forwards every call there unchanged; only ReportError and ReportErrorNumber also add one to
 * count_. Counters nest: an inner counter forwards to the outer one, so both count the same
 * report. Counters must be destroyed in the reverse order of construction so that each earlier
 * bridge is restored.
 */
#include "engine/messages/reportcounter.h"

ReportCounter::ReportCounter() : inner_(gUIBridge) { gUIBridge = this; }

ReportCounter::~ReportCounter()
{
    // Restores the saved bridge only while this counter is still the installed one; if another
    // bridge has replaced it, gUIBridge is left as it is.
    if (gUIBridge == this) gUIBridge = inner_;
}

int ReportCounter::ShowMessage(int titleId, int textId, int kind, const char* format, FormatArgs args)
{
    return inner_->ShowMessage(titleId, textId, kind, format, args);
}

int ReportCounter::AskOkCancel(int titleId, int textId, int kind, const char* format, FormatArgs args)
{
    return inner_->AskOkCancel(titleId, textId, kind, format, args);
}

int ReportCounter::AskYesNo(int titleId, int textId, int unused, int kind, const char* format, FormatArgs args)
{
    return inner_->AskYesNo(titleId, textId, unused, kind, format, args);
}

int ReportCounter::ReportError(int number, int severity, const char* format, FormatArgs args)
{
    ++count_;
    return inner_->ReportError(number, severity, format, args);
}

int ReportCounter::ReportErrorNumber(int number, int severity, const char* format, FormatArgs args)
{
    ++count_;
    return inner_->ReportErrorNumber(number, severity, format, args);
}

const char* ReportCounter::GetString(int id) { return inner_->GetString(id); }
const char* ReportCounter::GetErrorString(int number) { return inner_->GetErrorString(number); }
const char* ReportCounter::LookupString(int id) { return inner_->LookupString(id); }
const char* ReportCounter::LookupErrorString(int number) { return inner_->LookupErrorString(number); }

int ReportCounter::ShowStopBox(int titleId, const std::string& text, bool ownerless)
{
    return inner_->ShowStopBox(titleId, text, ownerless);
}
