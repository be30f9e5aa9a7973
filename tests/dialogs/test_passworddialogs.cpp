// The password dialogs typed into: each flow's caption, old field and help
// page; OK's boxes and where the focus goes after them; the 16-character
// limit; the entered password read after OK.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/passwordchange.h"
#include "engine/config/qzconfigdata.h"
#include "engine/config/qzmenuitemdata.h"
#include "gui/help/helpviewer.h"
#include "gui/tfqzentpw.h"
#include "gui/tfqzsetpw.h"
#include "platform/host/messagebox.h"
#include "tests/dialogs/dialogtestsupport.h"
#include "tests/support/recordingbridge.h"

// Each test gets a fresh bridge, configuration record and menu item record; any help viewer is
// closed between tests.
class PasswordDialogsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void setPwShowsItsFlow_data();
    void setPwShowsItsFlow();
    void setPwOk_data();
    void setPwOk();
    void oldFieldIsGreyWhenNoneIsSet_data();
    void oldFieldIsGreyWhenNoneIsSet();
    void seventeenthCharacterCannotBeTyped_data();
    void seventeenthCharacterCannotBeTyped();
    void entPwReadsTheTextAfterOk_data();
    void entPwReadsTheTextAfterOk();
    void entPwStartsEmptyEachTime();

private:
    // Maps a Flow value to its PasswordChange. Any value besides Boottime and Item gives the
    // configuration flow.
    PasswordChange Change(int flow);
    QString Stored(int flow) const;

    std::unique_ptr<RecordingBridge> bridge;
    std::unique_ptr<QZConfigData> config;
    std::unique_ptr<QZMenuItemData> item;
};

namespace {

// Data rows hold these values as int.
enum Flow { Configuration, Boottime, Item };

// Returns null when the dialog has no line edit of that name.
QLineEdit* Edit(QWidget& dialog, const char* name)
{
    return dialog.findChild<QLineEdit*>(name);
}

}  // namespace

void PasswordDialogsTest::initTestCase()
{
    UseBuildHelpPages();
}

void PasswordDialogsTest::init()
{
    bridge = std::make_unique<RecordingBridge>();
    config = std::make_unique<QZConfigData>(nullptr);
    item = std::make_unique<QZMenuItemData>(nullptr);
}

void PasswordDialogsTest::cleanup()
{
    // Closing the viewer keeps the next test's ShownHelpPage from seeing a page opened here.
    if (HelpViewer::Current()) HelpViewer::Current()->close();
    item.reset();
    config.reset();
    bridge.reset();
}

PasswordChange PasswordDialogsTest::Change(int flow)
{
    switch (flow) {
    case Boottime: return BoottimePasswordChange(*config);
    case Item: return ItemPasswordChange(*item);
    default: return ConfigurationPasswordChange(*config);
    }
}

// The text the flow's record takes as its password, among a few candidates.
QString PasswordDialogsTest::Stored(int flow) const
{
    // Candidates are tried in order and the first match wins. The list covers every password the
    // rows store, including the 16-character one, so "(other)" flags any other text, such as a
    // 17-character one.
    for (const char* text : {"", "Old", "New", "Open", "0123456789abcdef"}) {
        const int match = flow == Boottime ? config->CheckBootPassword(text)
                          : flow == Item   ? item->CheckItemPassword(text)
                                           : config->CheckConfigPassword(text);
        if (match) return text;
    }
    return "(other)";
}

void PasswordDialogsTest::setPwShowsItsFlow_data()
{
    QTest::addColumn<int>("flow");
    QTest::addColumn<bool>("isSet");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("help");

    // The focus starts on the old field only when a password is set. The help numbers are only
    // passed to PageName and compared.
    QTest::newRow("configuration, none set")
        << int(Configuration) << false << "Change Configuration Password" << "edtNewPassword" << 13;
    QTest::newRow("configuration, set")
        << int(Configuration) << true << "Change Configuration Password" << "edtOldPassword" << 13;
    QTest::newRow("boot-time, set") << int(Boottime) << true << "Change Boottime Password" << "edtOldPassword" << 14;
    QTest::newRow("item, none set") << int(Item) << false << "Change Menu Item Password" << "edtNewPassword" << 46;
}

void PasswordDialogsTest::setPwShowsItsFlow()
{
    QFETCH(int, flow);
    QFETCH(bool, isSet);
    QFETCH(QString, caption);
    QFETCH(QString, focus);
    QFETCH(int, help);

    // Stores "Old" through the flow's own Ok, with an empty old password since none is set yet. A
    // fresh change is then built, so the dialog sees the stored password.
    if (isSet) Change(flow).Ok("", "Old", "Old");
    PasswordChange change = Change(flow);
    TfQzSetPw dialog(change);
    QVERIFY(ShowActive(dialog));
    QCOMPARE(dialog.windowTitle(), caption);
    struct Field {
        const char* label;
        const char* text;
        const char* edit;
    };
    // Each field must have its label with an accelerator, that label's buddy, password echo and a
    // 16-character limit.
    for (const Field& f : {Field{"lblOldPassword", "Old &password:", "edtOldPassword"},
                           Field{"lblNewPassword", "&New password:", "edtNewPassword"},
                           Field{"lblConfirmPassword", "Con&firm new password:", "edtConfirmPassword"}}) {
        auto* label = dialog.findChild<QLabel*>(f.label);
        QVERIFY2(label, f.label);
        QCOMPARE(label->text(), QString(f.text));
        QCOMPARE(label->buddy(), Edit(dialog, f.edit));
        QCOMPARE(Edit(dialog, f.edit)->echoMode(), QLineEdit::Password);
        QCOMPARE(Edit(dialog, f.edit)->maxLength(), 16);
    }
    // The old field is enabled only when a password is set.
    QCOMPARE(Edit(dialog, "edtOldPassword")->isEnabled(), isSet);
    QCOMPARE(FocusName(), focus);
    // The file name comes from the data tag, with ", " and spaces turned into "-", e.g.
    // "configuration, none set" gives "setpw-configuration-none-set".
    SaveGrab(dialog, QString("setpw-%1").arg(QTest::currentDataTag()).replace(", ", "-").replace(' ', '-'));

    // F1 and Alt+H must both open the flow's page. The dialog is shown active again in between,
    // because the viewer took the focus. After Alt+H the dialog must still be visible.
    Press(dialog, {"F1"});
    QTRY_COMPARE(ShownHelpPage(), PageName(help));
    HelpViewer::Current()->close();
    QVERIFY(ShowActive(dialog));
    Press(dialog, {"Alt+H"});
    QTRY_COMPARE(ShownHelpPage(), PageName(help));
    QVERIFY(dialog.isVisible());
}

void PasswordDialogsTest::setPwOk_data()
{
    QTest::addColumn<QString>("stored");   // before; empty: none set
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("focus");    // after; empty when closed
    QTest::addColumn<int>("result");       // 0: still open
    QTest::addColumn<QString>("storedAfter");

    // Each box is compared as title, ": ", then text.
    const QString wrongOld = "Error: The old password is invalid.";
    const QString mismatch = "Error: The new passwords do not match.";
    QTest::newRow("none set: matching new texts set it")
        << "" << QStringList{"=Open", "Tab", "=Open", "Return"} << QStringList{} << "" << 1 << "Open";
    // A wrong old password leaves the record unchanged, keeps the dialog open and puts the focus
    // back on the old field.
    QTest::newRow("wrong old password")
        << "Old" << QStringList{"=old", "Tab", "=New", "Tab", "=New", "Return"} << QStringList{wrongOld}
        << "edtOldPassword" << 0 << "Old";
    // Alt+O presses OK the same way Return does. A mismatch moves the focus to the new password
    // field.
    QTest::newRow("new passwords differ")
        << "Old" << QStringList{"=Old", "Tab", "=New", "Tab", "=new", "Alt+O"} << QStringList{mismatch}
        << "edtNewPassword" << 0 << "Old";
    QTest::newRow("new passwords differ, none set")
        << "" << QStringList{"=New", "Tab", "=Open", "Return"} << QStringList{mismatch} << "edtNewPassword" << 0 << "";
    // After the wrong-old box, the focus is on the old field. Ctrl+A selects the bad text so
    // "=Old" replaces it, and the new fields still hold "New".
    QTest::newRow("typed again after the box")
        << "Old" << QStringList{"=old", "Tab", "=New", "Tab", "=New", "Return", "Ctrl+A", "=Old", "Return"}
        << QStringList{wrongOld} << "" << 1 << "New";
    QTest::newRow("right old password, new one set")
        << "Old" << QStringList{"=Old", "Tab", "=New", "Tab", "=New", "Return"} << QStringList{} << "" << 1 << "New";
    // Only the old password is typed. The new and confirmation fields are both empty, so they
    // match and the password is cleared.
    QTest::newRow("empty new password clears")
        << "Old" << QStringList{"=Old", "Return"} << QStringList{} << "" << 1 << "";
    // X and Y are dropped by the length limit, so both fields hold the same 16 characters and
    // match.
    QTest::newRow("the 17th character is not taken")
        << "" << QStringList{"=0123456789abcdefX", "Tab", "=0123456789abcdefY", "Return"} << QStringList{} << "" << 1
        << "0123456789abcdef";
    QTest::newRow("Escape changes nothing")
        << "Old" << QStringList{"=Old", "Tab", "=New", "Tab", "=New", "Escape"} << QStringList{} << "" << 2 << "Old";
    QTest::newRow("Alt+C changes nothing")
        << "Old" << QStringList{"=Old", "Tab", "=New", "Tab", "=New", "Alt+C"} << QStringList{} << "" << 2 << "Old";
}

void PasswordDialogsTest::setPwOk()
{
    QFETCH(QString, stored);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, boxes);
    QFETCH(QString, focus);
    QFETCH(int, result);
    QFETCH(QString, storedAfter);

    // An empty `stored` means no password is set before the dialog opens.
    if (!stored.isEmpty()) config->SetConfigPassword(stored.toLatin1().constData());
    PasswordChange change = ConfigurationPasswordChange(*config);
    TfQzSetPw dialog(change);
    QVERIFY(ShowActive(dialog));
    QSignalSpy finished(&dialog, &QDialog::finished);
    Press(dialog, keys);

    QStringList shown;
    // The bridge records every message box. Each one shown here must be an OK box with the stop
    // icon.
    for (const RecordedBox& box : bridge->boxes()) {
        shown << QString::fromStdString(box.title + ": " + box.text);
        QCOMPARE(box.style, uint32_t(host::MB_OK | host::MB_ICONSTOP));
    }
    QCOMPARE(shown, boxes);
    // Result 0 means the dialog is still open: nothing has finished and the focus sits on the
    // field named in the row.
    if (result == 0) {
        QVERIFY(dialog.isVisible());
        QCOMPARE(finished.count(), 0);
        QCOMPARE(FocusName(), focus);
    } else {
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
    }
    QCOMPARE(Stored(Configuration), storedAfter);
    QCOMPARE(config->ConfigPasswordIsSet(), !storedAfter.isEmpty());
    // The next dialog asks for the old password only when one is set.
    PasswordChange next = ConfigurationPasswordChange(*config);
    TfQzSetPw nextDialog(next);
    QCOMPARE(Edit(nextDialog, "edtOldPassword")->isEnabled(), !storedAfter.isEmpty());
}

void PasswordDialogsTest::oldFieldIsGreyWhenNoneIsSet_data()
{
    QTest::addColumn<bool>("isSet");
    QTest::newRow("none set: button face") << false;
    QTest::newRow("set: window colour") << true;
}

void PasswordDialogsTest::oldFieldIsGreyWhenNoneIsSet()
{
    QFETCH(bool, isSet);
    if (isSet) config->SetConfigPassword("Old");
    // A button face unlike the window's background, which a style may use
    // for disabled fields of its own accord.
    const QPalette standard = QApplication::palette();
    QPalette look = standard;
    look.setColor(QPalette::Button, QColor(0xc0, 0xc0, 0xc0));
    look.setColor(QPalette::Window, QColor(0xe8, 0xe8, 0xe8));
    look.setColor(QPalette::Base, Qt::white);
    QApplication::setPalette(look);
    // The guard puts the standard palette back even when a QCOMPARE below returns early.
    const auto restore = qScopeGuard([&] { QApplication::setPalette(standard); });
    PasswordChange change = ConfigurationPasswordChange(*config);
    TfQzSetPw dialog(change);
    QVERIFY(ShowActive(dialog));
    QLineEdit* old = Edit(dialog, "edtOldPassword");
    QLineEdit* fresh = Edit(dialog, "edtNewPassword");
    const QImage oldImage = old->grab().toImage();
    const QImage freshImage = fresh->grab().toImage();
    // Inside the frame, right of where a cursor could be.
    const QColor oldFill = oldImage.pixelColor(oldImage.width() * 3 / 4, oldImage.height() / 2);
    const QColor freshFill = freshImage.pixelColor(freshImage.width() * 3 / 4, freshImage.height() / 2);
    const QColor face = dialog.palette().color(QPalette::Button);
    // Base is the fill of an enabled edit; the look above sets it to white.
    const QColor window = dialog.palette().color(QPalette::Active, QPalette::Base);
    QCOMPARE(face, QColor(0xc0, 0xc0, 0xc0));
    QCOMPARE(window, QColor(Qt::white));
    QCOMPARE(freshFill, window);
    // A disabled old field must be filled with the button face, and an enabled one with Base.
    QCOMPARE(oldFill, isSet ? window : face);
}

void PasswordDialogsTest::seventeenthCharacterCannotBeTyped_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("old password") << "edtOldPassword";
    QTest::newRow("new password") << "edtNewPassword";
    QTest::newRow("confirmation") << "edtConfirmPassword";
    QTest::newRow("entered password") << "edtPassword";
}

void PasswordDialogsTest::seventeenthCharacterCannotBeTyped()
{
    QFETCH(QString, edit);
    config->SetConfigPassword("Old");
    PasswordChange change = ConfigurationPasswordChange(*config);
    TfQzSetPw setPw(change);
    TfQzEntPw entPw;
    // Both dialogs are built and one is picked. The cast gives the conditional operator a common
    // QDialog& type.
    QDialog& dialog = edit == "edtPassword" ? static_cast<QDialog&>(entPw) : setPw;
    QVERIFY(ShowActive(dialog));
    QLineEdit* field = Edit(dialog, edit.toLatin1().constData());
    QVERIFY(field);
    // The focus is set by hand, so the typed text goes into this field rather than into the one
    // focused on opening.
    field->setFocus();
    // Twenty characters are typed; only the first 16 may be kept.
    Press(dialog, {"=0123456789abcdefghij"});
    QCOMPARE(field->text(), QString("0123456789abcdef"));
}

void PasswordDialogsTest::entPwReadsTheTextAfterOk_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("password");   // Windows text

    QTest::newRow("Enter") << QStringList{"=Secret", "Return"} << 1 << true << QByteArray("Secret");
    QTest::newRow("Alt+O") << QStringList{"=Secret", "Alt+O"} << 1 << true << QByteArray("Secret");
    QTest::newRow("nothing typed") << QStringList{"Return"} << 1 << true << QByteArray("");
    QTest::newRow("sixteen of twenty") << QStringList{"=0123456789abcdefghij", "Return"} << 1 << true
                                       << QByteArray("0123456789abcdef");
    // The literal is split so that "e" is not read as part of the \xdf hex escape.
    QTest::newRow("Latin letters as Windows text") << QStringList{"=Grüße", "Return"} << 1 << true
                                                   << QByteArray("Gr\xfc\xdf" "e");
    // Escape and Alt+C give result 2 with an empty password, even though "Secret" was typed, so
    // the text is read only on OK.
    QTest::newRow("Escape") << QStringList{"=Secret", "Escape"} << 2 << false << QByteArray("");
    QTest::newRow("Alt+C") << QStringList{"=Secret", "Alt+C"} << 2 << false << QByteArray("");
}

void PasswordDialogsTest::entPwReadsTheTextAfterOk()
{
    QFETCH(QStringList, keys);
    QFETCH(int, result);
    QFETCH(bool, ok);
    QFETCH(QByteArray, password);

    TfQzEntPw dialog;
    dialog.setWindowTitle("Trelliq Configuration Password");
    QVERIFY(ShowActive(dialog));
    QCOMPARE(FocusName(), QString("edtPassword"));
    QCOMPARE(dialog.findChild<QLabel*>("lblPassword")->text(), QString("&Password:"));
    QCOMPARE(dialog.findChild<QLabel*>("lblPassword")->buddy(), Edit(dialog, "edtPassword"));
    // Only in the Enter row, text is typed for the screenshot and then cleared, so the row's keys
    // start from an empty field.
    if (QTest::currentDataTag() == QString("Enter")) {
        Press(dialog, {"=Secret"});
        SaveGrab(dialog, "entpw-typed");
        Edit(dialog, "edtPassword")->clear();
    }
    QSignalSpy finished(&dialog, &QDialog::finished);
    Press(dialog, keys);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
    QCOMPARE(dialog.okPressed(), ok);
    QCOMPARE(QByteArray::fromStdString(dialog.password()), password);
    // The enter-password dialog never shows a box.
    QVERIFY(bridge->boxes().empty());
}

void PasswordDialogsTest::entPwStartsEmptyEachTime()
{
    TfQzEntPw dialog;
    QVERIFY(ShowActive(dialog));
    Press(dialog, {"=Secret", "Return"});
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(dialog.okPressed());

    // Showing the same dialog again must clear the field and reset both okPressed and password
    // until the next OK.
    QVERIFY(ShowActive(dialog));
    QCOMPARE(Edit(dialog, "edtPassword")->text(), QString());
    QVERIFY(!dialog.okPressed());
    QCOMPARE(dialog.password(), std::string());
    Press(dialog, {"Escape"});
    QTRY_VERIFY(!dialog.isVisible());
    QVERIFY(!dialog.okPressed());
}

QTEST_MAIN(PasswordDialogsTest)
#include "test_passworddialogs.moc"
