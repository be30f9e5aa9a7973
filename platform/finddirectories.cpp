/*
 * Wraps the Windows file-search calls. isOpen tracks whether the handle needs FindClose, so First
 * can restart a search and Close can run any number of times.
 */
#include "platform/finddirectories.h"

FindDirectories::~FindDirectories()
{
    Close();
}

bool FindDirectories::First(const char* pattern)
{
    Close();
    handle = host::FindFirstFileA(pattern, &findData);
    isOpen = handle != host::INVALID_HANDLE_VALUE;
    return isOpen;
}

bool FindDirectories::Next()
{
    // Before a successful First this answers false without calling the host.
    return isOpen && host::FindNextFileA(handle, &findData);
}

void FindDirectories::Close()
{
    if (isOpen) host::FindClose(handle);
    isOpen = false;
    handle = host::INVALID_HANDLE_VALUE;
}
