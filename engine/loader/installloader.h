#pragma once
// Writing the loader into the first track of disk 1: the body from
// LOADTQ.SYS into free sectors with its sector table and checksum, and a new
// master boot record around the partition table on the disk.

// 0 on success, else the message number of the first failure, reported
// through gUIBridge before it returns. Saves the master boot record found
// before the first installation to MBR.DAT, and the whole track to
// HEAD0.IMG before it clears sectors (after asking).
int InstallLoader();

// 1 when disk 1's master boot record (sector 1, or 2 with an overlay)
// carries the product name, else 0. A failed read reports 254, a missing
// disk 1 reports 108.
int IsLoaderInstalled();
