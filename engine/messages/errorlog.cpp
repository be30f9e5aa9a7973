/*
 * Appends one starred record per message to a fixed log file while LogMode is set. Callers take
 * true as meaning the message was delivered and show no box. When the file cannot be opened, a box
 * says so and false is returned, so the caller then shows its own box as well.
 */
#include "engine/messages/errorlog.h"

#include "engine/messages/formatnumbered.h"
#include "platform/host/messagebox.h"
#include "platform/host/win32.h"

bool LogMode = false;

bool WriteErrorLog(const std::string& message, const std::string& title)
{
    if (!LogMode) return false;
    // "a+" creates the file when it is missing and appends at its end.
    FILE* log = host::fopen(ErrorLogFile, "a+");
    if (!log) {
        host::MessageBoxA(FormatNumbered("Can't open file %s1", ErrorLogFile), "Error",
                          host::MB_OK | host::MB_ICONEXCLAMATION);
        return false;
    }
    const std::string stars = "************************************\n";
    std::string record = stars;
    record += host::AscTimeNow() + "Trelliq (TQCfg32.exe) Config Error\n";
    record += "Title [" + title + "]\nMessage [" + message + "]\n";
    record += stars;
    host::fputs(record.c_str(), log);
    host::fclose(log);
    return true;
}
