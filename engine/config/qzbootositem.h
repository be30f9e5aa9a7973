#pragma once
// One bootable-system candidate: a used partition of some disk that a menu
// item may boot.

#include <cstdint>

#include "engine/config/configtypes.h"

class QZPartition;

class QZBootOSItem {
public:
    // `partition` is not owned and outlives the candidate (the disk list
    // outlives the candidate list).
    explicit QZBootOSItem(QZPartition* partition);
    virtual ~QZBootOSItem();
    QZBootOSItem(const QZBootOSItem&) = delete;
    QZBootOSItem& operator=(const QZBootOSItem&) = delete;

    // The system name of its partition's boot record, or the empty text
    // without a partition. The text belongs to the partition engine.
    const char* CandidateName() const;

    QZBootOSItem* prev = nullptr;
    QZBootOSItem* next = nullptr;
    QZPartition* partition = nullptr;       // not owned
    int32_t inUse = 0;                      // a menu item is bound to it (BindItems)
    uint8_t suggestedType = OSTypeUnknown;  // from the boot-record kind
};
