/*
 * Builds the rows of the add-system list from a candidate list and rebuilds them whenever the
 * list, the Advanced box or the drive-letter flag changes. Activate, SetAdvanced and
 * ToggleDriveLetters each change one input and then call Fill. SelectRow and Ok index into the
 * rows that Fill made, so Activate must run before a row can be chosen.
 */
#include "app/addoschooser.h"

#include <cstring>

#include "app/partitionlabel.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzpartition.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"

namespace {

constexpr int TextNo = 425;

AddOsRow RowOf(QZBootOSItem& candidate, bool showDriveLetters)
{
    const QZPartition* p = candidate.partition;
    // A missing partition, boot record or disk gives an empty volume or type name and disk 0, so a
    // candidate without a partition still gets a row.
    const char* volume = p && p->bootRecord ? p->bootRecord->VolumeLabel() : "";
    const char* type = p ? p->TypeName() : "";
    const int disk = p && p->disk ? p->disk->listNumber : 0;
    std::string text = FormatNumbered("%s1|%s2|%s3|%s4|%d5", gUIBridge->GetString(candidate.inUse ? TextYes : TextNo),
                                      candidate.CandidateName(), volume, type, disk);
    // The letter is added only while drive letters are shown and the partition's letter is
    // non-zero.
    if (showDriveLetters && p && p->driveLetter) text += FormatNumbered(" :%c1", p->driveLetter);
    text += "|" + PartitionLabel(p);
    return {text, &candidate};
}

}  // namespace

void AddOsChooser::Activate(QZBootOSList& systems)
{
    systems_ = &systems;
    chosen_ = nullptr;
    Fill();
}

void AddOsChooser::SetAdvanced(bool checked)
{
    advanced_ = checked;
    Fill();
}

void AddOsChooser::ToggleDriveLetters()
{
    showDriveLetters_ = !showDriveLetters_;
    Fill();
}

void AddOsChooser::SelectRow(int row)
{
    // Any out-of-range index, including -1, clears the selection.
    selected_ = row >= 0 && row < static_cast<int>(rows_.size()) ? row : -1;
}

void AddOsChooser::Ok()
{
    if (selected_ >= 0 && selected_ < static_cast<int>(rows_.size())) chosen_ = rows_[selected_].candidate;
}

void AddOsChooser::Fill()
{
    const int kept = selected_;
    rows_.clear();
    if (systems_) {
        const char* unknown = gUIBridge->GetString(TextUnknown);
        for (QZBootOSItem* c = systems_->First(); c; c = systems_->Next()) {
            // A candidate is hidden when its name equals the bridge's "unknown" string and
            // Advanced is off.
            if (!advanced_ && std::strcmp(c->CandidateName(), unknown) == 0) continue;
            rows_.push_back(RowOf(*c, showDriveLetters_));
        }
    }
    const int count = static_cast<int>(rows_.size());
    // Example: with row 4 selected, a refill that leaves 3 rows selects row 0; a refill that
    // leaves no rows selects -1.
    selected_ = kept >= 0 && kept < count ? kept : count > 0 ? 0 : -1;
}
