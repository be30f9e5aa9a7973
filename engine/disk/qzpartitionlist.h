#pragma once
// A disk's partitions: the four MBR entries, then the logical partitions in
// the order of the extended chain.

#include <array>
#include <cstdint>

class QZDisk;
class QZPartition;

// The extended chain is followed for at most this many EPBRs: far more
// logical partitions than any real table holds, and the walk of a chain
// that loops (or runs wild through a corrupted disk) ends here.
inline constexpr int MaxLogicalPartitions = 128;

class QZPartitionList {
public:
    explicit QZPartitionList(QZDisk* disk);
    virtual ~QZPartitionList();
    QZPartitionList(const QZPartitionList&) = delete;
    QZPartitionList& operator=(const QZPartitionList&) = delete;

    // Takes ownership; links at the end, counts and numbers. The new count.
    int Append(QZPartition* partition);
    void NumberByPosition();
    QZPartition* GetByNumber(int listNumber) const;
    QZPartition* GetByDiskOrder(int n) const;
    QZPartition* FindPartition(uint8_t kind, int primary, uint8_t type, uint32_t serialLow,
                               uint32_t serialHigh, int partitionNumber) const;

    QZPartition* first = nullptr;
    QZPartition* last = nullptr;
    int32_t extendedNumber = 0;
    int32_t count = 0;
    int32_t usedCount = 0;
    std::array<uint8_t, 512> mbr{};
    QZDisk* disk = nullptr;

private:
    void WalkExtendedChain();
    void MarkEqualSerials();
};

// True when bytes 510 and 511 of a sector are 0x55 0xAA.
bool IsValidTable(const uint8_t* sector);
