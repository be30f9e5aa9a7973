#pragma once
// Disks for the hardening tests, built byte by byte in memory: tables and
// chains that partition tools refuse to write. Sector numbers are LBAs.

#include <cstdint>
#include <vector>

#include "platform/host/machine.h"

struct MemoryDisk {
    explicit MemoryDisk(uint64_t sectors) : bytes(sectors * 512, 0) {}
    // Entry `index` (1-4) of the table in sector `lba`, and its signature.
    void Entry(uint64_t lba, int index, uint8_t type, uint32_t start, uint32_t size);
    std::vector<uint8_t> bytes;
};

// Installs an NT machine with `disk` as its only disk and `bad` as its
// unreadable sectors; `store` replaces the memory store when given.
void UseDisk(const MemoryDisk& disk, std::vector<host::SectorRange> bad = {},
             std::shared_ptr<host::DiskStore> store = nullptr);
