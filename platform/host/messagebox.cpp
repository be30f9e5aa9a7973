/*
 * Routes MessageBoxA either to the dry-run recorder or to a process-wide presenter. The presenter
 * starts as a ConsolePresenter that answers No and can be replaced; passing null restores that
 * default. A separate process-wide flag records an exit request until it is cleared.
 */
#include "platform/host/messagebox.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "platform/host/dryrunstate.h"

namespace host {
namespace {

// The presenter is a function-local static, created on first use and shared by every caller.
std::unique_ptr<MessageBoxPresenter>& Presenter()
{
    static std::unique_ptr<MessageBoxPresenter> presenter = std::make_unique<ConsolePresenter>(false);
    return presenter;
}

bool& ExitRequested()
{
    static bool requested = false;
    return requested;
}

std::string WithoutCarriageReturns(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c != '\r') out += c;
    }
    return out;
}

// Reads one answer from the controlling terminal; false when there is none.
bool AskTerminal(const std::string& prompt, bool* yes)
{
    // Opening /dev/tty reaches the user even when standard input or error is redirected, and
    // O_NOCTTY keeps the terminal from becoming the controlling one. Only the first character
    // counts: "yes" is Yes, while "n" or an empty line is No.
    int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (tty < 0) return false;
    ssize_t ignored = ::write(tty, prompt.data(), prompt.size());
    (void)ignored;
    char answer[16] = {};
    ssize_t n = ::read(tty, answer, sizeof answer - 1);
    ::close(tty);
    if (n <= 0) return false;
    *yes = answer[0] == 'y' || answer[0] == 'Y';
    return true;
}

}  // namespace

// Carriage returns and trailing newlines are dropped before printing "title: text". Only OK/Cancel
// and Yes/No boxes ask; every other button set returns IDOK at once.
int ConsolePresenter::Show(const std::string& title, const std::string& text, uint32_t style,
                           bool ownerless)
{
    (void)ownerless;
    const uint32_t buttons = style & MB_BUTTONMASK;
    std::string body = WithoutCarriageReturns(text);
    while (!body.empty() && body.back() == '\n') body.pop_back();
    std::fprintf(stderr, "%s: %s\n", title.c_str(), body.c_str());
    std::fflush(stderr);
    if (buttons != MB_OKCANCEL && buttons != MB_YESNO) return IDOK;

    const bool yesNo = buttons == MB_YESNO;
    bool yes = assumeYes_;
    // Without a terminal, or on end of input, the answer is No, giving IDNO or IDCANCEL.
    if (!assumeYes_ && !AskTerminal(yesNo ? "[y/N] " : "OK? [y/N] ", &yes)) yes = false;
    if (assumeYes_) std::fprintf(stderr, "(answered %s)\n", yesNo ? "Yes" : "OK");
    if (yesNo) return yes ? IDYES : IDNO;
    return yes ? IDOK : IDCANCEL;
}

void SetMessageBoxPresenter(std::unique_ptr<MessageBoxPresenter> presenter)
{
    Presenter() = presenter ? std::move(presenter) : std::make_unique<ConsolePresenter>(false);
}

MessageBoxPresenter& CurrentMessageBoxPresenter()
{
    return *Presenter();
}

// Takes text before title, as MessageBoxA does, but Show takes title first.
int MessageBoxA(const std::string& text, const std::string& title, uint32_t style, bool ownerless)
{
    // A dry run asks nobody: the box is recorded and answered so the run goes on.
    if (dryrun::Active()) return dryrun::RecordBox(title, text, style);
    return Presenter()->Show(title, text, style, ownerless);
}

void RequestApplicationExit()
{
    ExitRequested() = true;
}

bool ApplicationExitRequested()
{
    return ExitRequested();
}

void ClearApplicationExitRequest()
{
    ExitRequested() = false;
}

}  // namespace host
