// The help window as the windows use it: the page of a context (the
// contents for an unknown one) with its title in the caption, one window
// reused, Back/Forward/Contents and links, usable over a modal dialog, and
// a box through the bridge (recorded) for a missing folder, page or link
// target. Runs on the offscreen platform; each page shown is grabbed to
// a PNG in the test output folder.

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <fstream>

#include "gui/help/helpfolder.h"
#include "gui/help/helptopics.h"
#include "gui/help/helpviewer.h"
#include "gui/help/showhelp.h"
#include "platform/host/messagebox.h"
#include "tests/help/helppages.h"
#include "tests/support/recordingbridge.h"

namespace {

// Converts a filesystem path to a QString through its narrow string(). The tests use this one form
// both for expected page URLs and for the folder names searched for in box text.
QString LocalPath(const std::filesystem::path& path)
{
    return QString::fromStdString(path.string());
}

void WritePage(const std::filesystem::path& file, const std::string& body)
{
    // Writes a minimal page whose title is the file's stem, so folder/index.html gets the title
    // "index". The temporary stream is closed at the end of the statement, so the file is complete
    // before the next step reads it.
    std::ofstream(file) << "<html><head><title>" << file.stem().string() << "</title></head><body>" << body
                        << "</body></html>";
}

// Activates the first link of the page with the keyboard, as a reader does.
void FollowFirstLink(HelpViewer* viewer)
{
    // The browser is looked up by the object name "brwPage". Focus is set on it first so that Tab
    // moves keyboard focus onto the first link and Return follows it. Without setFocus the keys
    // would go to whichever widget held focus.
    auto* page = viewer->findChild<QTextBrowser*>("brwPage");
    page->setFocus();
    QTest::keyClick(page, Qt::Key_Tab);
    QTest::keyClick(page, Qt::Key_Return);
}

QPushButton* Button(HelpViewer* viewer, const char* name)
{
    return viewer->findChild<QPushButton*>(name);
}

}  // namespace

class HelpViewerTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and every data row. It closes the single viewer and waits
    // until Current() reports none, so the next test starts without a window. It then passes an
    // empty path to SetHelpFolder, undoing any folder a test set.
    void cleanup()
    {
        if (HelpViewer* viewer = HelpViewer::Current()) viewer->close();
        QVERIFY(QTest::qWaitFor([] { return HelpViewer::Current() == nullptr; }));
        SetHelpFolder({});
    }

    // Each row pairs a context number with the page expected for it. The last two rows check that
    // a number with no page of its own, and zero, both fall back to index.html.
    void opensThePageOfAContext_data()
    {
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("page");
        QTest::newRow("main window") << 3 << "mainwindow.html";
        QTest::newRow("Add") << 7 << "addos.html";
        QTest::newRow("Properties") << 10 << "properties.html";
        QTest::newRow("Change Background Bitmap") << 15 << "background.html";
        QTest::newRow("About") << 16 << "helpmenu.html";
        QTest::newRow("item password") << 46 << "itempassword.html";
        QTest::newRow("unknown context") << 999 << "index.html";
        QTest::newRow("context 0") << 0 << "index.html";
    }

    // For the "Add" row (7), ShowHelp must load addos.html from the built help folder and raise no
    // box. The page's <title> must appear both as pageTitle() and after the caption's prefix.
    void opensThePageOfAContext()
    {
        QFETCH(int, context);
        QFETCH(QString, page);
        RecordingBridge bridge;
        // Describe() turns the bridge's record into text, so a failed ShowHelp reports any box it
        // raised.
        QVERIFY2(ShowHelp(context, nullptr), bridge.Describe().c_str());
        HelpViewer* viewer = HelpViewer::Current();
        QVERIFY(viewer);
        QVERIFY(QTest::qWaitForWindowExposed(viewer));

        const std::filesystem::path file = BuildHelpFolder() / page.toStdString();
        // The source is compared as a local-file URL of the absolute path in the built folder, so
        // the viewer must load pages by that path.
        QCOMPARE(viewer->source(), QUrl::fromLocalFile(LocalPath(file)));
        const QString title = QString::fromStdString(PageTitle(ReadPage(file)));
        // Checks that the page itself has a title, so that the two comparisons below test a real
        // one.
        QVERIFY(!title.isEmpty());
        QCOMPARE(viewer->pageTitle(), title);
        QCOMPARE(viewer->windowTitle(), "Trelliq Help - " + title);
        QVERIFY(bridge.boxes().empty());

        // chopped(5) drops ".html", so "addos.html" is grabbed to helpviewer-addos.png in the test
        // output folder.
        const QString png = QStringLiteral(TRELLIQ_TEST_OUTPUT_DIR "/helpviewer-") + page.chopped(5) + ".png";
        QVERIFY2(viewer->grab().save(png), qPrintable(png));
    }

    void contentsAndSupportPages()
    {
        RecordingBridge bridge;
        QVERIFY(ShowHelpContents(nullptr));
        QCOMPARE(HelpViewer::Current()->source().fileName(), QStringLiteral("index.html"));
        // After the contents, a named page is opened with ShowHelpPage. Its caption must carry
        // that page's own title.
        QVERIFY(ShowHelpPage(HelpTopics::SupportPage, nullptr));
        QCOMPARE(HelpViewer::Current()->source().fileName(), QStringLiteral("support.html"));
        QCOMPARE(HelpViewer::Current()->windowTitle(), QStringLiteral("Trelliq Help - Support"));
        QVERIFY(QTest::qWaitForWindowExposed(HelpViewer::Current()));
        QVERIFY(HelpViewer::Current()->grab().save(QStringLiteral(TRELLIQ_TEST_OUTPUT_DIR "/helpviewer-support.png")));
    }

    void oneWindowWithItsHistory()
    {
        RecordingBridge bridge;
        // Add followed by Delete gives one window a history of two pages. The test walks that
        // history with the buttons and with Alt+Left/Alt+Right, then Contents and a link add to
        // it.
        QVERIFY(ShowHelp(HelpContextAdd, nullptr));
        HelpViewer* viewer = HelpViewer::Current();
        QVERIFY(ShowHelp(HelpContextDelete, nullptr));
        // A second request while the window is open must reuse the same window, not make another.
        QCOMPARE(HelpViewer::Current(), viewer);
        QVERIFY(viewer->isVisible());
        QVERIFY(QTest::qWaitForWindowActive(viewer));

        QTest::mouseClick(Button(viewer, "btnBack"), Qt::LeftButton);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("addos.html"));
        // Back is disabled on the first page of the history, and Forward on the last.
        QVERIFY(!Button(viewer, "btnBack")->isEnabled());
        // Alt+Right and Alt+Left, sent to the viewer itself, move forward and back just as the
        // buttons do.
        QTest::keyClick(viewer, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("delete.html"));
        QTest::keyClick(viewer, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("addos.html"));
        QTest::mouseClick(Button(viewer, "btnForward"), Qt::LeftButton);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("delete.html"));
        QVERIFY(!Button(viewer, "btnForward")->isEnabled());

        // Contents pushes index.html onto the history, and the caption takes that page's title,
        // "Contents".
        QTest::mouseClick(Button(viewer, "btnContents"), Qt::LeftButton);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("index.html"));
        QCOMPARE(viewer->windowTitle(), QStringLiteral("Trelliq Help - Contents"));

        // The contents' first link is the main window's page.
        FollowFirstLink(viewer);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("mainwindow.html"));
        QVERIFY(bridge.boxes().empty());

        // Escape closes the window. Current() returning to null shows that a closed viewer is no
        // longer the current one.
        QTest::keyClick(viewer, Qt::Key_Escape);
        QVERIFY(QTest::qWaitFor([] { return HelpViewer::Current() == nullptr; }));
    }

    // A link within the page keeps the same file but sets the fragment "changeicon". The scroll
    // bar leaving 0 shows that the browser jumped to that anchor.
    void aLinkToASectionScrollsToIt()
    {
        RecordingBridge bridge;
        QVERIFY(ShowHelp(HelpContextProperties, nullptr));
        HelpViewer* viewer = HelpViewer::Current();
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        auto* page = viewer->findChild<QTextBrowser*>("brwPage");
        QCOMPARE(page->verticalScrollBar()->value(), 0);
        // The second link of the properties page leads to its icon chooser part.
        page->setFocus();
        // Two Tabs put focus on the second link, and Return follows it.
        QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Tab);
        QTest::keyClick(page, Qt::Key_Return);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("properties.html"));
        QCOMPARE(viewer->source().fragment(), QStringLiteral("changeicon"));
        QVERIFY(page->verticalScrollBar()->value() > 0);
        QVERIFY(bridge.boxes().empty());
    }

    // The help request is made from inside a modal QDialog's own event loop, with that dialog as
    // the parent.
    void usableOverAModalDialog()
    {
        RecordingBridge bridge;
        QString shown;
        {
            QDialog dialog;
            dialog.resize(200, 100);
            // singleShot(0) fires once exec() has entered the dialog's loop. Every step ends with
            // accept(), so exec() returns even when a step fails.
            QTimer::singleShot(0, &dialog, [&] {
                if (ShowHelp(HelpContextProperties, &dialog)) {
                    HelpViewer* viewer = HelpViewer::Current();
                    if (QTest::qWaitForWindowExposed(viewer)) {
                        // Through the window system, where a modal dialog
                        // blocks the windows that are not its own.
                        QPushButton* contents = Button(viewer, "btnContents");
                        // The click goes to the window handle at the button's centre, mapped into
                        // viewer coordinates. The event therefore passes through Qt's modal
                        // blocking, and reaching index.html shows the help window is not blocked
                        // by the dialog.
                        const QPoint at = contents->mapTo(viewer, contents->rect().center());
                        QTest::mouseClick(viewer->windowHandle(), Qt::LeftButton, {}, at);
                        // The result is kept and compared after exec() returns, because a failing
                        // QVERIFY in here would only leave the lambda and skip accept().
                        shown = viewer->source().fileName();
                    }
                }
                dialog.accept();
            });
            // The inner block destroys the dialog before the checks below, so the help window must
            // outlive the dialog it was asked for over.
            dialog.exec();
        }
        QCOMPARE(shown, QStringLiteral("index.html"));
        // The dialog is gone; the help window stays and serves the next request.
        HelpViewer* viewer = HelpViewer::Current();
        QVERIFY(viewer && viewer->isVisible());
        QVERIFY(ShowHelp(HelpContextDelete, nullptr));
        QCOMPARE(HelpViewer::Current(), viewer);
        QCOMPARE(viewer->source().fileName(), QStringLiteral("delete.html"));
        QVERIFY(bridge.boxes().empty());
    }

    // The two rows end the event loop in two ways: by closing the only other window, or by
    // exit(0).
    void theProgramsEndFreesTheHelpWindow_data()
    {
        QTest::addColumn<bool>("byClosingTheWindow");
        QTest::newRow("last window closed") << true;
        QTest::newRow("program exits") << false;
    }

    void theProgramsEndFreesTheHelpWindow()
    {
        QFETCH(bool, byClosingTheWindow);
        RecordingBridge bridge;
        QWidget window;
        window.show();
        bool endedByTimeout = false;
        // The help request and the ending both run inside the loop. For the first row, exec()
        // returns only once no window that keeps the application running is left, so the help
        // window must not be one of those.
        QTimer::singleShot(0, &window, [&] {
            // Asked for without a window: not the program window's own child.
            ShowHelp(HelpContextMainWindow, nullptr);
            if (byClosingTheWindow) window.close();
            else QCoreApplication::exit(0);
        });
        // Only if the help window kept the program running.
        QTimer::singleShot(10000, qApp, [&] {
            endedByTimeout = true;
            QCoreApplication::quit();
        });
        QApplication::exec();
        QVERIFY(!endedByTimeout);
        // Once exec() has returned, the help window must already be freed, with Current() back to
        // null.
        QCOMPARE(HelpViewer::Current(), nullptr);
        QVERIFY(bridge.boxes().empty());
    }

    // "none" points the folder at a path that is never created. "contents only" creates help/
    // holding just index.html, so the page for 7 is missing. "empty" creates help/ with nothing in
    // it, so even the contents fallback for 999 fails. named is text the box must contain.
    void missingHelpGivesABox_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<int>("context");
        QTest::addColumn<QString>("named");
        QTest::newRow("no help folder") << "none" << 3 << "nothing-here";
        QTest::newRow("page missing") << "contents only" << 7 << "addos.html";
        QTest::newRow("contents missing") << "empty" << 999 << "index.html";
    }

    void missingHelpGivesABox()
    {
        QFETCH(QString, layout);
        QFETCH(int, context);
        QFETCH(QString, named);
        // The temporary directory and everything written into it are removed when temp goes out of
        // scope.
        QTemporaryDir temp;
        const std::filesystem::path root = temp.path().toStdString();
        std::filesystem::path folder = root / "nothing-here";
        if (layout != "none") {
            folder = root / "help";
            std::filesystem::create_directory(folder);
            if (layout == "contents only") WritePage(folder / "index.html", "contents");
        }
        // Overrides the built help folder for this test only; cleanup clears it again.
        SetHelpFolder(folder);

        RecordingBridge bridge;
        // On a missing folder or page, ShowHelp returns false and opens no window.
        QVERIFY(!ShowHelp(context, nullptr));
        QCOMPARE(HelpViewer::Current(), nullptr);
        QCOMPARE(bridge.boxes().size(), size_t{1});
        const RecordedBox& box = bridge.boxes().front();
        QCOMPARE(QString::fromStdString(box.title), QStringLiteral("Error"));
        // Only the icon bits of the box style are compared, through MB_ICONMASK, so the button
        // bits do not matter.
        QCOMPARE(box.style & host::MB_ICONMASK, host::MB_ICONEXCLAMATION);
        QVERIFY2(QString::fromStdString(box.text).contains(named), box.text.c_str());
        // The box also names the folder, showing where help was looked for.
        QVERIFY2(QString::fromStdString(box.text).contains(LocalPath(folder)), box.text.c_str());
    }

    void linkToAMissingPageGivesABox()
    {
        QTemporaryDir temp;
        const std::filesystem::path folder = std::filesystem::path(temp.path().toStdString()) / "help";
        std::filesystem::create_directory(folder);
        // The contents page links to gone.html, which does not exist. Following that link must
        // raise exactly one box naming the full path, and the window must stay on index.html.
        WritePage(folder / "index.html", "<a href=\"gone.html\">gone</a>");
        SetHelpFolder(folder);

        RecordingBridge bridge;
        QVERIFY(ShowHelpContents(nullptr));
        HelpViewer* viewer = HelpViewer::Current();
        QVERIFY(QTest::qWaitForWindowActive(viewer));
        FollowFirstLink(viewer);
        QCOMPARE(bridge.boxes().size(), size_t{1});
        QVERIFY2(QString::fromStdString(bridge.boxes().front().text).contains(LocalPath(folder / "gone.html")),
                 bridge.Describe().c_str());
        QCOMPARE(viewer->source().fileName(), QStringLiteral("index.html"));

        // The contents page goes away while the window is open.
        std::filesystem::remove(folder / "index.html");
        QTest::mouseClick(Button(viewer, "btnContents"), Qt::LeftButton);
        QCOMPARE(bridge.boxes().size(), size_t{2});
        QVERIFY(HelpViewer::Current() == viewer);
    }
};

QTEST_MAIN(HelpViewerTest)
#include "test_helpviewer.moc"
