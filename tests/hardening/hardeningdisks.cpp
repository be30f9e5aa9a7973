/*
 * Writes partition-table entries byte by byte into an in-memory disk image. It then installs that
 * image, or a store given in its place, as the only disk of a host machine.
 */
#include "tests/hardening/hardeningdisks.h"

#include <utility>

void MemoryDisk::Entry(uint64_t lba, int index, uint8_t type, uint32_t start, uint32_t size)
{
    uint8_t* table = bytes.data() + lba * 512;
    // Table entries are 16 bytes each from offset 0x1BE, so index 1 lands at 0x1BE and index 4 at
    // 0x1EE; the index is not range-checked.
    uint8_t* e = table + 0x1BE + 16 * (index - 1);
    e[4] = type;
    for (int i = 0; i < 4; ++i) {
        // Start and size are stored little-endian, at bytes 8 and 12 of the entry.
        e[8 + i] = static_cast<uint8_t>(start >> (8 * i));
        e[12 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
    table[510] = 0x55;
    table[511] = 0xAA;
}

void UseDisk(const MemoryDisk& disk, std::vector<host::SectorRange> bad, std::shared_ptr<host::DiskStore> store)
{
    host::MachineDescription machine;
    host::DiskDescription d;
    // A given store wins, and then the MemoryDisk's bytes are not used at all; otherwise a memory
    // store is made from them.
    d.store = store ? std::move(store) : std::shared_ptr<host::DiskStore>(host::MakeMemoryStore(disk.bytes));
    d.badSectors = std::move(bad);
    host::DeriveGeometry(d);
    machine.disks.push_back(std::move(d));
    host::UseMachine(std::move(machine));
}
