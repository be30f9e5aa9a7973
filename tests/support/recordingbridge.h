#pragma once
// A bridge for tests: installs itself as gUIBridge, records every error
// report (number, severity, text) and every box the bridge shows, and
// answers questions from a script (Yes/OK when the script is empty).

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/messages/bebuibridge.h"

struct RecordedBox {
    std::string title;
    std::string text;
    uint32_t style;
    bool ownerless;
};

struct RecordedReport {
    int number;
    int severity;
    std::string text;   // the whole box text, heading included
};

class RecordingBridge : public BEB_UIBRIDGE {
public:
    RecordingBridge();
    ~RecordingBridge() override;

    // Queues the answers (host IDOK, IDCANCEL, IDYES, IDNO) of the next boxes.
    void Answer(int id) { state_->answers.push_back(id); }

    const std::vector<RecordedReport>& reports() const { return reports_; }
    const std::vector<RecordedBox>& boxes() const { return state_->boxes; }
    std::vector<int> numbers() const;
    // Everything recorded, for assertion messages.
    std::string Describe() const;
    // Forgets what was recorded so far (the script's answers stay).
    void Forget();

    struct Script {
        std::vector<RecordedBox> boxes;
        std::deque<int> answers;
    };

protected:
    int ShowErrorReport(int number, int severity, const std::string& body) override;

private:
    std::shared_ptr<Script> state_;
    std::vector<RecordedReport> reports_;
    UIBRIDGE* previous_;
};
