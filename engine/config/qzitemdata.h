#pragma once
// The base of the three records of the configuration file. A record reads
// its values from, and writes them to, the parser it was made on.

class QZParseConfig;

enum ItemKind : int {
    KindItem = 0,        // the base record, which cannot be read or written
    KindMenuItem = 1,
    KindTimer = 2,
    KindConfig = 3,
};

class QZItemData {
public:
    // `parser` is not owned and must outlive the record's reads and writes.
    explicit QZItemData(QZParseConfig* parser);
    virtual ~QZItemData();

    virtual int Kind() const;
    // Reads the record's values after its header line, which it skips. Stops
    // at the first bad value, which the reader has set in the parser's status
    // (and reported when `report` is set).
    virtual void ReadRecord(bool report);
    // Appends the record's values and the empty line that ends it; stops at
    // the first failing writer.
    virtual void WriteRecord(bool report);

    QZParseConfig* parser;
};
