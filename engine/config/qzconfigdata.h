#pragma once
// The record of global settings and passwords ("--Config Item--").

#include <cstdint>

#include "engine/config/passwords.h"
#include "engine/config/qzitemdata.h"

class QZConfigData : public QZItemData {
public:
    explicit QZConfigData(QZParseConfig* parser);

    int Kind() const override;
    void ReadRecord(bool report) override;
    void WriteRecord(bool report) override;

    bool ConfigPasswordIsSet() const;
    int CheckConfigPassword(const char* text) const;   // 1 when `text` is the password
    void SetConfigPassword(const char* text);
    bool BootPasswordIsSet() const;
    int CheckBootPassword(const char* text) const;
    void SetBootPassword(const char* text);

    // Sets advancedHiding and lets the boot configuration recompute every
    // item's automatic masks.
    void SetAdvancedHiding(int32_t value);
    // Installed by the boot configuration; null while there is none.
    inline static void (*advancedHidingChanged)() = nullptr;

    int32_t enabled = 1;            // the boot manager is enabled
    PasswordWords configPassword;   // scrambled; the empty password by default
    PasswordWords bootPassword;
    int32_t advancedHiding = 0;     // Advanced Partition Hiding
};
