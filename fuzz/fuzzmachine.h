#pragma once
// What every fuzz target shares: a machine whose one disk is held in memory,
// and a bridge that formats every report as the program would but shows
// nothing. Used by the libFuzzer binaries and by the replay drivers.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/messages/bebuibridge.h"

// Installs a fresh NT machine with one fixed disk holding `image`, padded
// with zeros to whole sectors (at least one). Resets all host state.
void UseMemoryDisk(std::vector<uint8_t> image);

// Installs itself as gUIBridge for its lifetime; boxes go nowhere.
class QuietBridge : public BEB_UIBRIDGE {
public:
    QuietBridge();
    ~QuietBridge() override;
    QuietBridge(const QuietBridge&) = delete;
    QuietBridge& operator=(const QuietBridge&) = delete;

    std::vector<int> numbers;   // every error number reported, in order

protected:
    int ShowErrorReport(int number, int severity, const std::string& body) override;

private:
    UIBRIDGE* previous_;
};

// A fuzz target stops the process on a broken property: libFuzzer and the
// replay driver both see the abort and keep the input.
[[noreturn]] void PropertyFailed(const char* what);
