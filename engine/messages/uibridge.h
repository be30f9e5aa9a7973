#pragma once
// The one interface through which engine code shows messages and asks
// questions. The base class is silent: every question counts as answered
// with OK or Yes (0), every text is empty.

#include <string>

#include "engine/messages/formatnumbered.h"

enum Severity : int {
    SeverityError = 0x60,     // box titled "Error"; the program goes on
    SeverityCritical = 0x80,  // box titled "Critical Error"; the program is told to end
};

enum MessageKind : int {
    KindPlain = 0,
    KindInformation = 1,
    KindWarning = 2,
    KindQuestion = 4,
};

class UIBRIDGE {
public:
    virtual ~UIBRIDGE();

    // `format` (with `args`) gives the text when not null, else UI text `textId`.
    // Returns 0.
    virtual int ShowMessage(int titleId, int textId, int kind, const char* format, FormatArgs args = {});
    // 0 when the user chose OK, 1 otherwise.
    virtual int AskOkCancel(int titleId, int textId, int kind, const char* format, FormatArgs args = {});
    // 0 when the user chose Yes, 1 otherwise. `unused` is not read.
    virtual int AskYesNo(int titleId, int textId, int unused, int kind, const char* format,
                         FormatArgs args = {});
    // "Error #<number + 8000>" and the text; returns 0.
    virtual int ReportError(int number, int severity, const char* format, FormatArgs args = {});
    // As ReportError, with the error's own table text when `format` is null.
    virtual int ReportErrorNumber(int number, int severity, const char* format, FormatArgs args = {});
    virtual const char* GetString(int id);
    virtual const char* GetErrorString(int number);
    virtual const char* LookupString(int id);
    virtual const char* LookupErrorString(int number);

    // A box with the stop icon and an OK button and nothing added to `text`,
    // for the start-up checks. Returns 0.
    virtual int ShowStopBox(int titleId, const std::string& text, bool ownerless);
};

// The process's bridge, owned by whoever installed it (the main window, the
// install library, the command-line program). Until one is installed it is
// a silent base bridge, so engine code never reports into nothing.
extern UIBRIDGE* gUIBridge;
