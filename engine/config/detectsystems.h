#pragma once
// Adding the systems found on the disks to the menu, the part of the main
// window's "add detected systems" that needs no window: the window and the
// command-line program run the same code and add their questions, warnings
// and log lines around it.

#include <functional>
#include <memory>
#include <vector>

class QZBootConfiguration;
class QZBootOSItem;
class QZBootOSList;
class QZDiskList;
class QZMenuItemData;

struct DetectionOptions {
    // Add nothing when the menu already has items (the install switch).
    bool installMode = false;
    // Asked for each new candidate before it is added; false skips it. Not
    // set: every new candidate is added.
    std::function<bool(QZBootOSItem& candidate)> confirm;
    // Told of each item right after it was appended.
    std::function<void(QZMenuItemData& item)> added;
};

struct DetectionResult {
    std::vector<QZMenuItemData*> added;   // in menu order; owned by the configuration
    // The item made default because the menu had none (it was empty):
    // the home partition's item, else the first one. Null otherwise.
    QZMenuItemData* madeDefault = nullptr;
    bool stoppedAtLimit = false;          // candidates were left because the menu was full
};

// A new menu item for `candidate`, as both the detection and the main
// window's Add make it: filled from the candidate (FillFromCandidate), named
// after its system and given the default icon of its kind. Not yet in the
// menu; `configuration` lends its parser.
std::unique_ptr<QZMenuItemData> MakeItemFromCandidate(QZBootConfiguration& configuration, QZBootOSItem& candidate);

// Appends an item for every candidate that no item uses and whose system
// name is not "Unknown", in candidate order, until the menu holds 35 items:
// filled from the candidate, named after its system, with the default icon
// of its kind. Afterwards an empty menu gets its default and the items are
// bound again.
DetectionResult AddDetectedItems(QZBootConfiguration& configuration, QZBootOSList& systems, QZDiskList& disks,
                                 const DetectionOptions& options = {});
