/*
 * Maps help contexts to page file names through one fixed table. All hands out the whole table,
 * and PageOf searches it in order, falling back to the contents page.
 */
#include "gui/help/helptopics.h"

#include <array>

namespace {

// Kept in ascending context order, as All promises. The size must equal the entries: more do not
// compile, and fewer would add topics of context 0.
constexpr std::array<HelpTopics::Topic, 16> kTopics{{
    {HelpContextEnabled, "enabled.html"},
    {HelpContextMainWindow, "mainwindow.html"},
    {HelpContextRescueDiskette, "rescue.html"},
    {HelpContextCancel, "cancel.html"},
    {HelpContextSaveExit, "saveexit.html"},
    {HelpContextAdd, "addos.html"},
    {HelpContextDelete, "delete.html"},
    {HelpContextSetAsDefault, "setdefault.html"},
    {HelpContextProperties, "properties.html"},
    {HelpContextStartupDelay, "startupdelay.html"},
    {HelpContextPartitionHiding, "partitionhiding.html"},
    {HelpContextConfigPassword, "configpassword.html"},
    {HelpContextBoottimePassword, "boottimepassword.html"},
    {HelpContextBackground, "background.html"},
    {HelpContextHelp, "helpmenu.html"},
    {HelpContextItemPassword, "itempassword.html"},
}};

}  // namespace

std::span<const HelpTopics::Topic> HelpTopics::All()
{
    return kTopics;
}

std::string_view HelpTopics::PageOf(int context)
{
    for (const Topic& topic : kTopics) {
        // The first match wins. For example, context 46 yields "itempassword.html", while context
        // 1 matches nothing and gets ContentsPage.
        if (topic.context == context) return topic.page;
    }
    return ContentsPage;
}
