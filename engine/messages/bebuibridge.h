#pragma once
// The bridge that shows message boxes (through the host's MessageBoxA, whose
// presenter is a Qt dialog, the terminal or a test script) or, in log mode,
// writes each message to the log file instead.

#include "engine/messages/uibridge.h"

class BEB_UIBRIDGE : public UIBRIDGE {
public:
    BEB_UIBRIDGE();

    int ShowMessage(int titleId, int textId, int kind, const char* format, FormatArgs args = {}) override;
    int AskOkCancel(int titleId, int textId, int kind, const char* format, FormatArgs args = {}) override;
    int AskYesNo(int titleId, int textId, int unused, int kind, const char* format,
                 FormatArgs args = {}) override;
    int ReportError(int number, int severity, const char* format, FormatArgs args = {}) override;
    int ReportErrorNumber(int number, int severity, const char* format, FormatArgs args = {}) override;
    const char* GetString(int id) override;
    const char* GetErrorString(int number) override;
    const char* LookupString(int id) override;
    const char* LookupErrorString(int number) override;
    int ShowStopBox(int titleId, const std::string& text, bool ownerless) override;

    const int errorCount;   // error numbers below this are valid
    const int stringCount;  // text ids below this are valid

protected:
    // Every error report ends here, its text already formatted: the heading
    // with number + 8000, then `body`.
    virtual int ShowErrorReport(int number, int severity, const std::string& body);

private:
    // Shows a box of `buttons`; returns the host's answer, or 0 when the
    // message went to the log instead (an answer of OK or Yes).
    int Present(int titleId, const std::string& text, int kind, uint32_t buttons);
};
