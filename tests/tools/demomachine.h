#pragma once
// The demo machine (scripts/make-demo-machine: disk images made with sfdisk,
// mkfs.fat, mtools and mkntfs, the home folder laid out by this build's
// trelliq setup-home) in a fresh scratch folder, and trelliq run on it.
// Tests skip when those tools are missing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

#include "tests/support/scratchmachine.h"

// The tools the demo machine is made with are all installed.
bool HaveDemoTools();
// Lays the demo machine out in `folder`.
CommandResult MakeDemoMachine(const std::filesystem::path& folder);

std::string ReadHostFile(const std::filesystem::path& path);
void WriteHostFile(const std::filesystem::path& path, const std::string& bytes);

class DemoMachineTest : public testing::Test {
protected:
    void SetUp() override;

    // Runs trelliq on the demo machine (--machine unless `withMachine` is
    // false) in `folder` (the scratch folder when empty); standard output
    // in `out`, standard error in `err`; the exit status.
    int Run(const std::string& arguments, std::string& out, std::string& err);
    int RunIn(const std::filesystem::path& folder, const std::string& arguments, std::string& out, std::string& err,
              bool withMachine);
    // Run, expecting status 0 and JSON on standard output.
    nlohmann::json RunJson(const std::string& arguments, std::string& err);

    ScratchMachine scratch;
    std::filesystem::path machine;  // machine.toml
    std::filesystem::path home;     // the host folder of C:\TRELLIQ.ZV
};
