/*
 * Builds menu items from detected boot candidates and appends them to the configuration.
 * MakeItemFromCandidate fills a new item through FillFromCandidate, copies the candidate's system
 * name into the item's fixed-size name buffer and sets the built-in icon. AddDetectedItems walks
 * the candidate list in order, skips candidates already in use or named with the unknown text,
 * asks the optional confirm callback, appends each item and records it. After the walk, a menu
 * that had no default gets one, and BindItems links items and candidates again.
 */
#include "engine/config/detectsystems.h"

#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/config/menuitemrules.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/homepartition.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"

std::unique_ptr<QZMenuItemData> MakeItemFromCandidate(QZBootConfiguration& configuration, QZBootOSItem& candidate)
{
    auto item = std::make_unique<QZMenuItemData>(configuration.parser.get());
    FillFromCandidate(*item, candidate);
    // snprintf cuts a long name to the buffer and always terminates it; passing the name through
    // "%s" keeps a percent sign in it from being read as a format.
    std::snprintf(item->name, sizeof item->name, "%s", candidate.CandidateName());
    SetDefaultIcon(*item);
    return item;
}

DetectionResult AddDetectedItems(QZBootConfiguration& configuration, QZBootOSList& systems, QZDiskList& disks,
                                 const DetectionOptions& options)
{
    DetectionResult result;
    const QZPartition* home = HomePartition();
    // The default rule may flag item 0 here, as the window's list refresh does.
    const bool hadDefault = configuration.DefaultItem() != nullptr;
    QZMenuItemData* homeItem = nullptr;
    // In install mode a menu that already has items gets nothing, but items are still bound again
    // below.
    if (!(options.installMode && configuration.itemCount > 0)) {
        const char* unknown = gUIBridge->LookupString(TextUnknown);
        for (QZBootOSItem* c = systems.First(); c; c = systems.Next()) {
            if (c->inUse) continue;
            if (std::strcmp(c->CandidateName(), unknown) == 0) continue;
            // The limit is checked before confirm, so no question is asked about a candidate that
            // could not be added.
            if (configuration.itemCount >= MaxLoadedItems) {
                result.stoppedAtLimit = true;
                break;
            }
            if (options.confirm && !options.confirm(*c)) continue;
            auto item = MakeItemFromCandidate(configuration, *c);
            // Both pointers are taken before AddItem receives the owning pointer. Only the first
            // candidate on the home partition is remembered.
            if (!homeItem && home && c->partition == home) homeItem = item.get();
            QZMenuItemData* added = item.get();
            // A failed AddItem ends the whole walk, not just this candidate.
            if (!configuration.AddItem(item)) break;
            result.added.push_back(added);
            if (options.added) options.added(*added);
        }
    }
    if (!hadDefault && configuration.itemCount > 0) {
        // Example: if the home partition's candidate was added third, that item becomes the
        // default; with no home item, item 0 does.
        QZMenuItemData* chosen = homeItem ? homeItem : configuration.GetItem(0);
        chosen->isDefault = 1;
        result.madeDefault = chosen;
    }
    configuration.BindItems(systems, disks);
    return result;
}
