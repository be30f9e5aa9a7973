/*
 * Builds one candidate around a disk partition and sets its suggested system type from the kind of
 * boot record found there.
 */
#include "engine/config/qzbootositem.h"

#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzpartition.h"

QZBootOSItem::QZBootOSItem(QZPartition* p) : partition(p)
{
    // Without a partition or a boot record, suggestedType stays OSTypeUnknown.
    if (!p || !p->bootRecord) return;
    switch (p->bootRecord->kind) {
    case BootKindHpfs: suggestedType = OSTypeOS2; break;
    // NT's boot files live on a primary partition.
    case BootKindNtfs: suggestedType = p->logical ? OSTypeUnknown : OSTypeNT; break;
    case BootKindLilo: suggestedType = OSTypeLinux; break;
    default: suggestedType = OSTypeUnknown; break;
    }
}

QZBootOSItem::~QZBootOSItem() = default;

const char* QZBootOSItem::CandidateName() const
{
    return partition ? partition->OsName() : "";
}
