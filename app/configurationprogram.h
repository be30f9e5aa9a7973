#pragma once
// The configuration program without its windows: the main window's fields
// that are not controls, its start-up, its commands, the save, the close
// query and the destroy order. The main window binds its controls to this
// class: it forwards each handler (the methods named after the handlers)
// and then applies state() to its controls. Every box goes through
// gUIBridge; every dialog through ProgramDialogs.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/addoschooser.h"
#include "app/listimages.h"
#include "app/mainwindowstate.h"
#include "app/secretsequence.h"
#include "engine/messages/uibridge.h"

class ConfigurationRun;
class ProgramDialogs;
class QZBootConfiguration;
class QZMenuItemData;
struct SaveChangeList;

enum class StartupOutcome {
    Run,    // show the window and run the message loop
    Ended,  // the start-up ended the program (after its box, or after the
            // unattended save); host::ApplicationExitRequested() is set
};

// How the last save went (for the unattended run's exit status).
enum class SaveOutcome {
    NotAttempted,
    Refused,     // SaveConfiguration returned false: a disable rule, or Cancel
    Incomplete,  // saved, but a part was not written (reported by the engine)
    Complete,    // every part written
};

struct ProgramStart {
    // The program's own Windows path (the machine description's `program`,
    // e.g. "C:\TRELLIQ.ZV\TQCFG32.EXE"): the home directory and the rescue
    // tool are found from it.
    std::string programPath;
    // The command line after the program's name, the host's options (see
    // SplitHostOptions) and Qt's own taken out.
    std::vector<std::string> arguments;
};

class ConfigurationProgram {
public:
    static constexpr int ApplicationTitleText = 85;  // "Trelliq Configuration"
    static constexpr int WindowCaptionText = 110;    // "Trelliq 6.0 by Norvane"
    static constexpr int MaxMenuItems = 35;

    // `bridge` becomes gUIBridge at the first step of Start and is freed in
    // the destroy order; without one the installed gUIBridge is used (tests).
    // `dialogs` must outlive the program.
    explicit ConfigurationProgram(ProgramDialogs& dialogs, std::unique_ptr<UIBRIDGE> bridge = nullptr);
    // FormDestroy, when it has not run.
    ~ConfigurationProgram();
    ConfigurationProgram(const ConfigurationProgram&) = delete;
    ConfigurationProgram& operator=(const ConfigurationProgram&) = delete;

    // The main window constructor's 19 steps: the bridge, HomeDir, the
    // switches, the start-up checks, the engine objects, the loader image
    // test, the configuration password, install mode, the Enabled box, the
    // delay, Advanced Partition Hiding, the detected systems, the list, the
    // "ico" folder; with switch SX the save. A step that ends the program
    // shows its box, asks the application to terminate and returns Ended.
    StartupOutcome Start(const ProgramStart& start);

    // What the window shows; valid after Start.
    const MainWindowState& state() const { return state_; }

    // ---- the window's input -------------------------------------------
    void SelectRow(int row);                        // clstMenu's selection, -1 for none
    void SetDelayText(const std::string& text);     // ebxDelaySec edited

    // ---- handlers ---------------------------------------------------------
    void btnAddClick();
    void btnDeleteClick();
    void btnDefaultClick();
    void btnPropClick();                            // also a double-click in the list
    void bbtnUpClick();
    void bbtnDnClick();
    void rbtnNoneClick() { DelayClick(DelayMode::None); }            // also mnuNone
    void rbtnIndefiniteClick() { DelayClick(DelayMode::Indefinite); }  // also mnuIndefinite
    void rbtnTimedClick() { DelayClick(DelayMode::Timed); }          // also mnuTimed
    void chkEnableClick(bool checked);              // the box's new state; the rule may check it again
    void mnuEnabledClick();                         // File and pop-up "&Trelliq Enabled"
    void mnuAdvancedPartitionHidingClick();
    void mnuConfigPasswordClick();
    void mnuSetBoottimePasswordClick();
    void mnuBackBitClick();
    void mnuCreateRescueClick();
    // btnSaveExitClick: true when saved, the window then closes.
    bool btnSaveExitClick() { return SaveConfiguration(); }
    // True when the window may close (after saving when the user chose Yes).
    bool FormCloseQuery();
    // Frees the background, the engine objects and the bridge (the run's
    // order), closes the 9x driver handle and restarts (through the host,
    // which only records it) when rebootOnExit. Runs once.
    void FormDestroy();
    // Ctrl+Alt with A, I, N (detect systems in that mode) or L (drive
    // letters); `key` upper case. True when the key was taken.
    bool FormKeyDown(char key, bool ctrl, bool alt);
    // A key down in the list: the secret sequence (SecretSequence).
    void clstMenuKeyDown(char key, bool ctrl, bool alt);
    // A mouse press on the window or the Save/Exit and Cancel buttons.
    void FormMouseDown(bool rightButton, bool shift, bool alt);

    // ---- internal operations, public for the windows and tests -------------
    void RefreshMenuList();
    void UpdateControlStates();
    void AddDetectedSystems(bool saveAfterwards);
    // True (1) when saved.
    bool SaveConfiguration();
    // SaveConfiguration in the host's dry run: what it would write, with the
    // program as it was before (configChanged, the records, the items' file
    // names and places, the TRELLIQ.BAK rule, the restart wish).
    SaveChangeList PreviewSave();
    bool RescueToolPresent() const;

    // ---- for the other windows ---------------------------------------------
    // TfQzBckBt's OK: the background becomes `bytes` (taken over).
    void ReplaceBackground(std::unique_ptr<uint8_t[]> bytes, long size);
    // TfQzBckBt's Default: the default base; empty when it cannot be read
    // (reported by the engine).
    void UseDefaultBackground();
    AddOsChooser& addOsChooser() { return addOs_; }
    // The dialogs the program shows (the main window's About and viewer).
    ProgramDialogs& dialogs() const { return dialogs_; }
    // The run's engine objects; null before step 8 and after FormDestroy.
    ConfigurationRun* run() const { return run_.get(); }
    QZBootConfiguration* configuration() const;
    SaveOutcome lastSave() const { return lastSave_; }

    // ---- the main window's fields (0 or 1 in the original) ----------------
    bool rebootOnExit = false;
    bool installMode = false;
    bool autoAddMode = false;
    bool askNewMode = false;
    bool showDriveLetters = false;   // shared with Add OS and the properties dialog
    std::string newSystemName;       // TfQzNewOS's name label as last set (the viewer shows it again)
    bool configChanged = false;
    int homeDrive = 0;               // HomeDir's drive letter minus 'A'
    std::unique_ptr<uint8_t[]> backgroundImage;  // CURBASE.TQB's bytes, owned
    long backgroundImageSize = 0;
    uint32_t highlightColour = DefaultHighlightColour;  // ARGB of a selected row, for the list images
    // Makes an item's two list images (false: the icon cannot be read, 1004).
    // Unset: MakeListImages with highlightColour, which reads the 32 x 32
    // 16-colour image the menu pictures draw; a window may read more kinds.
    std::function<bool(QZMenuItemData&)> listImageMaker;

private:
    void DelayClick(DelayMode mode);
    StartupOutcome EndProgram();
    bool AskConfigurationPassword();
    void LoadDelay();
    QZMenuItemData* SelectedItem() const;

    ProgramDialogs& dialogs_;
    std::unique_ptr<UIBRIDGE> bridge_;    // ours until the run adopts it
    UIBRIDGE* bridgeBefore_ = nullptr;
    std::unique_ptr<ConfigurationRun> run_;
    std::string programPath_;
    MainWindowState state_;
    AddOsChooser addOs_{showDriveLetters};
    SecretSequence secret_;
    bool hidingWarningShown_ = false;     // UI text 80, once per run
    bool lastRefreshRemoved_ = false;     // the last RefreshMenuList dropped items (1002)
    SaveOutcome lastSave_ = SaveOutcome::NotAttempted;
    bool destroyed_ = false;
};
