/*
 * Gives each test a private temporary folder that holds a machine description and the images and
 * files the test makes, and runs shell commands for tests. The constructor makes the folder.
 * MakeImage, MakeFolder and WriteFile create paths below it, Describe writes machine.toml there,
 * and Use loads that file and installs it as the host's machine. The destructor resets the host
 * before it deletes the folder.
 */
#include "tests/support/scratchmachine.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/host/machine.h"

ScratchMachine::ScratchMachine()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "trelliq-test-XXXXXX").string();
    // mkdtemp fills in the trailing XXXXXX in place, so it needs the string's writable buffer; a
    // null result means no folder was made.
    char* made = ::mkdtemp(pattern.data());
    if (!made) throw std::runtime_error("cannot make a scratch folder");
    folder_ = made;
}

ScratchMachine::~ScratchMachine()
{
    // The host's machine is dropped before the folder holding its description and images is
    // deleted. The error_code overload keeps a failed removal from throwing out of the destructor.
    host::ForgetMachine();
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
}

std::filesystem::path ScratchMachine::MakeImage(const std::string& name, uint64_t bytes)
{
    std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    // resize_file needs an existing file, so an empty one is made first; growing it fills it with
    // zero bytes.
    std::ofstream(path, std::ios::binary).close();
    std::filesystem::resize_file(path, bytes);
    return path;
}

std::filesystem::path ScratchMachine::MakeFolder(const std::string& name)
{
    std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path);
    return path;
}

std::filesystem::path ScratchMachine::WriteFile(const std::string& name, const std::string& contents)
{
    std::filesystem::path path = folder_ / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << contents;
    return path;
}

std::string ScratchMachine::ReadFile(const std::string& name) const
{
    std::ifstream in(folder_ / name, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened puts no characters into the stream, so the result is an empty
    // string.
    text << in.rdbuf();
    return text.str();
}

std::filesystem::path ScratchMachine::Describe(const std::string& toml)
{
    return WriteFile("machine.toml", toml);
}

bool ScratchMachine::Use(const std::string& toml)
{
    std::string error;
    auto machine = host::LoadMachineDescription(Describe(toml), error);
    if (!machine) {
        // This is a non-fatal failure: the test goes on, and the caller decides from the false
        // result.
        ADD_FAILURE() << "machine description refused: " << error;
        return false;
    }
    host::UseMachine(std::move(*machine));
    return true;
}

int RunCommand(const std::string& command)
{
    int status = std::system(command.c_str());
    // A command killed by a signal counts the same as one that could not be started.
    if (status == -1 || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

CommandResult RunCapture(const std::string& command)
{
    CommandResult result{-1, ""};
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return result;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) result.out.append(chunk, n);
    int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}
