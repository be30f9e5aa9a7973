#pragma once
// The record a check list attaches to the items that its own Add and Insert
// create; it lives in the item and goes with it.

#include <QMetaType>

struct TStrListItem {
    bool Checked = false;
    bool Enabled = true;
    int Value = 0;
    double FVal = 0;
};
Q_DECLARE_METATYPE(TStrListItem)
