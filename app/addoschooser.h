#pragma once
// TfQzAddOS's logic: the rows of clstAddOS over the candidate list, the
// Advanced box, the drive letters (Ctrl+Alt+L) and the kept selection. It
// lives as long as the program (the dialog is made once at start), so
// Advanced and the selection stay from one Add to the next.

#include <string>
#include <vector>

class QZBootOSItem;
class QZBootOSList;

// One row of clstAddOS: "%s1|%s2|%s3|%s4|%d5" (used mark, system name,
// volume name, partition-type name, disk number), then " :%c1" with the
// drive letter while drive letters are shown and the partition has one,
// then "|" and the partition label. The candidate is the row's object,
// attached with the list box's plain add-with-object (not owned).
struct AddOsRow {
    std::string text;
    QZBootOSItem* candidate = nullptr;
};

class AddOsChooser {
public:
    static constexpr int HelpContext = 7;

    // Header sections and their widths; "Partition" takes the rest (1000).
    struct Section {
        const char* caption;
        int width;
    };
    static constexpr Section Sections[] = {{"Used", 60},         {"OS Name", 140}, {"Volume Name", 110},
                                           {"Partition Type", 120}, {"Disk", 55},   {"Partition", 1000}};

    // `showDriveLetters` is the main window's flag, shared with this dialog.
    explicit AddOsChooser(bool& showDriveLetters) : showDriveLetters_(showDriveLetters) {}

    // FormActivate: forgets the chosen candidate and fills the list from
    // `systems` (kept for the refills below).
    void Activate(QZBootOSList& systems);
    // cbxShowAllClick: "Unknown" systems are listed only while checked.
    void SetAdvanced(bool checked);
    bool advanced() const { return advanced_; }
    // FormKeyDown with Ctrl+Alt+L: toggles the main window's flag, refills.
    void ToggleDriveLetters();
    bool driveLettersShown() const { return showDriveLetters_; }

    // The user selects a row (-1: none).
    void SelectRow(int row);
    // btnOkClick (and a double-click): the selected row's candidate is the
    // chosen one; with no row selected nothing is chosen. The dialog closes
    // with OK either way.
    void Ok();

    const std::vector<AddOsRow>& rows() const { return rows_; }
    int selectedRow() const { return selected_; }
    // Null when nothing was chosen.
    QZBootOSItem* chosen() const { return chosen_; }

private:
    // Keeps the selected index when it is still a row, else selects row 0.
    void Fill();

    bool& showDriveLetters_;
    QZBootOSList* systems_ = nullptr;
    bool advanced_ = false;
    std::vector<AddOsRow> rows_;
    int selected_ = -1;
    QZBootOSItem* chosen_ = nullptr;
};
