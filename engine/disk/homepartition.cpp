#include "engine/disk/homepartition.h"

#include <cctype>

#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "engine/messages/uibridge.h"
#include "platform/homedir.h"

namespace {

int gHomeNumber = 0;                  // 0: not yet found
QZPartition* gHomePartition = nullptr;  // null: not yet looked up

bool CanBeHome(uint8_t type)
{
    return type == 0x04 || type == 0x06 || type == 0x0B || type == 0x0C || type == 0x0E;
}

}  // namespace

int FindHomePartition()
{
    if (gHomeNumber != 0) return gHomeNumber;
    QZPartitionList* list = PartitionListOf(gDiskList, 1);
    if (!list) return 0;
    const char homeLetter = HomeDir.empty() ? 0 : static_cast<char>(std::toupper(static_cast<unsigned char>(HomeDir[0])));
    for (int i = 1; i <= 4; ++i) {
        QZPartition* p = list->GetByNumber(i);
        if (!p) {
            gUIBridge->ReportErrorNumber(100, SeverityCritical, nullptr);
            return 0;
        }
        if (p->driveLetter == homeLetter && (p->flags & LetterConfirmed) && CanBeHome(p->type)) {
            gHomeNumber = i;
            return i;
        }
    }
    gUIBridge->ReportErrorNumber(257, SeverityCritical, nullptr);
    return 0;
}

QZPartition* HomePartition()
{
    if (gHomePartition) return gHomePartition;
    QZPartitionList* list = PartitionListOf(gDiskList, 1);
    if (!list) return nullptr;
    QZPartition* home = list->GetByNumber(FindHomePartition());
    if (!home) {
        gUIBridge->ReportErrorNumber(100, SeverityCritical, nullptr);
        return nullptr;
    }
    gHomePartition = home;
    return home;
}

void ForgetHomePartition()
{
    gHomeNumber = 0;
    gHomePartition = nullptr;
}
