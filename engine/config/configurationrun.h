#pragma once
// The engine objects of a configuration run, made in the order the
// configuration program's start makes them: the disk list with its drive
// letters (DiskRun), the configuration read from HomeDir\TRELLIQ.CFG, the
// list of bootable candidates, and the items bound to their candidates.
// They are the process's gDiskList, gBootConfiguration and gBootOSList while
// the run lives, and are freed in the main window's destroy order:
// configuration, disk list, candidate list, the bridge, the 9x driver handle.
// HomeDir is set by the caller first.

#include <memory>

#include "engine/disk/diskrun.h"

class QZBootConfiguration;
class QZBootOSList;
class QZDiskList;

class ConfigurationRun {
public:
    // `bridge`, when given, is installed as gUIBridge and freed in its place
    // in the destroy order.
    explicit ConfigurationRun(std::unique_ptr<UIBRIDGE> bridge = nullptr);
    ~ConfigurationRun();
    ConfigurationRun(const ConfigurationRun&) = delete;
    ConfigurationRun& operator=(const ConfigurationRun&) = delete;

    QZDiskList& disks() const { return diskRun_.disks(); }
    QZBootConfiguration& configuration() const { return *configuration_; }
    QZBootOSList& systems() const { return *systems_; }

private:
    DiskRun diskRun_;
    std::unique_ptr<QZBootConfiguration> configuration_;
    std::unique_ptr<QZBootOSList> systems_;
};
