// The start-up, the close query and the destroy order.

#include "app/configurationprogram.h"

#include <cctype>

#include "app/commandline.h"
#include "app/passwordchange.h"
#include "app/programdialogs.h"
#include "app/replacedloader.h"
#include "engine/config/configurationrun.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/replacedloader.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/homepartition.h"
#include "engine/messages/errorlog.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"
#include "platform/homedir.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "platform/platformservices.h"
#include "platform/startupchecks.h"

namespace {

constexpr int TextNoPasswordDialog = 101;
constexpr int TextNoPasswordDialogTitle = 109;
constexpr int TextEnterPassword = 107;
constexpr int TextWrongPasswordTitle = 108;
constexpr int TextWrongPassword = 115;
constexpr int TextSaveChangesTitle = 439;
constexpr int TextSaveChanges = 403;

constexpr int DefaultDelaySeconds = 30;
constexpr int MaxDelaySeconds = 99;
constexpr const char* IconFolder = "ico";

}  // namespace

ConfigurationProgram::ConfigurationProgram(ProgramDialogs& dialogs, std::unique_ptr<UIBRIDGE> bridge)
    : dialogs_(dialogs), bridge_(std::move(bridge))
{
}

ConfigurationProgram::~ConfigurationProgram()
{
    FormDestroy();
}

QZBootConfiguration* ConfigurationProgram::configuration() const
{
    return run_ ? &run_->configuration() : nullptr;
}

StartupOutcome ConfigurationProgram::EndProgram()
{
    host::RequestApplicationExit();
    return StartupOutcome::Ended;
}

StartupOutcome ConfigurationProgram::Start(const ProgramStart& start)
{
    // 1. The bridge first: every box of the start goes through it.
    if (bridge_) {
        bridgeBefore_ = gUIBridge;
        gUIBridge = bridge_.get();
    }
    backgroundImage.reset();
    backgroundImageSize = 0;
    programPath_ = start.programPath;

    // 2-4. The home directory beside the program (C:\TRELLIQ.ZV from a
    // floppy), the switches, which may name another.
    SetHomeDir(HomeDirOfProgram(start.programPath));
    rebootOnExit = installMode = autoAddMode = askNewMode = showDriveLetters = false;
    LogMode = false;
    const ProgramSwitches switches = ScanSwitches(start.arguments);
    state_.menuBarRemoved = switches.removeMenuBar;
    rebootOnExit = switches.reboot;
    installMode = switches.install;
    autoAddMode = switches.autoAdd;
    askNewMode = switches.askNew;
    showDriveLetters = switches.driveLetters;
    LogMode = switches.logMode;
    // A fixed buffer of 256 characters in the original: a longer path is cut.
    if (switches.homeDir) SetHomeDir(switches.homeDir->substr(0, HomeDirMaxLength));
    homeDrive = HomeDir.empty() ? 0 : std::toupper(static_cast<unsigned char>(HomeDir[0])) - 'A';

    // 6-7. Nothing touches a disk before the checks pass.
    if (!CheckStartupConflicts(switches.skipMutexCheck)) return StartupOutcome::Ended;
    host::SetCurrentDirectoryA(HomeDir.c_str());

    // 8. The engine objects, which take the bridge over for the destroy order.
    if (bridge_) gUIBridge = bridgeBefore_;
    run_ = std::make_unique<ConfigurationRun>(std::move(bridge_));
    // A critical report (no home partition, a broken disk list) has told
    // the program to end: asking for a password or adding systems now would
    // only work on what could not be read.
    if (host::ApplicationExitRequested()) return StartupOutcome::Ended;
    backgroundImage = ReadCurrentBase(&backgroundImageSize);
    if (!backgroundImage) backgroundImageSize = 0;
    QZBootConfiguration& configuration = run_->configuration();

    // 9. Two installations on disk 1 would fight over the loader.
    if (QZDisk* first = run_->disks().FindByNumber(1); first && IsInstalledMoreThanOnce(first)) {
        gUIBridge->ShowStopBox(TextInstalledTwiceTitle, gUIBridge->GetString(TextInstalledTwice), false);
        return EndProgram();
    }

    // 10.
    if (configuration.config->ConfigPasswordIsSet() && !AskConfigurationPassword()) return EndProgram();

    // Another system's installer may have rewritten the master boot record
    // since the last save: the box says so, and Yes keeps the boot manager
    // enabled so that the next save writes the loader back.
    const bool reinstallLoader =
        IsLoaderReplaced(*configuration.config, configuration.configText != nullptr) && OfferLoaderReinstall();

    // 11.
    if (installMode) {
        configuration.config->enabled = 1;
        UseDefaultBackground();
    }

    // 12-14. Loading the controls runs their handlers as clicks would.
    chkEnableClick(reinstallLoader || configuration.IsEnabled() != 0);
    LoadDelay();
    state_.mnuAdvancedPartitionHiding = configuration.config->advancedHiding != 0;

    // 15-16.
    if (installMode || askNewMode || autoAddMode) AddDetectedSystems(true);
    RefreshMenuList();
    UpdateControlStates();
    if (!state_.rows.empty()) state_.selectedRow = 0;

    // 17-18. The icon chooser starts in "ico". Loading the controls ran
    // their click handlers, which is no change; items the list dropped
    // because their partition is gone are one, or they would come back at
    // every start.
    host::SetCurrentDirectoryA(IconFolder);
    configChanged = lastRefreshRemoved_ || reinstallLoader;

    // 19. The unattended run.
    if (LogMode) {
        SaveConfiguration();
        return EndProgram();
    }
    return host::ApplicationExitRequested() ? StartupOutcome::Ended : StartupOutcome::Run;
}

bool ConfigurationProgram::AskConfigurationPassword()
{
    if (!dialogs_.CanCreatePasswordDialog()) {
        gUIBridge->ShowStopBox(TextNoPasswordDialogTitle, gUIBridge->GetString(TextNoPasswordDialog), false);
        return false;
    }
    const std::string caption = gUIBridge->GetString(TextEnterPassword);
    // As many attempts as the user wants; Cancel ends the program.
    for (;;) {
        std::string text;
        if (!dialogs_.EnterPassword(caption, text)) return false;
        if (run_->configuration().config->CheckConfigPassword(PasswordText(text).c_str())) return true;
        gUIBridge->ShowStopBox(TextWrongPasswordTitle, gUIBridge->GetString(TextWrongPassword), false);
    }
}

void ConfigurationProgram::LoadDelay()
{
    const QZTimerData& timer = *run_->configuration().timer;
    int seconds = timer.seconds;
    if (seconds < 0) seconds = DefaultDelaySeconds;
    else if (seconds > MaxDelaySeconds) seconds = MaxDelaySeconds;
    if (timer.indefinite) rbtnIndefiniteClick();
    else if (!timer.delayOn) rbtnNoneClick();
    else rbtnTimedClick();
    state_.ebxDelaySec = std::to_string(seconds);
}

void ConfigurationProgram::ReplaceBackground(std::unique_ptr<uint8_t[]> bytes, long size)
{
    backgroundImage = std::move(bytes);
    backgroundImageSize = backgroundImage ? size : 0;
}

void ConfigurationProgram::UseDefaultBackground()
{
    long size = 0;
    std::unique_ptr<uint8_t[]> bytes = ReadDefaultBase(&size);
    ReplaceBackground(std::move(bytes), size);
}

bool ConfigurationProgram::FormCloseQuery()
{
    const QZBootConfiguration* configuration = this->configuration();
    if (!configChanged || !configuration || configuration->itemCount == 0) return true;
    if (gUIBridge->AskYesNo(TextSaveChangesTitle, TextSaveChanges, 0, KindQuestion, nullptr) != 0) return true;
    return SaveConfiguration();
}

void ConfigurationProgram::FormDestroy()
{
    if (destroyed_) return;
    destroyed_ = true;
    backgroundImage.reset();
    backgroundImageSize = 0;
    // The configuration, the disk list, the candidates, then the bridge and
    // the 9x driver handle.
    run_.reset();
    if (bridge_) {
        // The start ended before the run took the bridge over.
        if (gUIBridge == bridge_.get()) gUIBridge = bridgeBefore_;
        bridge_.reset();
    }
    CloseVxdHandle();
    if (rebootOnExit) RestartComputer();
}
