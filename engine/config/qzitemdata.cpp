/*
 * Base record whose reading and writing always fail with status 201, reported through the parser
 * when asked; the records that can be read or written override both.
 */
#include "engine/config/qzitemdata.h"

#include "engine/config/qzparseconfig.h"

namespace {
constexpr int ErrorNotImplemented = 201;
}  // namespace

QZItemData::QZItemData(QZParseConfig* parser) : parser(parser) {}

QZItemData::~QZItemData() = default;

int QZItemData::Kind() const { return KindItem; }

void QZItemData::ReadRecord(bool report)
{
    parser->status = ErrorNotImplemented;
    if (report) parser->ReportParseError(nullptr);
}

void QZItemData::WriteRecord(bool report)
{
    parser->status = ErrorNotImplemented;
    if (report) parser->ReportWriteError(nullptr);
}
