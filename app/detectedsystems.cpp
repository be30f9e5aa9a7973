// The systems found on the disks added to the menu, with the questions,
// the warning and the log lines of the configuration program around the
// engine's detection.

#include <cstdio>

#include "app/configurationprogram.h"
#include "app/programdialogs.h"
#include "engine/config/configurationrun.h"
#include "engine/config/detectsystems.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/messages/errorlog.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"
#include "platform/host/win32.h"

namespace {

constexpr int TextAddingBeyondDisk1 = 79;

// The log of the added items: D:\TQLOG.TXT, opened at the first line and
// closed when the detection ends.
class AddedItemsLog {
public:
    ~AddedItemsLog()
    {
        if (file_) host::fclose(file_);
    }
    void Write(const char* name)
    {
        if (!file_ && !opened_) {
            opened_ = true;
            file_ = host::fopen(ErrorLogFile, "a");
        }
        if (!file_) return;
        char line[160];
        std::snprintf(line, sizeof line, "Adding [%s] to the config file.\n", name);
        host::fputs(line, file_);
        // The bridge appends its records to the same file meanwhile.
        std::fflush(file_);
    }

private:
    FILE* file_ = nullptr;
    bool opened_ = false;
};

}  // namespace

void ConfigurationProgram::AddDetectedSystems(bool saveAfterwards)
{
    if (!run_) return;
    QZBootConfiguration& configuration = run_->configuration();
    dialogs_.ShowBusy(true);
    bool warned = false;
    AddedItemsLog log;
    DetectionOptions options;
    options.installMode = installMode;
    if (askNewMode) {
        options.confirm = [this](QZBootOSItem& candidate) {
            newSystemName = candidate.CandidateName();
            return dialogs_.AskAddNewSystem(newSystemName.c_str()) == 1;
        };
    }
    options.added = [&](QZMenuItemData& item) {
        configChanged = true;
        if (item.diskNumber > 1 && !configuration.config->advancedHiding && !warned) {
            gUIBridge->ShowMessage(TextHidingWarningTitle, TextAddingBeyondDisk1, KindInformation, nullptr);
            warned = true;
        }
        if (LogMode) log.Write(item.name);
    };
    AddDetectedItems(configuration, run_->systems(), run_->disks(), options);
    dialogs_.ShowBusy(false);
    if (!saveAfterwards) return;
    RefreshMenuList();
    SaveConfiguration();
}
