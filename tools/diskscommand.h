#pragma once
#include <ostream>

class QZDiskList;

// `trelliq disks`: the disk list as the engine sees it, as JSON or a table.
// `home` is the home partition's (disk, partition) list numbers, or {0, 0}.
struct HomeLocation {
    int disk = 0;
    int partition = 0;
};
void PrintDisksJson(std::ostream& out, const QZDiskList& disks, HomeLocation home);
void PrintDisksTable(std::ostream& out, const QZDiskList& disks, HomeLocation home);
