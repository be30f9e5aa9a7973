/*
 * Builds the demo machine with the make-demo-machine script in a test's scratch folder and runs
 * the trelliq executable against it. SetUp skips the test when one of the four tools is missing.
 * Otherwise it makes the machine and records the paths of machine.toml and the home folder, which
 * Run, RunIn and RunJson then use. RunIn sends trelliq's standard error to a file, so the captured
 * output holds only its standard output.
 */
#include "tests/tools/demomachine.h"

#include <fstream>
#include <iterator>

#include "tests/support/diskbuilder.h"

bool HaveDemoTools()
{
    for (const char* tool : {"sfdisk", "mkfs.fat", "mmd", "mkntfs"}) {
        if (!HaveTool(tool)) return false;
    }
    return true;
}

CommandResult MakeDemoMachine(const std::filesystem::path& folder)
{
    // The macros are string literals joined at compile time. The build folder reaches the script
    // through TRELLIQ_BUILD_DIR.
    return RunCapture("TRELLIQ_BUILD_DIR=" TRELLIQ_BINARY_DIR " " TRELLIQ_SOURCE_DIR "/scripts/make-demo-machine " +
                      folder.string());
}

std::string ReadHostFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteHostFile(const std::filesystem::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

void DemoMachineTest::SetUp()
{
    if (!HaveDemoTools()) GTEST_SKIP() << "sfdisk, mkfs.fat, mtools or mkntfs is not installed";
    const CommandResult made = MakeDemoMachine(scratch.folder());
    ASSERT_EQ(made.status, 0) << made.out;
    machine = scratch.folder() / "machine.toml";
    home = scratch.folder() / "drives" / "c" / "TRELLIQ.ZV";
}

int DemoMachineTest::RunIn(const std::filesystem::path& folder, const std::string& arguments, std::string& out,
                           std::string& err, bool withMachine)
{
    const std::filesystem::path errors = scratch.folder() / "stderr.txt";
    const std::string machineOption = withMachine ? " --machine " + machine.string() : std::string();
    // The braces group the whole command, so the 2>&1 that RunCapture appends covers the group,
    // while the inner 2> still sends trelliq's own standard error to the file. env -u drops
    // TRELLIQ_MACHINE, so only --machine, or nothing, chooses the description.
    const CommandResult run = RunCapture("{ cd " + folder.string() + " && env -u TRELLIQ_MACHINE QT_QPA_PLATFORM=offscreen " TRELLIQ_EXE +
                                         machineOption + " " + arguments + " 2>" + errors.string() + "; }");
    out = run.out;
    err = ReadHostFile(errors);
    return run.status;
}

int DemoMachineTest::Run(const std::string& arguments, std::string& out, std::string& err)
{
    return RunIn(scratch.folder(), arguments, out, err, true);
}

nlohmann::json DemoMachineTest::RunJson(const std::string& arguments, std::string& err)
{
    std::string out;
    const int status = Run(arguments, out, err);
    EXPECT_EQ(status, 0) << out << err;
    try {
        return nlohmann::json::parse(out);
    } catch (const std::exception& e) {
        ADD_FAILURE() << e.what() << "\n" << out << err;
        // A default-constructed json is null, so callers get no fields from it.
        return {};
    }
}
