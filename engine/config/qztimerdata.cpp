/*
 * Reads and writes a timer record, a seconds count and two True/False flags in that fixed order,
 * through the shared parser, stopping at the first failure.
 */
#include "engine/config/qztimerdata.h"

#include "engine/config/qzparseconfig.h"

QZTimerData::QZTimerData(QZParseConfig* parser) : QZItemData(parser) {}

int QZTimerData::Kind() const { return KindTimer; }

void QZTimerData::ReadRecord(bool report)
{
    QZParseConfig& p = *parser;
    p.SkipLine();  // the header
    // The value is cut to 16 bits; each status check stops the record at its first bad line, so
    // NextItem drops it.
    seconds = static_cast<int16_t>(p.ReadLong(report));
    if (p.status != StatusOk) return;
    indefinite = p.ReadTrueFalse(report);
    if (p.status != StatusOk) return;
    delayOn = p.ReadTrueFalse(report);
}

void QZTimerData::WriteRecord(bool report)
{
    QZParseConfig& p = *parser;
    // No header here: WriteItem writes it before calling.
    p.WriteLong(seconds, report);
    if (p.status != StatusOk) return;
    p.WriteTrueFalse(indefinite, report);
    if (p.status != StatusOk) return;
    p.WriteTrueFalse(delayOn, report);
    if (p.status != StatusOk) return;
    p.WriteNewLine(report);
}
