/*
 * Reports a missing help folder or page as a warning box titled by message 445, with the folders
 * or the page put in place of the text's %s1.
 */
#include "gui/help/helpmessages.h"

#include <string>

#include "engine/messages/uibridge.h"

namespace {

constexpr int TextError = 445;   // "Error"

constexpr const char* MissingFolderText = "The help pages cannot be found.\r\n\r\nLooked in:\r\n%s1";
constexpr const char* MissingPageText = "The help page cannot be found:\r\n%s1";

}  // namespace

void ReportMissingHelpFolder(const std::vector<std::filesystem::path>& looked)
{
    std::string places;
    for (const std::filesystem::path& folder : looked) {
        // One folder per line: "\r\n" goes between folders, never after the last.
        if (!places.empty()) places += "\r\n";
        places += folder.string();
    }
    gUIBridge->ShowMessage(TextError, 0, KindWarning, MissingFolderText, {places});
}

void ReportMissingHelpPage(const std::string& page)
{
    gUIBridge->ShowMessage(TextError, 0, KindWarning, MissingPageText, {page});
}
