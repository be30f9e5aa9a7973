#pragma once
// Reading the help pages as files, for the help tests: a page's title, the
// links and resources it names, the anchors it offers.

#include <filesystem>
#include <string>
#include <vector>

std::string ReadPage(const std::filesystem::path& file);
// The text of <title>; empty when the page has none.
std::string PageTitle(const std::string& html);
// Every href and src value, in order.
std::vector<std::string> PageLinks(const std::string& html);
// Every id and name value.
std::vector<std::string> PageAnchors(const std::string& html);
// The .html files of `folder`, by name.
std::vector<std::string> HelpPageNames(const std::filesystem::path& folder);
// The help folder laid out in the build (share/trelliq/help).
std::filesystem::path BuildHelpFolder();
