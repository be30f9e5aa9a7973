#pragma once
// A directory search of the Windows file-search calls; the destructor ends
// a search that is still open.

#include "platform/host/win32.h"

class FindDirectories {
public:
    FindDirectories() = default;
    virtual ~FindDirectories();
    FindDirectories(const FindDirectories&) = delete;
    FindDirectories& operator=(const FindDirectories&) = delete;

    // Starts a search for `pattern` (such as "C:\TRELLIQ.ZV\*.*"); true and
    // the first entry in `findData` when something matched.
    bool First(const char* pattern);
    // The next entry in `findData`; false at the end.
    bool Next();
    void Close();

    host::HANDLE handle = host::INVALID_HANDLE_VALUE;
    bool isOpen = false;
    host::WIN32_FIND_DATAA findData{};
};
