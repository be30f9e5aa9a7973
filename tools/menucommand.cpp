// trelliq menu: the boot menu as the configuration program holds it after
// its start (disk list, drive letters, TRELLIQ.CFG, candidates, binding),
// optionally with the detected systems added and saved as Save/Exit saves.

#include <nlohmann/json.hpp>

#include <cstdio>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/disablerule.h"
#include "app/savechanges.h"
#include "engine/config/configfile.h"
#include "engine/config/configurationrun.h"
#include "engine/config/configtypes.h"
#include "engine/config/detectsystems.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/menurefresh.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/loader/installloader.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"
#include "platform/homedir.h"
#include "platform/host/dryrun.h"
#include "platform/host/machine.h"
#include "platform/host/messagebox.h"
#include "tools/drawingmodule.h"
#include "tools/toolcommand.h"

namespace {

// Message numbers passed to ShowMessage as the title and text of the notice that an added item
// lies beyond disk 1 while Advanced Partition Hiding is off.
constexpr int TextBeyondFirstDiskTitle = 78;
constexpr int TextBeyondFirstDisk = 79;

// Filled by the CLI11 flags of AddMenuCommands; addDetected or save counts as a change, and only a
// change asks for the password when one is set.
struct MenuOptions {
    bool addDetected = false;
    bool save = false;
    bool json = false;
    bool dryRun = false;     // with save: list what it would write, write nothing
    // Compared only when a change is asked for; left empty, it gives the missing-password message
    // rather than the wrong-password one.
    std::string password;
};

// What the run did, for the report.
struct MenuRun {
    std::vector<std::string> added;       // added, or only found when not saving
    bool addedSaved = false;              // the added items are in the saved menu
    std::vector<std::string> removed;
    // Set only just before the base and configuration are written, so a save refused for an empty
    // menu or an unconfirmed disable leaves it false.
    bool saveAttempted = false;
    std::vector<std::string> notWritten;  // parts of an attempted save that failed
    bool backupKept = false;
    // A run without --save is never Saved; a tried save is Saved only when no part failed.
    bool Saved() const { return saveAttempted && notWritten.empty(); }
};

// The parts of a save that failed, in the order the save writes them.
std::vector<std::string> PartsNotWritten(const SaveParts& parts)
{
    // Each count above zero adds one label, so itemFiles 2 and loader 1 give the item pictures
    // label and then the loader label.
    std::vector<std::string> failed;
    if (parts.itemFiles > 0) failed.push_back(std::string("item pictures (") + MenuBitmapSubdir + ")");
    if (parts.background > 0) failed.push_back(std::string("background (") + BitmapSubdir + "\\" + BackgroundFile + ")");
    if (parts.configFile > 0) failed.push_back(ConfigFileName);
    if (parts.loader > 0) failed.push_back("loader (first track of disk 1)");
    return failed;
}

std::string JoinWords(const std::vector<std::string>& words)
{
    std::string text;
    // {"a", "b"} gives "a, b"; an empty list gives an empty string.
    for (const std::string& word : words) text += (text.empty() ? "" : ", ") + word;
    return text;
}

const char* Keyword(const char* const* table, int count, uint8_t value)
{
    // Values past the table read as "?": value 5 with count 3 gives "?".
    return value < count ? table[value] : "?";
}

// The bound partition as "disk/partition", or "not found".
std::string PartitionText(const QZMenuItemData& item)
{
    // A partition with no disk prints disk 0; partition 3 of disk 2 reads "2/3".
    if (!item.osItem || !item.osItem->partition) return "not found";
    const QZPartition& p = *item.osItem->partition;
    return std::to_string(p.disk ? p.disk->listNumber : 0) + "/" + std::to_string(p.listNumber);
}

nlohmann::json ItemJson(const QZBootConfiguration& configuration, int index)
{
    // index counts from 0; the JSON position counts from 1, as the table's # column does.
    const QZMenuItemData& item = *configuration.GetItem(index);
    nlohmann::json j;
    j["position"] = index + 1;
    j["name"] = item.name;
    j["default"] = item.isDefault != 0;
    if (item.osItem && item.osItem->partition) {
        const QZPartition& p = *item.osItem->partition;
        j["partition"] = {{"disk", p.disk ? p.disk->listNumber : 0}, {"number", p.listNumber}};
    } else {
        // null when no system or no partition is bound, where the table prints "not found".
        j["partition"] = nullptr;
    }
    j["primary"] = item.primary != 0;
    j["osType"] = Keyword(OSTypeKeywords, OSTypeCount, item.osType);
    j["bootKind"] = Keyword(BootKindKeywords, BootKindCount, item.bootKind);
    j["visibility"] = Keyword(VisibilityKeywords, VisibilityCount, item.visibility);
    j["disks"] = nlohmann::json::array();
    // One object per disk visibility record, with the masks as plain numbers where the table
    // prints them in hex.
    for (const auto& record : item.DiskVisibilities()) {
        j["disks"].push_back({{"disk", record->diskNumber},
                              {"userMask", record->userMask},
                              {"autoMask", record->autoMask},
                              {"override", record->overrideFlag != 0}});
    }
    j["files"] = {{"dir", item.bitmapDir},
                  {"normal", item.normalFile},
                  {"selected", item.selectedFile},
                  {"icon", item.iconFile}};
    j["rectangle"] = {{"left", item.left}, {"top", item.top}, {"width", item.width}, {"height", item.height}};
    return j;
}

// Unlike PrintTable, this gives every item field, the timer's parts separately and the run's
// outcome even when nothing was added or saved.
void PrintJson(const QZBootConfiguration& configuration, const MenuRun& run, bool loaderInstalled)
{
    nlohmann::json top;
    top["homeDir"] = HomeDir;
    top["enabled"] = configuration.config->enabled != 0;
    top["loaderInstalled"] = loaderInstalled;
    top["advancedHiding"] = configuration.config->advancedHiding != 0;
    top["timer"] = {{"seconds", configuration.timer->seconds},
                    {"indefinite", configuration.timer->indefinite != 0},
                    {"delayOn", configuration.timer->delayOn != 0}};
    top["added"] = run.added;
    top["addedSaved"] = run.addedSaved;
    top["removed"] = run.removed;
    top["saved"] = run.Saved();
    top["notWritten"] = run.notWritten;
    top["backupKept"] = run.backupKept;
    top["items"] = nlohmann::json::array();
    for (int i = 0; i < configuration.itemCount; ++i) top["items"].push_back(ItemJson(configuration, i));
    // Names are the system's Windows texts; keep bytes that are not UTF-8.
    std::cout << top.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void PrintTable(const QZBootConfiguration& configuration, const MenuRun& run, bool loaderInstalled)
{
    // With a saved run, each added name is reported as written; otherwise it is reported as only
    // found.
    for (const std::string& name : run.added) {
        if (run.addedSaved) std::cout << "Adding [" << name << "] to the config file.\n";
        else std::cout << "Would add [" << name << "] (not saved without --save).\n";
    }
    if (run.backupKept) {
        std::cout << "Reading " << HomeDirName << "\\" << ConfigFileName << " reported problems: the file as it was is kept as "
                  << HomeDirName << "\\" << ConfigBackupFileName << ".\n";
    }
    const QZTimerData& timer = *configuration.timer;
    // delayOn off gives "none" whatever the other fields hold; otherwise indefinite wins, else
    // seconds 5 reads "5 seconds".
    std::string delay = !timer.delayOn ? "none" : timer.indefinite ? "indefinite" : std::to_string(timer.seconds) + " seconds";
    std::cout << "Menu in " << HomeDir << ": " << configuration.itemCount << " item(s); boot manager "
              << (configuration.config->enabled ? "enabled" : "disabled") << ", loader "
              << (loaderInstalled ? "installed" : "not installed") << "; delay " << delay
              << "; Advanced Partition Hiding " << (configuration.config->advancedHiding ? "on" : "off");
    // A run without --save prints neither; a tried save that failed lists the failed parts'
    // labels, comma-separated.
    if (run.Saved()) std::cout << "; saved";
    else if (run.saveAttempted) std::cout << "; save incomplete, not written: " << JoinWords(run.notWritten);
    std::cout << "\n";
    // An empty menu gets no column header, but the summary line above is still printed.
    if (configuration.itemCount == 0) return;
    std::cout << "   #  name                            default  partition  OS type  visibility  masks "
                 "(disk: user/auto, * = user mask applies)\n";
    char line[512];
    for (int i = 0; i < configuration.itemCount; ++i) {
        const QZMenuItemData& item = *configuration.GetItem(i);
        std::string masks;
        for (const auto& record : item.DiskVisibilities()) {
            char mask[32];
            // Masks in hex, with * when overrideFlag is set: disk 2, user 3, auto 1 with the
            // override gives "  2: 3/1*".
            std::snprintf(mask, sizeof mask, "  %d: %X/%X%s", record->diskNumber, record->userMask,
                          record->autoMask, record->overrideFlag ? "*" : "");
            masks += mask;
        }
        // The name is padded to 30 and cut at 80 characters; snprintf cuts the whole line at 511
        // bytes, so a long mask list is truncated there.
        std::snprintf(line, sizeof line, "  %2d  %-30.80s  %-7s  %-9s  %-7s  %-10s%s\n", i + 1, item.name,
                      item.isDefault ? "yes" : "", PartitionText(item).c_str(),
                      Keyword(OSTypeKeywords, OSTypeCount, item.osType),
                      Keyword(VisibilityKeywords, VisibilityCount, item.visibility), masks.c_str());
        std::cout << line;
    }
}

// Text mode defers to SaveChangeLines; JSON mode gives the same change list as fields.
void PrintChanges(const SaveChangeList& list, bool json)
{
    if (!json) {
        for (const std::string& line : SaveChangeLines(list)) std::cout << line << "\n";
        return;
    }
    nlohmann::json top;
    top["homeDir"] = HomeDir;
    top["refused"] = list.refused;
    top["files"] = nlohmann::json::array();
    for (const SaveChangeList::File& f : list.files) {
        top["files"].push_back({{"name", f.name}, {"folder", f.folder}, {"change", FileChangeWord(f.change)},
                                {"sizeBefore", f.sizeBefore}, {"sizeAfter", f.sizeAfter}});
    }
    top["sectors"] = nlohmann::json::array();
    for (const SaveChangeList::Sector& s : list.sectors) {
        nlohmann::json j = {{"disk", s.disk}, {"lba", s.lba}, {"writes", s.writes}, {"sameBytes", s.sameBytes}};
        // trackSector 0 marks a sector outside the first track: sector is null and holds reads
        // "outside the first track".
        j["sector"] = s.trackSector > 0 ? nlohmann::json(s.trackSector) : nlohmann::json(nullptr);
        j["holds"] = s.trackSector > 0 ? TrackSectorRoleWord(s.name.role) : "outside the first track";
        // Only loader body sectors say which piece of how many they hold.
        if (s.trackSector > 0 && s.name.role == TrackSectorRole::LoaderBody) {
            j["part"] = s.name.piece;
            j["parts"] = s.name.pieces;
        }
        top["sectors"].push_back(j);
    }
    top["boxes"] = nlohmann::json::array();
    for (const SaveChangeList::Box& b : list.boxes) {
        top["boxes"].push_back({{"title", b.title}, {"text", b.text}, {"question", b.question}});
    }
    top["exitRequested"] = list.exitRequested;
    std::cout << top.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

// The configuration run on the described machine. The exit status.
int RunOnMachine(const MenuOptions& options)
{
    // Building the engine is what can raise the exit request that is checked just below.
    const ConfigurationRun engine;
    QZDiskList& disks = engine.disks();
    QZBootConfiguration& configuration = engine.configuration();
    QZBootOSList& systems = engine.systems();
    // A critical report (no home partition, a broken disk list) ends the
    // program after its box, as it ends the configuration program.
    if (host::ApplicationExitRequested()) return 1;
    // A loader image on two primaries of disk 1 means two installations:
    // the configuration program refuses to run.
    if (QZDisk* first = disks.FindByNumber(1); first && IsInstalledMoreThanOnce(first)) {
        gUIBridge->ShowStopBox(TextInstalledTwiceTitle, gUIBridge->GetString(TextInstalledTwice), false);
        return 1;
    }

    // Only a change asks for the password; a look at a protected menu needs none. Exit status 2
    // marks a missing or wrong password.
    const bool changes = options.addDetected || options.save;
    if (changes && configuration.config->ConfigPasswordIsSet() &&
        !configuration.config->CheckConfigPassword(options.password.c_str())) {
        std::cerr << (options.password.empty()
                          ? "trelliq: the configuration is protected by a password; give it with --password\n"
                          : "trelliq: the password given with --password is wrong\n");
        return 2;
    }
    // Reading the current base writes it from the default base when it is
    // missing, as the configuration program's start does; a look at the menu
    // writes nothing, so only a save reads it.
    // A dry run covers everything from here: what the save would write.
    if (options.dryRun) host::BeginDryRun();
    long baseSize = 0;
    std::unique_ptr<uint8_t[]> base;
    // The base is read only for a save, and written back first in the save, before
    // configuration.Save(). Inside a dry run, the read's own write is recorded too.
    if (options.save) base = ReadCurrentBase(&baseSize);

    MenuRun run;
    if (options.addDetected) {
        // Keeps the beyond-disk-1 notice to one per run, however many such items are added.
        bool warned = false;
        DetectionOptions detection;
        detection.added = [&](QZMenuItemData& item) {
            run.added.emplace_back(item.name);
            // Shown only while advanced hiding is off: an added item with diskNumber 2 raises it,
            // and one on disk 1 never does.
            if (item.diskNumber > 1 && !configuration.config->advancedHiding && !warned) {
                gUIBridge->ShowMessage(TextBeyondFirstDiskTitle, TextBeyondFirstDisk, KindInformation, nullptr);
                warned = true;
            }
        };
        AddDetectedItems(configuration, systems, disks, detection);
    }
    int status = 0;
    if (options.save) {
        // Refresh runs before the empty check, so the items it removes can leave the menu empty
        // and stop the save with status 1.
        run.removed = RefreshMenuItems(configuration).removed;
        if (configuration.itemCount == 0) {
            std::cerr << "trelliq: the menu is empty; nothing saved\n";
            status = 1;
        } else if (!configuration.config->enabled && ConfirmDisable(configuration) != DisableVerdict::Confirmed) {
            status = 1;
        } else {
            run.saveAttempted = true;
            // A failed base write is recorded, but the rest of the save still goes ahead.
            if (base && !WriteCurrentBase(base.get(), baseSize)) run.notWritten.push_back(std::string("current base (") + BitmapSubdir + "\\" + CurrentBaseFile + ")");
            configuration.Save();
            for (std::string& part : PartsNotWritten(configuration.lastSave)) run.notWritten.push_back(std::move(part));
            run.backupKept = configuration.lastSave.backupKept;
            // Added items count as saved only when the configuration file itself was written,
            // whatever happened to the pictures or the loader.
            run.addedSaved = configuration.lastSave.configFile == 0;
            status = run.Saved() ? 0 : 1;
        }
    } else {
        configuration.DefaultItem();
    }
    if (options.dryRun) {
        // Described while the disk list is there: it names disk 1's sectors.
        SaveChangeList list = DescribeSaveChanges(host::EndDryRun());
        // refused reports that no save was tried. A dry run exits 0 even when the save was
        // refused, and prints the change list instead of the menu.
        list.refused = !run.saveAttempted;
        PrintChanges(list, options.json);
        return 0;
    }
    // Checked after any save, so the report shows the loader as the save left it.
    const bool loaderInstalled = IsLoaderInstalled() != 0;
    if (options.json) PrintJson(configuration, run, loaderInstalled);
    else PrintTable(configuration, run, loaderInstalled);
    // 0 for a look or a complete save, 1 for a refused or incomplete save; status 2 comes only
    // from the password check above.
    return status;
}

int RunMenu(const MenuOptions& options)
{
    // A save draws the items' missing pictures, which needs the drawing module.
    if (options.save && !LoadDrawingModule()) return 2;
    // The home directory follows the program's drive in the machine description, and must be set
    // before the engine reads anything.
    SetHomeDir(HomeDirOfProgram(host::CurrentMachine().program));
    return RunOnMachine(options);
}

}  // namespace

void AddMenuCommands(CLI::App& app, ToolCommands& commands)
{
    // Shared so that the flags can bind to its fields and the run lambda can read them after
    // parsing, when this function has long returned.
    auto options = std::make_shared<MenuOptions>();
    CLI::App* menu = app.add_subcommand(
        "menu", "the boot menu as the configuration program sees it: items, their partitions and masks");
    menu->add_flag("--add-detected", options->addDetected,
                   "add the systems found on the disks, as the unattended start does");
    menu->add_flag("--save", options->save,
                   "save as Save/Exit does: item pictures, background, TRELLIQ.CFG and the loader when enabled");
    CLI::Option* dryRun = menu->add_flag(
        "--dry-run", options->dryRun,
        "with --save: list the files and first-track sectors the save would write, and write nothing");
    menu->add_flag("--json", options->json, "print JSON");
    menu->add_option("--password", options->password, "the configuration password, when one is set");
    // CLI11 rejects --dry-run given without --save at parse time.
    dryRun->needs(menu->get_option("--save"));
    // true: the machine description is loaded before this command runs.
    commands.push_back({menu, true, [options] { return RunMenu(*options); }});
}
