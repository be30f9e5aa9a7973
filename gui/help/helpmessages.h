#pragma once
// The boxes of the help: a missing help folder or page is said through the
// process's bridge (a box, or the log in log mode), never thrown or ignored.
// The message tables have no text for help files, so the texts are the
// help's own, under the tables' title "Error".

#include <filesystem>
#include <string>
#include <vector>

// "The help pages cannot be found." with the folders tried.
void ReportMissingHelpFolder(const std::vector<std::filesystem::path>& looked);
// "The help page cannot be found:" with the page's full path (or address).
void ReportMissingHelpPage(const std::string& page);
