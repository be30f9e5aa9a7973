#pragma once
// A partition's first sector and what it tells: the kind of file system,
// its serial number and label, and the system its boot code loads.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/disk/bootkind.h"

class QZPartition;

class QZBootRecord {
public:
    // Reads the partition's first sector (error 250 when it cannot) and
    // classifies it.
    explicit QZBootRecord(QZPartition* partition);
    virtual ~QZBootRecord();
    QZBootRecord(const QZBootRecord&) = delete;
    QZBootRecord& operator=(const QZBootRecord&) = delete;

    void LoadRootLabel();
    // The 11-character label, converted to the Windows character set; a
    // shared buffer that the next call overwrites.
    const char* VolumeLabel() const;
    const char* DosSystemName() const;

    std::array<uint8_t, 512> sector{};
    QZPartition* partition = nullptr;
    std::unique_ptr<char[]> rootLabel;  // 11 characters and a zero, or null
    uint8_t kind = BootKindNone;
};
