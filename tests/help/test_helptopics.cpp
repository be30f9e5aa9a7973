// The help pages as the build lays them out, and the map from help contexts
// to pages, without a window: every context the windows carry has a page of
// its own with a title that speaks of it, other numbers get the contents
// page, and every link between the pages leads somewhere.

#include <QtTest>

#include <algorithm>
#include <regex>
#include <string>

#include "gui/help/helpfolder.h"
#include "gui/help/helptopics.h"
#include "tests/help/helppages.h"

namespace {

// The page's words without tags, white space run together.
std::string PageText(const std::string& html)
{
    // Tags become spaces rather than nothing, so words on either side stay apart; for example,
    // "Set<b>as</b>" becomes "Set as ".
    std::string text = std::regex_replace(html, std::regex("<[^>]*>"), " ");
    // Only &nbsp; is turned into a space; other entities such as &amp; stay as written, so
    // expected phrases must not rely on them being decoded.
    text = std::regex_replace(text, std::regex("&nbsp;"), " ");
    // Collapsing runs of white space lets an expected phrase match across line breaks and the
    // spaces left by removed tags.
    return std::regex_replace(text, std::regex("\\s+"), " ");
}

bool Contains(const std::vector<std::string>& list, const std::string& value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

}  // namespace

// Qt Test runs each private slot as a test, and initTestCase runs first to set folder_, which
// every later test reads.
class HelpTopicsTest : public QObject {
    Q_OBJECT

private:
    std::filesystem::path folder_;

private slots:
    void initTestCase()
    {
        // Found the way the programs find it: beside the running program.
        folder_ = HelpFolder();
        // HelpFolder must resolve to the same build folder the helpers use; if this check fails,
        // Qt Test runs none of the other tests.
        QCOMPARE(QString::fromStdString(folder_.string()), QString::fromStdString(BuildHelpFolder().string()));
    }

    // Several rows share a context: four map to 3, two each to 7 and 10, and three to 16. Each row
    // checks a different phrase on that same page.
    void everyContextHasItsPage_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("mentions");
        // The windows' help contexts, and a text that their page must hold.
        QTest::newRow("main window 3") << 3 << "Menu Name";
        QTest::newRow("File 3") << 3 << "Create Rescue Diskette";
        QTest::newRow("Edit 3") << 3 << "Set as Default";
        QTest::newRow("Options 3") << 3 << "Set Boottime Password...";
        QTest::newRow("Trelliq Enabled 2") << 2 << "Select Primary Partition";
        // The backslash is escaped in C++, so the page must contain rsqkit\setup.exe with a single
        // backslash.
        QTest::newRow("Create Rescue Diskette 4") << 4 << "rsqkit\\setup.exe";
        QTest::newRow("Cancel 5") << 5 << "Save Changes?";
        QTest::newRow("Save/Exit 6") << 6 << "TRELLIQ.CFG";
        QTest::newRow("Add 7") << 7 << "Trelliq Add OS";
        QTest::newRow("Add OS dialog 7") << 7 << "Advanced";
        QTest::newRow("Delete 8") << 8 << "removes the selected item";
        QTest::newRow("Set as Default 9") << 9 << "default item";
        QTest::newRow("Properties 10") << 10 << "Visible Partitions";
        QTest::newRow("icon chooser 10") << 10 << "Trelliq Change Icon";
        QTest::newRow("Startup Delay 11") << 11 << "Indefinite";
        QTest::newRow("Advanced Partition Hiding 12") << 12 << "Advanced Partition Hiding Warning!";
        QTest::newRow("Set Configuration Password 13") << 13 << "Change Configuration Password";
        QTest::newRow("Set Boottime Password 14") << 14 << "Change Boottime Password";
        QTest::newRow("Change Background Bitmap 15") << 15
                                                     << "Only 640x480 16 color windows format bitmaps may be used.";
        QTest::newRow("Help 16") << 16 << "Contents";
        QTest::newRow("Contents 16") << 16 << "Back";
        QTest::newRow("About 16") << 16 << "About Trelliq";
        QTest::newRow("item password 46") << 46 << "Change Menu Item Password";
    }

    void everyContextHasItsPage()
    {
        QFETCH(int, context);
        QFETCH(QString, mentions);
        const std::string_view page = HelpTopics::PageOf(context);
        // Falling back to the contents page is how PageOf answers an unknown context, so a context
        // without its own page fails here instead of being checked against the contents page.
        QVERIFY2(page != HelpTopics::ContentsPage, "the context has no page of its own");
        const std::filesystem::path file = folder_ / page;
        QVERIFY2(std::filesystem::is_regular_file(file), file.c_str());
        const std::string html = ReadPage(file);
        QVERIFY2(!PageTitle(html).empty(), file.c_str());
        // The phrase is searched in the flattened text, so it may span tags or line breaks in the
        // HTML, but its case and punctuation must match exactly.
        QVERIFY2(PageText(html).find(mentions.toStdString()) != std::string::npos,
                 qPrintable(QString::fromStdString(file.filename().string()) + " does not mention: " + mentions));
    }

    // The numbers just outside 2 to 16 and around 46, plus a negative and a very large value, must
    // all fall back.
    void otherNumbersGetTheContents_data()
    {
        QTest::addColumn<int>("context");
        QTest::newRow("0") << 0;
        QTest::newRow("1") << 1;
        QTest::newRow("17") << 17;
        QTest::newRow("45") << 45;
        QTest::newRow("47") << 47;
        QTest::newRow("negative") << -1;
        QTest::newRow("large") << 100000;
    }

    void otherNumbersGetTheContents()
    {
        QFETCH(int, context);
        // This compares against the literal name rather than ContentsPage, so it also catches a
        // change to ContentsPage itself.
        QCOMPARE(QString::fromUtf8(HelpTopics::PageOf(context).data(), HelpTopics::PageOf(context).size()),
                 QStringLiteral("index.html"));
    }

    void everyPageHasTitleAndStyleAndNoScript()
    {
        const std::vector<std::string> pages = HelpPageNames(folder_);
        QVERIFY(Contains(pages, std::string(HelpTopics::ContentsPage)));
        QVERIFY(Contains(pages, std::string(HelpTopics::SupportPage)));
        for (const std::string& page : pages) {
            const std::string html = ReadPage(folder_ / page);
            QVERIFY2(!PageTitle(html).empty(), page.c_str());
            // help.css must appear among the href and src values exactly as written; a path such
            // as ./help.css would not count.
            QVERIFY2(Contains(PageLinks(html), "help.css"), page.c_str());
            // The search runs case-insensitively on the raw HTML, so even a <script inside an HTML
            // comment fails the page.
            QVERIFY2(!std::regex_search(html, std::regex("<script", std::regex::icase)), page.c_str());
        }
    }

    void everyLinkResolves()
    {
        for (const std::string& page : HelpPageNames(folder_)) {
            for (const std::string& link : PageLinks(ReadPage(folder_ / page))) {
                const std::string where = page + ": " + link;
                // Nothing outside the help folder: no addresses, no schemes.
                QVERIFY2(link.find(':') == std::string::npos, where.c_str());
                // A link is split at its first '#': the part before it names a file in the help
                // folder, and the part after it names an anchor in that file.
                const size_t hash = link.find('#');
                const std::string target = hash == std::string::npos ? link : link.substr(0, hash);
                const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
                // An empty target means the page itself; for example, a link "#top" in a.html
                // requires an id or name "top" in a.html.
                const std::filesystem::path file = folder_ / (target.empty() ? page : target);
                QVERIFY2(std::filesystem::is_regular_file(file), where.c_str());
                if (!anchor.empty()) QVERIFY2(Contains(PageAnchors(ReadPage(file)), anchor), where.c_str());
            }
        }
    }

    void contentsLinksEveryPage()
    {
        // Only the contents page's own links count. The comparison is exact, so "a.html#part" does
        // not count as linking a.html.
        const std::vector<std::string> links = PageLinks(ReadPage(folder_ / HelpTopics::ContentsPage));
        for (const std::string& page : HelpPageNames(folder_)) {
            // The contents page does not have to link to itself.
            if (page == HelpTopics::ContentsPage) continue;
            QVERIFY2(Contains(links, page), page.c_str());
        }
    }
};

// The tests run with only a QCoreApplication, since none of them opens a window.
QTEST_GUILESS_MAIN(HelpTopicsTest)
#include "test_helptopics.moc"
