#pragma once
// The machine's hard disks in probe order, each with its partition list.

#include <cstdint>
#include <memory>

#include "engine/disk/qzdisk.h"

class QZPartition;

inline constexpr int MaxDisks = 8;     // Windows drive numbers 0 to 7 are probed
inline constexpr int MaxHeads = 255;

class QZDiskList {
public:
    // Enumerates the disks and builds their partition lists.
    QZDiskList();
    virtual ~QZDiskList();
    QZDiskList(const QZDiskList&) = delete;
    QZDiskList& operator=(const QZDiskList&) = delete;

    // Takes ownership; links at the end and sets listNumber. The new count.
    int Append(QZDisk* disk);
    QZDisk* FindByNumber(int listNumber) const;
    QZDisk* FindByWindowsNumber(int windowsNumber) const;
    // The partition a saved menu item describes on disk `diskNumber`.
    QZPartition* FindPartition(uint8_t kind, int primary, uint8_t type, uint32_t serialLow,
                               uint32_t serialHigh, int partitionNumber, int diskNumber) const;
    // BIOS index of a Windows drive number (BIOS order is Windows order),
    // 0xFFFF when it cannot be determined.
    uint16_t BiosOrderOf(int windowsNumber) const;

    QZDisk* first = nullptr;
    QZDisk* last = nullptr;
    int32_t count = 0;

private:
    void Enumerate();
    bool ProbeNt(int n, QZDisk& disk, bool* endEnumeration);
    bool Probe9x(int n, QZDisk& disk);
};

// The partition list of disk `listNumber`, or null after reporting 108 (no
// such disk) or 107 (no partition list) as critical.
class QZPartitionList;
QZPartitionList* PartitionListOf(const QZDiskList* disks, int listNumber);

// The process's disk list, set by its owner (the main window, the install
// library, the command-line program) and read by the engine's lookups.
extern QZDiskList* gDiskList;
