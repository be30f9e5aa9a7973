// Save/Exit: the disable rule, the controls into the records, the
// background and the engine's save.

#include <cctype>

#include "app/configurationprogram.h"
#include "app/disablerule.h"
#include "app/programdialogs.h"
#include "engine/config/configurationrun.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/messages/errorlog.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int TextRebootTitle = 438;
constexpr int TextRebootQuestion = 412;

// The seconds field's decimal value: its digits (at most two, the mask's
// blanks skipped); an empty field is 0.
int SecondsOfField(const std::string& text)
{
    // Digits accumulate left to right, blanks are skipped and any other character stops the scan.
    // For example, " 4 5" gives 45 and "12s3" gives 12. The scan also stops once the value passes
    // 0x7FFF.
    int seconds = 0;
    for (char c : text) {
        if (std::isdigit(static_cast<unsigned char>(c))) seconds = seconds * 10 + (c - '0');
        else if (c != ' ') break;
        if (seconds > 0x7FFF) break;
    }
    return seconds;
}

bool EveryPartWritten(const SaveParts& parts)
{
    // A part counts as written only when its value is 0 or below. Any positive value makes the
    // save incomplete.
    return parts.itemFiles <= 0 && parts.background <= 0 && parts.configFile <= 0 && parts.loader <= 0;
}

}  // namespace

bool ConfigurationProgram::SaveConfiguration()
{
    // Without a run there is nothing to save, and lastSave_ is left as it was.
    if (!run_) return false;
    QZBootConfiguration& configuration = run_->configuration();
    const bool enabled = state_.chkEnable;
    if (!enabled) {
        const DisableVerdict verdict = ConfirmDisable(configuration);
        // An Unbound verdict refreshes the menu list, then refuses like every verdict but
        // Confirmed.
        if (verdict == DisableVerdict::Unbound) RefreshMenuList();
        if (verdict != DisableVerdict::Confirmed) {
            lastSave_ = SaveOutcome::Refused;
            return false;
        }
    }
    dialogs_.ShowBusy(true);
    QZTimerData& timer = *configuration.timer;
    timer.seconds = static_cast<int16_t>(SecondsOfField(state_.ebxDelaySec));
    // None gives delayOn 0 and indefinite 0, Indefinite gives 1 and 1, and any other mode gives 1
    // and 0.
    timer.delayOn = state_.delay == DelayMode::None ? 0 : 1;
    timer.indefinite = state_.delay == DelayMode::Indefinite ? 1 : 0;
    configuration.config->enabled = enabled ? 1 : 0;
    configuration.config->SetAdvancedHiding(state_.mnuAdvancedPartitionHiding ? 1 : 0);
    bool baseWritten = true;
    // With no background loaded, baseWritten stays true, so the background does not count against
    // the outcome.
    if (backgroundImage && backgroundImageSize > 0) {
        baseWritten = WriteCurrentBase(backgroundImage.get(), backgroundImageSize) != 0;
    }
    // Failures are reported where they happen; the parts say which.
    configuration.Save();
    dialogs_.ShowBusy(false);
    // The change flag is cleared even when some part failed. lastSave_ holds the difference.
    configChanged = false;
    lastSave_ = baseWritten && EveryPartWritten(configuration.lastSave) ? SaveOutcome::Complete : SaveOutcome::Incomplete;
    // Asked only when disabling and not already rebooting. It is skipped in log mode, where a
    // question counts as Yes and would set rebootOnExit unasked.
    if (!enabled && !rebootOnExit && !LogMode &&
        gUIBridge->AskYesNo(TextRebootTitle, TextRebootQuestion, 0, KindQuestion, nullptr) == 0) {
        rebootOnExit = true;
    }
    // True means the save ran, even if some parts were not written.
    return true;
}
