#pragma once
// The boot menu in memory: the timer record, the configuration record and
// up to 36 menu items, loaded from TRELLIQ.CFG and the items' image files,
// and saved back with the pictures the boot-time menu draws and, when the
// boot manager is enabled, the loader.

#include <array>
#include <cstdint>
#include <memory>

#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"

class QZBootOSList;
class QZDiskList;

inline constexpr int MaxMenuSlots = 36;    // slots the boot-time menu has
inline constexpr int MaxLoadedItems = 35;  // items a load keeps; the main window adds no more

// The item rectangles on the 640x480 boot-time screen: three columns of
// twelve, in pixels.
inline constexpr int ItemsPerColumn = 12;
inline constexpr int ItemColumnPitch = 164;
inline constexpr int ItemFirstLeft = 47;
inline constexpr int ItemFirstTop = 33;
inline constexpr int ItemWidth = 158;
inline constexpr int ItemHeight = 35;

struct ItemRectangle {
    int16_t left;
    int16_t top;
    int16_t width;
    int16_t height;
};
// Where the item at 0-based `index` goes on the screen.
ItemRectangle ItemRectangleAt(int index);

// Where the configuration file is kept as it was loaded before a save
// replaces a file whose reading reported anything.
inline constexpr const char* ConfigBackupFileName = "TRELLIQ.BAK";

// What the last Save did, part by part: 0 when the part was written, else
// the number of its first failure (already reported).
struct SaveParts {
    int itemFiles = 0;     // MENUBMP: the items' pictures and icons
    int background = 0;    // BMP\BACKGRND.TQB
    int configFile = 0;    // TRELLIQ.CFG
    int loader = 0;        // the first track of disk 1; NotAttempted while disabled
    bool backupKept = false;  // the loaded file was kept as TRELLIQ.BAK first
    static constexpr int NotAttempted = -1;
};

class QZBootConfiguration {
public:
    // Loads HomeDir\TRELLIQ.CFG and the items' image files. Records are
    // read for the disks of gDiskList. A missing file gives an empty menu
    // with default records, without a message.
    QZBootConfiguration();
    ~QZBootConfiguration();
    QZBootConfiguration(const QZBootConfiguration&) = delete;
    QZBootConfiguration& operator=(const QZBootConfiguration&) = delete;

    // The item at 0-based `index`, or null outside 0 to itemCount - 1.
    QZMenuItemData* GetItem(int index) const;
    // The 0-based index of `item`, or -1.
    int IndexOf(const QZMenuItemData* item) const;
    // Takes `item` and appends it (its owner becomes this configuration)
    // when at most 35 items are held: 1. Else 0, and `item` stays with the
    // caller.
    int AddItem(std::unique_ptr<QZMenuItemData>& item);
    // Destroys the item at `index` and closes the gap: 1; 0 outside the list.
    int DeleteItem(int index);
    // Swaps items index - 1 and index: 1, when 1 <= index < itemCount; else 0.
    int MoveItemUp(int index);
    // Swaps items index and index + 1: 1, when 0 <= index < itemCount - 1.
    int MoveItemDown(int index);
    // The first item flagged default, clearing the flag of later ones; with
    // none flagged, item 0 becomes the default. Null without items.
    QZMenuItemData* DefaultItem();

    // Ties each item to the candidate of the partition its description
    // names on `disks`, refreshes the description and the automatic masks.
    // An item whose partition is not found keeps its binding (null after
    // loading). Every candidate's inUse says whether an item is bound to it.
    void BindItems(QZBootOSList& systems, QZDiskList& disks);
    // ComputeAutoMasks of every item with the configuration's Advanced
    // Partition Hiding.
    void UpdateAutoMasks();
    // 1 when the loader is in disk 1's master boot record and the
    // configuration record enables the boot manager.
    int IsEnabled() const;

    // Places the items on the boot-time screen by their position.
    void LayoutItems();
    // Names each item's files after its position (NORMn.TQB, SELn.TQB,
    // ICONn.TQI in MENUBMP) and writes its three images. 0, or the number of
    // the first failure (57 for an item lacking an image, 153 for a failed
    // write), each reported; the other files are written anyway.
    int WriteItemFiles();
    // Composes and writes BMP\BACKGRND.TQB for the current item count. 0 or
    // the failure's number, reported.
    int WriteBackground();
    // Writes the item files, lays the items out, writes the background,
    // stores TRELLIQ.CFG (only when every record was written) and, when the
    // boot manager is enabled, installs the loader. Every failure is
    // reported where it happens and the save goes on; the result is 0 or
    // the number of the first failure. Part by part in `lastSave`.
    // When reading the file reported anything (or the file held a zero byte
    // or no record at all), the file as loaded is kept
    // as TRELLIQ.BAK before it is replaced (once per load; a failure to keep
    // it is reported as 153 and leaves TRELLIQ.CFG as it is).
    int Save();

    std::unique_ptr<char[]> configText;   // the file as loaded, zero-terminated; null without one
    long configTextLength = 0;            // bytes of the file as loaded
    bool readReported = false;            // reading the file reported anything, or it was not understood
    bool readFailed = false;              // the file is there but could not be read
    SaveParts lastSave;
    std::unique_ptr<QZParseConfig> parser;  // reads the loaded text and builds every save
    std::array<std::unique_ptr<QZMenuItemData>, MaxMenuSlots> items;  // slots 0 to itemCount - 1
    std::unique_ptr<QZTimerData> timer;   // never null
    std::unique_ptr<QZConfigData> config; // never null
    int32_t itemCount = 0;

    // Whether this load's TRELLIQ.BAK was kept; a dry run of the save puts
    // it back, so that the real save still keeps the file.
    bool backupDone() const { return backupDone_; }
    void setBackupDone(bool done) { backupDone_ = done; }

private:
    struct TakenRecords {
        int read = 0;            // records the parser gave
        bool overLimit = false;  // items dropped past the 35 a load keeps (53 reported)
    };
    TakenRecords TakeRecords();
    void ReadItemFiles(QZMenuItemData& item);
    // Keeps the loaded file as TRELLIQ.BAK when its reading reported
    // anything. 0, or 153 (reported) when it could not be kept.
    int KeepDamagedFile();
    bool backupDone_ = false;
};

// HomeDir\TRELLIQ.CFG followed by a zero byte, or null: silently when the
// file cannot be opened (a first run), after reporting 154 when its length
// cannot be taken and 152 when it cannot be read whole. `length` (when
// given) receives the file's length in bytes; `unreadable` (when given) is
// set when the file is there but could not be read (154 or 152).
std::unique_ptr<char[]> LoadConfigText(long* length = nullptr, bool* unreadable = nullptr);

// True when `name` names a file or folder directly below the folder it is
// read from: not empty, and without a backslash, slash, drive colon or "..".
// Names read from TRELLIQ.CFG are opened only when they pass.
bool IsPlainHomeName(const char* name);

// The process's configuration, set by its owner after creating it; the
// configuration record's Advanced Partition Hiding setter updates its
// items' masks through it.
extern QZBootConfiguration* gBootConfiguration;
