/*
 * Turns the configuration text into records and records back into text, one value per line.
 * Reading walks a cursor over the caller's text: TakeToken copies one line and SkipLine moves past
 * its line end, each typed reader checks its encoding, and NextItem picks the record class by its
 * header line and lets the record call the readers in its fixed order. Writing goes the other way
 * into the owned output buffer, where AppendLine adds a whole line with CR LF or nothing at all.
 * Both directions share the sticky status: a failure sets it and is reported when asked, later
 * steps check it and stop, and NextItem or StartOutput clears it.
 */
#include "engine/config/qzparseconfig.h"

#include <cstdio>
#include <cstring>

#include "engine/config/configtypes.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzitemdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "engine/config/qztimerdata.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"

namespace {

constexpr const char* HeaderMenuItem = "--Menu Item--";
constexpr const char* HeaderTimer = "--Timer--";
constexpr const char* HeaderConfig = "--Config Item--";
constexpr const char* VersionPrefix = "VERSION ";   // the blank included

// Number of the text shown in a write report in place of a value when an empty line does not fit.
constexpr int TextCrLf = 341;   // "Carriage return line feed pair"

// Read errors of the encodings.
constexpr int ErrorTokenTooBig = 202;
constexpr int ErrorLong = 203;
constexpr int ErrorHexByte = 204;
constexpr int ErrorHexDword = 205;
constexpr int ErrorTrueFalse = 206;
constexpr int ErrorBootKind = 207;
constexpr int ErrorVisibility = 208;
constexpr int ErrorOSType = 209;
constexpr int ErrorVersion = 210;
// Write errors; each typed writer turns 227 into its own number.
constexpr int ErrorFull = 225;
constexpr int ErrorUnknownKind = 226;
constexpr int ErrorStringTooLong = 227;

// Limits in characters.
constexpr int VersionLimit = 18;
constexpr int LongLimit = 10;
constexpr int HexByteLimit = 2;
constexpr int HexDwordLimit = 8;
constexpr int TrueFalseLimit = 5;
constexpr int BootKindLimit = 7;
constexpr int VisibilityLimit = 9;
constexpr int OSTypeLimit = 7;

// Compares only the prefix's length, so a longer text that begins with the prefix matches, and an
// empty text never matches a non-empty prefix.
bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// The terminating NUL counts as a line end so that every scan stops at the end of the text as well
// as at CR or LF.
bool EndOfLine(char c) { return c == '\0' || c == '\r' || c == '\n'; }

int HexDigit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Exactly `digits` hexadecimal digits of either case, most significant
// first; false for anything else.
bool ParseHex(const char* token, int digits, uint32_t* value)
{
    // The length must match exactly: with two digits, "7" and "07F" fail while "7f" gives 127.
    if (static_cast<int>(std::strlen(token)) != digits) return false;
    uint32_t v = 0;
    for (int i = 0; i < digits; ++i) {
        const int d = HexDigit(token[i]);
        if (d < 0) return false;
        v = v << 4 | static_cast<uint32_t>(d);
    }
    *value = v;
    return true;
}

// The leading decimal digits of `text` (none gives 0), held at `cap`.
int64_t LeadingNumber(const char* text, int64_t cap)
{
    // Example with the cap 2^32: "99999999999" passes the cap at its tenth digit and returns the
    // cap, so the value never overflows; a leading sign or blank gives 0.
    int64_t v = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        v = v * 10 + (*text - '0');
        if (v > cap) return cap;
    }
    return v;
}

void CopyName(char* target, size_t size, const char* name)
{
    // Cuts the name to size - 1 characters and always terminates it; a null name gives the empty
    // name.
    std::snprintf(target, size, "%s", name ? name : "");
}

}  // namespace

QZParseConfig::QZParseConfig(const char* text, const char* directoryName, const char* fileName) : input(text)
{
    CopyName(dirName, sizeof dirName, directoryName ? directoryName : HomeDirName);
    CopyName(this->fileName, sizeof this->fileName, fileName);
    if (text) {
        // ReadVersion consumes the first line and chooses the layout; a number above the one this
        // writer produces gets its own report here.
        version = ReadVersion(true);
        if (status == StatusOk && version > ConfigVersion) {
            status = ErrorVersion;
            ReportParseError(nullptr);
        }
        // A bad version line has been reported; reading goes on. Stopping
        // here would give an empty menu, and the next save would store it
        // over every entry of the user's file. ReadVersion has chosen the
        // layout, and the status is cleared so that the first record is read
        // normally and nothing is reported twice.
        status = StatusOk;
    }
    // Allocated even for a parser without text, because ResetOutput writes the version line into
    // it at once.
    outBuffer = std::make_unique<char[]>(ConfigTextLimit + 1);
    outEnd = outBuffer.get();
    ResetOutput();
}

QZParseConfig::~QZParseConfig() = default;

// ---------------------------------------------------------------------------
// Reading

void QZParseConfig::SkipLine()
{
    if (!input) return;  // a parser made without text reads nothing
    lastLine = input;
    lastLineNumber = lineNumber;
    while (!EndOfLine(*input)) ++input;
    // CR, LF, CR LF and LF CR each count as one line end; at the terminating NUL nothing is
    // consumed and the line number stays as it is.
    if (*input == '\r') {
        ++input;
        if (*input == '\n') ++input;
        ++lineNumber;
    } else if (*input == '\n') {
        ++input;
        if (*input == '\r') ++input;
        ++lineNumber;
    }
}

int QZParseConfig::TakeToken(char* buffer, int size)
{
    int error = 0;
    int n = 0;
    while (input && !EndOfLine(input[n])) {
        // On an over-long line the buffer keeps the first size - 1 characters, which the report
        // then shows; a null cursor gives the empty token with no error.
        if (n == size - 1) {
            error = ErrorTokenTooBig;
            break;
        }
        buffer[n] = input[n];
        ++n;
    }
    buffer[n] = '\0';
    SkipLine();  // also the rest of an over-long line
    return error;
}

void QZParseConfig::ParseFailed(int error, const char* token, bool report)
{
    // 0 means the step succeeded; status is never set back to StatusOk here, so an earlier failure
    // stays.
    if (error == 0) return;
    status = error;
    if (report) ReportParseError(token);
}

void QZParseConfig::ReadToken(char* buffer, int size, bool report)
{
    ParseFailed(TakeToken(buffer, size), buffer, report);
}

void QZParseConfig::ReadString(char* buffer, int limit, bool report)
{
    ReadToken(buffer, limit + 1, report);
}

int32_t QZParseConfig::ReadLong(bool report)
{
    char token[LongLimit + 1];
    bool valid = TakeToken(token, sizeof token) == 0;
    // Only digits and minus signs pass, so an empty line passes and reads as 0.
    for (const char* c = token; valid && *c; ++c) valid = (*c >= '0' && *c <= '9') || *c == '-';
    const bool negative = token[0] == '-';
    // Ten characters can pass 32 bits; such a value is refused rather than
    // read as some other number.
    const int64_t magnitude = LeadingNumber(token + (negative ? 1 : 0), int64_t{1} << 32);
    const int64_t value = negative ? -magnitude : magnitude;
    // Examples: "2147483647" gives INT32_MAX, "-12" gives -12, while "2147483648" and "4294967296"
    // (held at the cap) are refused.
    if (valid && (value > INT32_MAX || value < INT32_MIN)) valid = false;
    if (!valid) {
        ParseFailed(ErrorLong, token, report);
        return 0;
    }
    return static_cast<int32_t>(value);
}

uint8_t QZParseConfig::ReadHexByte(bool report)
{
    char token[HexByteLimit + 1];
    uint32_t value = 0;
    // An over-long line and a token that is not exactly two hexadecimal digits both give
    // ErrorHexByte, and the value 0.
    if (TakeToken(token, sizeof token) != 0 || !ParseHex(token, HexByteLimit, &value)) {
        ParseFailed(ErrorHexByte, token, report);
        return 0;
    }
    return static_cast<uint8_t>(value);
}

uint32_t QZParseConfig::ReadHexDword(bool report)
{
    char token[HexDwordLimit + 1];
    uint32_t value = 0;
    if (TakeToken(token, sizeof token) != 0 || !ParseHex(token, HexDwordLimit, &value)) {
        ParseFailed(ErrorHexDword, token, report);
        return 0;
    }
    return value;
}

int32_t QZParseConfig::ReadTrueFalse(bool report)
{
    char token[TrueFalseLimit + 1];
    const bool whole = TakeToken(token, sizeof token) == 0;
    // Only the exact words "True" and "False", case included, are accepted; a longer token fails
    // TakeToken first.
    if (whole && std::strcmp(token, "True") == 0) return 1;
    if (whole && std::strcmp(token, "False") == 0) return 0;
    ParseFailed(ErrorTrueFalse, token, report);
    return 0;
}

uint8_t QZParseConfig::ReadKeyword(const char* const* keywords, int count, int limit, int error,
                                   uint8_t errorValue, bool report)
{
    // TakeToken gets this encoding's limit + 1, so a token longer than its longest keyword is
    // refused before comparing; with BootKindLimit 7 an 8-character line fails.
    char token[VisibilityLimit + 1];  // the longest keyword limit
    if (TakeToken(token, limit + 1) == 0) {
        for (int i = 0; i < count; ++i) {
            // The result is the keyword's position in the table, the value the record stores and
            // WriteKeyword turns back into the same word.
            if (std::strcmp(token, keywords[i]) == 0) return static_cast<uint8_t>(i);
        }
    }
    ParseFailed(error, token, report);
    return errorValue;
}

uint8_t QZParseConfig::ReadBootKind(bool report)
{
    return ReadKeyword(BootKindKeywords, BootKindCount, BootKindLimit, ErrorBootKind, 0, report);
}

uint8_t QZParseConfig::ReadVisibility(bool report)
{
    return ReadKeyword(VisibilityKeywords, VisibilityCount, VisibilityLimit, ErrorVisibility, VisibilityHome,
                       report);
}

uint8_t QZParseConfig::ReadOSType(bool report)
{
    return ReadKeyword(OSTypeKeywords, OSTypeCount, OSTypeLimit, ErrorOSType, OSTypeUnknown, report);
}

int32_t QZParseConfig::ReadVersion(bool report)
{
    char line[VersionLimit + 1];
    // An over-long first line is reported as ErrorVersion, not as a token error.
    int error = TakeToken(line, sizeof line) != 0 ? ErrorVersion : 0;
    int32_t number = 0;
    bool damaged = false;
    if (StartsWith(line, VersionPrefix)) {
        const char* rest = line + std::strlen(VersionPrefix);
        // "VERSION " with nothing after it is an error; "VERSION x" reads 0 and is only damaged,
        // which gives no report.
        if (*rest == '\0') error = ErrorVersion;
        number = static_cast<int32_t>(LeadingNumber(rest, INT32_MAX));
        damaged = *rest < '0' || *rest > '9';
    }
    ParseFailed(error, line, report);
    // A version line that failed or names no number is damaged, and what
    // follows it is most likely what our writer produced: reading that with
    // an older layout would drop every record, and the next save would store
    // the empty menu over the user's. A first line that reads cleanly
    // without "VERSION " is the mark of a version-0 file and keeps its layout.
    if ((error != 0 || damaged) && number < ConfigVersion) number = ConfigVersion;
    // Examples: "VERSION 1" gives 1, "VERSION 3x" gives 3, "VERSION abc" gives ConfigVersion
    // without a report, and a first line such as "--Timer--" gives 0.
    return number;
}

std::unique_ptr<QZItemData> QZParseConfig::NextItem()
{
    // Null or exhausted text ends the run at once.
    if (!input || *input == '\0') return nullptr;
    while (*input != '\0') {
        while (*input == ';' || *input == '\r' || *input == '\n') SkipLine();
        std::unique_ptr<QZItemData> record;
        // Headers match as prefixes, and the record's ReadRecord consumes the header line itself,
        // as QZTimerData does with SkipLine.
        if (StartsWith(input, HeaderMenuItem)) record = std::make_unique<QZMenuItemData>(this);
        else if (StartsWith(input, HeaderTimer)) record = std::make_unique<QZTimerData>(this);
        else if (StartsWith(input, HeaderConfig)) record = std::make_unique<QZConfigData>(this);
        else SkipLine();  // a stray line between records
        if (record) record->ReadRecord(true);
        // A stray line sets nothing, so a failure here can only come from the record's own
        // readers.
        if (status != StatusOk) {
            // Reported by the reader that failed; the record goes whole.
            if (record) ++droppedCount;
            status = StatusOk;
            continue;
        }
        // With no record (a stray line was skipped) the loop goes on to the next line.
        if (record) return record;
    }
    return nullptr;
}

// ---------------------------------------------------------------------------
// Writing

int QZParseConfig::AppendLine(const char* text, int size)
{
    const long length = static_cast<long>(std::strlen(text));
    // The line and its line end go in together or not at all.
    if (length + 2 > ConfigTextLimit - OutputLength()) return ErrorFull;
    // `size` counts the terminator, as for the readers: size 3 lets at most 2 characters in.
    if (length > size - 1) return ErrorStringTooLong;
    std::memcpy(outEnd, text, static_cast<size_t>(length));
    outEnd += length;
    *outEnd++ = '\r';
    *outEnd++ = '\n';
    *outEnd = '\0';
    return 0;
}

void QZParseConfig::WriteFailed(int error, const char* value, bool report)
{
    if (error == 0) return;
    status = error;
    if (report) ReportWriteError(value);
}

void QZParseConfig::WriteString(const char* text, int size, bool report)
{
    WriteFailed(AppendLine(text, size), text, report);
}

void QZParseConfig::WriteNewLine(bool report)
{
    // The same fit rule as AppendLine: the two bytes of CR LF must remain.
    if (2 > ConfigTextLimit - OutputLength()) {
        WriteFailed(ErrorFull, gUIBridge->LookupString(TextCrLf), report);
        return;
    }
    *outEnd++ = '\r';
    *outEnd++ = '\n';
    *outEnd = '\0';
}

void QZParseConfig::WriteLong(int32_t value, bool report)
{
    char text[16];
    // The plain decimal form, with a minus sign for negative values, that ReadLong reads back.
    std::snprintf(text, sizeof text, "%d", value);
    int error = AppendLine(text, LongLimit + 1);
    if (error == ErrorStringTooLong) error = 228;
    WriteFailed(error, text, report);
}

void QZParseConfig::WriteHexByte(uint8_t value, bool report)
{
    char text[8];
    // Always two upper-case digits, the exact form ParseHex requires on reading; 10 is written
    // "0A".
    std::snprintf(text, sizeof text, "%02X", value);
    int error = AppendLine(text, HexByteLimit + 1);
    if (error == ErrorStringTooLong) error = 229;
    WriteFailed(error, text, report);
}

void QZParseConfig::WriteHexDword(uint32_t value, bool report)
{
    char text[16];
    // Eight digits with leading zeros, so 255 becomes "000000FF".
    std::snprintf(text, sizeof text, "%08X", value);
    int error = AppendLine(text, HexDwordLimit + 1);
    if (error == ErrorStringTooLong) error = 230;
    WriteFailed(error, text, report);
}

void QZParseConfig::WriteTrueFalse(int32_t value, bool report)
{
    // Writes the exact words ReadTrueFalse accepts; any nonzero value is written True.
    int error = AppendLine(value ? "True" : "False", TrueFalseLimit + 1);
    if (error == ErrorStringTooLong) error = 231;
    WriteFailed(error, nullptr, report);
}

void QZParseConfig::WriteKeyword(const char* const* keywords, int count, uint8_t value, int size,
                                 int unknownError, int tooLongError, bool report)
{
    int error = unknownError;
    // A value past the table has no word and gives the caller's unknown-value error with nothing
    // appended.
    if (value < count) {
        error = AppendLine(keywords[value], size);
        if (error == ErrorStringTooLong) error = tooLongError;
    }
    WriteFailed(error, nullptr, report);
}

void QZParseConfig::WriteBootKind(uint8_t value, bool report)
{
    WriteKeyword(BootKindKeywords, BootKindCount, value, BootKindLimit + 1, 232, 233, report);
}

void QZParseConfig::WriteVisibility(uint8_t value, bool report)
{
    WriteKeyword(VisibilityKeywords, VisibilityCount, value, VisibilityLimit + 1, 234, 235, report);
}

void QZParseConfig::WriteOSType(uint8_t value, bool report)
{
    WriteKeyword(OSTypeKeywords, OSTypeCount, value, OSTypeLimit + 1, 236, 237, report);
}

void QZParseConfig::WriteItem(QZItemData& record)
{
    if (status != StatusOk) return;  // an earlier write failed: the save stops there
    const char* header = nullptr;
    switch (record.Kind()) {
    case KindMenuItem: header = HeaderMenuItem; break;
    case KindTimer: header = HeaderTimer; break;
    case KindConfig: header = HeaderConfig; break;
    // The unknown kind is reported and leaves status set, so the rest of this save is skipped.
    default: WriteFailed(ErrorUnknownKind, nullptr, true); return;
    }
    // The size is the header's length + 1, so only a full buffer can make this fail.
    WriteString(header, static_cast<int>(std::strlen(header)) + 1, true);
    // Without their header the record's lines must not follow, or reading would skip them as stray
    // lines.
    if (status != StatusOk) return;
    record.WriteRecord(true);
}

void QZParseConfig::ResetOutput()
{
    // status is left as it is; StartOutput clears it first, and in the constructor it is already
    // StatusOk.
    outEnd = outBuffer.get();
    *outEnd = '\0';
    char line[16];
    std::snprintf(line, sizeof line, "%s%d", VersionPrefix, ConfigVersion);
    // "VERSION 2" is 9 characters, within the 10 that size 11 allows.
    WriteString(line, 11, true);
    // The empty line separates the version line from the first record; NextItem skips it on
    // reading.
    WriteNewLine(true);
}

void QZParseConfig::StartOutput()
{
    status = StatusOk;
    ResetOutput();
}

// ---------------------------------------------------------------------------
// Reporting

void QZParseConfig::ReportParseError(const char* token)
{
    // Counts every read report, the constructor's version report included, so the owner can tell
    // whether the text read cleanly.
    ++readReportCount;
    gUIBridge->ReportErrorNumber(status, SeverityError, nullptr, {dirName, fileName, token ? token : ""});
}

void QZParseConfig::ReportWriteError(const char* value)
{
    // Not counted in readReportCount, which concerns reading only; the value comes before the
    // names here, unlike in a read report.
    gUIBridge->ReportErrorNumber(status, SeverityError, nullptr, {value ? value : "", dirName, fileName});
}
