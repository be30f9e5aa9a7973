#pragma once
// The disk side of a run: the bridge the run reports through (when it is
// handed one), the disk list as the process's gDiskList and its drive
// letters. It sets the process-wide pointers when it is made and, when it
// goes, clears them and forgets every cache that points into the disk list
// (the home partition, the FAT reader's mounted volume) before anything they
// point to is freed; the Windows 9x driver handle is closed last. A second
// run in the same process starts clean.

#include <memory>

#include "engine/messages/uibridge.h"

class QZDiskList;

class DiskRun {
public:
    // Installs `bridge` (when given) as gUIBridge, then enumerates the disks
    // as gDiskList and, when `assignLetters`, marks their drive letters.
    explicit DiskRun(std::unique_ptr<UIBRIDGE> bridge = nullptr, bool assignLetters = true);
    // FreeDisks, then the bridge (the one before it is put back), then the
    // 9x driver handle.
    ~DiskRun();
    DiskRun(const DiskRun&) = delete;
    DiskRun& operator=(const DiskRun&) = delete;

    // The disk list; valid until FreeDisks.
    QZDiskList& disks() const { return *disks_; }

    // Frees the disk list now: gDiskList cleared and the caches that point
    // into it forgotten first. Safe to call twice.
    void FreeDisks();

private:
    std::unique_ptr<UIBRIDGE> bridge_;
    UIBRIDGE* bridgeBefore_ = nullptr;
    std::unique_ptr<QZDiskList> disks_;
};
