/*
 * Serialises the configuration records into the parser's output first, and replaces the home
 * directory's configuration file only after every record was written.
 */
#include "engine/config/configfile.h"

#include "engine/config/qzitemdata.h"
#include "engine/config/qzparseconfig.h"
#include "engine/messages/messagetables.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"

bool WriteConfigText(QZParseConfig& parser, std::span<QZItemData* const> records)
{
    parser.StartOutput();
    for (QZItemData* record : records) {
        // Checked before each record, so the first failure stops the loop.
        if (parser.status != StatusOk) break;
        parser.WriteItem(*record);
    }
    return parser.status == StatusOk;
}

int SaveConfigFile(QZParseConfig& parser, std::span<QZItemData* const> records)
{
    int result = 0;
    if (!WriteConfigText(parser, records)) {
        result = parser.status;
    } else if (!WriteHomeFile(nullptr, ConfigFileName, parser.Output(), parser.OutputLength())) {
        gUIBridge->ReportErrorNumber(ErrorWriteFile, SeverityError, nullptr, {HomeDirName, ConfigFileName});
        result = ErrorWriteFile;
    }
    // Reset on every path, including failures, so no output carries into the next save.
    parser.ResetOutput();
    return result;
}
