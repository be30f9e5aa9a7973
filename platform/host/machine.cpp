/*
 * Turns a TOML machine description into a MachineDescription and holds the process-wide current
 * machine. LoadMachineDescription checks and parses the file, then walks the top table with a
 * TableReader. The required [windows] table comes first, then each [[disk]], which opens its image
 * and derives geometry, then each [[drive]], which may name a disk already read, then [faults]. A
 * KeyError thrown at any depth is caught once and becomes one "file: key: problem" line, and
 * partition numbers are derived only after every drive is read. ResolveMachinePath and
 * LoadResolvedMachine choose the file, and UseMachine, CurrentMachine and ForgetMachine install,
 * read and clear the machine held in host state.
 */
#include "platform/host/machine.h"

#include <toml++/toml.h>

#include <algorithm>
#include <cstdlib>
#include <cctype>
#include <set>
#include <sstream>

#include "platform/host/hoststate.h"

namespace host {
namespace {

// A description error: the key (as a TOML path) and what is wrong with it.
struct KeyError {
    // Dotted path of the offending key, such as "disk[0].image"; errors in the top table use the
    // bare name.
    std::string key;
    std::string problem;
};

// Reads the keys of one table, refusing keys it does not know, so that a
// misspelt key is an error instead of a silently ignored fault setting.
class TableReader {
public:
    // The reader keeps a reference, so the table must outlive it; an empty path marks the top
    // table.
    TableReader(const toml::table& table, std::string path) : table_(table), path_(std::move(path)) {}

    // Builds the error key: path "disk[2]" and name "image" give "disk[2].image", and an empty
    // path gives just "image".
    std::string Key(std::string_view name) const
    {
        return path_.empty() ? std::string(name) : path_ + "." + std::string(name);
    }

    // Records the name as known even when it is absent, so RefuseUnknownKeys rejects only keys
    // that no lookup asked for; every accepted key must pass through here first.
    const toml::node* Find(std::string_view name)
    {
        known_.insert(std::string(name));
        return table_.get(name);
    }

    // An absent key gives nullopt; a present key of any other type throws instead of being
    // ignored.
    std::optional<std::string> String(std::string_view name)
    {
        const toml::node* node = Find(name);
        if (!node) return std::nullopt;
        if (auto value = node->value<std::string>()) return *value;
        throw KeyError{Key(name), "must be a text"};
    }

    std::optional<bool> Bool(std::string_view name)
    {
        const toml::node* node = Find(name);
        if (!node) return std::nullopt;
        if (auto value = node->value<bool>()) return *value;
        throw KeyError{Key(name), "must be true or false"};
    }

    // The is_integer check refuses any node that is not a TOML integer, whatever value<int64_t>()
    // would convert; both bounds are inclusive.
    std::optional<int64_t> Integer(std::string_view name, int64_t low, int64_t high)
    {
        const toml::node* node = Find(name);
        if (!node) return std::nullopt;
        auto value = node->value<int64_t>();
        if (!value || !node->is_integer()) throw KeyError{Key(name), "must be a whole number"};
        if (*value < low || *value > high) {
            throw KeyError{Key(name), "must be from " + std::to_string(low) + " to " +
                                          std::to_string(high)};
        }
        return *value;
    }

    // Must run after every lookup of the table, and reports only the first unknown key in the
    // table's iteration order.
    void RefuseUnknownKeys() const
    {
        for (const auto& [name, node] : table_) {
            if (!known_.count(std::string(name.str()))) {
                throw KeyError{Key(name.str()), "unknown key"};
            }
        }
    }

private:
    const toml::table& table_;
    std::string path_;
    std::set<std::string> known_;
};

// Relative paths hang off the description's folder: "img/a.raw" with folder /m gives /m/img/a.raw;
// absolute paths are kept.
std::filesystem::path Resolve(const std::filesystem::path& folder, const std::string& path)
{
    std::filesystem::path p(path);
    return p.is_absolute() ? p : folder / p;
}

// Platform is read before version because the default version depends on it: "9x" with no version
// gives 4.10, while "nt" keeps the struct's 5.0.
void ReadWindows(const toml::table& table, MachineDescription& m)
{
    TableReader r(table, "windows");
    if (auto platform = r.String("platform")) {
        if (*platform != "nt" && *platform != "9x") {
            throw KeyError{r.Key("platform"), "must be \"nt\" or \"9x\""};
        }
        m.platform = *platform;
    }
    if (auto version = r.String("version")) {
        unsigned major = 0, minor = 0;
        char dot = 0;
        std::istringstream in(*version);
        // "4.10" reads as 4, '.', 10 and then end of text; "5" fails on the missing dot, and
        // "5.0x" or a trailing space fails the eof test.
        if (!(in >> major >> dot >> minor) || dot != '.' || !in.eof()) {
            throw KeyError{r.Key("version"), "must be major.minor, such as \"5.0\" or \"4.10\""};
        }
        m.majorVersion = major;
        m.minorVersion = minor;
    } else if (m.platform == "9x") {  // Windows 98 unless said otherwise
        m.majorVersion = 4;
        m.minorVersion = 10;
    }
    if (auto sp = r.String("service_pack")) {
        if (sp->size() > 127) throw KeyError{r.Key("service_pack"), "longer than 127 characters"};
        m.servicePack = *sp;
    }
    if (auto admin = r.Bool("administrator")) m.administrator = *admin;
    if (auto program = r.String("program")) {
        // Checks only the shape "letter, colon, backslash" at the start; the rest of the path is
        // taken as written.
        if (program->size() < 3 || !std::isalpha(static_cast<unsigned char>((*program)[0])) ||
            (*program)[1] != ':' || (*program)[2] != '\\') {
            throw KeyError{r.Key("program"), "must be a full Windows path such as C:\\TRELLIQ.ZV\\TQCFG32.EXE"};
        }
        m.program = *program;
    }
    // Each element becomes one WindowDescription; a missing class or title is an empty string, and
    // error keys look like "windows.windows[0].title".
    if (const toml::node* windows = r.Find("windows")) {
        const toml::array* list = windows->as_array();
        if (!list) throw KeyError{r.Key("windows"), "must be a list of { class, title }"};
        for (size_t i = 0; i < list->size(); ++i) {
            // as_table gives null for an element that is not a table, which the next lines turn
            // into an error.
            const toml::table* w = list->get(i)->as_table();
            std::string key = r.Key("windows") + "[" + std::to_string(i) + "]";
            if (!w) throw KeyError{key, "must be { class = \"...\", title = \"...\" }"};
            TableReader wr(*w, key);
            WindowDescription window;
            window.className = wr.String("class").value_or("");
            window.title = wr.String("title").value_or("");
            wr.RefuseUnknownKeys();
            m.windows.push_back(window);
        }
    }
    if (auto restart = r.String("restart")) m.restart = *restart;
    // Overrides the folder/run default set before [windows] is read, resolving a relative name
    // against the description's folder.
    if (auto objects = r.String("objects")) m.objects = Resolve(m.folder, *objects);
    if (auto vxd = r.Bool("vxd")) m.vxdPresent = *vxd;
    if (const toml::node* missing = r.Find("missing_native_calls")) {
        const toml::array* list = missing->as_array();
        if (!list) throw KeyError{r.Key("missing_native_calls"), "must be a list of names"};
        // Every element must be a text; names are appended in order with duplicates kept.
        for (const auto& item : *list) {
            auto name = item.value<std::string>();
            if (!name) throw KeyError{r.Key("missing_native_calls"), "must be a list of names"};
            m.missingNativeCalls.push_back(*name);
        }
    }
    if (auto dir = r.String("system_directory")) m.systemDirectory = *dir;
    r.RefuseUnknownKeys();
}

// All keys are read and unknown keys refused before the image is opened, so a misspelt key is
// reported without touching the file. An absent disk needs no image, keeps a null store and so has
// zero sectors.
void ReadDisk(const toml::table& table, size_t index, MachineDescription& m)
{
    TableReader r(table, "disk[" + std::to_string(index) + "]");
    DiskDescription d;
    d.absent = r.Bool("absent").value_or(false);
    std::optional<std::string> image = r.String("image");
    if (auto media = r.String("media")) {
        if (*media != "fixed" && *media != "removable") {
            throw KeyError{r.Key("media"), "must be \"fixed\" or \"removable\""};
        }
        d.removable = *media == "removable";
    }
    std::optional<int64_t> sectorSize = r.Integer("sector_size", 128, 65536);
    if (sectorSize) {
        // n & (n - 1) is zero only for a power of two: 512 & 511 is 0, while 500 & 499 is not.
        if ((*sectorSize & (*sectorSize - 1)) != 0) throw KeyError{r.Key("sector_size"), "must be a power of two"};
        d.sectorSize = static_cast<uint32_t>(*sectorSize);
    }
    // Zero here means "not given"; DeriveGeometry fills it in after the image size is known.
    d.heads = static_cast<uint32_t>(r.Integer("heads", 1, 65535).value_or(0));
    d.sectorsPerTrack = static_cast<uint32_t>(r.Integer("sectors_per_track", 1, 255).value_or(0));
    d.cylinders = static_cast<uint64_t>(r.Integer("cylinders", 0, INT64_MAX).value_or(0));
    // read_only = true is the older spelling of writable = false.
    std::optional<bool> writable = r.Bool("writable");
    std::optional<bool> readOnly = r.Bool("read_only");
    if (writable && readOnly) {
        throw KeyError{r.Key("read_only"), "give writable or read_only, not both (read_only = true is writable = false)"};
    }
    // read_only given wins; otherwise writable given is negated; with neither, the disk is
    // writable.
    d.readOnly = readOnly ? *readOnly : !writable.value_or(true);
    d.sharingViolation = r.Bool("sharing_violation").value_or(false);
    d.writeOpenDenied = r.Bool("write_open_denied").value_or(false);
    d.geometryFails = r.Bool("geometry_fails").value_or(false);
    if (const toml::node* bad = r.Find("bad_sectors")) {
        const toml::array* list = bad->as_array();
        // refuse throws, so no line after a call to it runs for a bad element.
        auto refuse = [&] { throw KeyError{r.Key("bad_sectors"), "must be a list of [first, count] pairs"}; };
        if (!list) refuse();
        for (const auto& item : *list) {
            const toml::array* pair = item.as_array();
            if (!pair || pair->size() != 2) refuse();
            auto first = pair->get(0)->value<int64_t>();
            auto count = pair->get(1)->value<int64_t>();
            if (!first || !count || *first < 0 || *count < 1) refuse();
            // A pair [100, 8] marks sectors 100 through 107.
            d.badSectors.push_back({static_cast<uint64_t>(*first), static_cast<uint64_t>(*count)});
        }
    }
    r.RefuseUnknownKeys();

    if (!d.absent) {
        if (!image) throw KeyError{r.Key("image"), "missing (every present disk names its image)"};
        d.image = Resolve(m.folder, *image);
        std::string reason;
        d.store = OpenFileStore(d.image, d.readOnly, reason);
        if (!d.store) throw KeyError{r.Key("image"), reason};
        // A block device's own sector size overrides the description's, and a conflicting explicit
        // value is an error: sector_size = 512 on a 4096-byte device is refused.
        if (const uint32_t own = d.store->DeviceSectorSize()) {
            if (sectorSize && *sectorSize != own) {
                throw KeyError{r.Key("sector_size"), std::to_string(*sectorSize) + ", but " + d.image.string() +
                                                          " has " + std::to_string(own) + "-byte sectors"};
            }
            d.sectorSize = own;
        }
        // A 1,000,000-byte image with 512-byte sectors leaves 64 bytes over and is refused, so
        // SectorCount later divides exactly.
        if (d.store->Size() % d.sectorSize != 0) {
            throw KeyError{r.Key("image"), "size is not a whole number of " +
                                               std::to_string(d.sectorSize) + "-byte sectors"};
        }
        // Legal (a disk without sectors), but nearly always a mistake.
        if (d.store->Size() == 0) {
            m.warnings.push_back(r.Key("image") + ": " + d.image.string() + " is empty (0 bytes): the disk has no sectors");
        }
    }
    // Runs for absent disks too, where zero sectors give 63 sectors per track, 16 heads and 0
    // cylinders unless given.
    DeriveGeometry(d);
    m.disks.push_back(std::move(d));
}

// A missing type means fixed; only these four spellings are accepted, though DriveType has more
// values.
DriveType ParseDriveType(TableReader& r)
{
    auto type = r.String("type");
    if (!type || *type == "fixed") return DriveType::Fixed;
    if (*type == "removable") return DriveType::Removable;
    if (*type == "cdrom") return DriveType::CdRom;
    if (*type == "remote") return DriveType::Remote;
    throw KeyError{r.Key("type"), "must be fixed, removable, cdrom or remote"};
}

// Disks are read before drives, so the disk index can be checked against m.disks here. The check
// comes after RefuseUnknownKeys, so a misspelt key is reported before a bad disk number.
void ReadDrive(const toml::table& table, size_t index, MachineDescription& m)
{
    TableReader r(table, "drive[" + std::to_string(index) + "]");
    DriveDescription v;
    auto letter = r.String("letter");
    if (!letter) throw KeyError{r.Key("letter"), "missing"};
    if (letter->size() != 1 || !std::isalpha(static_cast<unsigned char>((*letter)[0]))) {
        throw KeyError{r.Key("letter"), "must be one letter A to Z"};
    }
    v.letter = static_cast<char>(std::toupper(static_cast<unsigned char>((*letter)[0])));
    // Drive compares case-insensitively and the letter is already upper case, so "c" and "C" in
    // two tables collide.
    if (m.Drive(v.letter)) throw KeyError{r.Key("letter"), std::string("drive ") + v.letter + ": is described twice"};
    if (auto root = r.String("root")) {
        v.root = Resolve(m.folder, *root);
        // The folder must exist when the description loads, not merely when a file is opened.
        if (!std::filesystem::is_directory(v.root)) {
            throw KeyError{r.Key("root"), "no such folder: " + v.root.string()};
        }
    }
    v.type = ParseDriveType(r);
    if (auto disk = r.Integer("disk", 0, 63)) v.disk = static_cast<int>(*disk);
    v.start = static_cast<uint64_t>(r.Integer("start", 0, INT64_MAX).value_or(0));
    if (auto serial = r.String("serial")) {
        char* end = nullptr;
        // Read as hexadecimal: "1A2B3C4D" gives 0x1A2B3C4D; an empty text, more than eight
        // characters, or a non-hex character that leaves end short of the terminator is refused.
        unsigned long value = std::strtoul(serial->c_str(), &end, 16);
        if (serial->empty() || serial->size() > 8 || *end != '\0') {
            throw KeyError{r.Key("serial"), "must be up to eight hexadecimal digits"};
        }
        v.serial = static_cast<uint32_t>(value);
    }
    // Zero means "derive"; DerivePartitionNumbers fills it in after every drive is read.
    v.partitionNumber = static_cast<int>(r.Integer("partition", 1, 255).value_or(0));
    v.dosDevice = r.String("dos_device").value_or("");
    r.RefuseUnknownKeys();
    // The index must lie inside m.disks and name a disk that is not absent.
    if (v.disk && (*v.disk >= static_cast<int>(m.disks.size()) || m.disks[*v.disk].absent)) {
        throw KeyError{r.Key("disk"), "names no present disk"};
    }
    m.drives.push_back(std::move(v));
}

// Each counter runs from 0 to 1,000,000; a missing key is 0, which never fails.
void ReadFaults(const toml::table& table, MachineDescription& m)
{
    TableReader r(table, "faults");
    m.faults.fileOpen = static_cast<int>(r.Integer("file_open", 0, 1000000).value_or(0));
    m.faults.fileWrite = static_cast<int>(r.Integer("file_write", 0, 1000000).value_or(0));
    m.faults.fileCommit = static_cast<int>(r.Integer("file_commit", 0, 1000000).value_or(0));
    m.faults.fileRename = static_cast<int>(r.Integer("file_rename", 0, 1000000).value_or(0));
    r.RefuseUnknownKeys();
}

// NT numbers the partitions of a disk from 1 in the order they lie; a drive
// that does not say its number gets its place among the disk's drives.
void DerivePartitionNumbers(MachineDescription& m)
{
    // Counts every other drive on the same disk that starts earlier, whether or not its number was
    // given. With C at 63, D at 1,000,000 and E at 500,000, that gives C 1, E 2 and D 3. Drives
    // with equal starts get the same number, and drives without a disk are skipped.
    for (DriveDescription& v : m.drives) {
        if (v.partitionNumber != 0 || !v.disk) continue;
        int number = 1;
        for (const DriveDescription& other : m.drives) {
            if (&other != &v && other.disk == v.disk && other.start < v.start) ++number;
        }
        v.partitionNumber = number;
    }
}

// Registers the key as known through Find. Returning non-null guarantees that every element is a
// table, which lets callers dereference as_table() directly.
const toml::array* ArrayOfTables(TableReader& top, std::string_view name)
{
    const toml::node* node = top.Find(name);
    if (!node) return nullptr;
    const toml::array* list = node->as_array();
    if (!list || !list->is_array_of_tables()) {
        throw KeyError{std::string(name), "must be written as [[" + std::string(name) + "]] tables"};
    }
    return list;
}

}  // namespace

uint64_t DiskDescription::SectorCount() const
{
    // Whole sectors in the store; a disk without a store, such as an absent one, has none.
    return store ? store->Size() / sectorSize : 0;
}

// Case-insensitive lookup that returns the first drive with that letter, or null.
const DriveDescription* MachineDescription::Drive(char letter) const
{
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    for (const DriveDescription& v : drives) {
        if (v.letter == letter) return &v;
    }
    return nullptr;
}

// Only fields left at zero are derived, so given heads still feed the cylinder count. For
// 20,971,520 sectors at 63 per track, even 128 heads allow only 8,257,536 sectors, so heads become
// 255 and cylinders 20,971,520 / 16,065 = 1305, rounded down.
void DeriveGeometry(DiskDescription& d)
{
    const uint64_t sectors = d.SectorCount();
    if (d.sectorsPerTrack == 0) d.sectorsPerTrack = 63;
    if (d.heads == 0) {
        // The translation a BIOS applies: the fewest heads (16, 32, 64, 128,
        // 255) that keep the cylinder count within 1024.
        d.heads = 255;
        for (uint32_t heads : {16u, 32u, 64u, 128u}) {
            if (sectors <= 1024ull * heads * d.sectorsPerTrack) {
                d.heads = heads;
                break;
            }
        }
    }
    if (d.cylinders == 0) d.cylinders = sectors / (uint64_t{d.heads} * d.sectorsPerTrack);
}

// A failed absolute() is ignored through ec. The objects default is set before [windows], which
// may override it, and on any error the partly built description, with any stores it opened, is
// released with m.
std::optional<MachineDescription> LoadMachineDescription(const std::filesystem::path& file,
                                                         std::string& error)
{
    MachineDescription m;
    std::error_code ec;
    m.file = std::filesystem::absolute(file, ec);
    m.folder = m.file.parent_path();
    m.objects = m.folder / "run";
    // Messages name the file as the caller gave it, not its absolute form.
    const std::string name = file.string();
    // Tells a folder, another non-regular entry and a missing path apart so the message says
    // which.
    if (!std::filesystem::is_regular_file(m.file, ec)) {
        const char* why = std::filesystem::is_directory(m.file, ec) ? "is a folder"
                          : std::filesystem::exists(m.file, ec)     ? "not a regular file"
                                                                    : "no such file";
        error = name + ": cannot read the machine description (" + why + ")";
        return std::nullopt;
    }
    toml::table top;
    try {
        top = toml::parse_file(m.file.string());
    } catch (const toml::parse_error& e) {
        std::ostringstream line;
        line << name << ":" << e.source().begin.line << ":" << e.source().begin.column
             << ": not valid TOML: " << e.description();
        error = line.str();
        return std::nullopt;
    }
    try {
        TableReader r(top, "");
        if (const toml::node* windows = r.Find("windows")) {
            if (!windows->is_table()) throw KeyError{"windows", "must be a table"};
            ReadWindows(*windows->as_table(), m);
        } else {
            throw KeyError{"windows", "missing (the [windows] table says which Windows runs)"};
        }
        if (const toml::array* disks = ArrayOfTables(r, "disk")) {
            // The index i becomes the Windows drive number, because disks are appended in order.
            for (size_t i = 0; i < disks->size(); ++i) ReadDisk(*disks->get(i)->as_table(), i, m);
        }
        if (const toml::array* drives = ArrayOfTables(r, "drive")) {
            for (size_t i = 0; i < drives->size(); ++i) ReadDrive(*drives->get(i)->as_table(), i, m);
        }
        if (const toml::node* faults = r.Find("faults")) {
            if (!faults->is_table()) throw KeyError{"faults", "must be a table"};
            ReadFaults(*faults->as_table(), m);
        }
        // Checked last, once windows, disk, drive and faults have all been looked up.
        r.RefuseUnknownKeys();
    } catch (const KeyError& e) {
        error = name + ": " + e.key + ": " + e.problem;
        return std::nullopt;
    }
    DerivePartitionNumbers(m);
    return m;
}

// Precedence is the option, then a non-empty environment variable, then machine.toml as the
// fallback. If absolute() fails, the path is kept as given.
MachinePath ResolveMachinePath(const std::string& option)
{
    MachinePath where;
    if (!option.empty()) {
        where.given = option;
    } else if (const char* env = std::getenv("TRELLIQ_MACHINE"); env && *env) {
        where.given = env;
    } else {
        where.given = "machine.toml";
        where.fallback = true;
    }
    std::error_code ec;
    where.path = std::filesystem::absolute(where.given, ec);
    if (ec) where.path = where.given;
    return where;
}

// Only the fallback with no file gets the three-ways message; a named file that does not exist
// gets LoadMachineDescription's "no such file". The given text is passed so messages show it
// unchanged.
std::optional<MachineDescription> LoadResolvedMachine(const MachinePath& where, std::string& error)
{
    std::error_code ec;
    if (where.fallback && !std::filesystem::exists(where.path, ec)) {
        error = "no machine description: give --machine FILE, set TRELLIQ_MACHINE, or put machine.toml in " +
                where.path.parent_path().string();
        return std::nullopt;
    }
    return LoadMachineDescription(where.given, error);
}

void UseMachine(MachineDescription machine)
{
    // The description moves into a heap object handed to ResetHostState, which replaces all host
    // state along with the machine.
    ResetHostState(std::make_unique<MachineDescription>(std::move(machine)));
}

bool HasMachine()
{
    return State().machine != nullptr;
}

// With no machine installed, returns a default-built description (nt 5.0, no disks or drives), so
// callers never receive null.
const MachineDescription& CurrentMachine()
{
    static const MachineDescription empty;
    return State().machine ? *State().machine : empty;
}

void ForgetMachine()
{
    ResetHostState(nullptr);
}

}  // namespace host
