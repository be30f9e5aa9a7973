#pragma once
// The record a column list attaches to the items that its own Add and
// Insert create; it lives in the item and goes with it.

#include <QColor>
#include <QMetaType>

struct TColListItem {
    int Val = 0;      // 0 marks the line as disabled
    QColor Color;     // the legend square's colour
};
Q_DECLARE_METATYPE(TColListItem)
