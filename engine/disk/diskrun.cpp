#include "engine/disk/diskrun.h"

#include "engine/disk/driveletters.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/fat/fatreader.h"
#include "engine/messages/uibridge.h"

DiskRun::DiskRun(std::unique_ptr<UIBRIDGE> bridge, bool assignLetters) : bridge_(std::move(bridge))
{
    if (bridge_) {
        bridgeBefore_ = gUIBridge;
        gUIBridge = bridge_.get();
    }
    // Answers left from an earlier run in this process must not be taken
    // for this one's.
    ForgetHomePartition();
    ForgetFatVolume();
    disks_ = std::make_unique<QZDiskList>();
    gDiskList = disks_.get();
    if (assignLetters) AssignDriveLetters(disks_.get());
}

DiskRun::~DiskRun()
{
    FreeDisks();
    if (bridge_) {
        if (gUIBridge == bridge_.get()) gUIBridge = bridgeBefore_;
        bridge_.reset();
    }
    CloseVxdHandle();   // after the disks, which share it on Windows 9x
}

void DiskRun::FreeDisks()
{
    if (gDiskList == disks_.get()) gDiskList = nullptr;
    ForgetHomePartition();
    ForgetFatVolume();   // it reads through the list's disks
    disks_.reset();
}
