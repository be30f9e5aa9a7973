#pragma once
// Counts the error reports made while it lives: it stands in front of the
// process's bridge, passes every call on unchanged and restores the bridge
// when it goes. For a step that must know whether anything it did was
// reported (reading the configuration file, before a save replaces it).

#include "engine/messages/uibridge.h"

class ReportCounter : private UIBRIDGE {
public:
    ReportCounter();
    ~ReportCounter() override;
    ReportCounter(const ReportCounter&) = delete;
    ReportCounter& operator=(const ReportCounter&) = delete;

    // Error reports (ReportError, ReportErrorNumber) made so far.
    int Count() const { return count_; }

private:
    int ShowMessage(int titleId, int textId, int kind, const char* format, FormatArgs args) override;
    int AskOkCancel(int titleId, int textId, int kind, const char* format, FormatArgs args) override;
    int AskYesNo(int titleId, int textId, int unused, int kind, const char* format, FormatArgs args) override;
    int ReportError(int number, int severity, const char* format, FormatArgs args) override;
    int ReportErrorNumber(int number, int severity, const char* format, FormatArgs args) override;
    const char* GetString(int id) override;
    const char* GetErrorString(int number) override;
    const char* LookupString(int id) override;
    const char* LookupErrorString(int number) override;
    int ShowStopBox(int titleId, const std::string& text, bool ownerless) override;

    UIBRIDGE* inner_;
    int count_ = 0;
};
