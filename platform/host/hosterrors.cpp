/*
 * Turns an error code into the message text Windows gives for it, ending in CRLF. The table covers
 * the codes this host sets, including 131 for a seek before the start of a file. A code missing
 * from the table gets a generic line: 9999 becomes "Unknown error 9999." followed by CRLF.
 */
#include <map>

#include "platform/host/win32.h"

namespace host {

std::string FormatSystemMessage(uint32_t code)
{
    // The texts Windows gives for the codes this host sets.
    static const std::map<uint32_t, const char*> texts = {
        {ERROR_SUCCESS, "The operation completed successfully."},
        {ERROR_INVALID_FUNCTION, "Incorrect function."},
        {ERROR_FILE_NOT_FOUND, "The system cannot find the file specified."},
        {ERROR_PATH_NOT_FOUND, "The system cannot find the path specified."},
        {ERROR_ACCESS_DENIED, "Access is denied."},
        {ERROR_INVALID_HANDLE, "The handle is invalid."},
        {ERROR_NO_MORE_FILES, "There are no more files."},
        {ERROR_WRITE_PROTECT, "The media is write protected."},
        {ERROR_NOT_READY, "The device is not ready."},
        {ERROR_CRC, "Data error (cyclic redundancy check)."},
        {ERROR_SECTOR_NOT_FOUND, "The drive cannot find the sector requested."},
        {ERROR_WRITE_FAULT, "The system cannot write to the specified device."},
        {ERROR_READ_FAULT, "The system cannot read from the specified device."},
        {ERROR_SHARING_VIOLATION,
         "The process cannot access the file because it is being used by another process."},
        {ERROR_INVALID_PARAMETER, "The parameter is incorrect."},
        {ERROR_INSUFFICIENT_BUFFER, "The data area passed to a system call is too small."},
        {ERROR_MOD_NOT_FOUND, "The specified module could not be found."},
        {ERROR_PROC_NOT_FOUND, "The specified procedure could not be found."},
        {131, "An attempt was made to move the file pointer before the beginning of the file."},
        {ERROR_ALREADY_EXISTS, "Cannot create a file when that file already exists."},
    };
    auto it = texts.find(code);
    if (it == texts.end()) return "Unknown error " + std::to_string(code) + ".\r\n";
    return std::string(it->second) + "\r\n";
}

}  // namespace host
