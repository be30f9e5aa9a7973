#pragma once
// Tokenizes, reads and writes the text of the configuration file. Every
// value stands alone on its own line; records are a header line followed by
// their values in a fixed order. One parser serves a whole configuration
// run: it reads the records of the loaded text and then builds the text of
// every save in its own output buffer.
//
// The status word is sticky: StatusOk, or the error number of a failure that
// was reported when it happened. Each reader and writer reports only the
// failure it causes itself, so no failure is reported twice.

#include <cstddef>
#include <cstdint>
#include <memory>

class QZItemData;

inline constexpr int StatusOk = 200;
inline constexpr int ConfigVersion = 2;        // the version every write produces
inline constexpr long ConfigTextLimit = 65534; // bytes of the whole text

class QZParseConfig {
public:
    // `text` is the zero-terminated file text, owned by the caller and kept
    // alive while records are read; null when there is no file. The names
    // are those the messages show ("TRELLIQ.ZV" when `directoryName` is
    // null); longer names are cut to 12 and 14 characters.
    QZParseConfig(const char* text, const char* directoryName, const char* fileName);
    virtual ~QZParseConfig();
    QZParseConfig(const QZParseConfig&) = delete;
    QZParseConfig& operator=(const QZParseConfig&) = delete;

    // The next record of the text (owned by the caller), or null at its end.
    // Comments and stray lines between records are skipped; a record with a
    // bad value is reported once and dropped whole, and the next one is read.
    std::unique_ptr<QZItemData> NextItem();

    // Appends `record` with its header. Once a write has failed nothing more
    // is appended until the output is started again (StartOutput), so a
    // failed save never goes on with records cut short.
    void WriteItem(QZItemData& record);
    // Empties the output and writes the version line and an empty line.
    void ResetOutput();
    // Clears a failure of an earlier save and resets the output: the
    // beginning of every save.
    void StartOutput();
    // The text to store: Output() with OutputLength() bytes (zero-terminated).
    const char* Output() const { return outBuffer.get(); }
    long OutputLength() const { return static_cast<long>(outEnd - outBuffer.get()); }

    // Readers for the records. Each consumes one line and returns its value;
    // a bad line sets `status`, is reported when `report` is set, and gives
    // the encoding's value on error. `buffer` holds `limit` + 1 bytes.
    void SkipLine();
    void ReadToken(char* buffer, int size, bool report);
    void ReadString(char* buffer, int limit, bool report);
    int32_t ReadLong(bool report);
    uint8_t ReadHexByte(bool report);
    uint32_t ReadHexDword(bool report);
    int32_t ReadTrueFalse(bool report);
    uint8_t ReadBootKind(bool report);
    uint8_t ReadVisibility(bool report);
    uint8_t ReadOSType(bool report);
    int32_t ReadVersion(bool report);

    // Writers for the records. Each appends one line ended by carriage return
    // and line feed, or nothing when the line does not fit whole: a failed
    // append never leaves part of a line. `size` is the field's limit + 1.
    void WriteString(const char* text, int size, bool report);
    void WriteLong(int32_t value, bool report);
    void WriteHexByte(uint8_t value, bool report);
    void WriteHexDword(uint32_t value, bool report);
    void WriteTrueFalse(int32_t value, bool report);
    void WriteBootKind(uint8_t value, bool report);
    void WriteVisibility(uint8_t value, bool report);
    void WriteOSType(uint8_t value, bool report);
    void WriteNewLine(bool report);

    // Report `status` with the file's names and the token or value (null
    // gives the empty text).
    void ReportParseError(const char* token);
    void ReportWriteError(const char* value);

    const char* input;          // read cursor into the caller's text
    int32_t status = StatusOk;  // StatusOk or the number of the failure
    // From the first line; 0 when it had none. A damaged version line gives
    // at least ConfigVersion: it is the layout the records are read with.
    int32_t version = 0;
    char dirName[13];
    char fileName[15];
    std::unique_ptr<char[]> outBuffer;  // ConfigTextLimit + 1 bytes, always zero-terminated
    char* outEnd;

    // Disks of the machine's disk list, set by the parser's owner before
    // records are read: each menu item gets a visibility record per disk.
    int32_t diskCount = 0;
    // Records that NextItem dropped because of a bad value.
    int32_t droppedCount = 0;
    // Reports made while reading the text, the version line's included,
    // whether or not a record was dropped: 0 when the text read cleanly.
    int32_t readReportCount = 0;

    // Where reading is, for the owner to show beside a report: the number
    // (from 1) of the line at `input`, and the start and number of the line
    // consumed last (the one any read report concerns). Lines are counted
    // as the reader ends them; lastLine points into the caller's text and
    // is null until a line has been consumed.
    int32_t lineNumber = 1;
    const char* lastLine = nullptr;
    int32_t lastLineNumber = 0;

private:
    // 0 or the number of this call's own failure; `status` is left alone.
    int TakeToken(char* buffer, int size);
    int AppendLine(const char* text, int size);
    // Sets `status` when `error` is not 0 and reports it when asked.
    void ParseFailed(int error, const char* token, bool report);
    void WriteFailed(int error, const char* value, bool report);
    uint8_t ReadKeyword(const char* const* keywords, int count, int limit, int error, uint8_t errorValue,
                        bool report);
    void WriteKeyword(const char* const* keywords, int count, uint8_t value, int size, int unknownError,
                      int tooLongError, bool report);
};
