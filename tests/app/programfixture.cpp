/*
 * Implements the dialogs that answer from a script and the fixture that runs the configuration
 * program on the fixture machine. Each ScriptedDialogs method first records what it was asked (a
 * caption, an OS name, an item name, a flow or a count) and then answers from a queue or a
 * callback the test filled in, with Cancel where nothing is set. ProgramTest::Describe empties and
 * re-lays the home folder, so PutMenu and Start must follow it. Start and Reload each free the
 * running program first.
 */
#include "tests/app/programfixture.h"

#include <filesystem>

#include "engine/config/builtinicons.h"
#include "engine/config/menubitmaps.h"
#include "engine/disk/diskrun.h"
#include "engine/loader/installloader.h"
#include "engine/messages/errorlog.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"

namespace fs = std::filesystem;

bool ScriptedDialogs::EnterPassword(const std::string& caption, std::string& text)
{
    // The caption is recorded before the queue is looked at, so a prompt answered with Cancel
    // still appears in passwordCaptions.
    passwordCaptions.push_back(caption);
    // An empty queue and a nullopt entry both answer Cancel. The nullopt is still popped, so the
    // next prompt takes the entry after it.
    if (passwords.empty()) return false;
    const std::optional<std::string> answer = passwords.front();
    passwords.pop_front();
    if (!answer) return false;
    text = *answer;
    return true;
}

int ScriptedDialogs::AskAddNewSystem(const char* osName)
{
    newSystemsAsked.emplace_back(osName);
    // With no scripted answer left this returns 1, which the header treats as Yes.
    if (newSystemAnswers.empty()) return 1;
    const int answer = newSystemAnswers.front();
    newSystemAnswers.pop_front();
    return answer;
}

bool ScriptedDialogs::ChooseSystemToAdd(AddOsChooser& chooser)
{
    ++addOsShown;
    // The count goes up even on Cancel, and on Cancel the chooser is never touched.
    if (!addOsRow) return false;
    chooser.SelectRow(*addOsRow);
    chooser.Ok();
    return true;
}

bool ScriptedDialogs::EditItemProperties(ItemProperties& dialog)
{
    propertiesShownFor.emplace_back(dialog.item().name);
    // With the properties callback, Ok runs only if both Activate and the callback return true.
    // Otherwise the answer is false and Ok is never called.
    if (properties) {
        // As the window: Activate when it shows, Ok before it closes with OK.
        if (!dialog.Activate() || !properties(dialog)) return false;
        dialog.Ok();
        return true;
    }
    // Without the callback the dialog's logic is not run at all: editItem changes the item
    // directly, and propertiesOk alone is the answer.
    if (editItem) editItem(dialog.item());
    return propertiesOk;
}

bool ScriptedDialogs::ChangePassword(PasswordChange& change)
{
    passwordFlows.push_back(change.flow());
    // The flow is recorded first; with no callback set the answer is Cancel.
    return changePassword ? changePassword(change) : false;
}

bool ScriptedDialogs::ChooseBackground()
{
    return chooseBackground ? chooseBackground() : false;
}

bool ScriptedDialogs::ChooseIcon(const std::string& itemName, int itemPosition, LoadedFile& icon)
{
    iconsChosenFor.emplace_back(itemName, itemPosition);
    // Without chooseIcon the answer is Cancel and `icon` is left as it was.
    return chooseIcon ? chooseIcon(icon) : false;
}

void ScriptedDialogs::ShowAbout() { ++aboutShown; }
void ScriptedDialogs::ShowSplash() { ++splashShown; }

std::vector<std::string> RowTexts(const MainWindowState& state)
{
    std::vector<std::string> texts;
    for (const MenuRow& row : state.rows) texts.push_back(row.text);
    return texts;
}

void ProgramTest::SetUp()
{
    LogMode = false;
}

void ProgramTest::TearDown()
{
    // The program is freed here, at the end of each case, and LogMode is reset so it does not
    // carry over into the next case.
    program.reset();
    LogMode = false;
}

void ProgramTest::Describe(const std::vector<Part>& first, const std::vector<Part>& second)
{
    program.reset();
    ASSERT_TRUE(machine.Describe(first, second));
    const fs::path shipped = fs::path(TRELLIQ_BINARY_DIR) / "share" / "trelliq" / "home";
    // The build has to have laid out share/trelliq/home first; on failure the message names the
    // folder it looked in.
    ASSERT_TRUE(fs::exists(shipped / "LOADTQ.SYS")) << "the build lays out " << shipped;
    // A home folder as an installation leaves it, nothing of an earlier case.
    fs::remove_all(machine.HomeFolder());
    // The old folder is removed first because copy without an overwrite option fails on files that
    // already exist.
    fs::copy(shipped, machine.HomeFolder(), fs::copy_options::recursive);
    // The bridge's records and any exit request from an earlier case are dropped.
    machine.bridge().Forget();
    host::ClearApplicationExitRequest();
}

StartupOutcome ProgramTest::Start(const std::vector<std::string>& arguments, const std::string& programPath)
{
    // The old program is freed before the new one is built, so two programs never exist at once.
    program.reset();
    program = std::make_unique<ConfigurationProgram>(dialogs);
    return program->Start({programPath, arguments});
}

void ProgramTest::Reload()
{
    program.reset();
    std::string error;
    std::optional<host::MachineDescription> again =
        host::LoadMachineDescription(machine.scratch().folder() / "machine.toml", error);
    ASSERT_TRUE(again) << error;
    host::UseMachine(std::move(*again));
}

std::vector<std::string> ProgramTest::BoxTexts()
{
    std::vector<std::string> texts;
    for (const RecordedBox& box : machine.bridge().boxes()) texts.push_back(box.title + ": " + box.text);
    return texts;
}

std::string ProgramTest::PutMenu(std::vector<ItemText> items)
{
    const std::span<const uint8_t> icon = BuiltinIcon(IconDefault);
    for (size_t i = 0; i < items.size(); ++i) {
        ItemText& item = items[i];
        // An item that already names its own normal picture keeps all its file names, and nothing
        // is written for it.
        if (!item.files[1].empty()) continue;
        // File names come from the item's index, so an item at index 2 gets NORM2.TQB, SEL2.TQB
        // and ICON2.TQI; files[0] is left untouched.
        const std::string n = std::to_string(i);
        item.files[1] = "NORM" + n + ".TQB";
        item.files[2] = "SEL" + n + ".TQB";
        item.files[3] = "ICON" + n + ".TQI";
        for (bool selected : {false, true}) {
            // Both pictures are rendered from the default icon and the item's name: selected=false
            // goes to files[1], selected=true to files[2].
            const std::vector<uint8_t> picture = RenderItemImage(icon.data(), icon.size(), item.name.c_str(), selected);
            machine.PutHomeFile("MENUBMP/" + item.files[selected ? 2 : 1], std::string(picture.begin(), picture.end()));
        }
        machine.PutHomeFile("MENUBMP/" + item.files[3], std::string(icon.begin(), icon.end()));
    }
    // The text is built after the file names are filled in, so the configuration names the files
    // just written.
    const std::string text = ConfigText(items);
    machine.PutHomeFile("TRELLIQ.CFG", text);
    return text;
}

void ProgramTest::InstallLoader()
{
    // `run` stays alive across both calls below.
    const DiskRun run;
    ASSERT_EQ(::InstallLoader(), 0) << Report();
    ASSERT_EQ(IsLoaderInstalled(), 1);
}

ItemText HomeItem(bool isDefault)
{
    // Only the fields set here differ from ItemText's defaults.
    return {.name = "DOS", .serialLow = HomeSerial, .isDefault = isDefault};
}

ItemText NtItem(bool isDefault)
{
    return {.name = "NT", .bootKind = "NTFS", .osType = "NT", .partitionType = "07", .serialLow = NtSerial,
            .partitionNumber = 2, .isDefault = isDefault};
}

ItemText LogicalItem(bool isDefault)
{
    return {.name = "Data", .primary = false, .serialLow = DataSerial, .partitionNumber = 5, .visibility = "Home",
            .isDefault = isDefault};
}

ItemText SecondDiskItem(bool isDefault)
{
    return {.name = "System", .bootKind = "FAT32", .partitionType = "0C", .serialLow = SystemSerial,
            .diskNumber = 2, .visibility = "None", .isDefault = isDefault};
}
