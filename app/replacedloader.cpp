/*
 * Builds the start-up question shown when the loader has been replaced. The engine's notice comes
 * first, then a blank line, then the reinstall question, and the whole text is asked through the
 * UI bridge.
 */
#include "app/replacedloader.h"

#include <string>

#include "engine/config/replacedloader.h"
#include "engine/messages/uibridge.h"

namespace {

constexpr int ApplicationTitle = 85;  // "Trelliq Configuration"

constexpr const char* ReinstallQuestion =
    "The configuration still has Trelliq enabled. Yes keeps it enabled: the next save writes the loader "
    "back into the first track of disk 1, after keeping the track as it is now in the BACKUP folder. "
    "No shows Trelliq as not enabled; a save then records it as disabled and leaves the first track "
    "as it is.\r\n\r\nReinstall the loader at the next save?";

}  // namespace

bool OfferLoaderReinstall()
{
    const std::string text = std::string(ReplacedLoaderNotice) + "\r\n\r\n" + ReinstallQuestion;
    // AskYesNo returning 0 is taken as Yes. Any other answer, No included, makes the function
    // return false.
    return gUIBridge->AskYesNo(ApplicationTitle, 0, 0, KindQuestion, text.c_str()) == 0;
}
