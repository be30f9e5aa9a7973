/*
 * Checks whether a save may disable the boot manager. ConfirmDisable takes the default item and
 * stops at the first requirement it fails, reporting an error or showing a message. Only an item
 * that passes every check reaches the question, and each outcome is returned as one
 * DisableVerdict.
 */
#include "app/disablerule.h"

#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzpartition.h"
#include "engine/messages/uibridge.h"
#include "engine/messages/messagetables.h"

namespace {

constexpr int ErrorNoDefaultToBoot = 1003;
constexpr int TextDefaultNotPrimary = 407;
constexpr int TextDisableTitle = 408;
constexpr int TextDisableQuestion = 409;

}  // namespace

void ShowDefaultNotPrimary(const char* name)
{
    gUIBridge->ShowMessage(TextSelectPrimaryTitle, TextDefaultNotPrimary, KindInformation,
                           gUIBridge->LookupString(TextDefaultNotPrimary),
                           {name, gUIBridge->LookupString(TextSelectPrimary)});
}

DisableVerdict ConfirmDisable(QZBootConfiguration& configuration)
{
    QZMenuItemData* item = configuration.DefaultItem();
    if (!item) {
        gUIBridge->ReportErrorNumber(ErrorNoDefaultToBoot, SeverityError, nullptr);
        return DisableVerdict::NoDefault;
    }
    // A logical partition and any disk other than 1 both fail here, before the partition binding
    // is looked at.
    if (!item->primary || item->diskNumber != 1) {
        ShowDefaultNotPrimary(item->name);
        return DisableVerdict::NotPrimary;
    }
    if (!item->osItem || !item->osItem->partition) return DisableVerdict::Unbound;
    const QZPartition& p = *item->osItem->partition;
    const char* volume = p.bootRecord ? p.bootRecord->VolumeLabel() : "";
    // A result of 0 counts as OK and anything else as Cancelled. The item name, the volume label
    // and the partition type name fill the question.
    const bool ok = gUIBridge->AskOkCancel(TextDisableTitle, TextDisableQuestion, KindInformation,
                                           gUIBridge->LookupString(TextDisableQuestion),
                                           {item->name, volume, p.TypeName()}) == 0;
    return ok ? DisableVerdict::Confirmed : DisableVerdict::Cancelled;
}
