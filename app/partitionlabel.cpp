/*
 * Names a partition's place for display: types 0x05 and 0x0F get the extended text, a partition
 * with a nonzero class number gets its kind and number, and anything else gets the empty text.
 */
#include "app/partitionlabel.h"

#include "engine/disk/qzpartition.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int TextExtended = 413;  // "Ext"
constexpr int TextLogical = 422;   // "Log"
constexpr int TextPrimary = 436;   // "Pri"

}  // namespace

std::string PartitionLabel(const QZPartition* partition)
{
    if (!partition) return "";
    // Extended entries are named before the class number is looked at, so their number is never
    // shown.
    if (partition->type == 0x05 || partition->type == 0x0F) return gUIBridge->GetString(TextExtended);
    if (partition->classNumber == 0) return "";
    return FormatNumbered("%s1 - %d2", gUIBridge->GetString(partition->logical ? TextLogical : TextPrimary),
                          partition->classNumber);
}
