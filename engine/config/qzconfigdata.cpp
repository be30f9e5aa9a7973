/*
 * Reads and writes the configuration record through its parser and wraps the scrambled passwords,
 * which are set, checked and tested for emptiness only through the passwords functions.
 */
#include "engine/config/qzconfigdata.h"

#include "engine/config/qzparseconfig.h"

QZConfigData::QZConfigData(QZParseConfig* parser)
    : QZItemData(parser), configPassword(EncodePassword("")), bootPassword(EncodePassword(""))
{
}

int QZConfigData::Kind() const { return KindConfig; }

void QZConfigData::ReadRecord(bool report)
{
    QZParseConfig& p = *parser;
    p.SkipLine();  // the header
    enabled = p.ReadTrueFalse(report);
    if (p.status != StatusOk) return;
    // A file older than version 2 carries no Advanced Partition Hiding value, so advancedHiding
    // keeps what the record already held (0 for a new record).
    if (p.version < 2) {
        // Older files kept other words and two bytes here; their passwords
        // are not carried over.
        for (int i = 0; i < 4; ++i) {
            p.ReadHexDword(report);
            if (p.status != StatusOk) return;
        }
        for (int i = 0; i < 2; ++i) {
            p.ReadHexByte(report);
            if (p.status != StatusOk) return;
        }
        configPassword = EncodePassword("");
        bootPassword = EncodePassword("");
        return;
    }
    // Four words of the configuration password, then four of the boot password, W0 to W3; a bad
    // word stops the read with a password partly filled.
    for (PasswordWords* words : {&configPassword, &bootPassword}) {
        for (uint32_t& word : *words) {
            word = p.ReadHexDword(report);
            if (p.status != StatusOk) return;
        }
    }
    // Assigned directly rather than through SetAdvancedHiding, so loading does not trigger a mask
    // recomputation.
    advancedHiding = p.ReadTrueFalse(report);
}

void QZConfigData::WriteRecord(bool report)
{
    QZParseConfig& p = *parser;
    // Written in the order ReadRecord reads the current layout.
    p.WriteTrueFalse(enabled, report);
    if (p.status != StatusOk) return;
    for (const PasswordWords* words : {&configPassword, &bootPassword}) {
        for (uint32_t word : *words) {
            p.WriteHexDword(word, report);
            if (p.status != StatusOk) return;
        }
    }
    p.WriteTrueFalse(advancedHiding, report);
    if (p.status != StatusOk) return;
    p.WriteNewLine(report);
}

bool QZConfigData::ConfigPasswordIsSet() const { return PasswordIsSet(configPassword); }
int QZConfigData::CheckConfigPassword(const char* text) const { return CheckPassword(text, configPassword); }
void QZConfigData::SetConfigPassword(const char* text) { configPassword = EncodePassword(text); }
bool QZConfigData::BootPasswordIsSet() const { return PasswordIsSet(bootPassword); }
int QZConfigData::CheckBootPassword(const char* text) const { return CheckPassword(text, bootPassword); }
void QZConfigData::SetBootPassword(const char* text) { bootPassword = EncodePassword(text); }

void QZConfigData::SetAdvancedHiding(int32_t value)
{
    advancedHiding = value;
    // The hook runs after the value is stored, so a recomputation through it sees the new value.
    if (advancedHidingChanged) advancedHidingChanged();
}
