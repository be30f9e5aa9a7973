// Save/Exit: the controls stored in the records, the disable rules and the
// confirmation, the reboot question, the close query, and the destroy
// order with the restart that the host only records.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzdisklist.h"
#include "engine/messages/errorlog.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"
#include "tests/app/programfixture.h"

namespace fs = std::filesystem;

namespace {

class Save : public ProgramTest {
protected:
    // loader=false skips installing the loader, so the enable box starts unchecked.
    void StartWith(const std::vector<ItemText>& items, bool loader = true)
    {
        Describe();
        if (loader) InstallLoader();
        if (!items.empty()) PutMenu(items);
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    }
    // The timer record of the saved TRELLIQ.CFG: seconds, indefinite, delay.
    std::string SavedTimer()
    {
        const std::string text = machine.HomeFile("TRELLIQ.CFG").value_or("");
        const size_t at = text.find("--Timer--\r\n");
        if (at == std::string::npos) return "no timer record";
        const size_t from = at + 11;
        std::string lines = text.substr(from, text.find("\r\n\r\n", from) - from);
        for (size_t p; (p = lines.find("\r\n")) != std::string::npos;) lines.replace(p, 2, " ");
        return lines;
    }
    std::string SavedEnabled()
    {
        const std::string text = machine.HomeFile("TRELLIQ.CFG").value_or("");
        const size_t at = text.find("--Config Item--\r\n");
        // 17 is the length of "--Config Item--\r\n"; the result is the single line after it, or
        // "none".
        return at == std::string::npos ? "none" : text.substr(at + 17, text.find("\r\n", at + 17) - at - 17);
    }
};

// The two %s receive the partition's volume label and type name, filled in by snprintf in the
// test.
const char* const DisableQuestion =
    "Disable Trelliq: Trelliq will be disabled.\r\n\r\nThe operating system:  NT\r\nin the partition with\r\n"
    "volume name:  %s\r\ntype:  %s\r\nwill be the bootable operating system.";

}  // namespace

TEST_F(Save, TheDelayIsStoredFromTheControls)
{
    struct Case {
        void (ConfigurationProgram::*mode)();
        const char* field;
        const char* timer;
    };
    // An empty field saves 0 and a leading space is dropped. None keeps the typed seconds with the
    // delay off, and Indefinite sets both flags. The cases save one after another on the same
    // program.
    const Case cases[] = {
        {&ConfigurationProgram::rbtnTimedClick, "12", "12 False True"},
        {&ConfigurationProgram::rbtnTimedClick, "", "0 False True"},
        {&ConfigurationProgram::rbtnTimedClick, " 7", "7 False True"},
        {&ConfigurationProgram::rbtnNoneClick, "5", "5 False False"},
        {&ConfigurationProgram::rbtnIndefiniteClick, "99", "99 True True"},
    };
    StartWith({HomeItem(true)});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("field \"") + c.field + "\"");
        (program.get()->*c.mode)();
        program->SetDelayText(c.field);
        ASSERT_TRUE(program->btnSaveExitClick()) << Report();
        EXPECT_EQ(SavedTimer(), c.timer);
        EXPECT_FALSE(program->configChanged);
        EXPECT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    }
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}

TEST_F(Save, DisablingAsksWithThePartitionThenOffersTheRestart)
{
    StartWith({NtItem(true), HomeItem()});
    program->chkEnableClick(false);
    ASSERT_FALSE(program->state().chkEnable);
    const QZPartition& partition = *Configuration().GetItem(0)->osItem->partition;
    char expected[512];
    std::snprintf(expected, sizeof expected, DisableQuestion, partition.bootRecord->VolumeLabel(), partition.TypeName());

    // Answers are queued in order: OK for the disable question, then Yes for the reboot question.
    machine.bridge().Answer(host::IDOK);
    machine.bridge().Answer(host::IDYES);
    ASSERT_TRUE(program->btnSaveExitClick()) << Report();
    ASSERT_EQ(BoxTexts().size(), 2u) << Report();
    EXPECT_EQ(BoxTexts()[0], expected);
    EXPECT_EQ(machine.bridge().boxes()[0].style, host::MB_OKCANCEL | host::MB_ICONINFORMATION);
    EXPECT_EQ(BoxTexts()[1], "Reboot Computer: Do you want to reboot your computer now?");
    EXPECT_EQ(machine.bridge().boxes()[1].style, host::MB_YESNO | host::MB_ICONQUESTION);
    EXPECT_EQ(SavedEnabled(), "False");
    EXPECT_TRUE(program->rebootOnExit);

    // Destroy carries out the reboot chosen at save time; the host only records the request and
    // its flags.
    program->FormDestroy();
    EXPECT_EQ(host::RestartRequests(), 1);
    EXPECT_EQ(machine.scratch().ReadFile("run/restart.log"), "restart requested (flags 2)\n");
}

TEST_F(Save, CancellingTheDisableSavesNothing)
{
    StartWith({NtItem(true)});
    const auto before = machine.HomeFile("TRELLIQ.CFG");
    program->chkEnableClick(false);
    // Cancel refuses the save: the file is unchanged, the change stays pending, and no reboot
    // question follows.
    machine.bridge().Answer(host::IDCANCEL);
    EXPECT_FALSE(program->btnSaveExitClick());
    EXPECT_EQ(program->lastSave(), SaveOutcome::Refused);
    EXPECT_EQ(machine.HomeFile("TRELLIQ.CFG"), before);
    EXPECT_TRUE(program->configChanged);
    EXPECT_EQ(BoxTexts().size(), 1u) << "no reboot question: " << Report();
}

TEST_F(Save, DisabledWithoutAUsableDefaultIsNotSaved)
{
    // Without the loader the box starts unchecked; the pop-up menu's
    // commands still work on the list.
    StartWith({HomeItem(true), LogicalItem()}, false);
    ASSERT_FALSE(program->state().chkEnable);
    const auto before = machine.HomeFile("TRELLIQ.CFG");

    program->SelectRow(1);
    // Row 1 is the logical item named Data, which cannot be the default once the manager is
    // disabled.
    program->btnDefaultClick();
    EXPECT_FALSE(program->btnSaveExitClick());
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{
                              "Select Primary Partition: The default operating system:  Data\r\nis NOT in a primary "
                              "partition on disk 1.\r\n\r\nYou must set an operating system in a primary partition on "
                              "disk 1\r\nas the default before Trelliq can be disabled."});

    program->SelectRow(0);
    program->btnDeleteClick();
    // Deleting row 0 moves the other item up to row 0, so the same row is deleted twice.
    program->SelectRow(0);
    program->btnDeleteClick();
    ASSERT_TRUE(program->state().rows.empty());
    EXPECT_FALSE(program->btnSaveExitClick());
    // With no items left the refusal is the engine's report 1003 rather than a box.
    EXPECT_EQ(machine.bridge().numbers(), std::vector<int>{1003}) << Report();
    EXPECT_EQ(program->lastSave(), SaveOutcome::Refused);
    EXPECT_EQ(machine.HomeFile("TRELLIQ.CFG"), before);
}

TEST_F(Save, AMissingLoaderFileIsTheEnginesErrorAndTheSaveIsIncomplete)
{
    StartWith({HomeItem(true)});
    fs::remove(machine.HomeFolder() / "LOADTQ.SYS");
    // A change is made so that the save has something to write.
    program->rbtnNoneClick();
    // The save returns true, but the missing loader file is reported and the outcome is
    // Incomplete; TRELLIQ.CFG is still written and nothing is left pending.
    EXPECT_TRUE(program->btnSaveExitClick()) << "the save ran; the engine reported";
    EXPECT_EQ(program->lastSave(), SaveOutcome::Incomplete);
    ASSERT_FALSE(machine.bridge().reports().empty());
    EXPECT_NE(machine.bridge().reports()[0].text.find("LOADTQ.SYS"), std::string::npos) << Report();
    EXPECT_EQ(SavedTimer(), "30 False False") << "TRELLIQ.CFG written all the same";
    EXPECT_FALSE(program->configChanged);
}

TEST_F(Save, TheCloseQueryAsksOnlyWhenSomethingChanged)
{
    StartWith({HomeItem(true)});
    EXPECT_TRUE(program->FormCloseQuery());
    EXPECT_TRUE(machine.bridge().boxes().empty());

    program->rbtnNoneClick();
    machine.bridge().Answer(host::IDNO);
    // No closes without saving, so the file still has the delay on.
    EXPECT_TRUE(program->FormCloseQuery());
    ASSERT_EQ(BoxTexts().size(), 1u);
    EXPECT_EQ(BoxTexts()[0],
              "Save Changes?: Changes have been made to the Trelliq configuration.\r\n\r\nWould you like to save the "
              "changes before you exit?");
    EXPECT_EQ(SavedTimer(), "30 False True") << "No saves nothing";

    // The change is still pending after No, so the query asks again, and this time the save runs.
    EXPECT_TRUE(program->FormCloseQuery()) << "Yes saves";
    EXPECT_EQ(SavedTimer(), "30 False False");
    EXPECT_FALSE(program->configChanged);

    // Yes with a save that is refused keeps the window open.
    program->chkEnableClick(false);
    // Yes starts the save, Cancel refuses the disable question, so the query returns false and the
    // window stays open.
    machine.bridge().Answer(host::IDYES);
    machine.bridge().Answer(host::IDCANCEL);
    EXPECT_FALSE(program->FormCloseQuery());
}

namespace {

// A bridge that counts its own end, to see who frees it.
class CountingBridge : public UIBRIDGE {
public:
    explicit CountingBridge(int& freed) : freed_(freed) {}
    // Increments the caller's counter when destroyed, so the test can see that the bridge is
    // freed, and how many times.
    ~CountingBridge() override { ++freed_; }

private:
    int& freed_;
};

}  // namespace

TEST_F(Save, DestroyFreesTheRunAndTheBridgeInOrder)
{
    Describe();
    int freed = 0;
    UIBRIDGE* recording = gUIBridge;
    // The program owns the counting bridge and puts it in place of the recording one while it
    // runs.
    program = std::make_unique<ConfigurationProgram>(dialogs, std::make_unique<CountingBridge>(freed));
    ASSERT_EQ(program->Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {"/R"}}), StartupOutcome::Run);
    EXPECT_NE(gUIBridge, recording) << "the program's bridge while it runs";
    EXPECT_NE(gDiskList, nullptr);
    EXPECT_NE(program->backgroundImage, nullptr);
    // Destroy frees the run, the globals and the background, frees the bridge once, and puts the
    // recording bridge back.
    program->FormDestroy();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(gUIBridge, recording);
    EXPECT_EQ(gDiskList, nullptr);
    EXPECT_EQ(gBootConfiguration, nullptr);
    EXPECT_EQ(gBootOSList, nullptr);
    EXPECT_EQ(program->run(), nullptr);
    EXPECT_EQ(program->backgroundImage, nullptr);
    EXPECT_EQ(host::RestartRequests(), 1) << "switch R";
    // A second destroy requests no second restart.
    program->FormDestroy();
    EXPECT_EQ(host::RestartRequests(), 1) << "once";
}

TEST_F(Save, AStartThatEndedEarlyStillFreesItsBridge)
{
    Describe();
    // Holding this named mutex first makes the Start below end as Ended instead of running.
    host::HANDLE other = host::CreateMutexA(true, "Norvane Engine Product");
    int freed = 0;
    UIBRIDGE* recording = gUIBridge;
    program = std::make_unique<ConfigurationProgram>(dialogs, std::make_unique<CountingBridge>(freed));
    EXPECT_EQ(program->Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {}}), StartupOutcome::Ended);
    host::CloseHandle(other);
    // Even after an early end, destroying the program frees the bridge it was given and restores
    // the recording one.
    program.reset();
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(gUIBridge, recording);
}
