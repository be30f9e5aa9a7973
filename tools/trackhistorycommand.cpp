/*
 * Lists the first-track backups of disk 1 kept in the home directory's history folder, and writes
 * a chosen one back. A backup whose plan is not Ready is refused with a reason. Both commands set
 * the home directory from --drive or the program's path, then hold a DiskRun while the engine
 * lists, plans or restores. A restore is only described unless --yes is given, and the engine
 * checks the plan again just before writing. The replaced-loader notice does the same home
 * directory setup on a machine it loads itself.
 */
#include "tools/trackhistorycommand.h"

#include <cctype>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "engine/config/replacedloader.h"
#include "engine/disk/diskrun.h"
#include "engine/loader/trackhistory.h"
#include "platform/homedir.h"
#include "platform/host/machine.h"

namespace {

// The home directory as the install library places it: on `drive` when
// one is named, else beside the configuration program.
void SetHistoryHomeDir(const std::string& drive)
{
    // The letter is uppercased: --drive d gives "D:\" followed by HomeDirName.
    if (drive.empty()) SetHomeDir(HomeDirOfProgram(host::CurrentMachine().program));
    else SetHomeDir(std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(drive[0])))) + ":\\" + HomeDirName);
}

std::string BackupFolder() { return HomeDir + "\\" + TrackHistoryFolder; }

// A backup as the user names it: its file name, or its number alone.
std::string BackupName(const std::string& argument)
{
    // An argument of all digits is read as a number: "007" gives TRACK0-7.IMG. Only the first nine
    // digits are read, which keeps stoi within int. Anything else, an empty argument included, is
    // taken as a file name.
    if (!argument.empty() && argument.find_first_not_of("0123456789") == std::string::npos) {
        return "TRACK0-" + std::to_string(std::stoi(argument.substr(0, 9))) + ".IMG";
    }
    return argument;
}

int ListHistory(const std::string& drive)
{
    SetHistoryHomeDir(drive);
    const DiskRun run(nullptr, false);
    const std::vector<TrackBackup> list = ListTrackHistory();
    if (list.empty()) {
        std::printf("No first-track backups in %s\n", BackupFolder().c_str());
        return 0;
    }
    std::printf("First-track backups in %s, oldest first:\n", BackupFolder().c_str());
    std::printf("   #  %-16s  %-24s  %7s  %s\n", "file", "kept", "bytes", "checksum");
    for (const TrackBackup& b : list) {
        // A backup without a date shows "-", and checksumOk picks "ok" or "bad".
        std::printf("%4d  %-16s  %-24s  %7ld  %s\n", b.number, b.name.c_str(), b.date.empty() ? "-" : b.date.c_str(),
                    b.size, b.checksumOk ? "ok" : "bad");
    }
    return 0;
}

std::string SectorList(const std::vector<int>& sectors)
{
    std::string text;
    for (int sector : sectors) text += (text.empty() ? "" : ", ") + std::to_string(sector);
    return text;
}

// Why a backup is not written back; every line ends in "nothing written".
void SayRefusal(const TrackRestorePlan& plan, const std::string& name)
{
    const char* file = name.c_str();
    switch (plan.verdict) {
    case TrackRestoreVerdict::NoSuchBackup:
        std::fprintf(stderr, "trelliq: there is no backup %s in %s (trelliq install history lists them); nothing written\n",
                     file, BackupFolder().c_str());
        break;
    case TrackRestoreVerdict::NotAWholeTrack:
        // trackSectors * 512 gives the expected size: 63 sectors make 32256 bytes.
        std::fprintf(stderr, "trelliq: %s is not a whole first track of %d bytes (it is truncated or damaged); nothing written\n",
                     file, plan.trackSectors * 512);
        break;
    case TrackRestoreVerdict::NoChecksum:
        std::fprintf(stderr, "trelliq: %s has no readable checksum file, so it cannot be checked; nothing written\n", file);
        break;
    case TrackRestoreVerdict::ChecksumMismatch:
        std::fprintf(stderr, "trelliq: %s does not match its checksum: it was changed or damaged after it was kept; nothing written\n",
                     file);
        break;
    case TrackRestoreVerdict::PartitionTableDiffers:
        std::fprintf(stderr, "trelliq: the partition table in %s (bytes 446-511) differs from the one on disk 1 now; "
                             "writing it back would change the partitions; nothing written\n", file);
        break;
    case TrackRestoreVerdict::DiskUnreadable:
        std::fprintf(stderr, "trelliq: the first track of disk 1 cannot be read; nothing written\n");
        break;
    // Ready is never refused, so it prints nothing.
    case TrackRestoreVerdict::Ready: break;
    }
}

int RestoreBackup(const std::string& argument, bool yes, const std::string& drive)
{
    SetHistoryHomeDir(drive);
    const DiskRun run(nullptr, false);
    const std::string name = BackupName(argument);
    TrackRestorePlan plan = PlanTrackRestore(name);
    if (plan.verdict != TrackRestoreVerdict::Ready) {
        SayRefusal(plan, name);
        return 1;
    }
    // A Ready plan with no differing sectors needs no write, and exits 0.
    if (plan.sectors.empty()) {
        std::printf("%s is the same as the first track of disk 1; nothing to write\n", name.c_str());
        return 0;
    }
    // Without --yes the plan is only described, with status 0.
    if (!yes) {
        std::printf("Would write %zu of the %d sectors of %s back to the first track of disk 1 (sectors %s), "
                    "after keeping the track as it is now in %s. Nothing written; add --yes to write it.\n",
                    plan.sectors.size(), plan.trackSectors, name.c_str(), SectorList(plan.sectors).c_str(),
                    BackupFolder().c_str());
        return 0;
    }
    // RestoreTrack takes the plan by pointer. A negative result leaves the refusal's verdict in it
    // for SayRefusal; a positive one was already reported by the engine.
    const int result = RestoreTrack(name, &plan);
    if (result < 0) {
        // Checked again just before writing: the backup or the disk changed.
        SayRefusal(plan, name);
        return 1;
    }
    if (result > 0) return 1;  // reported by the engine
    std::printf("Wrote %s back to the first track of disk 1 (sectors %s); the track as it was is kept in %s.\n",
                name.c_str(), SectorList(plan.sectors).c_str(), BackupFolder().c_str());
    return 0;
}

}  // namespace

void AddTrackHistoryCommands(CLI::App& install, ToolCommands& commands, std::function<bool()> yes,
                             std::function<std::string()> drive)
{
    CLI::App* history = install.add_subcommand("history", "the kept first tracks of disk 1 and whether each is intact");
    // fallthrough passes options that history does not know on to install, so install's options
    // may follow the subcommand name.
    history->fallthrough();
    commands.push_back({history, true, [drive] { return ListHistory(drive()); }});

    CLI::App* restore = install.add_subcommand("restore-track", "write a kept first track back to disk 1 (with --yes)");
    restore->fallthrough();
    auto file = std::make_shared<std::string>();
    // required: CLI11 refuses restore-track without FILE.
    restore->add_option("FILE", *file, "the backup, TRACK0-<n>.IMG or its number n")->required();
    // yes and drive are called when the command runs, after parsing has set them.
    commands.push_back({restore, true, [file, yes, drive] { return RestoreBackup(*file, yes(), drive()); }});
}

void PrintReplacedLoaderNotice(std::ostream& out)
{
    if (IsLoaderReplaced()) out << ReplacedLoaderNotice << "\n";
}

void PrintReplacedLoaderNoticeFor(const std::string& machineOption, const std::string& drive, std::ostream& out)
{
    std::string error;
    // A machine that cannot be loaded prints nothing, and the error text is not shown.
    auto machine = host::LoadResolvedMachine(host::ResolveMachinePath(machineOption), error);
    if (!machine) return;
    // The loaded machine becomes the current one before the home directory is set, since the home
    // directory needs its program path.
    host::UseMachine(std::move(*machine));
    SetHistoryHomeDir(drive);
    const DiskRun run(nullptr, false);
    PrintReplacedLoaderNotice(out);
}
