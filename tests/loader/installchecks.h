#pragma once
// The invariants that every installation keeps, checked through the host's
// write log and the image itself:
// - only sectors of cylinder 0, head 0 of disk 1 are written;
// - bytes 440-511 of the master boot record never change;
// - a second installation with the same LOADTQ.SYS writes no sector;
// - RestoreMbrCode puts back bytes 0-439 of MBR.DAT, leaves the partition
//   table as it is on the disk and removes the loader body.
// Call after a successful installation; the restore ends the installation.

#include <string>

#include "tests/loader/loadermachine.h"

// Fails the test for each write in the log since it was last cleared that
// lies outside cylinder 0, head 0 of disk 1 (the first `sectorsPerTrack`
// sectors of Windows drive 0).
void ExpectFirstTrackWritesOnly(int sectorsPerTrack = 63);

// `mbrBefore`: the master boot record as it was before the installation;
// `mbrSector`: 1, or 2 with an overlay.
void CheckInstallation(LoaderMachine& machine, const Sector& mbrBefore, int mbrSector = 1);

// A hex dump of both sides around the first difference, or empty when
// `actual` equals `expected`.
std::string HexDifference(const uint8_t* actual, const uint8_t* expected, size_t length);

#define EXPECT_BYTES_EQ(actual, expected, length)                                            \
    do {                                                                                     \
        const std::string difference_ = HexDifference((actual), (expected), (length));       \
        EXPECT_TRUE(difference_.empty()) << #actual " differs from " #expected "\n" << difference_; \
    } while (0)
