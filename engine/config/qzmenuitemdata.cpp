/*
 * Reads and writes one menu-item record through its parser. ReadRecord picks the old or current
 * field layout by file version, then makes sure every disk of the machine has a visibility record.
 * Per-disk visibility lives in diskVisibility, kept sorted by disk number by AddDiskVisibility.
 * FindDiskVisibility relies on that order to search by halves, and WriteRecord takes the highest
 * disk number from the last entry. The file packs each disk's override flag and slot mask into one
 * byte, four bytes to a hexadecimal word, and WriteRecord writes the current layout.
 */
#include "engine/config/qzmenuitemdata.h"

#include <algorithm>
#include <functional>

#include "engine/config/qzparseconfig.h"

namespace {

// A visibility record's byte in the file: the user mask in bits 0-3, the
// override flag in bit 7. Only the four slot bits of the mask are written,
// so a mask read from an old file with bit 7 set cannot turn into an
// override flag.
constexpr uint8_t SlotBits = 0x0F;
// Example: byte 0x83 reads as override flag 1 and slot mask 3.
constexpr uint8_t OverrideBit = 0x80;

}  // namespace

QZMenuItemData::QZMenuItemData(QZParseConfig* parser) : QZItemData(parser), password(EncodePassword("")) {}

QZMenuItemData::~QZMenuItemData() = default;

int QZMenuItemData::Kind() const { return KindMenuItem; }

void QZMenuItemData::ReadRecord(bool report)
{
    parser->SkipLine();  // the header
    // A version below 2 means the old layout; every later version is read as the current one.
    if (parser->version < 2) ReadOldLayout(report);
    else ReadCurrentLayout(report);
    if (parser->status != StatusOk) return;
    // One record per disk of the machine; records of further disks are kept.
    for (int32_t disk = 1; disk <= parser->diskCount; ++disk) {
        if (!FindDiskVisibility(disk)) AddDiskVisibility(disk, 0, 0);
    }
}

// Fields 1 to 9, the same in every layout; false at a bad value.
bool QZMenuItemData::ReadNamesAndRectangle(bool report)
{
    QZParseConfig& p = *parser;
    // Any status other than StatusOk stops here and makes the caller return early.
    p.ReadString(name, MenuNameLimit, report);
    if (p.status != StatusOk) return false;
    for (char* text : {bitmapDir, normalFile, selectedFile, iconFile}) {
        p.ReadString(text, MenuFileLimit, report);
        if (p.status != StatusOk) return false;
    }
    for (int16_t* number : {&left, &top, &width, &height}) {
        *number = static_cast<int16_t>(p.ReadLong(report));  // the file's Long cut to 16 bits
        if (p.status != StatusOk) return false;
    }
    return true;
}

void QZMenuItemData::ReadCurrentLayout(bool report)
{
    QZParseConfig& p = *parser;
    auto failed = [&p] { return p.status != StatusOk; };
    if (!ReadNamesAndRectangle(report)) return;
    // Four words, W0 to W3, kept still scrambled.
    for (uint32_t& word : password) {
        word = p.ReadHexDword(report);
        if (failed()) return;
    }
    isDefault = p.ReadTrueFalse(report);
    if (failed()) return;
    bootKind = p.ReadBootKind(report);
    if (failed()) return;
    osType = p.ReadOSType(report);
    if (failed()) return;
    partitionType = p.ReadHexByte(report);
    if (failed()) return;
    primary = p.ReadTrueFalse(report);
    if (failed()) return;
    serialLow = p.ReadHexDword(report);
    if (failed()) return;
    serialHigh = p.ReadHexDword(report);
    if (failed()) return;
    partitionNumber = static_cast<int16_t>(p.ReadLong(report));
    if (failed()) return;
    diskNumber = static_cast<int16_t>(p.ReadLong(report));
    if (failed()) return;
    visibility = p.ReadVisibility(report);
    if (failed()) return;
    // N, then the records of disks 1 to N, four to a word.
    const int32_t count = p.ReadLong(report);
    if (failed()) return;
    // The counters are 64-bit so first += 4 cannot overflow for a count near the 32-bit limit; a
    // count of zero or less reads no words.
    for (int64_t first = 1; first <= count; first += 4) {
        const uint32_t word = p.ReadHexDword(report);
        if (failed()) return;
        for (int64_t disk = first; disk < first + 4 && disk <= count; ++disk) {
            // Disk first sits in the low byte. Example: count 6 reads two words; disks 5 and 6 are
            // bytes 0 and 1 of the second, and its upper two bytes are ignored.
            const uint8_t byte = static_cast<uint8_t>(word >> (8 * (disk - first)));
            AddDiskVisibility(static_cast<int32_t>(disk), (byte & OverrideBit) ? 1 : 0, byte & SlotBits);
        }
    }
}

// Versions 0 and 1: no item password, the visibility of disk 1 only, and a
// few fields that are no longer used.
void QZMenuItemData::ReadOldLayout(bool report)
{
    QZParseConfig& p = *parser;
    auto failed = [&p] { return p.status != StatusOk; };
    if (!ReadNamesAndRectangle(report)) return;
    // Four words are read and dropped; old files carry no item password, so it is reset to empty.
    for (int i = 0; i < 4; ++i) {
        p.ReadHexDword(report);
        if (failed()) return;
    }
    password = EncodePassword("");
    p.ReadHexByte(report);
    if (failed()) return;
    isDefault = p.ReadTrueFalse(report);
    if (failed()) return;
    bootKind = p.ReadBootKind(report);
    if (failed()) return;
    osType = p.ReadOSType(report);
    if (failed()) return;
    p.ReadLong(report);
    if (failed()) return;
    partitionType = p.ReadHexByte(report);
    if (failed()) return;
    primary = p.ReadTrueFalse(report);
    if (failed()) return;
    serialLow = p.ReadHexDword(report);
    if (failed()) return;
    serialHigh = p.ReadHexDword(report);
    if (failed()) return;
    partitionNumber = static_cast<int16_t>(p.ReadLong(report));
    if (failed()) return;
    diskNumber = static_cast<int16_t>(p.ReadLong(report));
    if (failed()) return;
    // Room for the field limit plus the terminator; the text read is discarded.
    char unused[MenuFileLimit + 1];
    p.ReadString(unused, MenuFileLimit, report);
    if (failed()) return;
    p.ReadTrueFalse(report);
    if (failed()) return;
    // Old files have one override flag and one mask, applied to disk 1 at the end.
    const int32_t overrideFlag = p.ReadTrueFalse(report);
    if (failed()) return;
    visibility = p.ReadVisibility(report);
    if (failed()) return;
    // All eight low bits are kept here; WriteRecord masks them with SlotBits, so bit 7 of an old
    // mask never becomes the override flag.
    const uint8_t userMask = static_cast<uint8_t>(p.ReadHexDword(report));  // all eight low bits
    if (failed()) return;
    p.ReadBootKind(report);
    if (failed()) return;
    p.ReadHexByte(report);
    if (failed()) return;
    p.ReadTrueFalse(report);
    if (failed()) return;
    for (int i = 0; i < 2; ++i) {
        p.ReadHexDword(report);
        if (failed()) return;
    }
    for (int i = 0; i < 2; ++i) {
        p.ReadLong(report);
        if (failed()) return;
    }
    // Added only after every field was read; on a bad value this layout returns first and
    // ReadRecord then adds no defaults either.
    AddDiskVisibility(1, overrideFlag, userMask);
}

void QZMenuItemData::WriteRecord(bool report)
{
    QZParseConfig& p = *parser;
    auto failed = [&p] { return p.status != StatusOk; };
    // Fields go out in ReadCurrentLayout's order, so a written record reads back under version 2
    // or later.
    p.WriteString(name, MenuNameLimit + 1, report);
    if (failed()) return;
    for (const char* text : {bitmapDir, normalFile, selectedFile, iconFile}) {
        p.WriteString(text, MenuFileLimit + 1, report);
        if (failed()) return;
    }
    for (int16_t number : {left, top, width, height}) {
        p.WriteLong(number, report);
        if (failed()) return;
    }
    for (uint32_t word : password) {
        p.WriteHexDword(word, report);
        if (failed()) return;
    }
    // The file places a record by its disk number, so N is the highest disk
    // number (the count of records, as they run from disk 1 without gaps);
    // a disk without a record would get a zero byte.
    const int32_t count = diskVisibility.empty() ? 0 : diskVisibility.back()->diskNumber;
    // Listed as functions so one loop can stop at the first failing writer instead of checking
    // status after each call.
    const std::function<void()> fields[] = {
        [&] { p.WriteTrueFalse(isDefault, report); },
        [&] { p.WriteBootKind(bootKind, report); },
        [&] { p.WriteOSType(osType, report); },
        [&] { p.WriteHexByte(partitionType, report); },
        [&] { p.WriteTrueFalse(primary, report); },
        [&] { p.WriteHexDword(serialLow, report); },
        [&] { p.WriteHexDword(serialHigh, report); },
        [&] { p.WriteLong(partitionNumber, report); },
        [&] { p.WriteLong(diskNumber, report); },
        [&] { p.WriteVisibility(visibility, report); },
        [&] { p.WriteLong(count, report); },
    };
    for (const std::function<void()>& writeField : fields) {
        writeField();
        if (failed()) return;
    }
    // Packs the way ReadCurrentLayout unpacks, disk first in the low byte; example: count 5 writes
    // two words, the second holding only disk 5.
    for (int64_t first = 1; first <= count; first += 4) {
        uint32_t word = 0;
        for (int64_t disk = first; disk < first + 4 && disk <= count; ++disk) {
            const DiskVisibility* record = FindDiskVisibility(static_cast<int32_t>(disk));
            if (!record) continue;
            // Any nonzero overrideFlag becomes bit 7; mask bits above the four slots are dropped.
            const uint8_t byte = static_cast<uint8_t>((record->userMask & SlotBits) |
                                                      (record->overrideFlag ? OverrideBit : 0));
            word |= static_cast<uint32_t>(byte) << (8 * (disk - first));
        }
        p.WriteHexDword(word, report);
        if (failed()) return;
    }
    p.WriteNewLine(report);
}

bool QZMenuItemData::PasswordIsSet() const { return ::PasswordIsSet(password); }
int QZMenuItemData::CheckItemPassword(const char* text) const { return CheckPassword(text, password); }
void QZMenuItemData::SetPassword(const char* text) { password = EncodePassword(text); }

int QZMenuItemData::AddDiskVisibility(int32_t disk, int32_t overrideFlag, uint8_t userMask)
{
    // Disk numbers start at 1; 0 or less is refused with 0.
    if (disk < 1) return 0;
    auto at = std::lower_bound(diskVisibility.begin(), diskVisibility.end(), disk,
                               [](const std::unique_ptr<DiskVisibility>& r, int32_t n) { return r->diskNumber < n; });
    // A duplicate disk is refused with 0, leaving the existing record unchanged.
    if (at != diskVisibility.end() && (*at)->diskNumber == disk) return 0;
    auto record = std::make_unique<DiskVisibility>();
    record->diskNumber = disk;
    record->userMask = userMask;
    record->overrideFlag = overrideFlag;
    // Inserting at the lower_bound position keeps the vector ascending by disk number, which
    // FindDiskVisibility and WriteRecord's count depend on.
    diskVisibility.insert(at, std::move(record));
    return 1;
}

DiskVisibility* QZMenuItemData::FindDiskVisibility(int32_t disk) const
{
    auto at = std::lower_bound(diskVisibility.begin(), diskVisibility.end(), disk,
                               [](const std::unique_ptr<DiskVisibility>& r, int32_t n) { return r->diskNumber < n; });
    // Returns the owned record without giving up ownership; the pointer holds only while the
    // record stays in diskVisibility.
    return at != diskVisibility.end() && (*at)->diskNumber == disk ? at->get() : nullptr;
}
