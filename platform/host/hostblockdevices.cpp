/*
 * Builds the list of the machine's disks from the sysfs tree below a chosen root. It names the
 * block devices, leaves out the kinds the options exclude, puts the rest in kernel discovery
 * order, and reads each disk's partitions. A partition's type comes from ReadDiskFacts reading the
 * device, or from udev's stored properties when that read fails. Its mount point comes from the
 * mount table, matched by canonical device path. The firmware's EDD directory maps MBR signatures
 * to BIOS numbers, which reorder the disks at the end; every path goes through Below, and the
 * reasons for skipped or unreadable disks collect in notes.
 */
#include "platform/host/hostblockdevices.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

namespace host {
namespace fs = std::filesystem;
namespace {

// A path of the machine ("/dev/sda1") below the scanned root.
fs::path Below(const fs::path& root, const fs::path& path)
{
    // relative_path drops the leading "/": with root "/tmp/t", "/dev/sda" becomes
    // "/tmp/t/dev/sda", and with root "/" it stays "/dev/sda".
    return root / path.relative_path();
}

std::optional<std::string> FirstLine(const fs::path& file)
{
    std::ifstream in(file);
    std::string line;
    // A missing, unreadable or empty file gives nullopt.
    if (!in || !std::getline(in, line)) return std::nullopt;
    return line;
}

std::optional<uint64_t> Number(const fs::path& file)
{
    auto line = FirstLine(file);
    if (!line) return std::nullopt;
    try {
        size_t used = 0;
        // Base 0 reads "0x1f" as hex, "010" as octal and "512" as decimal; text after the number
        // is ignored, and a line with no number gives nullopt.
        uint64_t value = std::stoull(*line, &used, 0);
        return value;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool StartsWith(const std::string& text, const char* prefix)
{
    // rfind starting at 0 can only match at the start.
    return text.rfind(prefix, 0) == 0;
}

// Numbers compared as numbers: nvme2n1 before nvme10n1.
bool NaturalBefore(const std::string& a, const std::string& b)
{
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const bool digitA = std::isdigit(static_cast<unsigned char>(a[i])) != 0;
        const bool digitB = std::isdigit(static_cast<unsigned char>(b[j])) != 0;
        // Digit runs are compared by value: for nvme2n1 against nvme10n1, "nvme" matches, then 2 <
        // 10 decides. Equal values such as "01" and "1" go on to the next character.
        if (digitA && digitB) {
            size_t ei = i, ej = j;
            while (ei < a.size() && std::isdigit(static_cast<unsigned char>(a[ei]))) ++ei;
            while (ej < b.size() && std::isdigit(static_cast<unsigned char>(b[ej]))) ++ej;
            const unsigned long long na = std::stoull(a.substr(i, ei - i)), nb = std::stoull(b.substr(j, ej - j));
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // When one side runs out, the shorter remainder comes first, so "sd" sorts before "sda"; equal
    // names give false.
    return a.size() - i < b.size() - j;
}

// Kernel names in the order the kernel found the disks: the sd, hd, vd and
// xvd families count in letters (sdz before sdaa), the others in numbers.
bool NameBefore(const std::string& a, const std::string& b)
{
    auto split = [](const std::string& name) -> std::pair<std::string, std::string> {
        // "sdaa" splits into {"sd", "aa"}; "nvme0n1" and "sda1" match no family with all-lowercase
        // letters, so the whole name is the family.
        for (const char* family : {"xvd", "sd", "hd", "vd"}) {
            const std::string letters = name.substr(std::min(name.size(), std::strlen(family)));
            if (StartsWith(name, family) && !letters.empty() &&
                std::all_of(letters.begin(), letters.end(), [](unsigned char c) { return std::islower(c) != 0; })) {
                return {family, letters};
            }
        }
        return {name, ""};
    };
    const auto [familyA, lettersA] = split(a);
    const auto [familyB, lettersB] = split(b);
    // Different families compare naturally ("hd" before "nvme0n1" before "sd"); within a family
    // fewer letters come first, so sdz precedes sdaa, and equal lengths compare alphabetically.
    if (familyA != familyB) return NaturalBefore(familyA, familyB);
    if (lettersA.size() != lettersB.size()) return lettersA.size() < lettersB.size();
    return lettersA < lettersB;
}

// Why a device is left out, or nothing when it is described.
std::optional<std::string> SkipKind(const std::string& name, const HostScanOptions& options)
{
    // An excluded kind returns the note text, which names the option that would include it; dm-
    // and md devices are skipped whatever the options are.
    if (StartsWith(name, "loop")) return options.loop ? std::nullopt : std::optional<std::string>("loop devices, --include-loop");
    if (StartsWith(name, "ram") || StartsWith(name, "zram")) {
        return options.ram ? std::nullopt : std::optional<std::string>("memory disks, --include-ram");
    }
    if (StartsWith(name, "sr")) return options.optical ? std::nullopt : std::optional<std::string>("optical drives, --include-optical");
    // Volumes that Linux builds over other disks: no firmware numbers them.
    if (StartsWith(name, "dm-") || StartsWith(name, "md")) return "volumes Linux builds over other disks";
    return std::nullopt;
}

// udev's facts of one partition (E:KEY=VALUE lines), readable without root.
std::map<std::string, std::string> UdevFacts(const fs::path& root, const fs::path& partitionDir)
{
    std::map<std::string, std::string> facts;
    // The partition's "dev" file holds its major:minor; udev's file for it is "b" followed by that
    // text, such as "b8:1" for "8:1". A missing file gives an empty map.
    auto dev = FirstLine(partitionDir / "dev");
    if (!dev) return facts;
    std::ifstream in(Below(root, "/run/udev/data") / ("b" + *dev));
    std::string line;
    while (std::getline(in, line)) {
        if (!StartsWith(line, "E:")) continue;
        const size_t eq = line.find('=');
        // The key is the text between "E:" and the first '=', and the value is the rest; a
        // repeated key keeps its last value.
        if (eq != std::string::npos) facts[line.substr(2, eq - 2)] = line.substr(eq + 1);
    }
    return facts;
}

// Partition facts from udev when the device itself cannot be read; false
// when udev knows nothing of it either.
bool ApplyUdevFacts(const fs::path& root, const fs::path& partitionDir, HostPartition& p)
{
    const auto facts = UdevFacts(root, partitionDir);
    auto get = [&](const char* key) {
        auto it = facts.find(key);
        return it == facts.end() ? std::string() : it->second;
    };
    const std::string scheme = get("ID_PART_ENTRY_SCHEME");
    const std::string type = get("ID_PART_ENTRY_TYPE");
    // Without both facts p is left unchanged and false tells the caller udev did not help.
    if (scheme.empty() || type.empty()) return false;
    if (scheme == "dos") {
        // Under the kernel's numbering, numbers 5 and up are logicals.
        p.logical = p.number >= 5;
        try {
            // stoul with base 16 reads "0x7" and "7" alike; text that is not a number leaves the
            // partition unlettered.
            p.lettered = IsLetteredMbrType(static_cast<uint8_t>(std::stoul(type, nullptr, 16)));
        } catch (const std::exception&) {
            p.lettered = false;
        }
    } else if (scheme == "gpt") {
        std::string lower = type;
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        // Only this one type GUID, compared without case, is lettered; a scheme other than dos or
        // gpt leaves lettered at its default.
        p.lettered = lower == "ebd0a0a2-b9e5-4433-87c0-68b6b72699c7";
    }
    const std::string fsType = get("ID_FS_TYPE");
    p.fileSystem = fsType == "vfat" || fsType == "msdos" ? FileSystemKind::Fat
                   : fsType == "ntfs"                    ? FileSystemKind::Ntfs
                                                         : FileSystemKind::Other;
    return true;
}

// Mounted sources (resolved below root) and where they are mounted.
std::vector<std::pair<fs::path, fs::path>> ReadMounts(const fs::path& root)
{
    std::vector<std::pair<fs::path, fs::path>> mounts;
    std::ifstream in(Below(root, "/proc/self/mounts"));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string source, target;
        // Only sources that are paths are kept, so lines whose source is a bare word such as
        // "proc" are dropped.
        if (!(fields >> source >> target) || source.empty() || source[0] != '/') continue;
        std::error_code ec;
        // Canonical form resolves links such as /dev/disk/by-uuid/... to the device node, so it
        // can equal the node that ReadPartitions computes.
        fs::path device = fs::weakly_canonical(Below(root, UnescapeMountField(source)), ec);
        if (ec) continue;
        mounts.emplace_back(device, Below(root, UnescapeMountField(target)));
    }
    return mounts;
}

// The firmware's numbers of the disks whose MBR signature its EDD data lists.
std::map<uint32_t, int> FirmwareSignatures(const fs::path& root)
{
    std::map<uint32_t, int> numbers;
    std::map<uint32_t, int> seen;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(Below(root, "/sys/firmware/edd"), ec)) {
        const std::string name = entry.path().filename().string();
        if (!StartsWith(name, "int13_dev")) continue;
        int bios = 0;
        try {
            // "int13_dev80" gives hex "80", that is 0x80, which is stored as number 0.
            bios = std::stoi(name.substr(9), nullptr, 16);
        } catch (const std::exception&) {
            continue;
        }
        auto signature = Number(entry.path() / "mbr_signature");
        // Entries below 0x80, with no signature, or with a zero signature are left out.
        if (!signature || bios < 0x80 || *signature == 0) continue;
        ++seen[static_cast<uint32_t>(*signature)];
        numbers[static_cast<uint32_t>(*signature)] = bios - 0x80;
    }
    // A signature on two disks tells nothing.
    for (const auto& [signature, count] : seen) {
        if (count > 1) numbers.erase(signature);
    }
    return numbers;
}

void ReadPartitions(const fs::path& root, const fs::path& diskDir, HostDisk& disk, HostScan& scan,
                    const std::vector<std::pair<fs::path, fs::path>>& mounts, uint32_t& signature)
{
    std::error_code ec;
    std::vector<fs::path> dirs;
    for (const auto& entry : fs::directory_iterator(diskDir, ec)) {
        // Sub-folders of the disk's sysfs folder that hold a "partition" file are its partitions.
        if (fs::exists(entry.path() / "partition")) dirs.push_back(entry.path());
    }
    std::string reason;
    const std::optional<DiskFacts> facts = ReadDiskFacts(disk.device, disk.sectorSize, reason);
    // The signature stays 0 when the device cannot be read, and then the firmware lookup is
    // skipped.
    if (facts) signature = facts->signature;
    bool fromUdev = false;
    for (const fs::path& dir : dirs) {
        HostPartition p;
        p.name = dir.filename().string();
        p.number = static_cast<int>(Number(dir / "partition").value_or(0));
        p.start = Number(dir / "start").value_or(0);
        if (facts) {
            // Facts are matched to partitions by start; when several match, the last wins, and
            // with no match the defaults stay.
            for (const PartitionFacts& f : facts->partitions) {
                if (f.start != p.start) continue;
                p.logical = f.logical;
                p.lettered = f.lettered;
                p.fileSystem = f.fileSystem;
            }
        } else {
            // ApplyUdevFacts is on the left of || so it runs for every partition; fromUdev ends
            // true if udev described any of them.
            fromUdev = ApplyUdevFacts(root, dir, p) || fromUdev;
        }
        const fs::path node = fs::weakly_canonical(Below(root, "/dev") / p.name, ec);
        for (const auto& [source, target] : mounts) {
            if (source == node) {
                p.mountPoint = target;
                break;
            }
        }
        disk.partitions.push_back(std::move(p));
    }
    // Directory iteration order is unspecified, so the partitions are put in order by the kernel's
    // number.
    std::sort(disk.partitions.begin(), disk.partitions.end(),
              [](const HostPartition& a, const HostPartition& b) { return a.number < b.number; });
    // One note for each disk that could not be read, telling whether udev stood in.
    if (!facts) {
        scan.notes.push_back("cannot read " + disk.device.string() + " (" + reason + "): " +
                             (fromUdev ? "its partition types come from udev's data"
                                       : "its partitions get no drive letters"));
    }
}

}  // namespace

std::string UnescapeMountField(const std::string& field)
{
    std::string out;
    for (size_t i = 0; i < field.size(); ++i) {
        // A backslash followed by three digits is an octal byte: "\040" is 32, a space. The index
        // then skips the digits.
        if (field[i] == '\\' && i + 3 < field.size() && std::isdigit(static_cast<unsigned char>(field[i + 1])) &&
            std::isdigit(static_cast<unsigned char>(field[i + 2])) && std::isdigit(static_cast<unsigned char>(field[i + 3]))) {
            out += static_cast<char>(std::stoi(field.substr(i + 1, 3), nullptr, 8));
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

HostScan ScanHostDisks(const HostScanOptions& options)
{
    HostScan scan;
    const fs::path root = options.root;
    std::vector<std::string> names;
    std::error_code ec;
    // A missing /sys/block sets ec and leaves the list empty.
    for (const auto& entry : fs::directory_iterator(Below(root, "/sys/block"), ec)) {
        names.push_back(entry.path().filename().string());
    }
    // The discovery order set here is what the stable sort below keeps for disks that have no BIOS
    // number.
    std::sort(names.begin(), names.end(), NameBefore);

    // The mount table and the firmware data are each read once, for all disks.
    const auto mounts = ReadMounts(root);
    const auto firmware = FirmwareSignatures(root);
    std::map<std::string, std::vector<std::string>> skipped;
    for (const std::string& name : names) {
        const fs::path dir = Below(root, "/sys/block") / name;
        if (auto kind = SkipKind(name, options)) {
            skipped[*kind].push_back(name);
            continue;
        }
        HostDisk disk;
        disk.name = name;
        disk.device = Below(root, "/dev") / name;
        // Missing sysfs files mean not removable, size 0 (skipped as no medium) and 512-byte
        // sectors.
        disk.removable = Number(dir / "removable").value_or(0) != 0;
        disk.size = Number(dir / "size").value_or(0);
        disk.sectorSize = static_cast<uint32_t>(Number(dir / "queue/logical_block_size").value_or(512));
        if (disk.size == 0) {
            skipped["no medium"].push_back(name);
            continue;
        }
        if (disk.removable && !options.removable) {
            skipped["removable media, --include-removable"].push_back(name);
            continue;
        }
        uint32_t signature = 0;
        ReadPartitions(root, dir, disk, scan, mounts, signature);
        // A BIOS number is only given for a nonzero signature that the firmware map holds.
        if (auto it = firmware.find(signature); signature != 0 && it != firmware.end()) disk.biosNumber = it->second;
        scan.disks.push_back(std::move(disk));
    }
    // Disks the firmware's own data numbers come first, in its order.
    std::stable_sort(scan.disks.begin(), scan.disks.end(), [](const HostDisk& a, const HostDisk& b) {
        // Numbered disks come first, by number. If sda has no number and sdb has 0, sdb comes
        // first, and sda keeps its place among the unnumbered disks.
        if (a.biosNumber.has_value() != b.biosNumber.has_value()) return a.biosNumber.has_value();
        return a.biosNumber && *a.biosNumber < *b.biosNumber;
    });
    // The map gives one note per kind, in key order, such as "skipped loop0, loop1 (loop devices,
    // --include-loop)".
    for (const auto& [kind, list] : skipped) {
        std::string line = "skipped";
        for (size_t i = 0; i < list.size(); ++i) line += (i ? ", " : " ") + list[i];
        scan.notes.push_back(line + " (" + kind + ")");
    }
    return scan;
}

}  // namespace host
