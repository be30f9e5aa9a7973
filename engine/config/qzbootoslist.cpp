/*
 * Builds the candidate list once, at construction, by walking each disk's used partitions in disk
 * order. Candidates form an owned doubly linked chain that the destructor frees. First and Next
 * share a single cursor, so only one cursor walk can be under way at a time.
 */
#include "engine/config/qzbootoslist.h"

#include "engine/config/qzbootositem.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"

QZBootOSList* gBootOSList = nullptr;

QZBootOSList::QZBootOSList(QZDiskList* diskList, QZBootConfiguration* config)
    : disks(diskList), configuration(config)
{
    // Its result is not used here.
    FindHomePartition();   // once, for its reports; the answer is kept
    if (!disks) return;
    for (int d = 1; d <= disks->count; ++d) {
        QZPartitionList* partitions = PartitionListOf(disks, d);
        // A missing partition list ends the whole listing, not just that disk; candidates already
        // appended remain.
        if (!partitions) return;
        for (int n = 1; n <= partitions->usedCount; ++n) {
            QZPartition* p = partitions->GetByDiskOrder(n);
            if (!p) {
                gUIBridge->ReportErrorNumber(ErrorNoPartition, SeverityCritical, nullptr);
                return;
            }
            Append(new QZBootOSItem(p));
        }
    }
}

QZBootOSList::~QZBootOSList()
{
    while (first) {
        QZBootOSItem* next = first->next;
        delete first;
        first = next;
    }
    if (gBootOSList == this) gBootOSList = nullptr;
}

void QZBootOSList::Append(QZBootOSItem* candidate)
{
    candidate->prev = last;
    if (last) last->next = candidate;
    else first = candidate;
    last = candidate;
}

QZBootOSItem* QZBootOSList::First()
{
    cursor = first;
    return cursor;
}

QZBootOSItem* QZBootOSList::Next()
{
    if (!cursor) return nullptr;
    cursor = cursor->next;
    return cursor;
}
