// The about box, the splash as the viewer shows it, and the message viewer
// ("Testing"), typed into as a person would: OK and Escape, Tech Support's
// question and the support page it opens (caught by a URL handler, so no
// browser starts), the viewer's error numbers and dialog entries.

#include <QDesktopServices>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "app/configurationprogram.h"
#include "app/messageviewer.h"
#include "app/programdialogs.h"
#include "gui/help/helpfolder.h"
#include "gui/help/helptopics.h"
#include "gui/help/helpviewer.h"
#include "gui/tfqzabout.h"
#include "gui/tfqzsplash.h"
#include "gui/tfqztest.h"
#include "gui/windowdialogs.h"
#include "platform/host/messagebox.h"
#include "tests/dialogs/dialogtestsupport.h"
#include "tests/support/recordingbridge.h"

// Takes the file: addresses that QDesktopServices would hand to the desktop.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Each URL handed to open, in order; init clears it before every test.
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this slot by the name given when the handler is set, so the name and
    // the signature must stay as they are.
    void open(const QUrl& url) { opened << url; }
};

// Records the dialogs the viewer asks for; shows none of them.
class RecordedDialogs : public ProgramDialogs {
public:
    // Each recorded entry is compared whole by the dialog-list test, so the text format here is
    // part of what that test expects.
    bool EnterPassword(const std::string& caption, std::string&) override
    {
        shown << "EnterPassword " + QString::fromStdString(caption);
        return false;
    }
    int AskAddNewSystem(const char* osName) override
    {
        shown << QString("AskAddNewSystem %1").arg(osName);
        return 2;
    }
    bool ChooseSystemToAdd(AddOsChooser&) override { return false; }
    bool EditItemProperties(ItemProperties&) override { return false; }
    bool ChangePassword(PasswordChange&) override
    {
        shown << "ChangePassword";
        return false;
    }
    bool ChooseBackground() override { return false; }
    bool ChooseIcon(const std::string& itemName, int position, LoadedFile&) override
    {
        shown << QString("ChooseIcon '%1' %2").arg(QString::fromStdString(itemName)).arg(position);
        return false;
    }
    void ShowAbout() override { shown << "ShowAbout"; }
    void ShowSplash() override { shown << "ShowSplash"; }

    // In the order the viewer asked. The tests clear it before each step, so a step's list shows
    // only that step.
    QStringList shown;
};

namespace {

QString SupportPagePath()
{
    // Resolves under the help folder that initTestCase set to the build's pages.
    return QString::fromStdString((HelpFolder() / HelpTopics::SupportPage).string());
}

}  // namespace

class AboutViewerTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void bothKeepTheDialogConventions_data();
    void bothKeepTheDialogConventions();
    void aboutShowsItsTexts();
    void aboutCloses_data();
    void aboutCloses();
    void techSupport_data();
    void techSupport();
    void windowDialogsShowAboutAndSplash();
    void viewerDisplaysErrorsTyped();
    void viewerRadioButtonsSwitchEditAndList();
    void viewerDisplaysDialogsAndMovesOn();
    void viewerDoubleClickDisplays();

private:
    // Builds the about box for "about" and the message viewer for any other kind, both owned by
    // `parent`.
    std::unique_ptr<QDialog> Make(const QString& kind, QWidget* parent);
    // Each box the bridge recorded, as "title: text".
    QStringList Boxes() const;

    std::unique_ptr<RecordingBridge> bridge;
    // Shown at a fixed place and size, so centring is measured against a known window.
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<RecordedDialogs> dialogs;
    std::unique_ptr<ConfigurationProgram> program;
    // Outlives every test. It is registered as the file: handler in init and removed in cleanup.
    UrlCatcher catcher;
};

void AboutViewerTest::initTestCase()
{
    UseBuildHelpPages();
}

void AboutViewerTest::init()
{
    bridge = std::make_unique<RecordingBridge>();
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle("Owner");
    owner->setGeometry(60, 40, 680, 520);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    dialogs = std::make_unique<RecordedDialogs>();
    // The program keeps the dialogs it is given, so it is created after them and destroyed before
    // them in cleanup.
    program = std::make_unique<ConfigurationProgram>(*dialogs);
    // The viewer carries its error number over to the next viewer (see the end of
    // viewerDisplaysErrorsTyped). Forgetting it makes each test's viewer start at "1".
    MessageViewer::ForgetKeptNumber();
    catcher.opened.clear();
    // Sends file: URLs to the catcher, so opening the support page starts no browser.
    QDesktopServices::setUrlHandler("file", &catcher, "open");
}

void AboutViewerTest::cleanup()
{
    QDesktopServices::unsetUrlHandler("file");
    // Closed so that ShownHelpPage in the next test starts with no help window open.
    if (HelpViewer::Current()) HelpViewer::Current()->close();
    // Reverse order of creation: the program before the dialogs it holds, and the owner before the
    // bridge.
    program.reset();
    dialogs.reset();
    owner.reset();
    bridge.reset();
}

std::unique_ptr<QDialog> AboutViewerTest::Make(const QString& kind, QWidget* parent)
{
    if (kind == "about") return std::make_unique<TfQzAbout>(parent);
    return std::make_unique<TfQzTest>(*program, *dialogs, parent);
}

QStringList AboutViewerTest::Boxes() const
{
    QStringList shown;
    for (const RecordedBox& box : bridge->boxes()) shown << QString::fromStdString(box.title + ": " + box.text);
    return shown;
}

void AboutViewerTest::bothKeepTheDialogConventions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QStringList>("tabOrder");   // from the first focused
    QTest::addColumn<QString>("defaultButton");

    QTest::newRow("about") << "about" << "About Trelliq" << QStringList{"btnOKButton", "btnTechSupport"}
                           << "btnOKButton";
    // The list is disabled while Errors is chosen: Tab passes it by.
    QTest::newRow("viewer") << "viewer" << "Testing"
                            << QStringList{"rbtnErrors", "edtErrNum", "btnDisplay", "btnClose"} << "btnDisplay";
}

void AboutViewerTest::bothKeepTheDialogConventions()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QStringList, tabOrder);
    QFETCH(QString, defaultButton);

    std::unique_ptr<QDialog> dialog = Make(kind, owner.get());
    QVERIFY(ShowActive(*dialog));
    QCOMPARE(dialog->windowTitle(), caption);

    QCOMPARE(OffCentre(*dialog, *owner), QStringLiteral("0,0"));
    // Equal minimum and maximum mean the dialog cannot be resized, and it must also be shown at
    // that size.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->size(), dialog->minimumSize());
    // Pressing Tab once per name returns to the first control, so the expected walk ends where it
    // began. For the about box that is OK, Tech Support, OK.
    QCOMPARE(TabWalk(*dialog, tabOrder.size()), tabOrder + QStringList{tabOrder.first()});
    QCOMPARE(DefaultButtons(*dialog), QStringList{defaultButton});
    QCOMPARE(AcceleratorFault(*dialog), QString());
    QCOMPARE(CutOff(*dialog), QStringList());
}

void AboutViewerTest::aboutShowsItsTexts()
{
    TfQzAbout dialog(owner.get());
    QVERIFY(ShowActive(dialog));
    SaveGrab(dialog, "about");
    // A missing label yields "(no name)", so the comparison fails with a readable value instead of
    // crashing.
    const auto text = [&dialog](const char* name) {
        auto* label = dialog.findChild<QLabel*>(name);
        return label ? label->text() : QString("(no %1)").arg(name);
    };
    QCOMPARE(text("lblProductName"), QString("Trelliq Boot Manager by Norvane"));
    QCOMPARE(text("lblPatents"), QString("Patents pending."));
    QCOMPARE(text("Version"), QString("Version 6.0  (Build 102)"));
    QVERIFY(text("lblLegalNotice").contains("copyright"));
    const QLabel* icon = dialog.findChild<QLabel*>("imgProgramIcon");
    QVERIFY(icon);
    QCOMPARE(icon->pixmap().size(), QSize(32, 32));
    // The icon has a picture, not a blank square.
    const QImage picture = icon->pixmap().toImage();
    // More than two distinct colours shows the icon is neither blank nor a flat two-tone square.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    }
    QVERIFY(colours.size() > 2);
    QCOMPARE(FocusName(), QString("btnOKButton"));

    Press(dialog, {"F1"});
    // Polled, because the help window opens after the key is handled.
    QTRY_COMPARE(ShownHelpPage(), PageName(16));
}

void AboutViewerTest::aboutCloses_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("Enter") << QStringList{"Return"};
    QTest::newRow("Escape") << QStringList{"Escape"};
    QTest::newRow("Alt+O") << QStringList{"Alt+O"};
    QTest::newRow("Space on OK") << QStringList{"Space"};
}

void AboutViewerTest::aboutCloses()
{
    QFETCH(QStringList, keys);
    TfQzAbout dialog(owner.get());
    QVERIFY(ShowActive(dialog));
    QSignalSpy finished(&dialog, &QDialog::finished);
    Press(dialog, keys);
    QTRY_COMPARE(finished.count(), 1);
    // Every closing key, Escape included, is expected to end the box with 1, QDialog::Accepted.
    QCOMPARE(finished.first().first().toInt(), 1);
    // Closing must neither ask a question nor open the support page.
    QVERIFY(bridge->boxes().empty());
    QVERIFY(catcher.opened.isEmpty());
}

void AboutViewerTest::techSupport_data()
{
    QTest::addColumn<int>("answer");            // to the question
    QTest::addColumn<bool>("handler");          // a URL handler takes file: addresses
    QTest::addColumn<QString>("opener");        // "": no desktop opener on PATH; else its script
    QTest::addColumn<QStringList>("boxes");     // after the question
    QTest::addColumn<bool>("opened");

    const QString cannotLoad = "Web Browser Loader: Error: Could not load Web Browser";
    // Cancel opens nothing and shows no further box. The other rows answer OK and differ in who
    // receives the page: the catcher, no opener, or an opener that exits with an error.
    QTest::newRow("Cancel opens nothing") << int(host::IDCANCEL) << true << "" << QStringList{} << false;
    QTest::newRow("OK opens the support page") << int(host::IDOK) << true << "" << QStringList{} << true;
    QTest::newRow("OK, no opener at all") << int(host::IDOK) << false << "" << QStringList{cannotLoad} << false;
    QTest::newRow("OK, the opener cannot open it")
        << int(host::IDOK) << false << "#!/bin/sh\nexit 3\n" << QStringList{cannotLoad} << false;
}

void AboutViewerTest::techSupport()
{
    QFETCH(int, answer);
    QFETCH(bool, handler);
    QFETCH(QString, opener);
    QFETCH(QStringList, boxes);
    QFETCH(bool, opened);

    // PATH holds the opener this row wants, and nothing else that could
    // start a browser.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    // xdg-open is the name a desktop opener is looked up by; it needs the owner's execute bit to
    // be run at all.
    if (!opener.isEmpty()) {
        QFile script(bin.filePath("xdg-open"));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(opener.toLatin1());
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit());
    // The guard restores PATH even when a check returns from the test early.
    const auto restore = qScopeGuard([&path] { qputenv("PATH", path); });
    // Without the handler, the page goes to the desktop opener, which finds only this row's script
    // or nothing at all.
    if (!handler) QDesktopServices::unsetUrlHandler("file");

    TfQzAbout dialog(owner.get());
    QVERIFY(ShowActive(dialog));
    // Set before Alt+T, because the question appears while the key is being handled.
    bridge->Answer(answer);
    Press(dialog, {"Alt+T"});

    const QString question = "Technical Support Help: " + QString::fromLatin1(gUIBridge->GetString(21));
    QCOMPARE(Boxes(), QStringList{question} + boxes);
    // The question offers OK and Cancel; any box after it offers OK only.
    QCOMPARE(bridge->boxes()[0].style, uint32_t(host::MB_OKCANCEL | host::MB_ICONINFORMATION));
    for (size_t i = 1; i < bridge->boxes().size(); ++i) {
        QCOMPARE(bridge->boxes()[i].style, uint32_t(host::MB_OK | host::MB_ICONINFORMATION));
    }
    QCOMPARE(catcher.opened, opened ? QList<QUrl>{QUrl::fromLocalFile(SupportPagePath())} : QList<QUrl>{});
    // The page exists in every row, so the failing rows fail because of the opener, not a missing
    // file.
    QVERIFY(QFile::exists(SupportPagePath()));
    // Tech Support leaves the about box open, whatever the answer.
    QVERIFY(dialog.isVisible());
}

void AboutViewerTest::windowDialogsShowAboutAndSplash()
{
    WindowDialogs windows(owner.get());
    QString seen;
    // Armed before ShowAbout, which blocks in the dialog's event loop. The callback runs inside
    // that loop, and Escape ends it so ShowAbout can return.
    WhenModal([&seen, this](QWidget& dialog) {
        seen = dialog.windowTitle();
        QCOMPARE(dialog.parentWidget(), owner.get());
        Press(dialog, {"Escape"});
    });
    windows.ShowAbout();
    QCOMPARE(seen, QString("About Trelliq"));

    bool checked = false;
    WhenModal([&checked, this](QWidget& dialog) {
        auto* splash = qobject_cast<TfQzSplash*>(&dialog);
        QVERIFY(splash);
        QCOMPARE(dialog.parentWidget(), owner.get());
        QVERIFY(!dialog.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(dialog.windowFlags().testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!dialog.windowIcon().isNull());
        QCOMPARE(dialog.size(), QSize(456, 319));
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QCOMPARE(OffCentre(dialog, *owner), QStringLiteral("0,0"));
        const QImage grabbed = dialog.grab().toImage().convertToFormat(QImage::Format_RGB32);
        // The window shows only its picture: its grab equals the splash's own picture pixel for
        // pixel.
        QCOMPARE(grabbed, splash->picture().toImage().convertToFormat(QImage::Format_RGB32));
        SaveGrab(dialog, "splash");
        checked = true;
        Press(dialog, {"Escape"});
    });
    windows.ShowSplash();
    QVERIFY(checked);
}

void AboutViewerTest::viewerDisplaysErrorsTyped()
{
    TfQzTest viewer(*program, *dialogs, owner.get());
    QVERIFY(ShowActive(viewer));
    auto* edit = viewer.findChild<QLineEdit*>("edtErrNum");
    QCOMPARE(viewer.findChild<QLabel*>("lblInfo")->text(), QString("Maximum error number: 1008\n"));
    QCOMPARE(edit->text(), QString("1"));

    struct Step {
        QStringList keys;
        int report;          // -1: none
        QString box;         // the box shown, title and text
        QString after;       // the edit afterwards
    };
    // The placeholder stays in the text shown; the check compares it as it stands.
    const QString report1005 = "Error: Error #9005 \r\n\r\nThe Trelliq menu can only have %d1 entries. No more can be added.";
    // Each step types keys and then checks the one box shown, the number reported, and the edit's
    // next value. For example, "-3" with Alt+D reports 0 and the edit goes back to "1", while
    // "abc" reports nothing and stays in the edit.
    const Step steps[] = {
        {{"Alt+N", "Ctrl+A", "=1005", "Return"}, 1005, report1005, "1"},
        {{"Ctrl+A", "=-3", "Alt+D"}, 0, "Error: Error #8000 \r\n\r\n", "1"},
        {{"Ctrl+A", "=1007", "Return"}, 1007, "Error: Error #9007 \r\n\r\n", "1"},
        {{"Ctrl+A", "=abc", "Return"}, -1, "Error: 'abc' is not a valid integer value.", "abc"},
        {{"Ctrl+A", "=4", "Return"}, 4,
         "Error: Error #8004 \r\n\r\nError finding function \"%s1\" in dynamic link library \"%s2\"", "50"},
        {{"Return"}, 50, "Error: Error #8050 \r\n\r\nNo default menu item available to boot.", "51"},
    };
    for (const Step& s : steps) {
        qInfo("keys: %s", qPrintable(s.keys.join(' ')));
        // Clears the bridge's records, so the boxes and reports checked belong to this step only.
        bridge->Forget();
        Press(viewer, s.keys);
        QCOMPARE(Boxes(), QStringList{s.box});
        if (s.report < 0) {
            QVERIFY(bridge->reports().empty());
        } else {
            QCOMPARE(int(bridge->reports().size()), 1);
            QCOMPARE(bridge->reports()[0].number, s.report);
        }
        QCOMPARE(edit->text(), s.after);
        // The focus returns to the number after every box, so the next step can type straight in.
        QCOMPARE(FocusName(), QString("edtErrNum"));
        QVERIFY(viewer.isVisible());
    }
    SaveGrab(viewer, "viewer-errors");
    QSignalSpy finished(&viewer, &QDialog::finished);
    Press(viewer, {"Escape"});
    QTRY_COMPARE(finished.count(), 1);
    // Escape ends the viewer with result 2, the same as Close in
    // viewerRadioButtonsSwitchEditAndList.
    QCOMPARE(finished.first().first().toInt(), 2);

    // The next viewer starts where this one stopped.
    TfQzTest again(*program, *dialogs, owner.get());
    // Carried over from the last step's "51"; init forgets it before each test.
    QCOMPARE(again.findChild<QLineEdit*>("edtErrNum")->text(), QString("51"));
}

void AboutViewerTest::viewerRadioButtonsSwitchEditAndList()
{
    TfQzTest viewer(*program, *dialogs, owner.get());
    QVERIFY(ShowActive(viewer));
    auto* edit = viewer.findChild<QLineEdit*>("edtErrNum");
    auto* list = viewer.findChild<QListWidget*>("lbxDialogs");
    QCOMPARE(FocusName(), QString("rbtnErrors"));
    QVERIFY(viewer.findChild<QRadioButton*>("rbtnErrors")->isChecked());
    QVERIFY(edit->isEnabled());
    QVERIFY(!list->isEnabled());

    Press(viewer, {"Alt+I"});
    QVERIFY(viewer.findChild<QRadioButton*>("rbtnDialogs")->isChecked());
    QVERIFY(!edit->isEnabled());
    QVERIFY(list->isEnabled());
    Press(viewer, {"Tab"});
    QCOMPARE(FocusName(), QString("lbxDialogs"));

    Press(viewer, {"Alt+E"});
    QVERIFY(viewer.findChild<QRadioButton*>("rbtnErrors")->isChecked());
    QVERIFY(edit->isEnabled());
    QVERIFY(!list->isEnabled());
    Press(viewer, {"Alt+C"});
    QTRY_VERIFY(!viewer.isVisible());
    QCOMPARE(viewer.result(), 2);
}

void AboutViewerTest::viewerDisplaysDialogsAndMovesOn()
{
    TfQzTest viewer(*program, *dialogs, owner.get());
    QVERIFY(ShowActive(viewer));
    auto* list = viewer.findChild<QListWidget*>("lbxDialogs");
    QStringList names;
    for (int i = 0; i < list->count(); ++i) names << list->item(i)->text();
    QCOMPARE(names, (QStringList{"bQzAbout", "bQzAddOS", "bQzBckBt", "bQzChngI", "bQzEntPw", "bQzNewOS", "bQzProp",
                                 "bQzSetPw", "bQzSplsh"}));
    QCOMPARE(list->currentRow(), 0);

    Press(viewer, {"Alt+I", "Tab", "End"});
    SaveGrab(viewer, "viewer-dialogs");
    struct Step {
        QStringList keys;
        QString shown;     // the dialog asked for
        int selected;      // the list's row afterwards
    };
    // Tracing the rows: row 8 shows the splash and wraps to 0. Row 0 shows the about box and moves
    // to 1. Down twice from 1 reaches 3, bQzChngI, and moves to 4. Row 4 moves to 5, and row 5 to
    // 6. Down from 6 reaches 7, bQzSetPw, and ends on 8.
    const Step steps[] = {
        {{"Return"}, "ShowSplash", 0},                    // the last entry wraps to the first
        {{"Alt+D"}, "ShowAbout", 1},
        {{"Down", "Down", "Return"}, "ChooseIcon '' 0", 4},
        {{"Return"}, "EnterPassword Enter Configuration Password", 5},
        {{"Return"}, "AskAddNewSystem ", 6},
        {{"Down", "Return"}, "ChangePassword", 8},
    };
    for (const Step& s : steps) {
        qInfo("keys: %s", qPrintable(s.keys.join(' ')));
        dialogs->shown.clear();
        Press(viewer, s.keys);
        QCOMPARE(dialogs->shown, QStringList{s.shown});
        QCOMPARE(list->currentRow(), s.selected);
        QVERIFY(viewer.isVisible());
    }
    // None of the dialogs asked for brings up a message box.
    QVERIFY(bridge->boxes().empty());
}

void AboutViewerTest::viewerDoubleClickDisplays()
{
    TfQzTest viewer(*program, *dialogs, owner.get());
    QVERIFY(ShowActive(viewer));
    auto* edit = viewer.findChild<QLineEdit*>("edtErrNum");
    // Double-clicking the number shows error 1 at once and advances the edit to "2".
    QTest::mouseDClick(edit, Qt::LeftButton);
    QCOMPARE(int(bridge->reports().size()), 1);
    QCOMPARE(bridge->reports()[0].number, 1);
    QCOMPARE(edit->text(), QString("2"));

    Press(viewer, {"Alt+I"});
    auto* list = viewer.findChild<QListWidget*>("lbxDialogs");
    list->scrollToItem(list->item(8));
    const QRect row = list->visualItemRect(list->item(8));
    // The click point must lie in the viewport, or the clicks would miss the row.
    QVERIFY(list->viewport()->rect().contains(row.center()));
    // The first press of a double-click, then the second as its own event.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    // Row 8 is bQzSplsh, so the splash is asked for and the selection wraps to the first row.
    QCOMPARE(dialogs->shown, QStringList{"ShowSplash"});
    QCOMPARE(list->currentRow(), 0);
}

QTEST_MAIN(AboutViewerTest)
#include "test_aboutviewer.moc"
