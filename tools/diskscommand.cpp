/*
 * Prints the engine's disk list as indented JSON or as a fixed-width table. For each disk it shows
 * the list, BIOS and Windows numbers, the CHS geometry and every partition with its boot-record
 * kind, serial, label and drive letter. Both printers walk the same linked lists (disks.first
 * through next, then partitions->first through next) and only read them. The `disks` command
 * builds a DiskRun, looks for the home partition only when disk 1 exists, prints with the printer
 * chosen by --json, then adds the replaced-loader notice.
 */
#include "tools/diskscommand.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "engine/disk/qzbootrecord.h"
#include "engine/disk/diskrun.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "platform/homedir.h"
#include "platform/host/machine.h"
#include "platform/platformservices.h"
#include "tools/toolcommand.h"
#include "tools/trackhistorycommand.h"

#include <iostream>
#include <memory>

namespace {

nlohmann::json PartitionJson(const QZPartition& p)
{
    // Serial hands back the serial as two 32-bit halves; the table prints them high half first, as
    // 16 hex digits.
    uint32_t high = 0, low = 0;
    p.Serial(&high, &low);
    nlohmann::json j;
    j["listNumber"] = p.listNumber;
    j["entryIndex"] = p.entryIndex;
    j["logical"] = p.logical;
    j["bootIndicator"] = p.bootIndicator;
    j["type"] = p.type;
    j["relativeStart"] = p.relativeStart;
    j["baseSector"] = p.baseSector;
    j["absoluteStart"] = p.absoluteStart;
    j["sectorCount"] = p.sectorCount;
    j["diskOrder"] = p.diskOrder;
    j["classNumber"] = p.classNumber;
    j["serialUnique"] = p.serialUnique;
    j["serialLow"] = low;
    j["serialHigh"] = high;
    // Every partition must carry a boot record here, because both printers use bootRecord
    // directly.
    j["bootKind"] = BootKindKeyword(p.bootRecord->kind);
    j["typeName"] = p.TypeName();
    j["osName"] = p.OsName();
    j["volumeLabel"] = p.bootRecord->VolumeLabel();
    // A zero letter becomes JSON null; any other letter becomes a one-character string, for
    // example 'C' gives "C".
    j["driveLetter"] = p.driveLetter ? nlohmann::json(std::string(1, p.driveLetter)) : nlohmann::json(nullptr);
    j["letterConfirmed"] = (p.flags & LetterConfirmed) != 0;
    return j;
}

}  // namespace

void PrintDisksJson(std::ostream& out, const QZDiskList& disks, HomeLocation home)
{
    nlohmann::json top;
    // Only two values are possible: every platform other than Windows 9x is reported as "nt".
    top["platform"] = GetPlatform() == PlatformWindows9x ? "9x" : "nt";
    top["disks"] = nlohmann::json::array();
    for (const QZDisk* d = disks.first; d; d = d->next) {
        nlohmann::json disk;
        disk["listNumber"] = d->listNumber;
        disk["biosNumber"] = d->biosNumber;
        disk["windowsNumber"] = d->windowsNumber;
        // Cylinders are narrowed to 16 bits in both printers, so 70000 cylinders would print as
        // 4464 (70000 - 65536).
        disk["cylinders"] = static_cast<uint16_t>(d->cylinders);
        disk["heads"] = d->heads;
        disk["sectorsPerTrack"] = d->sectorsPerTrack;
        disk["partitions"] = nlohmann::json::array();
        // A disk without a partition list still appears in the JSON, with an empty "partitions"
        // array.
        if (d->partitions) {
            for (const QZPartition* p = d->partitions->first; p; p = p->next) {
                disk["partitions"].push_back(PartitionJson(*p));
            }
        }
        top["disks"].push_back(disk);
    }
    // A partition number of 0 means no home partition and is written as null; otherwise the result
    // is an object with both list numbers.
    top["homePartition"] = home.partition ? nlohmann::json{{"disk", home.disk}, {"partition", home.partition}}
                                          : nlohmann::json(nullptr);
    // Labels and names are the system's Windows texts; keep bytes that are
    // not UTF-8 instead of failing on them.
    out << top.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
}

void PrintDisksTable(std::ostream& out, const QZDiskList& disks, HomeLocation home)
{
    // snprintf cuts any row longer than 255 characters instead of writing past the buffer; a cut
    // row loses its newline.
    char line[256];
    for (const QZDisk* d = disks.first; d; d = d->next) {
        std::snprintf(line, sizeof line, "Disk %d  BIOS 0x%02X  Windows drive %d  CHS %u/%u/%u\n", d->listNumber,
                      d->biosNumber, d->windowsNumber, static_cast<uint16_t>(d->cylinders), d->heads,
                      d->sectorsPerTrack);
        out << line;
        // A missing list and an empty list print the same placeholder line here, whereas the JSON
        // shows an empty array in both cases.
        if (!d->partitions || d->partitions->count == 0) {
            out << "  (no partition table read)\n";
            continue;
        }
        out << "   #  slot    type  start       sectors     order class  kind     serial             label        name / system\n";
        for (const QZPartition* p = d->partitions->first; p; p = p->next) {
            uint32_t high = 0, low = 0;
            p->Serial(&high, &low);
            // The slot column is "pri" or "log" followed by the entry index, then "*" when bit
            // 0x80 of the boot indicator is set.
            const char* slot = p->logical ? "log" : "pri";
            std::snprintf(line, sizeof line, "  %2d  %s %d%s  0x%02X  %-10u  %-10u  %-5d %-5d  %-7s  %08X%08X%s  %-11s  %s / %s\n",
                          p->listNumber, slot, p->entryIndex, p->bootIndicator & 0x80 ? "*" : " ", p->type,
                          p->absoluteStart, p->sectorCount, p->diskOrder, p->classNumber,
                          BootKindKeyword(p->bootRecord->kind), high, low, p->serialUnique ? " " : "=",
                          p->bootRecord->VolumeLabel(), p->TypeName(), p->OsName());
            out << line;
            if (p->driveLetter) {
                // The drive line is printed only when a letter is assigned; "(confirmed)" needs
                // the LetterConfirmed flag.
                out << "      drive " << p->driveLetter << ":" << ((p->flags & LetterConfirmed) ? " (confirmed)" : "")
                    << "\n";
            }
        }
    }
    if (home.partition) out << "Home partition: disk " << home.disk << ", partition " << home.partition << "\n";
    else out << "Home partition: none\n";
}

void AddDiskCommands(CLI::App& app, ToolCommands& commands)
{
    CLI::App* disks = app.add_subcommand("disks", "the disks, partitions and boot records the engine sees");
    // The flag lives in a shared bool so that the lambda can read the parsed value after this
    // function has returned.
    auto json = std::make_shared<bool>(false);
    disks->add_flag("--json", *json, "print JSON");
    // true marks a command that needs the machine description, which main loads before calling the
    // lambda.
    commands.push_back({disks, true, [json] {
                            // The home directory is taken from the loaded machine's program path
                            // and is set before DiskRun is built and before FindHomePartition
                            // runs.
                            SetHomeDir(HomeDirOfProgram(host::CurrentMachine().program));
                            const DiskRun run;
                            HomeLocation home;
                            // The home partition is looked for only when disk 1 exists; when one
                            // is found, the disk is always 1.
                            if (run.disks().FindByNumber(1)) home.partition = FindHomePartition();
                            if (home.partition) home.disk = 1;
                            if (*json) PrintDisksJson(std::cout, run.disks(), home);
                            else PrintDisksTable(std::cout, run.disks(), home);
                            // Beside the JSON, not in it, so that its readers are not surprised.
                            PrintReplacedLoaderNotice(*json ? std::cerr : std::cout);
                            // The status is always 0 here; main changes it to 1 when an exit was
                            // requested during the run.
                            return 0;
                        }});
}
