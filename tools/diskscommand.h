#pragma once
#include <ostream>

class QZDiskList;

// `trelliq disks`: the disk list as the engine sees it, as JSON or a table.
void PrintDisksJson(std::ostream& out, const QZDiskList& disks);
void PrintDisksTable(std::ostream& out, const QZDiskList& disks);
