#pragma once
// One entry of a partition table (an MBR entry or a logical partition's
// EPBR entry), with its absolute position, numbers and boot record.

#include <cstdint>
#include <memory>

class QZDisk;
class QZBootRecord;

inline constexpr uint32_t LetterConfirmed = 0x800;  // flags: Windows confirmed driveLetter

class QZPartition {
public:
    // `entry` is the 16-byte table entry; `baseSector` the LBA its start
    // counts from (0 in the MBR, the EPBR's own LBA for a logical one).
    // Reads the partition's first sector into its boot record.
    QZPartition(QZDisk* disk, const uint8_t* entry, int entryIndex, int logical, uint32_t baseSector);
    virtual ~QZPartition();
    QZPartition(const QZPartition&) = delete;
    QZPartition& operator=(const QZPartition&) = delete;

    int StartsPastCylinder1023() const;
    int EndsPastCylinder1023() const;
    int IsOtherVisibleDosPartition(const QZPartition* other) const;

    // The file system's serial number; always returns 0.
    int Serial(uint32_t* high, uint32_t* low) const;
    const char* TypeName() const;
    const char* OsName() const;

    QZPartition* prev = nullptr;
    QZPartition* next = nullptr;
    uint8_t bootIndicator = 0;
    uint8_t startHead = 0;
    uint8_t startSectorByte = 0;
    uint8_t startCylinderByte = 0;
    uint8_t type = 0;
    uint8_t endHead = 0;
    uint8_t endSectorByte = 0;
    uint8_t endCylinderByte = 0;
    uint32_t relativeStart = 0;
    uint32_t sectorCount = 0;
    std::unique_ptr<QZBootRecord> bootRecord;
    int32_t entryIndex = 0;      // 1 to 4 within its table
    uint32_t baseSector = 0;
    int32_t logical = 0;
    uint32_t absoluteStart = 0;  // LBA of the first sector (32-bit, as the tables hold it)
    int32_t listNumber = 0;
    int32_t diskOrder = 0;
    int32_t classNumber = 0;
    QZDisk* disk = nullptr;
    int32_t serialUnique = 1;
    char driveLetter = 0;
    uint32_t flags = 0;
};
