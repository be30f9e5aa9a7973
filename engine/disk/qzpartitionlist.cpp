/*
 * Reads a disk's MBR and appends its four entries. If a primary extended entry exists, it follows
 * the EPBR chain and appends at most one logical partition from each EPBR. Once everything is
 * appended, it flags partitions of one class whose serials are equal. It then numbers the used
 * partitions by their order on the disk. FindPartition looks for a saved item by unique serial
 * first, then by list number.
 */
#include "platform/host/littleendian.h"
#include "engine/disk/qzpartitionlist.h"

#include <set>

#include "engine/disk/partitiontypes.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzpartition.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int TableOffset = 0x1BE;
constexpr int EntrySize = 16;


const uint8_t* Entry(const uint8_t* table, int index)
{
    // The index is 1-based: entry 1 sits at 0x1BE and entry 4 at 0x1EE.
    return table + TableOffset + (index - 1) * EntrySize;
}

bool HasSerial(uint8_t kind)
{
    // Only these boot kinds take part in the serial match of FindPartition.
    return kind == BootKindFat || kind == BootKindHpfs || kind == BootKindNtfs || kind == BootKindFat32;
}

}  // namespace

bool IsValidTable(const uint8_t* sector)
{
    return sector[510] == 0x55 && sector[511] == 0xAA;
}

QZPartitionList::QZPartitionList(QZDisk* owner) : disk(owner)
{
    if (!disk->ReadSectorsCHS(0, 1, 0, 1, mbr.data())) {
        // Error 251 is reported only for the first disk. The list is left empty with
        // extendedNumber 0.
        if (disk->listNumber == 1) gUIBridge->ReportErrorNumber(251, SeverityCritical, nullptr);
        mbr.fill(0);
        return;
    }
    // A sector without the signature is zeroed, so its four entries are still appended, with every
    // field 0.
    if (!IsValidTable(mbr.data())) mbr.fill(0);
    // All four MBR slots are appended, even unused ones, so list numbers 1 to 4 always stand for
    // the MBR entries.
    for (int i = 1; i <= 4; ++i) Append(new QZPartition(disk, Entry(mbr.data(), i), i, 0, 0));
    // extendedNumber is set by Append for any primary extended entry; when there are several, the
    // last one is used.
    if (extendedNumber != 0) WalkExtendedChain();
    MarkEqualSerials();
    NumberByPosition();
}

QZPartitionList::~QZPartitionList()
{
    for (QZPartition* p = first; p;) {
        QZPartition* following = p->next;
        delete p;
        p = following;
    }
}

void QZPartitionList::WalkExtendedChain()
{
    // Each link's sector counts from this start of the primary extended partition. A logical
    // partition's start counts from its own EPBR, passed as `current`.
    const uint32_t extBase = GetByNumber(extendedNumber)->relativeStart;
    uint32_t current = extBase;
    // Each EPBR is read once: a link back to one already read (itself or an
    // earlier one) ends the chain, and so does the cap on its length.
    std::set<uint32_t> visited;
    std::array<uint8_t, 512> epbr{};
    for (int links = 0; links < MaxLogicalPartitions; ++links) {
        // A failed insert means this sector was already read, so the chain loops.
        if (!visited.insert(current).second) return;
        if (!disk->ReadSectors(current, 1, epbr.data())) {
            gUIBridge->ReportErrorNumber(252, SeverityCritical, nullptr);
            return;  // the program ends after this report; nothing more is read
        }
        // An EPBR without the signature ends the chain; the partitions found so far are kept.
        if (!IsValidTable(epbr.data())) return;
        for (int i = 1; i <= 4; ++i) {
            const uint8_t type = Entry(epbr.data(), i)[4];
            if (type != TypeUnused && !IsExtendedType(type)) {
                Append(new QZPartition(disk, Entry(epbr.data(), i), i, 1, current));
                break;  // further data entries of one EPBR are not taken
            }
        }
        int link = 0;
        // The first entry of extended type is taken as the link to the next EPBR.
        for (int i = 1; i <= 4 && link == 0; ++i) {
            if (IsExtendedType(Entry(epbr.data(), i)[4])) link = i;
        }
        if (link == 0) return;
        // Summed in 64 bits: a link whose sector passes the 32-bit LBAs is
        // no EPBR of this disk, and wrapped round it would read the MBR or
        // the first track as one.
        const uint64_t next = uint64_t{Le32(Entry(epbr.data(), link) + 8)} + extBase;
        if (next > UINT32_MAX) return;
        current = static_cast<uint32_t>(next);
    }
}

void QZPartitionList::MarkEqualSerials()
{
    for (QZPartition* a = first; a; a = a->next) {
        for (QZPartition* b = a->next; b; b = b->next) {
            // Only partitions of the same class are compared, so a primary and a logical with
            // equal serials both stay unique.
            if (a->logical != b->logical) continue;
            uint32_t aHigh = 0, aLow = 0, bHigh = 0, bLow = 0;
            a->Serial(&aHigh, &aLow);
            b->Serial(&bHigh, &bLow);
            if (aHigh == bHigh && aLow == bLow) {
                a->serialUnique = 0;
                b->serialUnique = 0;
            }
        }
    }
}

int QZPartitionList::Append(QZPartition* partition)
{
    partition->prev = last;
    partition->next = nullptr;
    if (last) last->next = partition;
    else first = partition;
    last = partition;
    ++count;
    if (partition->type != TypeUnused) ++usedCount;
    // A logical entry of extended type never sets extendedNumber, so only the MBR's extended entry
    // starts the chain.
    if (IsExtendedType(partition->type) && !partition->logical) extendedNumber = count;
    partition->listNumber = count;
    return count;
}

void QZPartitionList::NumberByPosition()
{
    int k = 0, primaries = 0, logicals = 0;
    // Each pass picks the used, not yet numbered partition with the lowest absolute start. With
    // count passes, every used one gets a number. For starts 2048 and 63, the one at 63 gets 1. On
    // equal starts the earlier list entry wins. Extended entries get a disk order but no class
    // number.
    for (int pass = 0; pass < count; ++pass) {
        QZPartition* lowest = nullptr;
        for (QZPartition* p = first; p; p = p->next) {
            if (p->type == TypeUnused || p->diskOrder != 0) continue;
            if (!lowest || p->absoluteStart < lowest->absoluteStart) lowest = p;
        }
        if (!lowest) continue;
        lowest->diskOrder = ++k;
        if (lowest->logical) lowest->classNumber = ++logicals;
        else if (!IsExtendedType(lowest->type)) lowest->classNumber = ++primaries;
    }
}

QZPartition* QZPartitionList::GetByNumber(int listNumber) const
{
    for (QZPartition* p = first; p; p = p->next) {
        if (p->listNumber == listNumber) return p;
    }
    return nullptr;
}

QZPartition* QZPartitionList::GetByDiskOrder(int n) const
{
    // Unused partitions keep disk order 0, so 0 is refused rather than matching one of them.
    if (n == 0) return nullptr;
    for (QZPartition* p = first; p; p = p->next) {
        if (p->diskOrder == n) return p;
    }
    return nullptr;
}

QZPartition* QZPartitionList::FindPartition(uint8_t kind, int primary, uint8_t type, uint32_t serialLow,
                                            uint32_t serialHigh, int partitionNumber) const
{
    // "Of the class": primary = 1 asks for primaries, 0 for logicals.
    auto ofClass = [primary](const QZPartition* p) { return p->logical != primary; };
    // The list holds its partitions in list-number order, 1 to count.
    for (QZPartition* p = first; p; p = p->next) {
        if (!ofClass(p) || !HasSerial(p->bootRecord->kind)) continue;
        uint32_t high = 0, low = 0;
        p->Serial(&high, &low);
        // A serial shared by two partitions of the class is cleared by MarkEqualSerials and never
        // matches here.
        if (low == serialLow && high == serialHigh && p->serialUnique == 1) return p;
    }
    QZPartition* q = GetByNumber(partitionNumber);
    // The fallback takes list number `partitionNumber`. It needs the same visible type, the same
    // boot kind and the same class.
    if (q && SameVisibleType(q->type, type) && q->bootRecord->kind == kind && ofClass(q)) return q;
    return nullptr;
}
