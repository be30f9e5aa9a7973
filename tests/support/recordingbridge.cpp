/*
 * RecordingBridge takes the place of gUIBridge and the host's message-box presenter for as long as
 * it lives, and puts gUIBridge back when it is destroyed. Boxes are recorded by ScriptedPresenter
 * into the Script it shares with the bridge, so boxes() also lists boxes that the host layer shows
 * for callers other than the bridge. Error reports are recorded by the ShowErrorReport override
 * after the base class has handled them, with the text taken from the box it showed, if any.
 */
#include "tests/support/recordingbridge.h"

#include <sstream>

#include "platform/host/messagebox.h"

namespace {

class ScriptedPresenter : public host::MessageBoxPresenter {
public:
    explicit ScriptedPresenter(std::shared_ptr<RecordingBridge::Script> script) : script_(std::move(script)) {}

    int Show(const std::string& title, const std::string& text, uint32_t style, bool ownerless) override
    {
        script_->boxes.push_back({title, text, style, ownerless});
        const uint32_t buttons = style & host::MB_BUTTONMASK;
        // With no scripted answer, a Yes/No box is answered Yes and any other box OK.
        int answer = buttons == host::MB_YESNO ? host::IDYES : host::IDOK;
        // An OK-only box never uses up a queued answer, so the answer waits for the next real
        // question.
        if (buttons != host::MB_OK && !script_->answers.empty()) {
            answer = script_->answers.front();
            script_->answers.pop_front();
        }
        return answer;
    }

private:
    std::shared_ptr<RecordingBridge::Script> script_;
};

std::string Printable(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // CR and LF are escaped so that each record in Describe stays on one line.
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
    return out;
}

}  // namespace

// previous_ is read in the initializer list, before the constructor body overwrites gUIBridge.
RecordingBridge::RecordingBridge() : state_(std::make_shared<Script>()), previous_(gUIBridge)
{
    host::SetMessageBoxPresenter(std::make_unique<ScriptedPresenter>(state_));
    // An exit request left by an earlier test would otherwise show up in this one.
    host::ClearApplicationExitRequest();
    gUIBridge = this;
}

RecordingBridge::~RecordingBridge()
{
    gUIBridge = previous_;
    host::SetMessageBoxPresenter(nullptr);
    host::ClearApplicationExitRequest();
}

int RecordingBridge::ShowErrorReport(int number, int severity, const std::string& body)
{
    const size_t before = boxes().size();
    int result = BEB_UIBRIDGE::ShowErrorReport(number, severity, body);
    // The text as the box (or the log) got it.
    std::string text = boxes().size() > before ? boxes().back().text
                                               : FormatNumbered(GetString(444), number + 8000) + body;
    reports_.push_back({number, severity, text});
    return result;
}

void RecordingBridge::Forget()
{
    reports_.clear();
    // The script's queued answers are kept.
    state_->boxes.clear();
}

std::vector<int> RecordingBridge::numbers() const
{
    std::vector<int> out;
    for (const RecordedReport& r : reports_) out.push_back(r.number);
    return out;
}

std::string RecordingBridge::Describe() const
{
    std::ostringstream out;
    out << reports_.size() << " report(s), " << boxes().size() << " box(es)\n";
    for (const RecordedReport& r : reports_) {
        out << "  report " << r.number << " severity 0x" << std::hex << r.severity << std::dec << ": "
            << Printable(r.text) << "\n";
    }
    for (const RecordedBox& b : boxes()) {
        out << "  box [" << Printable(b.title) << "] style 0x" << std::hex << b.style << std::dec << ": "
            << Printable(b.text) << "\n";
    }
    return out.str();
}
