#pragma once
// The bootable-system candidates: one per used partition (extended entries
// included) of every disk, disk by disk, in order of position on the disk.
// Candidates do not change during a run.

class QZBootConfiguration;
class QZBootOSItem;
class QZDiskList;

class QZBootOSList {
public:
    // Neither argument is owned. Reports 108, 107 or 100 (critical) and
    // stops listing when the disk list lacks a disk, a partition list or a
    // partition it counts.
    QZBootOSList(QZDiskList* disks, QZBootConfiguration* configuration);
    virtual ~QZBootOSList();
    QZBootOSList(const QZBootOSList&) = delete;
    QZBootOSList& operator=(const QZBootOSList&) = delete;

    // The first candidate or null; the cursor moves to it.
    QZBootOSItem* First();
    // The candidate after the cursor, or null at the end or without a
    // cursor; the cursor moves to it.
    QZBootOSItem* Next();

    QZDiskList* disks = nullptr;                   // not owned
    QZBootConfiguration* configuration = nullptr;  // not owned
    QZBootOSItem* first = nullptr;                 // owned, with every candidate after it
    QZBootOSItem* last = nullptr;
    QZBootOSItem* cursor = nullptr;

private:
    void Append(QZBootOSItem* candidate);
};

// The process's candidate list, set by its owner after the configuration.
extern QZBootOSList* gBootOSList;
