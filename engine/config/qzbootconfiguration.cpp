/*
 * Holds the boot menu for the running process. The constructor loads the configuration text and
 * takes the timer, configuration and menu-item records the parser hands over. It then supplies
 * default records for any kind the file lacked and reads each item's three images. Items sit in a
 * fixed array of unique pointers, and itemCount marks the used prefix that editing, binding,
 * layout and saving all work on. Save runs its parts in a fixed order (item files, layout,
 * background, backup of a damaged file, configuration file, loader) and records each outcome in
 * lastSave. The configuration record reaches back into this object through gBootConfiguration when
 * Advanced Partition Hiding changes.
 */
#include "engine/config/qzbootconfiguration.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "engine/config/configfile.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/menuitemrules.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/qzdisklist.h"
#include "engine/loader/installloader.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/host/win32.h"
#include "platform/qzfile.h"

// Only the destructor here touches it, clearing it when it still points at the object being
// destroyed.
QZBootConfiguration* gBootConfiguration = nullptr;

namespace {

// Message numbers passed to ReportErrorNumber; read and write failures use ErrorReadFile and
// ErrorWriteFile from the message tables instead.
constexpr int ErrorTooManyItems = 53;
constexpr int ErrorItemBuffers = 57;
constexpr int ErrorFileSize = 154;

// The configuration record's Advanced Partition Hiding setter lands here.
void UpdateProcessAutoMasks()
{
    // The record's hook is a plain function pointer with no object, so the configuration is
    // reached through the global; until the owner sets it, a change of the flag recomputes
    // nothing.
    if (gBootConfiguration) gBootConfiguration->UpdateAutoMasks();
}

// A directory field of the file: empty means the home directory itself.
const char* Subdirectory(const char* dir) { return dir[0] ? dir : nullptr; }

// One image file of an item into `image`; an unreadable file or a name that
// would leave its folder is reported as 152 and leaves the image empty.
void ReadImage(const char* dir, const char* name, std::unique_ptr<uint8_t[]>& image, long& size)
{
    image.reset();
    size = 0;
    long length = 0;
    std::unique_ptr<uint8_t[]> bytes;
    // Both names come from the configuration file, so the file is opened only when the folder is
    // empty or plain and the name is plain; a rejected name leaves bytes null and is reported like
    // a failed read.
    if ((!dir[0] || IsPlainHomeName(dir)) && IsPlainHomeName(name)) bytes = ReadHomeFile(Subdirectory(dir), name, &length);
    if (!bytes) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {dir, name});
        return;
    }
    // An empty file holds no picture: the image stays empty and is made again.
    if (length == 0) return;
    image = std::move(bytes);
    size = length;
}

// A held buffer of size zero or less counts as missing, the same as a null pointer.
bool Empty(const std::unique_ptr<uint8_t[]>& image, long size) { return !image || size <= 0; }

}  // namespace

bool IsPlainHomeName(const char* name)
{
    // Example: "NORM01.TQB" passes, while "..\X", "A/B", "C:X" and also "A..B" fail, since any
    // ".." is refused, not only a whole parent name.
    if (!name || !name[0]) return false;
    if (std::strpbrk(name, "\\/:")) return false;
    return std::strstr(name, "..") == nullptr;
}

std::unique_ptr<char[]> LoadConfigText(long* lengthOut, bool* unreadable)
{
    QZFile file;
    // A file that cannot be opened gives null with nothing reported and lengthOut untouched, which
    // the constructor treats as a first run.
    if (!file.Open(nullptr, ConfigFileName, host::O_RDONLY_ | host::O_BINARY_)) return nullptr;
    const long length = file.Length();
    // The length is handed out before it is checked, so on the failing path the caller sees the
    // negative length too.
    if (lengthOut) *lengthOut = length;
    if (length < 0) {
        gUIBridge->ReportErrorNumber(ErrorFileSize, SeverityError, nullptr, {HomeDirName, ConfigFileName});
        if (unreadable) *unreadable = true;
        return nullptr;
    }
    // One byte more than the file for the terminator; nothrow turns a failed allocation into the
    // same reported failure as a short read.
    std::unique_ptr<char[]> text(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
    // A read returning fewer bytes than the length counts as failed, so a partly read text is
    // never returned.
    if (!text || file.Read(text.get(), static_cast<unsigned>(length)) != length) {
        gUIBridge->ReportErrorNumber(ErrorReadFile, SeverityError, nullptr, {HomeDirName, ConfigFileName});
        if (unreadable) *unreadable = true;
        return nullptr;
    }
    text[length] = '\0';
    return text;
}

QZBootConfiguration::QZBootConfiguration()
{
    // Installed before any record exists, so every later SetAdvancedHiding call reaches this
    // class, but only through gBootConfiguration.
    QZConfigData::advancedHidingChanged = &UpdateProcessAutoMasks;
    configText = LoadConfigText(&configTextLength, &readFailed);
    // The parser gets the loaded text, null without a file. diskCount must be set before
    // TakeRecords, because each menu item's ReadRecord adds visibility records for disks 1 to
    // diskCount.
    parser = std::make_unique<QZParseConfig>(configText.get(), nullptr, ConfigFileName);
    parser->diskCount = gDiskList ? gDiskList->count : 0;
    const TakenRecords taken = TakeRecords();
    // Damaged too, though nothing was reported: a zero byte ends the text
    // early, and a file of which no record could be read was not understood.
    const bool cutShort = configText && std::strlen(configText.get()) < static_cast<size_t>(configTextLength);
    // Example: a 200-byte file with a zero byte at offset 50 gives strlen 50 < 200, so
    // readReported is set and the next Save keeps the file as TRELLIQ.BAK before replacing it.
    readReported = readFailed || parser->readReportCount > 0 || taken.overLimit || cutShort ||
                   (configTextLength > 0 && taken.read == 0);
    // Defaults stand in for records the file lacked, so timer and config are non-null for every
    // later use.
    if (!timer) timer = std::make_unique<QZTimerData>(parser.get());
    if (!config) config = std::make_unique<QZConfigData>(parser.get());
    // Images are read only for items TakeRecords kept; each failure is reported per file and
    // leaves just that image empty.
    for (int i = 0; i < itemCount; ++i) ReadItemFiles(*items[i]);
}

QZBootConfiguration::~QZBootConfiguration()
{
    // Clears the global only when it still names this object, so destroying a second configuration
    // leaves the process's one in place.
    if (gBootConfiguration == this) gBootConfiguration = nullptr;
}

QZBootConfiguration::TakenRecords QZBootConfiguration::TakeRecords()
{
    TakenRecords taken;
    // A later timer or configuration record replaces an earlier one; read counts every record the
    // parser gives, dropped ones included.
    while (std::unique_ptr<QZItemData> record = parser->NextItem()) {
        ++taken.read;
        switch (record->Kind()) {
        case KindTimer: timer.reset(static_cast<QZTimerData*>(record.release())); break;
        case KindConfig: config.reset(static_cast<QZConfigData*>(record.release())); break;
        case KindMenuItem: {
            std::unique_ptr<QZMenuItemData> item(static_cast<QZMenuItemData*>(record.release()));
            // The installer's own entry is never kept.
            if (item->osType == OSTypeInstall) break;
            // The installer entry is dropped before this check and takes no slot; each item past
            // the limit is reported on its own and destroyed when the case ends.
            if (itemCount >= MaxLoadedItems) {
                gUIBridge->ReportErrorNumber(ErrorTooManyItems, SeverityError, nullptr);
                taken.overLimit = true;
                break;
            }
            item->owner = this;
            items[itemCount++] = std::move(item);
            break;
        }
        default: break;
        }
    }
    return taken;
}

void QZBootConfiguration::ReadItemFiles(QZMenuItemData& item)
{
    // The three images share the item's bitmapDir and are read independently, so one bad file does
    // not stop the others.
    ReadImage(item.bitmapDir, item.normalFile, item.normalImage, item.normalImageSize);
    ReadImage(item.bitmapDir, item.selectedFile, item.selectedImage, item.selectedImageSize);
    ReadImage(item.bitmapDir, item.iconFile, item.iconImage, item.iconImageSize);
}

QZMenuItemData* QZBootConfiguration::GetItem(int index) const
{
    return index >= 0 && index < itemCount ? items[index].get() : nullptr;
}

int QZBootConfiguration::IndexOf(const QZMenuItemData* item) const
{
    // A null item never matches and gives -1; the search compares pointers, not contents.
    for (int i = 0; item && i < itemCount; ++i) {
        if (items[i].get() == item) return i;
    }
    return -1;
}

int QZBootConfiguration::AddItem(std::unique_ptr<QZMenuItemData>& item)
{
    if (!item || itemCount > MaxLoadedItems) return 0;
    item->owner = this;
    items[itemCount++] = std::move(item);
    return 1;
}

int QZBootConfiguration::DeleteItem(int index)
{
    if (index < 0 || index >= itemCount) return 0;
    // The item is destroyed first, then later slots shift down by one; the old last slot ends up
    // holding a moved-from null pointer.
    items[index].reset();
    for (int i = index; i + 1 < itemCount; ++i) items[i] = std::move(items[i + 1]);
    --itemCount;
    return 1;
}

int QZBootConfiguration::MoveItemUp(int index)
{
    if (index < 1 || index >= itemCount) return 0;
    // Only pointers move; rectangles and file names follow the new positions at the next Save,
    // through LayoutItems and WriteItemFiles.
    std::swap(items[index - 1], items[index]);
    return 1;
}

int QZBootConfiguration::MoveItemDown(int index)
{
    if (index < 0 || index >= itemCount - 1) return 0;
    // Swapping index and index + 1 is MoveItemUp of index + 1, whose own bounds check then passes.
    return MoveItemUp(index + 1);
}

QZMenuItemData* QZBootConfiguration::DefaultItem()
{
    QZMenuItemData* found = nullptr;
    for (int i = 0; i < itemCount; ++i) {
        // Example: items 1 and 3 flagged gives item 1 and clears item 3's flag, so at most one
        // flag is left set.
        if (!items[i]->isDefault) continue;
        if (found) items[i]->isDefault = 0;
        else found = items[i].get();
    }
    // With none flagged, the first item becomes default, so the result is null only for an empty
    // menu.
    if (!found && itemCount > 0) {
        found = items[0].get();
        found->isDefault = 1;
    }
    return found;
}

void QZBootConfiguration::BindItems(QZBootOSList& systems, QZDiskList& disks)
{
    // Every candidate is cleared first, so inUse ends up set only on candidates some item binds to
    // in this call.
    for (QZBootOSItem* c = systems.first; c; c = c->next) c->inUse = 0;
    for (int i = 0; i < itemCount; ++i) {
        QZMenuItemData& item = *items[i];
        // The item's stored description (boot kind, primary, type, serials, partition and disk
        // numbers) picks the partition; an item with no match is skipped and keeps its old osItem.
        QZPartition* p = disks.FindPartition(item.bootKind, item.primary, item.partitionType, item.serialLow,
                                             item.serialHigh, item.partitionNumber, item.diskNumber);
        if (!p) continue;
        for (QZBootOSItem* c = systems.first; c; c = c->next) {
            if (c->partition != p) continue;
            // Refreshes the item's stored identity from the found partition and computes its masks
            // for the current hiding setting.
            CopyPartitionIdentity(item, *p);
            item.osItem = c;
            c->inUse = 1;
            ComputeAutoMasks(item, config->advancedHiding);
        }
    }
}

void QZBootConfiguration::UpdateAutoMasks()
{
    // Reached through the hiding hook, so it reads the advancedHiding value just stored on config.
    for (int i = 0; i < itemCount; ++i) ComputeAutoMasks(*items[i], config->advancedHiding);
}

int QZBootConfiguration::IsEnabled() const
{
    // Both must hold; an installed loader with the record disabled, or the reverse, gives 0.
    return IsLoaderInstalled() && config->enabled ? 1 : 0;
}

ItemRectangle ItemRectangleAt(int index)
{
    // Column is index / 12, row is index % 12. Example: index 13 gives left 164 + 47 = 211, top 35
    // + 33 = 68, 158 by 35; index 35 gives left 375, top 418, ending at 453 on the 480-line
    // screen.
    return {static_cast<int16_t>((index / ItemsPerColumn) * ItemColumnPitch + ItemFirstLeft),
            static_cast<int16_t>((index % ItemsPerColumn) * ItemHeight + ItemFirstTop), ItemWidth, ItemHeight};
}

void QZBootConfiguration::LayoutItems()
{
    for (int i = 0; i < itemCount; ++i) {
        QZMenuItemData& item = *items[i];
        const ItemRectangle place = ItemRectangleAt(i);
        item.left = place.left;
        item.top = place.top;
        item.width = place.width;
        item.height = place.height;
    }
}

int QZBootConfiguration::WriteItemFiles()
{
    // Its result is not checked; a missing folder shows up as write failures below.
    MakeHomeDirectory(MenuBitmapSubdir);   // usually there already
    int result = 0;
    // Keeps only the first failure number while every file is still attempted.
    auto failed = [&result](int number) {
        if (result == 0) result = number;
    };
    for (int i = 0; i < itemCount; ++i) {
        QZMenuItemData& item = *items[i];
        // Names come from position i, so after a reorder each item's pictures are rewritten under
        // its new number and its record names them.
        std::snprintf(item.normalFile, sizeof item.normalFile, "%s", FormatNumbered("NORM%d1.TQB", i).c_str());
        std::snprintf(item.selectedFile, sizeof item.selectedFile, "%s", FormatNumbered("SEL%d1.TQB", i).c_str());
        std::snprintf(item.iconFile, sizeof item.iconFile, "%s", FormatNumbered("ICON%d1.TQI", i).c_str());
        std::snprintf(item.bitmapDir, sizeof item.bitmapDir, "%s", MenuBitmapSubdir);
        // An item lacking an image is reported and counted, yet its files are still written.
        if (Empty(item.normalImage, item.normalImageSize) || Empty(item.selectedImage, item.selectedImageSize) ||
            Empty(item.iconImage, item.iconImageSize)) {
            gUIBridge->ReportErrorNumber(ErrorItemBuffers, SeverityError, nullptr);
            failed(ErrorItemBuffers);
        }
        // A missing image is written as an empty file: a picture left from
        // an earlier save under this number would show another item.
        const std::pair<const char*, std::pair<const uint8_t*, long>> files[] = {
            {item.normalFile, {item.normalImage.get(), item.normalImage ? item.normalImageSize : 0}},
            {item.selectedFile, {item.selectedImage.get(), item.selectedImage ? item.selectedImageSize : 0}},
            {item.iconFile, {item.iconImage.get(), item.iconImage ? item.iconImageSize : 0}},
        };
        // Each write is checked on its own; a failure is reported with folder and name and the
        // loop goes on to the next file.
        for (const auto& [name, image] : files) {
            if (WriteHomeFile(item.bitmapDir, name, image.first, image.second)) continue;
            gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {item.bitmapDir, name});
            failed(ErrorWriteFile);
        }
    }
    return result;
}

int QZBootConfiguration::WriteBackground()
{
    return WriteBackgroundFile(itemCount);
}

int QZBootConfiguration::KeepDamagedFile()
{
    // Nothing is kept unless reading reported something, and at most once per load while
    // backupDone_ stays set.
    if (!readReported || backupDone_) return 0;
    bool kept = false;
    if (configText) {
        // The text is written from memory using configTextLength rather than its string length, so
        // bytes after a zero byte are kept too.
        kept = WriteHomeFile(nullptr, ConfigBackupFileName, configText.get(), configTextLength);
    } else if (readFailed) {
        // Unreadable bytes can still be moved aside whole.
        kept = host::MoveFileExA(HomePath(nullptr, ConfigFileName).c_str(),
                                 HomePath(nullptr, ConfigBackupFileName).c_str(), host::MOVEFILE_REPLACE_EXISTING);
    } else {
        return 0;   // nothing was loaded, nothing to keep
    }
    if (!kept) {
        gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {HomeDirName, ConfigBackupFileName});
        return ErrorWriteFile;
    }
    // Set only after success, so a failed backup is tried again at the next Save.
    backupDone_ = true;
    lastSave.backupKept = true;
    return 0;
}

int QZBootConfiguration::Save()
{
    // Reset so every field describes this save alone.
    lastSave = SaveParts{};
    lastSave.itemFiles = WriteItemFiles();
    // Layout runs after the item files and before the background and the records, so the
    // rectangles written match the current positions.
    LayoutItems();
    lastSave.background = WriteBackground();
    // Records go out in file order: timer, configuration, then items by position.
    std::vector<QZItemData*> records{timer.get(), config.get()};
    for (int i = 0; i < itemCount; ++i) records.push_back(items[i].get());
    // The user's file is never replaced before what could not be read of it
    // is safe.
    lastSave.configFile = KeepDamagedFile();
    // The configuration file is written only when the backup step returned 0, either because
    // nothing needed keeping or because it was kept.
    if (!lastSave.configFile) lastSave.configFile = SaveConfigFile(*parser, records);
    // A disabled manager records NotAttempted (-1), which the loop below skips since it returns
    // only positive numbers.
    lastSave.loader = config->enabled ? InstallLoader() : SaveParts::NotAttempted;
    // The first failure is chosen in part order: with background and loader both failing, the
    // background's number is returned.
    for (int part : {lastSave.itemFiles, lastSave.background, lastSave.configFile, lastSave.loader}) {
        if (part > 0) return part;
    }
    return 0;
}
