#pragma once
// What the main window shows, as the configuration program keeps it: the
// list rows, the selection, the check marks, the seconds field and which
// controls are enabled. The window applies it after every call it makes
// into the program; names are the controls' object names.

#include <string>
#include <vector>

class QZMenuItemData;

enum class DelayMode { None, Indefinite, Timed };

// One row of clstMenu: "%s1|%s2" with the item's name and, for the default
// item, UI text 450 ("Yes"). The item is the row's object, attached with
// the list box's plain add-with-object (not owned by the list). Its two
// 16 x 16 list images are item->listImage and item->listSelectedImage
// (ARGB, row by row).
struct MenuRow {
    std::string text;
    QZMenuItemData* item = nullptr;
};

// Enabled states. The Edit menu's items take those of btnAdd, btnDelete,
// btnDefault and btnProp; the pop-up menu's command items are never
// disabled.
struct EnabledStates {
    bool btnSaveExit = true;
    bool mnuSaveExit = true;
    bool clstMenu = true;
    bool hdrctrlMenuHeader = true;
    bool btnAdd = true;
    bool btnDelete = true;
    bool btnDefault = true;
    bool btnProp = true;
    bool bbtnUp = true;
    bool bbtnDn = true;
    bool rbtnNone = true;
    bool rbtnIndefinite = true;
    bool rbtnTimed = true;
    bool mnuNone = true;
    bool mnuIndefinite = true;
    bool mnuTimed = true;
    bool ebxDelaySec = true;
    bool lblSeconds = true;      // the "Seconds" label beside the field
    bool mnuCreateRescue = true;
};

struct MainWindowState {
    std::vector<MenuRow> rows;
    int selectedRow = -1;                    // -1: none
    bool chkEnable = false;
    bool mnuEnabled = false;                 // the File menu's check mark
    bool PopupQZBootEnabled = false;         // the pop-up menu's check mark
    DelayMode delay = DelayMode::Timed;      // rbtnNone / rbtnIndefinite / rbtnTimed and
                                             // mnuNone / mnuIndefinite / mnuTimed checked
    std::string ebxDelaySec;                 // the seconds field's text
    bool mnuAdvancedPartitionHiding = false; // checked
    bool hiddenItemsVisible = false;         // mnuTest and mnuBackBit
    bool menuBarRemoved = false;             // switch M
    EnabledStates enabled;
};
