// trelliq config: reads a configuration file the way the configuration
// program reads TRELLIQ.CFG, and writes back the text that a save would store.

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/config/configfile.h"
#include "engine/config/passwords.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"
#include "engine/disk/qzdisklist.h"
#include "engine/messages/bebuibridge.h"
#include "platform/platformservices.h"
#include "tools/toolcommand.h"

namespace {

// The program's bridge, counting the error reports it shows while installed.
class CountingBridge : public BEB_UIBRIDGE {
public:
    CountingBridge() : previous_(gUIBridge) { gUIBridge = this; }
    ~CountingBridge() override { gUIBridge = previous_; }
    CountingBridge(const CountingBridge&) = delete;
    CountingBridge& operator=(const CountingBridge&) = delete;

    int reported = 0;

protected:
    int ShowErrorReport(int number, int severity, const std::string& body) override
    {
        ++reported;
        return BEB_UIBRIDGE::ShowErrorReport(number, severity, body);
    }

private:
    UIBRIDGE* previous_;
};

// The whole host file; false with a reason when it cannot be read.
bool ReadHostFile(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Disks of the machine's disk list: every menu item read gets a visibility
// record per disk, as in the configuration program.
int MachineDiskCount()
{
    int count = 0;
    {
        QZDiskList disks;
        count = disks.count;
    }
    CloseVxdHandle();  // after the disks, as their owner closes it
    return count;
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
    if (!ReadHostFile(path, text)) {
        std::cerr << "trelliq: cannot read " << path << "\n";
        return 2;
    }
    CountingBridge bridge;
    QZParseConfig parser(text.c_str(), nullptr, ConfigFileName);
    parser.diskCount = MachineDiskCount();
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
