/*
 * Opens a help page by file name: finds the help folder, checks that the page is a regular file
 * there, then loads it into the single help viewer and raises it. ShowHelp and ShowHelpContents
 * only pick the page name.
 */
#include "gui/help/showhelp.h"

#include <QUrl>

#include <filesystem>
#include <vector>

#include "gui/help/helpfolder.h"
#include "gui/help/helpmessages.h"
#include "gui/help/helptopics.h"
#include "gui/help/helpviewer.h"

bool ShowHelpPage(std::string_view page, QWidget* parent)
{
    std::vector<std::filesystem::path> looked;
    const std::filesystem::path folder = HelpFolder(&looked);
    if (folder.empty()) {
        ReportMissingHelpFolder(looked);
        return false;
    }
    const std::filesystem::path file = folder / page;
    std::error_code error;
    // Checked before the viewer is made, so a missing page opens no window.
    if (!std::filesystem::is_regular_file(file, error)) {
        ReportMissingHelpPage(file.string());
        return false;
    }
    HelpViewer* viewer = HelpViewer::Instance();
    viewer->Open(QUrl::fromLocalFile(QString::fromStdString(file.string())));
    viewer->Present(parent);
    return true;
}

bool ShowHelp(int context, QWidget* parent)
{
    return ShowHelpPage(HelpTopics::PageOf(context), parent);
}

bool ShowHelpContents(QWidget* parent)
{
    return ShowHelpPage(HelpTopics::ContentsPage, parent);
}
