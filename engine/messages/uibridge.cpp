/*
 * Default, silent implementation of every bridge method: each method ignores its arguments and
 * returns 0 or the empty text, and gUIBridge starts out pointing at a file-local instance of it.
 */
#include "engine/messages/uibridge.h"

namespace {
UIBRIDGE silentBridge;  // answers for a process that installed no bridge of its own
}  // namespace

// Points at silentBridge until a process installs its own bridge, so calls through it never go
// through a null pointer.
UIBRIDGE* gUIBridge = &silentBridge;

UIBRIDGE::~UIBRIDGE() = default;

int UIBRIDGE::ShowMessage(int, int, int, const char*, FormatArgs) { return 0; }
int UIBRIDGE::AskOkCancel(int, int, int, const char*, FormatArgs) { return 0; }
int UIBRIDGE::AskYesNo(int, int, int, int, const char*, FormatArgs) { return 0; }
int UIBRIDGE::ReportError(int, int, const char*, FormatArgs) { return 0; }
int UIBRIDGE::ReportErrorNumber(int, int, const char*, FormatArgs) { return 0; }
const char* UIBRIDGE::GetString(int) { return ""; }
const char* UIBRIDGE::GetErrorString(int) { return ""; }
const char* UIBRIDGE::LookupString(int) { return ""; }
const char* UIBRIDGE::LookupErrorString(int) { return ""; }
int UIBRIDGE::ShowStopBox(int, const std::string&, bool) { return 0; }
