/*
 * Helpers that read help pages from disk and pull out their title, linked resources and anchor
 * names with regular expressions rather than an HTML parser. They also list a folder's .html files
 * in sorted order. Because only patterns are matched, attributes are found only in the exact
 * shapes those expressions accept.
 */
#include "tests/help/helppages.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> AttributeValues(const std::string& html, const char* names)
{
    // Only double-quoted values are captured, in capture group 1; single-quoted or unquoted
    // attributes are not seen, and the names match in any letter case.
    const std::regex attribute(std::string("\\b(?:") + names + ")\\s*=\\s*\"([^\"]*)\"", std::regex::icase);
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), attribute); it != std::sregex_iterator(); ++it) {
        values.push_back((*it)[1]);
    }
    return values;
}

}  // namespace

std::string ReadPage(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string PageTitle(const std::string& html)
{
    const std::regex title("<title>([^<]*)</title>", std::regex::icase);
    std::smatch match;
    // Only the first title counts, and a title holding a tag fails the pattern, so it yields an
    // empty string.
    return std::regex_search(html, match, title) ? std::string(match[1]) : std::string();
}

std::vector<std::string> PageLinks(const std::string& html)
{
    return AttributeValues(html, "href|src");
}

std::vector<std::string> PageAnchors(const std::string& html)
{
    return AttributeValues(html, "id|name");
}

std::vector<std::string> HelpPageNames(const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    // The error-code overload keeps a missing or unreadable folder from throwing; the result is
    // then an empty list.
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".html") names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted to give callers a stable order.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path BuildHelpFolder()
{
    return std::filesystem::path(TRELLIQ_BINARY_DIR) / "share" / "trelliq" / "help";
}
