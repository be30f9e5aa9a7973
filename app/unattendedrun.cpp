/*
 * Runs the configuration program with no one present. HeadlessDialogs answers each dialog with a
 * fixed result. RunUnattended builds the program, saves only when the start-up says to run,
 * destroys the form, then maps the last save outcome to an exit status.
 */
#include "app/unattendedrun.h"

#include "engine/messages/bebuibridge.h"

bool HeadlessDialogs::EnterPassword(const std::string&, std::string&) { return false; }
int HeadlessDialogs::AskAddNewSystem(const char*) { return 1; }
bool HeadlessDialogs::ChooseSystemToAdd(AddOsChooser&) { return false; }
bool HeadlessDialogs::EditItemProperties(ItemProperties&) { return true; }
bool HeadlessDialogs::ChangePassword(PasswordChange&) { return false; }
bool HeadlessDialogs::ChooseBackground() { return false; }
bool HeadlessDialogs::ChooseIcon(const std::string&, int, LoadedFile&) { return false; }
void HeadlessDialogs::ShowAbout() {}
void HeadlessDialogs::ShowSplash() {}

int RunUnattended(const ProgramStart& start, ProgramDialogs* dialogs, std::unique_ptr<UIBRIDGE> bridge)
{
    // Declared before program so it outlives the program that uses it.
    HeadlessDialogs headless;
    if (!bridge) bridge = std::make_unique<BEB_UIBRIDGE>();
    ConfigurationProgram program(dialogs ? *dialogs : headless, std::move(bridge));
    if (program.Start(start) == StartupOutcome::Run) program.SaveConfiguration();
    program.FormDestroy();
    switch (program.lastSave()) {
    case SaveOutcome::Complete: return UnattendedSaved;
    case SaveOutcome::NotAttempted: return UnattendedStartupEnded;
    // Refused, Incomplete and any other outcome all map here.
    default: return UnattendedNotSaved;
    }
}
