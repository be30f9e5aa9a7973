// What every dialog of tqcfg32 does alike: centred on its owner, fixed in
// size, the first field focused, Tab in reading order, one accelerator per
// letter, one default button. Then Add New OS to Menu's answers and the
// dialogs as the program asks for them (WindowDialogs).

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <functional>
#include <memory>

#include "app/addoschooser.h"
#include "app/passwordchange.h"
#include "engine/config/qzconfigdata.h"
#include "gui/tfqzaddos.h"
#include "gui/tfqzentpw.h"
#include "gui/tfqznewos.h"
#include "gui/tfqzsetpw.h"
#include "gui/windowdialogs.h"
#include "tests/dialogs/dialogtestsupport.h"
#include "tests/support/recordingbridge.h"

class DialogConventionsTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void everyDialogKeepsTheConventions_data();
    void everyDialogKeepsTheConventions();
    void newOsAnswers_data();
    void newOsAnswers();
    void windowDialogsEnterPassword_data();
    void windowDialogsEnterPassword();
    void windowDialogsAskAddNewSystem();
    void windowDialogsKeepAddOsBetweenCalls();
    void windowDialogsChangePassword_data();
    void windowDialogsChangePassword();
    void windowDialogsShowBusy();

private:
    // Builds the dialog named by `kind` with `parent` as its owner. Any other kind, "setpw-none"
    // included, falls through to the configuration password dialog. "setpw-set" first stores
    // "Old", so the change is made while a password is set. The change lives in a member so it
    // outlives the returned dialog until cleanup.
    std::unique_ptr<QDialog> Make(const QString& kind, QWidget* owner);

    std::unique_ptr<RecordingBridge> bridge;
    std::unique_ptr<QWidget> owner;
    std::unique_ptr<QZConfigData> config;
    std::unique_ptr<PasswordChange> change;
    // Passed as it stands to the AddOsChooser made in init; no test changes it.
    bool letters = false;
    std::unique_ptr<AddOsChooser> chooser;
};

void DialogConventionsTest::init()
{
    // Each test starts from a fresh bridge, owner, configuration and chooser.
    bridge = std::make_unique<RecordingBridge>();
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle("Owner");
    owner->setGeometry(60, 40, 680, 520);
    // The owner is shown and exposed before any dialog opens, so OffCentre measures against its
    // real on-screen geometry.
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
    config = std::make_unique<QZConfigData>(nullptr);
    chooser = std::make_unique<AddOsChooser>(letters);
}

void DialogConventionsTest::cleanup()
{
    // The change goes before the configuration it was made from, and the owner before the bridge.
    change.reset();
    chooser.reset();
    config.reset();
    owner.reset();
    bridge.reset();
}

std::unique_ptr<QDialog> DialogConventionsTest::Make(const QString& kind, QWidget* parent)
{
    if (kind == "addos") return std::make_unique<TfQzAddOS>(*chooser, parent);
    if (kind == "entpw") return std::make_unique<TfQzEntPw>(parent);
    if (kind == "newos") {
        auto dialog = std::make_unique<TfQzNewOS>(parent);
        dialog->SetOsName("Windows NT/2000");
        return dialog;
    }
    // The password must be set before the PasswordChange below is built, so the dialog opens with
    // the old field in its tab order.
    if (kind == "setpw-set") config->SetConfigPassword("Old");
    change = std::make_unique<PasswordChange>(ConfigurationPasswordChange(*config));
    return std::make_unique<TfQzSetPw>(*change, parent);
}

void DialogConventionsTest::everyDialogKeepsTheConventions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("tabOrder");   // from the first focused
    QTest::addColumn<QString>("defaultButton");

    // Each row lists the tab order starting from the field focused on opening, and names the one
    // button expected to be the default.
    QTest::newRow("Trelliq Add OS") << "addos"
                                    << QStringList{"clstAddOS", "cbxShowAll", "btnOk", "btnCancel", "btnHelp"}
                                    << "btnOk";
    QTest::newRow("Add New OS to Menu") << "newos" << QStringList{"btnYes", "btnNo"} << "btnYes";
    QTest::newRow("password, none set")
        << "setpw-none" << QStringList{"edtNewPassword", "edtConfirmPassword", "btnOK", "btnCancel", "btnHelp"}
        << "btnOK";
    QTest::newRow("password, set")
        << "setpw-set"
        << QStringList{"edtOldPassword", "edtNewPassword", "edtConfirmPassword", "btnOK", "btnCancel", "btnHelp"}
        << "btnOK";
    QTest::newRow("enter password") << "entpw" << QStringList{"edtPassword", "btnPassword", "btnCancel"}
                                    << "btnPassword";
}

void DialogConventionsTest::everyDialogKeepsTheConventions()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, tabOrder);
    QFETCH(QString, defaultButton);

    std::unique_ptr<QDialog> dialog = Make(kind, owner.get());
    QVERIFY(ShowActive(*dialog));
    SaveGrab(*dialog, kind);

    // "0,0" means no offset from the owner's centre.
    QCOMPARE(OffCentre(*dialog, *owner), QStringLiteral("0,0"));
    // Equal minimum and maximum sizes fix the size, and the dialog must also be shown at that
    // size.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->size(), dialog->minimumSize());
    // Tabbing once per field must visit them in order and then wrap around to the first one.
    QCOMPARE(TabWalk(*dialog, tabOrder.size()), tabOrder + QStringList{tabOrder.first()});
    QCOMPARE(DefaultButtons(*dialog), QStringList{defaultButton});
    // One accelerator per letter; every button and every field's label has one.
    QCOMPARE(AcceleratorFault(*dialog), QString());
    // No text is cut off: every label and button gets the width it asks for.
    QCOMPARE(CutOff(*dialog), QStringList());
}

void DialogConventionsTest::newOsAnswers_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("result");
    // Finished codes: 1 is Yes and 2 is No. Return takes the default Yes, and Escape answers No.
    QTest::newRow("Enter: Yes") << QStringList{"Return"} << 1;
    QTest::newRow("Alt+Y") << QStringList{"Alt+Y"} << 1;
    QTest::newRow("Alt+N") << QStringList{"Alt+N"} << 2;
    QTest::newRow("Escape: No") << QStringList{"Escape"} << 2;
    // Tab moves from btnYes to btnNo, as the tab order row for "newos" gives, and Space then
    // presses No.
    QTest::newRow("Space on No") << QStringList{"Tab", "Space"} << 2;
}

void DialogConventionsTest::newOsAnswers()
{
    QFETCH(QStringList, keys);
    QFETCH(int, result);

    TfQzNewOS dialog(owner.get());
    dialog.SetOsName("OS/2");
    QVERIFY(ShowActive(dialog));
    QCOMPARE(dialog.windowTitle(), QString("Add New OS to Menu"));
    QStringList texts;
    for (const char* name : {"lblDetected", "lblOSName", "lblQuestion"}) texts << dialog.findChild<QLabel*>(name)->text();
    QCOMPARE(texts, (QStringList{"A new Operating System has been detected.", "OS/2",
                                 "Would you like to add it to the menu?"}));
    // The spy is attached before any key is pressed; QTRY_COMPARE lets the event loop run until
    // the dialog finishes.
    QSignalSpy finished(&dialog, &QDialog::finished);
    Press(dialog, keys);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
}

void DialogConventionsTest::windowDialogsEnterPassword_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QByteArray>("text");
    // The "=" entries are typed as text. On Cancel the out-string must keep its sentinel, so it is
    // written only on OK.
    QTest::newRow("OK") << QStringList{"=Geheimnis", "Return"} << true << QByteArray("Geheimnis");
    QTest::newRow("Cancel") << QStringList{"=Geheimnis", "Escape"} << false << QByteArray("unchanged");
}

void DialogConventionsTest::windowDialogsEnterPassword()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, ok);
    QFETCH(QByteArray, text);

    WindowDialogs dialogs(owner.get());
    QString caption;
    QWidget* parent = nullptr;
    // WhenModal is registered before the blocking call, and its callback acts inside the dialog
    // while that dialog is modal.
    WhenModal([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        parent = dialog.parentWidget();
        Press(dialog, keys);
    });
    std::string entered = "unchanged";
    // The caption's \xe9 byte must come back as é, so the caption is read as single-byte Latin
    // text, not as UTF-8.
    QCOMPARE(dialogs.EnterPassword("Caf\xe9 Password", entered), ok);
    QCOMPARE(QByteArray::fromStdString(entered), text);
    QCOMPARE(caption, QString("Café Password"));
    QCOMPARE(parent, owner.get());
}

void DialogConventionsTest::windowDialogsAskAddNewSystem()
{
    // The owner can also be given after construction, through setOwner.
    WindowDialogs dialogs;
    dialogs.setOwner(owner.get());
    QString name;
    WhenModal([&](QWidget& dialog) {
        name = dialog.findChild<QLabel*>("lblOSName")->text();
        Press(dialog, {"Alt+N"});
    });
    QCOMPARE(dialogs.AskAddNewSystem("Windows NT/2000"), 2);
    QCOMPARE(name, QString("Windows NT/2000"));
    WhenModal([&](QWidget& dialog) { Press(dialog, {"Return"}); });
    QCOMPARE(dialogs.AskAddNewSystem("Linux"), 1);
}

void DialogConventionsTest::windowDialogsKeepAddOsBetweenCalls()
{
    WindowDialogs dialogs(owner.get());
    WhenModal([&](QWidget& dialog) {
        // In the first call, column 1 is widened to 100. Return answers true even though the
        // chooser has nothing to choose.
        dialog.findChild<QHeaderView*>("hdrctrlAddOS")->resizeSection(1, 100);
        Press(dialog, {"Return"});
    });
    QVERIFY(dialogs.ChooseSystemToAdd(*chooser));
    QCOMPARE(chooser->chosen(), nullptr);   // nothing to choose from

    int width = 0;
    WhenModal([&](QWidget& dialog) {
        // Reading 100 again proves the second call reuses the same dialog object rather than
        // building a new one.
        width = dialog.findChild<QHeaderView*>("hdrctrlAddOS")->sectionSize(1);
        Press(dialog, {"Escape"});
    });
    QVERIFY(!dialogs.ChooseSystemToAdd(*chooser));
    QCOMPARE(width, 100);

    // The main window may go before the dialogs object: the kept dialog
    // goes with it, once.
    QPointer<QWidget> kept = owner->findChild<TfQzAddOS*>();
    QVERIFY(kept);
    owner.reset();
    QVERIFY(!kept);
}

void DialogConventionsTest::windowDialogsChangePassword_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<bool>("isSet");
    // No boot password is set, so the focus starts on the new field; Tab moves to the confirmation
    // field.
    QTest::newRow("OK sets it") << QStringList{"=Open", "Tab", "=Open", "Return"} << true << true;
    QTest::newRow("Cancel") << QStringList{"=Open", "Tab", "=Open", "Escape"} << false << false;
}

void DialogConventionsTest::windowDialogsChangePassword()
{
    QFETCH(QStringList, keys);
    QFETCH(bool, ok);
    QFETCH(bool, isSet);

    WindowDialogs dialogs(owner.get());
    PasswordChange boottime = BoottimePasswordChange(*config);
    QString caption;
    WhenModal([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        Press(dialog, keys);
    });
    QCOMPARE(dialogs.ChangePassword(boottime), ok);
    QCOMPARE(caption, QString("Change Boottime Password"));
    QCOMPARE(config->BootPasswordIsSet(), isSet);
    // Changing the boot-time password must leave the configuration password untouched.
    QCOMPARE(config->ConfigPasswordIsSet(), false);
}

void DialogConventionsTest::windowDialogsShowBusy()
{
    {
        WindowDialogs dialogs(owner.get());
        dialogs.ShowBusy(true);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        dialogs.ShowBusy(false);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // ShowBusy is left on as the object leaves scope; the check after the block shows the
        // destructor removes the wait cursor.
        dialogs.ShowBusy(true);
    }
    QCOMPARE(QApplication::overrideCursor(), nullptr);   // not left behind
}

QTEST_MAIN(DialogConventionsTest)
#include "test_dialogconventions.moc"
