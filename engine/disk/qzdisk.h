#pragma once
// One hard disk as the BIOS will see it: geometry, handles, and every raw
// sector read and write of the system. Sectors are 512 bytes.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/host/win32.h"

class QZPartitionList;

inline constexpr uint32_t SectorSize = 512;

class QZDisk {
public:
    QZDisk();
    virtual ~QZDisk();
    QZDisk(const QZDisk&) = delete;
    QZDisk& operator=(const QZDisk&) = delete;

    // CHS in the register form of the BIOS disk services: sectorByte holds
    // the 1-based sector in bits 0-5 and cylinder bits 8-9 in bits 6-7;
    // cylinderByte the cylinder's low 8 bits. `count` is 1 to 255 sectors,
    // `buffer` count x 512 bytes. 1 on success, 0 on failure.
    int ReadSectorsCHS(uint8_t head, uint8_t sectorByte, uint8_t cylinderByte, uint8_t count, void* buffer);
    int WriteSectorsCHS(uint8_t head, uint8_t sectorByte, uint8_t cylinderByte, uint8_t count,
                        const void* buffer);
    // `lba` is absolute on the disk.
    int ReadSectors(uint32_t lba, uint8_t count, void* buffer);

    uint32_t ChsToLba(uint8_t head, uint8_t sectorByte, uint8_t cylinderByte) const;
    void LbaToChs(uint32_t lba, uint32_t* cylinder, uint16_t* head, uint16_t* sector) const;

    // The NT write handle, opened at the first write (error 155 when it
    // cannot be; the invalid handle is kept and the following seek fails).
    host::HANDLE OpenForWriting();

    QZDisk* prev = nullptr;
    QZDisk* next = nullptr;
    QZPartitionList* partitions = nullptr;  // owned
    uint8_t biosNumber = 0;                 // 0x80 + BIOS index
    int32_t listNumber = 0;                 // 1-based position in the disk list
    int32_t windowsNumber = -1;             // n of \\.\PhysicalDriven or the driver's drive n
    int16_t cylinders = 0;                  // as reported; nothing computes with it
    uint16_t heads = 0;
    uint8_t sectorsPerTrack = 0;
    host::HANDLE readHandle = host::INVALID_HANDLE_VALUE;
    host::HANDLE writeHandle = host::INVALID_HANDLE_VALUE;

private:
    int Transfer(uint32_t lba, uint8_t count, void* buffer, bool write);
};

// The system's message for the last error, as the engine reports it.
std::string SystemErrorText();

// The Windows 9x driver's handle, shared by all disks; opened by the first
// enumeration on Windows 9x and closed by its owner.
extern host::HANDLE gVxdHandle;
void CloseVxdHandle();
