// The main window's commands: they edit the configuration in memory and
// raise configChanged.

#include "app/configurationprogram.h"
#include "app/disablerule.h"
#include "app/itemproperties.h"
#include "app/passwordchange.h"
#include "app/programdialogs.h"
#include "app/rescuetool.h"
#include "engine/config/configurationrun.h"
#include "engine/config/detectsystems.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"

namespace {

constexpr int ErrorMenuFull = 1005;
constexpr int TextAddingBeyondDisk1 = 81;
constexpr int TextBeyondDisk1OnMenu = 80;

}  // namespace

void ConfigurationProgram::btnAddClick()
{
    if (!run_) return;
    QZBootConfiguration& configuration = run_->configuration();
    // A full menu reports error 1005 with MaxMenuItems as its argument and never opens the
    // chooser.
    if (configuration.itemCount >= MaxMenuItems) {
        gUIBridge->ReportErrorNumber(ErrorMenuFull, SeverityError, nullptr, {MaxMenuItems});
        return;
    }
    addOs_.Activate(run_->systems());
    // Cancelling either dialog returns before configChanged is set, and the item is destroyed with
    // its unique_ptr.
    if (!dialogs_.ChooseSystemToAdd(addOs_) || !addOs_.chosen()) return;
    std::unique_ptr<QZMenuItemData> item = MakeItemFromCandidate(configuration, *addOs_.chosen());
    // Not in the menu yet: it will be the last one.
    ItemProperties properties(*item, configuration.itemCount, run_->disks(), showDriveLetters,
                              state_.mnuAdvancedPartitionHiding, dialogs_);
    if (!dialogs_.EditItemProperties(properties)) return;   // the new item goes
    // The first item added to an empty menu becomes the default.
    if (configuration.itemCount == 0) item->isDefault = 1;
    configChanged = true;
    // Beyond disk 1 without advanced hiding, the user is told once per add, before the item goes
    // in.
    if (item->diskNumber > 1 && !configuration.config->advancedHiding) {
        gUIBridge->ShowMessage(TextHidingWarningTitle, TextAddingBeyondDisk1, KindInformation, nullptr);
    }
    configuration.AddItem(item);
    // Items are rebound against the detected systems and disks after every change to the list,
    // before the rows are rebuilt.
    configuration.BindItems(run_->systems(), run_->disks());
    RefreshMenuList();
    // Rows follow configuration order, so the last row is the new item.
    SelectRow(static_cast<int>(state_.rows.size()) - 1);
}

void ConfigurationProgram::btnDeleteClick()
{
    QZMenuItemData* item = SelectedItem();
    if (!item) return;
    const int row = state_.selectedRow;
    QZBootConfiguration& configuration = run_->configuration();
    configChanged = true;
    // The row's item is looked up by pointer, so the configuration index need not equal the row.
    configuration.DeleteItem(configuration.IndexOf(item));
    configuration.BindItems(run_->systems(), run_->disks());
    RefreshMenuList();
    const int count = static_cast<int>(state_.rows.size());
    // Deleting row 2 of 3 leaves 2 rows, so row 1 is selected; deleting the only row gives -1, no
    // selection.
    SelectRow(row < count ? row : count - 1);
}

void ConfigurationProgram::btnDefaultClick()
{
    QZMenuItemData* chosen = SelectedItem();
    if (!chosen) return;
    QZBootConfiguration& configuration = run_->configuration();
    configChanged = true;
    // Every item is rewritten, so exactly the chosen one ends up flagged as default.
    for (int i = 0; i < configuration.itemCount; ++i) {
        QZMenuItemData* item = configuration.GetItem(i);
        item->isDefault = item == chosen ? 1 : 0;
    }
    RefreshMenuList();
}

void ConfigurationProgram::btnPropClick()
{
    QZMenuItemData* item = SelectedItem();
    if (!item) return;
    ItemProperties properties(*item, state_.selectedRow, run_->disks(), showDriveLetters,
                              state_.mnuAdvancedPartitionHiding, dialogs_);
    const bool ok = dialogs_.EditItemProperties(properties);
    // A password set in the dialog, or an unreadable icon it replaced by the
    // default, changed the item even when it was cancelled.
    if (!ok && !properties.itemChangedAnyway()) return;
    configChanged = true;
    RefreshMenuList();
}

void ConfigurationProgram::bbtnUpClick()
{
    const int row = state_.selectedRow;
    // The row index is passed as the configuration index, which holds because rows are built in
    // configuration order.
    if (!SelectedItem() || row == 0) return;
    configChanged = true;
    run_->configuration().MoveItemUp(row);
    RefreshMenuList();
    SelectRow(row - 1);
}

void ConfigurationProgram::bbtnDnClick()
{
    const int row = state_.selectedRow;
    // The last row cannot move down; e.g. with 3 rows, row 2 returns here.
    if (!SelectedItem() || row + 1 >= static_cast<int>(state_.rows.size())) return;
    configChanged = true;
    run_->configuration().MoveItemDown(row);
    RefreshMenuList();
    SelectRow(row + 1);
}

void ConfigurationProgram::chkEnableClick(bool checked)
{
    state_.chkEnable = checked;
    configChanged = true;
    // Only turning off is checked; configChanged stays true even when the change is refused below.
    if (!checked && run_) {
        // Disabled, the computer boots the default item's partition by
        // itself: it must be a primary partition of disk 1.
        const QZMenuItemData* item = run_->configuration().DefaultItem();
        if (!item) {
            state_.chkEnable = true;
            gUIBridge->ShowMessage(TextSelectPrimaryTitle, TextSelectPrimary, KindInformation, nullptr);
        } else if (!item->primary || item->diskNumber != 1) {
            state_.chkEnable = true;
            // Refused by putting chkEnable back to true, which UpdateControlStates then copies to
            // both menu check marks.
            ShowDefaultNotPrimary(item->name);
        }
    }
    UpdateControlStates();
}

void ConfigurationProgram::mnuEnabledClick()
{
    state_.mnuEnabled = !state_.mnuEnabled;
    // The check mark is flipped first and then passed through the same rule, so a refused disable
    // restores it.
    chkEnableClick(state_.mnuEnabled);
}

void ConfigurationProgram::mnuAdvancedPartitionHidingClick()
{
    if (!run_) return;
    QZBootConfiguration& configuration = run_->configuration();
    state_.mnuAdvancedPartitionHiding = !state_.mnuAdvancedPartitionHiding;
    configuration.config->SetAdvancedHiding(state_.mnuAdvancedPartitionHiding ? 1 : 0);
    configChanged = true;
    // The warning comes only when hiding is turned off and at most once for this program object.
    if (state_.mnuAdvancedPartitionHiding || hidingWarningShown_) return;
    for (int i = 0; i < configuration.itemCount; ++i) {
        if (configuration.GetItem(i)->diskNumber > 1) {
            gUIBridge->ShowMessage(TextHidingWarningTitle, TextBeyondDisk1OnMenu, KindInformation, nullptr);
            hidingWarningShown_ = true;
            return;
        }
    }
}

void ConfigurationProgram::mnuConfigPasswordClick()
{
    if (!run_) return;
    PasswordChange change = ConfigurationPasswordChange(*run_->configuration().config);
    // Only an OK in the dialog marks the configuration changed; the password itself is stored by
    // the dialog's Ok.
    if (dialogs_.ChangePassword(change)) configChanged = true;
}

void ConfigurationProgram::mnuSetBoottimePasswordClick()
{
    if (!run_) return;
    PasswordChange change = BoottimePasswordChange(*run_->configuration().config);
    if (dialogs_.ChangePassword(change)) configChanged = true;
}

void ConfigurationProgram::mnuBackBitClick()
{
    if (dialogs_.ChooseBackground()) configChanged = true;
}

void ConfigurationProgram::mnuCreateRescueClick()
{
    const std::string commandLine = RescueToolCommandLine(programPath_);
    // The command line is built from the program's own path, and the tool is started only when it
    // is present.
    if (::RescueToolPresent(commandLine)) StartRescueTool(commandLine);
}

bool ConfigurationProgram::FormKeyDown(char key, bool ctrl, bool alt)
{
    // Every shortcut here needs both Ctrl and Alt and a loaded run; false leaves the key to
    // others.
    if (!ctrl || !alt || !run_) return false;
    if (key == 'L') {
        // Only toggles the flag; no refresh is made here.
        showDriveLetters = !showDriveLetters;
        return true;
    }
    if (key != 'A' && key != 'I' && key != 'N') return false;
    // Exactly one of the three mode flags ends up true before the detected systems are added.
    installMode = key == 'I';
    askNewMode = key == 'N';
    autoAddMode = key == 'A';
    AddDetectedSystems(false);
    RefreshMenuList();
    return true;
}

void ConfigurationProgram::clstMenuKeyDown(char key, bool ctrl, bool alt)
{
    // Once the secret sequence is accepted, hidden items stay visible; nothing here hides them
    // again.
    if (secret_.Key(key, ctrl, alt)) state_.hiddenItemsVisible = true;
}

void ConfigurationProgram::FormMouseDown(bool rightButton, bool shift, bool alt)
{
    // Right click with Shift and Alt held turns off the restart on exit; nothing here turns it
    // back on.
    if (rightButton && shift && alt) rebootOnExit = false;
}
