#pragma once
// Boots a disk image in qemu-system-i386 (TCG, no display, no network, a
// copy-on-write snapshot so the image is never written) and collects what
// the loader prints on the first serial port.

#include <filesystem>
#include <string>
#include <vector>

// True when qemu-system-i386 can be run.
bool HaveQemu();

struct BootResult {
    std::vector<std::string> lines;   // the "TQ-" lines, in order, without line ends
    bool finished = false;            // a last line came before the time bound
    double seconds = 0;               // until the last line or the bound
    std::string output;               // everything QEMU printed, for failure messages
};

// Runs until the loader prints a last line ("TQ-BAD ...", "TQ-HALT ...",
// "TQ-PBR ...") or `seconds` pass, then kills QEMU.
BootResult BootImage(const std::filesystem::path& image, int seconds = 10);

// `result` for assertion messages.
std::string Describe(const BootResult& result);
