#pragma once
// The rule for saving with the boot manager disabled: the default item must
// boot a primary partition of disk 1 (the one the computer then starts),
// and the user confirms. The configuration program and `trelliq menu
// --save` both apply it.

class QZBootConfiguration;

enum class DisableVerdict {
    Confirmed,   // the user chose OK in UI text 409 titled 408
    NoDefault,   // no item: error 1003 reported
    NotPrimary,  // the default is a logical partition or beyond disk 1: UI text 407 titled 442
    Unbound,     // the default item has no partition
    Cancelled,   // Cancel in UI text 409
};

// Takes the default item (by the default rule) and asks.
DisableVerdict ConfirmDisable(QZBootConfiguration& configuration);

// UI text 407 titled 442 (information icon) for the default item `name`:
// "The default operating system: ... is NOT in a primary partition on disk 1."
void ShowDefaultNotPrimary(const char* name);
