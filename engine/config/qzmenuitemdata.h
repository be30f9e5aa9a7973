#pragma once
// One entry of the boot menu ("--Menu Item--"): the partition it boots,
// described so that it can be found again on the disks, its three image
// files, its rectangle on the boot-time screen, its password and which
// primary partitions of each disk it leaves visible.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/config/configtypes.h"
#include "engine/config/passwords.h"
#include "engine/config/qzitemdata.h"

class QZBootOSItem;
class QZBootConfiguration;

inline constexpr int MenuNameLimit = 80;    // characters of `name`
inline constexpr int MenuFileLimit = 12;    // characters of a directory or file name

class QZMenuItemData : public QZItemData {
public:
    explicit QZMenuItemData(QZParseConfig* parser);
    ~QZMenuItemData() override;

    int Kind() const override;
    void ReadRecord(bool report) override;
    void WriteRecord(bool report) override;

    bool PasswordIsSet() const;
    int CheckItemPassword(const char* text) const;  // 1 when `text` is the password
    void SetPassword(const char* text);

    // 1 when added (kept in ascending disk number), 0 when the item already
    // has a record for `diskNumber` or the number is below 1.
    int AddDiskVisibility(int32_t diskNumber, int32_t overrideFlag, uint8_t userMask);
    // The record of `diskNumber`, or null. Records stay where they are while
    // others are added.
    DiskVisibility* FindDiskVisibility(int32_t diskNumber) const;
    const std::vector<std::unique_ptr<DiskVisibility>>& DiskVisibilities() const { return diskVisibility; }

    char name[MenuNameLimit + 1] = {};
    char bitmapDir[MenuFileLimit + 1] = {};     // subdirectory of the home directory
    char normalFile[MenuFileLimit + 1] = {};    // drawn unselected
    char selectedFile[MenuFileLimit + 1] = {};  // drawn selected
    char iconFile[MenuFileLimit + 1] = {};
    int16_t left = 0;      // rectangle on the boot-time screen, pixels
    int16_t top = 0;
    int16_t width = 0;
    int16_t height = 0;
    PasswordWords password;             // scrambled; the empty password by default
    int32_t isDefault = 0;              // the menu's default entry
    uint8_t bootKind = 0;               // boot-record kind of the partition
    uint8_t osType = OSTypeUnknown;
    uint8_t partitionType = 0;
    int32_t primary = 0;                // the partition is a primary partition
    uint32_t serialLow = 0;             // the partition's file-system serial number
    uint32_t serialHigh = 0;
    int16_t partitionNumber = 0;        // list number of the partition on its disk
    int16_t diskNumber = 0;             // list number of its disk
    uint8_t visibility = VisibilityHome;

    // In memory only. The contents of the three files, owned, with their
    // sizes in bytes (null and 0 when not loaded).
    std::unique_ptr<uint8_t[]> normalImage;
    long normalImageSize = 0;
    std::unique_ptr<uint8_t[]> selectedImage;
    long selectedImageSize = 0;
    std::unique_ptr<uint8_t[]> iconImage;
    long iconImageSize = 0;
    // The 16x16 list images the main window makes from the icon (ARGB
    // pixels, row by row); empty until it makes them.
    std::vector<uint32_t> listImage;
    std::vector<uint32_t> listSelectedImage;
    QZBootOSItem* osItem = nullptr;         // bound candidate, not owned
    QZBootConfiguration* owner = nullptr;   // the configuration holding the item, not owned

private:
    bool ReadNamesAndRectangle(bool report);
    void ReadCurrentLayout(bool report);
    void ReadOldLayout(bool report);

    std::vector<std::unique_ptr<DiskVisibility>> diskVisibility;  // ascending disk numbers
};
