// The menu list: its rows, the selection and which controls are enabled.

#include "app/configurationprogram.h"
#include "app/listimages.h"
#include "app/rescuetool.h"
#include "engine/config/configurationrun.h"
#include "engine/config/menurefresh.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"

namespace {


}  // namespace

void ConfigurationProgram::SelectRow(int row)
{
    // Any row outside the current rows, including -1, clears the selection.
    state_.selectedRow = row >= 0 && row < static_cast<int>(state_.rows.size()) ? row : -1;
}

QZMenuItemData* ConfigurationProgram::SelectedItem() const
{
    const int row = state_.selectedRow;
    return row >= 0 && row < static_cast<int>(state_.rows.size()) ? state_.rows[row].item : nullptr;
}

void ConfigurationProgram::RefreshMenuList()
{
    if (!run_) return;
    QZBootConfiguration& configuration = run_->configuration();
    // With no selection the refresh aims for the first row.
    const int kept = state_.selectedRow < 0 ? 0 : state_.selectedRow;
    const MenuRefreshResult refreshed = RefreshMenuItems(configuration, [this](QZMenuItemData& item) {
        // A set listImageMaker replaces MakeListImages for every item, e.g. in tests.
        return listImageMaker ? listImageMaker(item) : MakeListImages(item, highlightColour);
    });
    // The refresh itself may alter the configuration, which then counts as a change to save.
    if (refreshed.changed) configChanged = true;
    lastRefreshRemoved_ = !refreshed.removed.empty();
    state_.rows.clear();
    for (int i = 0; i < configuration.itemCount; ++i) {
        QZMenuItemData* item = configuration.GetItem(i);
        state_.rows.push_back(
            {FormatNumbered("%s1|%s2", item->name, item->isDefault ? gUIBridge->GetString(TextYes) : ""), item});
    }
    const int count = static_cast<int>(state_.rows.size());
    // A kept row of 4 with 3 rows left selects row 2; with no rows the selection becomes -1.
    state_.selectedRow = kept < count ? kept : count - 1;
    UpdateControlStates();
}

void ConfigurationProgram::UpdateControlStates()
{
    const bool enabled = state_.chkEnable;
    const bool haveRows = !state_.rows.empty();
    const bool rowCommands = enabled && haveRows;
    // Both menu check marks always mirror chkEnable.
    state_.mnuEnabled = state_.PopupQZBootEnabled = enabled;
    EnabledStates& e = state_.enabled;
    // Saving depends only on having rows, not on whether the menu is enabled.
    e.btnSaveExit = e.mnuSaveExit = haveRows;
    e.clstMenu = enabled;
    // Disabled means no selection; enabled with rows and none selected picks the first row.
    if (!enabled) state_.selectedRow = -1;
    else if (state_.selectedRow < 0 && haveRows) state_.selectedRow = 0;
    e.hdrctrlMenuHeader = e.btnAdd = e.rbtnNone = e.rbtnIndefinite = e.rbtnTimed = enabled;
    e.btnDelete = e.btnDefault = e.btnProp = e.bbtnUp = e.bbtnDn = rowCommands;
    // The seconds field and its label need the menu enabled and the timed mode.
    e.ebxDelaySec = e.lblSeconds = enabled && state_.delay == DelayMode::Timed;   // the label goes with its field
    e.mnuNone = e.rbtnNone;
    e.mnuIndefinite = e.rbtnIndefinite;
    e.mnuTimed = e.rbtnTimed;
    // The tool's presence is checked again on every update.
    e.mnuCreateRescue = RescueToolPresent();
}

bool ConfigurationProgram::RescueToolPresent() const
{
    return ::RescueToolPresent(RescueToolCommandLine(programPath_));
}

void ConfigurationProgram::DelayClick(DelayMode mode)
{
    configChanged = true;
    state_.delay = mode;
    // Here only the mode decides the field's state, without regard to chkEnable.
    state_.enabled.ebxDelaySec = state_.enabled.lblSeconds = mode == DelayMode::Timed;
}

void ConfigurationProgram::SetDelayText(const std::string& text)
{
    state_.ebxDelaySec = text;
}
