// Configuration text: every record is read to the end, the records are
// written back as a save would write them, and that text is read again.
// The second reading must give the same records: written once more they
// give the same text, and nothing in it is reported or dropped. The first
// input byte is the number of disks (0 to 8) that menu items describe.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/configfile.h"
#include "engine/config/qzitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "fuzz/fuzzmachine.h"

namespace {

struct Reading {
    std::vector<std::unique_ptr<QZItemData>> records;
    std::vector<QZItemData*> order;
};

Reading ReadAll(QZParseConfig& parser)
{
    Reading r;
    while (std::unique_ptr<QZItemData> record = parser.NextItem()) {
        r.order.push_back(record.get());
        r.records.push_back(std::move(record));
    }
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > 2 * ConfigTextLimit) return 0;
    const int disks = data[0] % 9;
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);   // c_str() ends it

    QuietBridge bridge;
    QZParseConfig first(text.c_str(), nullptr, ConfigFileName);
    first.diskCount = disks;
    Reading one = ReadAll(first);
    if (!WriteConfigText(first, one.order)) return 0;   // too much for one file: reported, nothing to compare
    const std::string written(first.Output(), static_cast<size_t>(first.OutputLength()));
    if (written.size() > static_cast<size_t>(ConfigTextLimit)) PropertyFailed("a text past the file limit");

    const size_t reportsBefore = bridge.numbers.size();
    QZParseConfig second(written.c_str(), nullptr, ConfigFileName);
    second.diskCount = disks;
    Reading two = ReadAll(second);
    if (bridge.numbers.size() != reportsBefore) PropertyFailed("the written text reads with reports");
    if (second.droppedCount != 0) PropertyFailed("the written text loses records");
    if (two.records.size() != one.records.size()) PropertyFailed("the written text reads as other records");
    for (size_t i = 0; i < one.records.size(); ++i) {
        if (two.records[i]->Kind() != one.records[i]->Kind()) PropertyFailed("a record of another kind");
    }
    if (!WriteConfigText(second, two.order)) PropertyFailed("the records read back cannot be written");
    if (std::string(second.Output(), static_cast<size_t>(second.OutputLength())) != written)
        PropertyFailed("the records read back write another text");
    return 0;
}
