// trelliq loads Qt only through its drawing module (libtqdraw.so beside it):
// its own NEEDED entries (readelf -d) name no Qt library, `disks` maps
// nothing of Qt even with the module beside it and runs from a folder
// without the module, and there the commands that draw fail with one line
// naming the module's file. The disk is partitioned by sfdisk; skipped
// when sfdisk or readelf is missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/diskbuilder.h"
#include "tests/support/scratchmachine.h"

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The libraries named by the NEEDED entries of an ELF file's dynamic section.
std::vector<std::string> NeededLibraries(const std::string& file, std::string& output)
{
    const CommandResult run = RunCapture("readelf -d '" + file + "'");
    output = run.out;
    std::vector<std::string> needed;
    if (run.status != 0) return needed;
    for (const std::string& line : Lines(run.out)) {
        const size_t open = line.find("(NEEDED)") != std::string::npos ? line.find('[') : std::string::npos;
        const size_t close = line.rfind(']');
        if (open != std::string::npos && close > open) needed.push_back(line.substr(open + 1, close - open - 1));
    }
    return needed;
}

class DrawingModule : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"sfdisk", "readelf"}) {
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is not installed";
        }
        DiskImage disk(scratch.folder() / "disks/disk1.img", 65536);
        ASSERT_TRUE(disk.Partition("label: dos\nstart=2048, size=20480, type=6\nstart=22528, size=20480, type=7\n"))
            << disk.lastError();
        machine = scratch.Describe("[windows]\nplatform = \"nt\"\n[[disk]]\nimage = \"disks/disk1.img\"\n").string();
        // trelliq alone in a folder of its own.
        const std::filesystem::path bin = scratch.MakeFolder("bin");
        std::filesystem::copy_file(TRELLIQ_EXE, bin / "trelliq");
        lonely = (bin / "trelliq").string();
        modulePath = (bin / "libtqdraw.so").string();
    }

    CommandResult Run(const std::string& program, const std::string& arguments, const std::string& environment = "")
    {
        return RunCapture(environment + " '" + program + "' --machine '" + machine + "' " + arguments);
    }

    ScratchMachine scratch;
    std::string machine;
    std::string lonely;      // the copy of trelliq
    std::string modulePath;  // where that copy looks for the module
};

}  // namespace

TEST(TrelliqProgram, NeedsNoQtLibrary)
{
    if (!HaveTool("readelf")) GTEST_SKIP() << "readelf is not installed";
    std::string output;
    const std::vector<std::string> needed = NeededLibraries(TRELLIQ_EXE, output);
    ASSERT_NE(std::find(needed.begin(), needed.end(), "libc.so.6"), needed.end()) << output;
    for (const std::string& library : needed) EXPECT_NE(library.rfind("libQt6", 0), 0u) << output;
}

TEST_F(DrawingModule, DisksLoadsNothingOfQtEvenWithTheModuleBesideIt)
{
    // The dynamic loader names every file it maps.
    const CommandResult run = Run(TRELLIQ_EXE, "disks --json", "LD_DEBUG=files");
    ASSERT_NE(run.out.find("file=libc.so.6"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("libQt6"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("libtqdraw"), std::string::npos) << run.out;
}

TEST_F(DrawingModule, DisksRunsWithoutTheModule)
{
    const std::filesystem::path json = scratch.folder() / "disks.json";
    // Standard output to the file, standard error (the group's) to run.out.
    const CommandResult run = RunCapture("{ '" + lonely + "' --machine '" + machine + "' disks --json >'" +
                                         json.string() + "'; }");
    // No home partition on this machine: its report (error 257) and status 1.
    EXPECT_EQ(run.status, 1) << run.out;
    EXPECT_NE(run.out.find("#8257"), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("drawing module"), std::string::npos) << run.out;
    const nlohmann::json top = nlohmann::json::parse(scratch.ReadFile("disks.json"));
    ASSERT_EQ(top["disks"].size(), 1u) << top;
    std::vector<int> types;
    for (const auto& partition : top["disks"][0]["partitions"]) types.push_back(partition["type"]);
    EXPECT_EQ(types, (std::vector<int>{6, 7, 0, 0})) << top;
}

TEST_F(DrawingModule, CommandsThatDrawSayTheModuleCannotBeLoaded)
{
    struct Module { const char* what; const char* contents; const char* reason; };
    const Module modules[] = {
        {"absent", nullptr, "cannot open shared object file: No such file or directory"},
        {"not a library", "not a library\n", "file too short"},
    };
    for (const Module& m : modules) {
        if (m.contents) scratch.WriteFile("bin/libtqdraw.so", m.contents);
        for (const char* command : {"preview --out out.png", "menu --save"}) {
            SCOPED_TRACE(std::string(m.what) + ": " + command);
            const CommandResult run = Run(lonely, command);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(run.out, "trelliq: cannot load the drawing module " + modulePath + ": " + m.reason + "\n");
        }
    }
    EXPECT_FALSE(std::filesystem::exists(scratch.folder() / "out.png"));
}
