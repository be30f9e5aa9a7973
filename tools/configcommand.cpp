// trelliq config: reads a configuration file the way the configuration
// program reads TRELLIQ.CFG, and writes back the text that a save would store.

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/configfile.h"
#include "engine/config/passwords.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"
#include "engine/disk/diskrun.h"
#include "engine/disk/qzdisklist.h"
#include "engine/messages/bebuibridge.h"
#include "platform/platformservices.h"
#include "tools/toolcommand.h"

namespace {

// "PATH:NUMBER: TEXT", the text of the line at `line` up to its end (null
// gives none). Control characters are shown as \xNN, so that a damaged file
// cannot move the terminal's cursor.
std::string LinePlace(const std::string& path, int number, const char* line)
{
    std::string place = path + ":" + std::to_string(number) + ":";
    if (!line || *line == '\0' || *line == '\r' || *line == '\n') return place;
    place += ' ';
    for (const char* c = line; *c != '\0' && *c != '\r' && *c != '\n'; ++c) {
        const auto byte = static_cast<unsigned char>(*c);
        if (byte < 0x20 || byte == 0x7F) {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            place += escaped;
        } else {
            place += *c;
        }
    }
    return place;
}

// The program's bridge while a file is read: counts the error reports it
// shows, and after each report that the parser made while reading puts the
// place on its own line, as compilers do: the file's path as given, the
// line number and the line's text.
class LocatingBridge : public BEB_UIBRIDGE {
public:
    explicit LocatingBridge(std::string path) : path_(std::move(path)), previous_(gUIBridge) { gUIBridge = this; }
    ~LocatingBridge() override { gUIBridge = previous_; }
    LocatingBridge(const LocatingBridge&) = delete;
    LocatingBridge& operator=(const LocatingBridge&) = delete;

    // From here on the parser's reports are located. The version line is
    // reported while the parser is made, before it can be named here; its
    // place is still the parser's last line, so it is shown now.
    void Locate(const QZParseConfig& parser)
    {
        parser_ = &parser;
        ShowPendingPlaces();
    }

    int reported = 0;

protected:
    int ShowErrorReport(int number, int severity, const std::string& body) override
    {
        ++reported;
        const int result = BEB_UIBRIDGE::ShowErrorReport(number, severity, body);
        ShowPendingPlaces();
        return result;
    }

private:
    void ShowPendingPlaces()
    {
        if (!parser_ || parser_->readReportCount == located_) return;
        located_ = parser_->readReportCount;
        std::cerr << LinePlace(path_, parser_->lastLineNumber, parser_->lastLine) << "\n";
    }

    std::string path_;
    const QZParseConfig* parser_ = nullptr;
    int located_ = 0;
    UIBRIDGE* previous_;
};

// The whole host file; false with the system's reason when it cannot be read
// (a folder opens but fails its first read).
bool ReadHostFile(const std::string& path, std::string& text, std::string& reason)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return false;
    }
    char block[65536];
    for (;;) {
        const ssize_t n = ::read(fd, block, sizeof block);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) reason = std::strerror(errno);
        if (n <= 0) break;
        text.append(block, static_cast<size_t>(n));
    }
    ::close(fd);
    return reason.empty();
}

// Disks of the machine's disk list: every menu item read gets a visibility
// record per disk, as in the configuration program.
int MachineDiskCount()
{
    const DiskRun run(nullptr, false);
    return run.disks().count;
}

// The records of the file as the configuration program keeps them: the last
// timer and configuration record (defaults when there is none) and every
// menu item in file order.
struct ConfigRecords {
    std::unique_ptr<QZItemData> timer;
    std::unique_ptr<QZItemData> config;
    std::vector<std::unique_ptr<QZItemData>> items;
    int read = 0;
};

ConfigRecords ReadRecords(QZParseConfig& parser)
{
    ConfigRecords records;
    while (std::unique_ptr<QZItemData> record = parser.NextItem()) {
        ++records.read;
        switch (record->Kind()) {
        case KindTimer: records.timer = std::move(record); break;
        case KindConfig: records.config = std::move(record); break;
        default: records.items.push_back(std::move(record)); break;
        }
    }
    if (!records.timer) records.timer = std::make_unique<QZTimerData>(&parser);
    if (!records.config) records.config = std::make_unique<QZConfigData>(&parser);
    return records;
}

// Reads the file at `path` for the machine's disks and hands the parser and
// its records to `use`. 2 when the file cannot be read; else what `use`
// returns, or 1 when anything was reported.
template <typename Use>
int WithConfigFile(const std::string& path, Use use)
{
    std::string text;
    std::string reason;
    if (!ReadHostFile(path, text, reason)) {
        std::cerr << "trelliq: cannot read " << path << ": " << reason << "\n";
        return 2;
    }
    LocatingBridge bridge(path);
    const int disks = MachineDiskCount();
    QZParseConfig parser(text.c_str(), nullptr, ConfigFileName);
    bridge.Locate(parser);
    parser.diskCount = disks;
    const ConfigRecords records = ReadRecords(parser);
    const int result = use(parser, records);
    return result != 0 ? result : bridge.reported ? 1 : 0;
}

int RunCheck(const std::string& path)
{
    return WithConfigFile(path, [](QZParseConfig& parser, const ConfigRecords& records) {
        std::cout << "records read: " << records.read << ", records dropped: " << parser.droppedCount << "\n";
        return 0;
    });
}

int RunFormat(const std::string& path)
{
    // Records dropped while reading are missing from the text: they were
    // reported, and the exit status says so.
    return WithConfigFile(path, [](QZParseConfig& parser, const ConfigRecords& records) {
        std::vector<QZItemData*> order{records.timer.get(), records.config.get()};
        for (const auto& item : records.items) order.push_back(item.get());
        if (!WriteConfigText(parser, order)) return 1;
        std::cout.write(parser.Output(), parser.OutputLength());
        std::cout.flush();
        return 0;
    });
}

int RunPassword(const std::string& text)
{
    for (uint32_t word : EncodePassword(text.c_str())) std::printf("%08X\n", word);
    return 0;
}

}  // namespace

void AddConfigCommands(CLI::App& app, ToolCommands& commands)
{
    CLI::App* config = app.add_subcommand("config", "the configuration file TRELLIQ.CFG");
    config->require_subcommand(1);

    auto checkFile = std::make_shared<std::string>();
    CLI::App* check = config->add_subcommand(
        "check", "read a configuration file, report every bad line, count the records read and dropped");
    check->add_option("FILE", *checkFile, "the file to read")->required();
    commands.push_back({check, true, [checkFile] { return RunCheck(*checkFile); }});

    auto formatFile = std::make_shared<std::string>();
    CLI::App* format = config->add_subcommand(
        "format", "print the text a save would store for the records of a configuration file (version 2)");
    format->add_option("FILE", *formatFile, "the file to read")->required();
    commands.push_back({format, true, [formatFile] { return RunFormat(*formatFile); }});

    auto passwordText = std::make_shared<std::string>();
    CLI::App* password = config->add_subcommand(
        "password", "print the four words a password is stored as, one per line");
    password->add_option("TEXT", *passwordText, "the password (Windows characters)")->required();
    commands.push_back({password, false, [passwordText] { return RunPassword(*passwordText); }});
}
