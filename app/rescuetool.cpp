/*
 * Finds and launches the rescue diskette tool that sits beside the program. RescueToolCommandLine
 * builds the tool's path from the program's own path. RescueToolPresent checks that path with a
 * file search, and StartRescueTool runs it without waiting. The string built first is the one the
 * other two take.
 */
#include "app/rescuetool.h"

#include "platform/host/win32.h"

std::string RescueToolCommandLine(const std::string& programPath)
{
    // _splitpath: the drive is "X:" when the path starts with one; the
    // folder runs to the last backslash, which it keeps.
    std::string drive, rest = programPath;
    // Example: "C:\APP\CFG.EXE" gives drive "C:" and rest "\APP\CFG.EXE", so the result is
    // "C:\APP\rsqkit\setup.exe".
    if (rest.size() >= 2 && rest[1] == ':') {
        drive = rest.substr(0, 2);
        rest = rest.substr(2);
    }
    // Either separator is accepted. With neither, the folder is empty and only the drive, if any,
    // precedes the tool's relative path.
    const size_t cut = rest.find_last_of("\\/");
    const std::string folder = cut == std::string::npos ? std::string() : rest.substr(0, cut + 1);
    return drive + folder + "rsqkit\\setup.exe";
}

bool RescueToolPresent(const std::string& commandLine)
{
    host::WIN32_FIND_DATAA found{};
    // The command line is used as the search pattern, so any file it matches counts as present.
    const host::HANDLE search = host::FindFirstFileA(commandLine.c_str(), &found);
    if (search == host::INVALID_HANDLE_VALUE) return false;
    host::FindClose(search);
    return true;
}

void StartRescueTool(const std::string& commandLine)
{
    host::STARTUPINFOA startup;
    startup.dwFlags = host::STARTF_USESHOWWINDOW;
    startup.wShowWindow = host::SW_SHOWNORMAL;
    host::PROCESS_INFORMATION process;
    if (host::CreateProcessA(nullptr, commandLine.c_str(), false,
                             host::CREATE_DEFAULT_ERROR_MODE | host::NORMAL_PRIORITY_CLASS, nullptr, &startup,
                             &process)) {
        // Both handles are closed at once because the child is never waited on. Closing them does
        // not end the child process.
        host::CloseHandle(process.hThread);
        host::CloseHandle(process.hProcess);
    }
}
