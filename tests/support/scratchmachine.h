#pragma once
// A machine description in a fresh folder of its own, with the images and
// drive folders a test makes in it. Removed (and the host reset) at the end.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

class ScratchMachine {
public:
    ScratchMachine();
    ~ScratchMachine();
    ScratchMachine(const ScratchMachine&) = delete;
    ScratchMachine& operator=(const ScratchMachine&) = delete;

    const std::filesystem::path& folder() const { return folder_; }

    // A sparse image of `bytes` bytes (zeros), relative to the folder.
    std::filesystem::path MakeImage(const std::string& name, uint64_t bytes);
    std::filesystem::path MakeFolder(const std::string& name);
    // A file with `contents`, relative to the folder (folders made as needed).
    std::filesystem::path WriteFile(const std::string& name, const std::string& contents);
    std::string ReadFile(const std::string& name) const;

    // Writes machine.toml; returns its path.
    std::filesystem::path Describe(const std::string& toml);
    // Describe, load and install as the host's machine; a load error fails
    // the current test and returns false.
    bool Use(const std::string& toml);

private:
    std::filesystem::path folder_;
};

// Runs a shell command; its exit status (-1 when it could not run).
int RunCommand(const std::string& command);

// Runs a shell command with standard error joined to standard output.
struct CommandResult {
    int status;          // exit status, -1 when killed or not run
    std::string out;
};
CommandResult RunCapture(const std::string& command);
