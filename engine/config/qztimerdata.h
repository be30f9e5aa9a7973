#pragma once
// The startup-delay record ("--Timer--"). The main window's three choices:
// none = delayOn and indefinite clear; indefinite = both set; timed =
// delayOn set, indefinite clear, and `seconds`.

#include <cstdint>

#include "engine/config/qzitemdata.h"

class QZTimerData : public QZItemData {
public:
    explicit QZTimerData(QZParseConfig* parser);

    int Kind() const override;
    void ReadRecord(bool report) override;
    void WriteRecord(bool report) override;

    int16_t seconds = 30;       // startup delay in seconds; the file's Long is cut to 16 bits
    int32_t indefinite = 0;     // the menu waits for a key without time-out
    int32_t delayOn = 1;        // the menu waits at all
};
