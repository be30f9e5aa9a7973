// trelliq machine describe-host: a machine description of this computer,
// its disks read-only. Only reads: no device is ever opened for writing.

#include <fstream>
#include <iostream>
#include <memory>

#include "platform/host/describehost.h"
#include "tools/toolcommand.h"

namespace {

// `root` defaults to "/" and replaces scan.root before scanning, so the --root value always
// decides where the scan reads.
struct DescribeHostOptions {
    std::string out;
    std::string root = "/";
    host::HostScanOptions scan;
};

int DescribeHost(const DescribeHostOptions& options)
{
    host::HostScanOptions scan = options.scan;
    scan.root = options.root;
    const host::HostScan found = host::ScanHostDisks(scan);
    // Scan notes go to standard error, so standard output carries only the description.
    for (const std::string& note : found.notes) std::cerr << "trelliq: " << note << "\n";
    const std::string text = host::DescribeHostToml(found);
    // An empty --out or "-" both mean standard output.
    if (options.out.empty() || options.out == "-") {
        std::cout << text;
        return 0;
    }
    std::ofstream file(options.out, std::ios::binary | std::ios::trunc);
    file << text;
    // Closing before the check makes a write failure that appears only on the final flush also
    // return 1.
    file.close();
    if (!file) {
        std::cerr << "trelliq: cannot write " << options.out << "\n";
        return 1;
    }
    return 0;
}

}  // namespace

void AddDescribeHostCommand(CLI::App& machine, ToolCommands& commands)
{
    // The options sit in a shared pointer so that the command lambda still holds them, filled by
    // the parser, after this function returns.
    auto options = std::make_shared<DescribeHostOptions>();
    CLI::App* describe = machine.add_subcommand(
        "describe-host", "write a description of this computer's disks, every one read-only (writable = false)");
    describe->add_option("--out", options->out, "write it to FILE instead of standard output");
    describe->add_option("--root", options->root, "read /sys, /proc, /dev and /run below DIR instead of /")
        ->check(CLI::ExistingDirectory);
    describe->add_flag("--include-removable", options->scan.removable, "describe disks with removable media too");
    describe->add_flag("--include-loop", options->scan.loop, "describe loop devices too");
    describe->add_flag("--include-ram", options->scan.ram, "describe ram and zram disks too");
    describe->add_flag("--include-optical", options->scan.optical, "describe optical drives (sr) too");
    // false means main runs this command without loading a machine description first.
    commands.push_back({describe, false, [options] { return DescribeHost(*options); }});
}
