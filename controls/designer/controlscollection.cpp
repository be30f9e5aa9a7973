/*
 * Builds the Designer plugin's widget list: one ControlWidgetPlugin per control, each a child of
 * the collection, holding the control's class, the class forms treat it as, its starting object
 * name, its tip and a factory that creates it.
 */
#include "controls/designer/controlscollection.h"

#include "controls/designer/controlwidgetplugin.h"
#include "controls/tcolchklist.h"
#include "controls/tcolumnlist.h"
#include "controls/tintllabel.h"

ControlsCollection::ControlsCollection(QObject* parent) : QObject(parent)
{
    // customWidgets hands this list over as it stands, so this order is the order in which
    // Designer receives the controls.
    widgets = {
        new ControlWidgetPlugin("TColumnList", "QListWidget", "clstList",
                                "List whose items are split into columns at \"|\"",
                                [](QWidget* parent) { return new TColumnList(parent); }, this),
        new ControlWidgetPlugin("TColChkList", "QListWidget", "clstChkList",
                                "Column list with a check box column",
                                [](QWidget* parent) { return new TColChkList(parent); }, this),
        new ControlWidgetPlugin("TIntlLabel", "QLabel", "lblText",
                                "Label that takes its face from the form's font",
                                [](QWidget* parent) { return new TIntlLabel(parent); }, this),
    };
}
