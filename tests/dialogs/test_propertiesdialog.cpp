// Trelliq Menu Item Properties over the standard machine's items, typed
// into: the fields at open, the name's width rule as keys and a paste put
// it, the accelerators, Enter and Escape, the Ctrl+Alt keys, Override and
// the slots, an unreadable icon, the grabs of both pages.

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

#include <cstring>
#include <memory>

#include "app/itemproperties.h"
#include "app/passwordchange.h"
#include "app/programdialogs.h"
#include "engine/config/builtinicons.h"
#include "engine/config/configurationrun.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzmenuitemdata.h"
#include "gui/help/helpviewer.h"
#include "gui/tfqzprop.h"
#include "gui/windowdialogs.h"
#include "platform/namesurface.h"
#include "tests/dialogs/dialogtestsupport.h"
#include "tests/menu/menumachine.h"

namespace {

// Change Icon hands back the Linux icon; Set Password is counted.
class ChooserStandIn : public ProgramDialogs {
public:
    // Prompts these tests do not drive answer with a refusal or a fixed choice, so no real window
    // opens when the dialog asks for one.
    bool EnterPassword(const std::string&, std::string&) override { return false; }
    int AskAddNewSystem(const char*) override { return 2; }
    bool ChooseSystemToAdd(AddOsChooser&) override { return false; }
    bool EditItemProperties(ItemProperties&) override { return false; }
    // Counts each call and runs the change with an empty old password and a matching new pair;
    // init clears every item's password first. It returns true only when Ok reports Done.
    bool ChangePassword(PasswordChange& change) override
    {
        ++passwordsAsked;
        return change.Ok("", "Secret", "Secret") == PasswordChange::OkResult::Done;
    }
    bool ChooseBackground() override { return false; }
    // Counts each call and hands back a fresh copy of the built-in Linux icon. A test can then
    // tell a chosen icon from the Windows 9x one that init puts on every item.
    bool ChooseIcon(const std::string&, int, LoadedFile& icon) override
    {
        ++iconsAsked;
        const std::span<const uint8_t> linux = BuiltinIcon(IconLinux);
        icon.size = static_cast<long>(linux.size());
        icon.bytes = std::make_unique<uint8_t[]>(linux.size());
        std::memcpy(icon.bytes.get(), linux.data(), linux.size());
        return true;
    }
    void ShowAbout() override {}
    void ShowSplash() override {}

    int passwordsAsked = 0;
    int iconsAsked = 0;
};

// Gives the item its own copy of the bytes and a size to match; assigning the unique_ptr frees the
// icon it held before.
void SetIcon(QZMenuItemData& item, std::span<const uint8_t> bytes)
{
    item.iconImage = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(item.iconImage.get(), bytes.data(), bytes.size());
    item.iconImageSize = static_cast<long>(bytes.size());
}

}  // namespace

// The configuration run is shared by every test, so init puts back whatever a test can change:
// names, icons, passwords, overrides, the picture and the recorded reports.
class PropertiesDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void opensWithTheNameSelectedAndTheItemsFields();
    void typedNameStopsAtTheMenuPicturesWidth_data();
    void typedNameStopsAtTheMenuPicturesWidth();
    void pastedNameLosesCharactersLeftOfTheCaret();
    void tabGoesInReadingOrder_data();
    void tabGoesInReadingOrder();
    void acceleratorsReachEveryLabelledControl_data();
    void acceleratorsReachEveryLabelledControl();
    void enterKeepsAndEscapeDrops_data();
    void enterKeepsAndEscapeDrops();
    void overrideEnablesTheSwitchableSlots();
    void ctrlAltKeys();
    void windows98ItemHidesThePage();
    void ctrlTabTurnsThePageFromAnyControl_data();
    void ctrlTabTurnsThePageFromAnyControl();
    void unreadableIconShowsTheDefault();
    void windowDialogsRunItOverTheOwner();
    void grabsOfBothPages();

private:
    // Builds a fresh ItemProperties and dialog over item index and shows it active; advanced turns
    // on Advanced Partition Hiding, which enables the disk chooser.
    void Open(int index, bool advanced = false);
    QZMenuItemData& Item(int index) const { return *run->configuration().GetItem(index); }
    template <class T>
    T* Child(const char* name) const
    {
        return dialog->findChild<T*>(name);
    }

    MenuMachine machine;
    // Created once in initTestCase, after the home configuration file is written, and kept across
    // all tests.
    std::unique_ptr<ConfigurationRun> run;
    // Handed to ItemProperties, which sets it when Ctrl+Alt+L turns drive letters on (ctrlAltKeys
    // checks this); init sets it back to false.
    bool showDriveLetters = false;
    ChooserStandIn dialogs;
    std::unique_ptr<ItemProperties> properties;
    // Declared after properties, so it is destroyed first; the dialog is built over *properties,
    // and cleanup keeps the same order.
    std::unique_ptr<TfQzProp> dialog;
};

void PropertiesDialogTest::initTestCase()
{
    QVERIFY(machine.Describe());
    // Items in file order: 0 is the default DOS item, 1 a Windows 98 item, 2 a FAT32 (type 0C)
    // item on disk 2 with visibility None. The tests refer to them by these indices.
    machine.PutHomeFile("TRELLIQ.CFG",
                        ConfigText({{.name = "DOS", .serialLow = HomeSerial, .isDefault = true},
                                    {.name = "Win98", .osType = "WIN98", .serialLow = HomeSerial},
                                    {.name = "System", .bootKind = "FAT32", .partitionType = "0C",
                                     .serialLow = SystemSerial, .diskNumber = 2, .visibility = "None"}}));
    // Built after the file is written so that it reads all three items, which the next line
    // checks.
    run = std::make_unique<ConfigurationRun>();
    QCOMPARE(run->configuration().itemCount, 3);
    // Lets F1 show a help page that ShownHelpPage can name.
    UseBuildHelpPages();
}

void PropertiesDialogTest::cleanupTestCase()
{
    run.reset();
}

void PropertiesDialogTest::init()
{
    showDriveLetters = false;
    dialogs.passwordsAsked = dialogs.iconsAsked = 0;
    for (int i = 0; i < run->configuration().itemCount; ++i) {
        QZMenuItemData& item = Item(i);
        // The Windows 9x icon is the baseline that enterKeepsAndEscapeDrops expects back after
        // Cancel.
        SetIcon(item, BuiltinIcon(IconWindows9x));
        // An empty password lets ChooserStandIn's change go through with an empty old one.
        item.SetPassword("");
        for (const auto& record : item.DiskVisibilities()) record->overrideFlag = 0;
    }
    // Enter and Alt+O rows rename item 0, and windowDialogsRunItOverTheOwner does too, so the name
    // is restored here.
    std::strcpy(Item(0).name, "DOS");
    // A picture for OK to drop (the home folder has none).
    Item(0).normalImage = std::make_unique<uint8_t[]>(1);
    Item(0).normalImageSize = 1;
    // Clears the bridge's recorded reports and boxes, so each test sees only what its own dialog
    // produced.
    machine.bridge().Forget();
}

void PropertiesDialogTest::cleanup()
{
    // The dialog goes before the ItemProperties it refers to.
    dialog.reset();
    properties.reset();
    // Closes the help window that an F1 press may have left open.
    if (HelpViewer::Current()) HelpViewer::Current()->close();
}

void PropertiesDialogTest::Open(int index, bool advanced)
{
    properties = std::make_unique<ItemProperties>(Item(index), index, run->disks(), showDriveLetters, advanced, dialogs);
    dialog = std::make_unique<TfQzProp>(*properties);
    QVERIFY(ShowActive(*dialog));
}

void PropertiesDialogTest::opensWithTheNameSelectedAndTheItemsFields()
{
    Open(0);
    QCOMPARE(dialog->windowTitle(), QString("Trelliq Menu Item Properties"));
    QCOMPARE(FocusName(), QString("ebxName"));
    auto* name = Child<QLineEdit>("ebxName");
    QCOMPARE(name->text(), QString("DOS"));
    QCOMPARE(name->selectedText(), QString("DOS"));
    // The name field accepts at most 79 characters; the width rule tested below usually stops
    // typing sooner.
    QCOMPARE(name->maxLength(), 79);
    QCOMPARE(name->toolTip(), QString("Change menu item name"));
    QCOMPARE(Child<QLabel>("lblOSName")->text(), QString("DOS"));
    QVERIFY(!Child<QLabel>("imgIcon")->pixmap().isNull());

    // Expected for item 0 on the first primary partition of disk 1.
    const std::pair<const char*, QString> fields[] = {
        {"lblOSInfo", "Win9x or MSDOS"}, {"lblVolName", ""},          {"lblPartType", "FAT16"},
        {"lblDiskNum", "1"},             {"lblPartitionNum", "Pri - 1"},
    };
    for (const auto& [field, text] : fields) QCOMPARE(Child<QLabel>(field)->text(), text);
    const std::pair<const char*, QString> buttons[] = {
        {"btnChange", "Change &Icon..."}, {"btnPassword", "&Set Password..."}, {"btnOK", "&OK"},
        {"btnCancel", "&Cancel"},         {"btnHelp", "&Help"},
    };
    for (const auto& [button, text] : buttons) QCOMPARE(Child<QPushButton>(button)->text(), text);
    QCOMPARE(Child<QPushButton>("btnChange")->toolTip(), QString("Change menu item Icon"));
    QCOMPARE(Child<QPushButton>("btnOK")->toolTip(), QString("Exit and keep changes"));
    QCOMPARE(Child<QPushButton>("btnCancel")->toolTip(), QString("Quit without keeping changes"));
    QVERIFY(Child<QPushButton>("btnOK")->isDefault());

    auto* pages = Child<QTabWidget>("pgcProperties");
    QCOMPARE(pages->currentWidget()->objectName(), QString("tbsGeneral"));
    // A DOS item shows the Visible Partitions page; compare windows98ItemHidesThePage.
    QVERIFY(pages->isTabVisible(pages->indexOf(Child<QWidget>("tbsVisPart"))));
    auto* disks = Child<QComboBox>("cbxDisk");
    QCOMPARE(disks->count(), 2);
    QCOMPARE(disks->itemText(1), QString("Disk 2"));
    // Open(0) passes advanced = false, so only the disk shown can be used.
    QVERIFY2(!disks->isEnabled(), "no Advanced Partition Hiding");
    QCOMPARE(Child<QCheckBox>("ckbxOverride")->text(), QString("Override &Default Selections"));
    QVERIFY(Child<QLabel>("lblWarning")->text().startsWith("By default, Trelliq automatically makes the partition(s)"));
    // Opening item 0 with its readable icon must not raise a report.
    QVERIFY(machine.bridge().reports().empty());

    // Fixed size, centred on nothing but itself here; the help of context 10.
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    // F1 must open the page for the dialog's help context.
    Press(*dialog, {"F1"});
    QCOMPARE(ShownHelpPage(), PageName(ItemProperties::HelpContext));
}

void PropertiesDialogTest::typedNameStopsAtTheMenuPicturesWidth_data()
{
    QTest::addColumn<QStringList>("keys");
    // In keys, an entry starting with = is typed as text, and any other is a key name.
    QTest::addColumn<int>("caret");   // where the caret stays; -1: at the end

    // The caret is at the end after End, and the 40 Ws run past the width limit, so typing stops
    // partway.
    QTest::newRow("typed at the end") << QStringList{"End", "=" + QString(40, 'W')} << -1;
    // After the name is full, Home and Right put the caret at 1; each M would widen the name, so
    // all four are refused and the caret stays at 1.
    QTest::newRow("typed in the middle") << QStringList{"End", "=" + QString(40, 'W'), "Home", "Right", "=MMMM"} << 1;
}

void PropertiesDialogTest::typedNameStopsAtTheMenuPicturesWidth()
{
    QFETCH(QStringList, keys);
    QFETCH(int, caret);
    Open(0);
    Press(*dialog, keys);
    auto* name = Child<QLineEdit>("ebxName");
    const std::string text = name->text().toStdString();
    QVERIFY(NameTextWidth(text.c_str()) <= ItemProperties::NameMaxWidth);
    // A fit with one more W over the limit shows the name was filled up to the width, not cut
    // short.
    QVERIFY2(NameTextWidth((text + "W").c_str()) > ItemProperties::NameMaxWidth, text.c_str());
    // The first W goes in after DOS, because End moved the caret past the selected text.
    QVERIFY(name->text().startsWith("DOSW"));
    QVERIFY2(!name->text().contains('M'), "what would widen it is taken out again");
    // The label beside the icon follows the name as it is edited.
    QCOMPARE(Child<QLabel>("lblOSName")->text(), name->text());
    QCOMPARE(name->cursorPosition(), caret < 0 ? name->text().size() : caret);
}

void PropertiesDialogTest::pastedNameLosesCharactersLeftOfTheCaret()
{
    // Clicking Home then Right puts the caret between D and OS, so the paste goes in the middle.
    Open(0);
    const QString paste = "0123456789abcdefghijklmnopqrstuvwxyz";
    QApplication::clipboard()->setText(paste);
    Press(*dialog, {"Home", "Right", "Ctrl+V"});
    auto* name = Child<QLineEdit>("ebxName");
    const QString text = name->text();
    QVERIFY2(text.startsWith("D0123") && text.endsWith("OS"), qPrintable(text));
    // Drops the leading D and the trailing OS; for a text of D0123456OS (10 characters), mid(1, 7)
    // gives 0123456.
    const QString kept = text.mid(1, text.size() - 3);
    QVERIFY(paste.startsWith(kept));
    QVERIFY(NameTextWidth(text.toStdString().c_str()) <= ItemProperties::NameMaxWidth);
    // The kept prefix plus one more pasted character would not fit, so the paste was cut at the
    // longest prefix that does.
    const QString oneMore = "D" + paste.left(kept.size() + 1) + "OS";
    QVERIFY(NameTextWidth(oneMore.toStdString().c_str()) > ItemProperties::NameMaxWidth);
    // The caret stays right after the last pasted character that was kept.
    QCOMPARE(name->cursorPosition(), 1 + kept.size());
    QCOMPARE(Child<QLabel>("lblOSName")->text(), text);
}

void PropertiesDialogTest::tabGoesInReadingOrder_data()
{
    QTest::addColumn<QStringList>("start");
    QTest::addColumn<QStringList>("order");

    QTest::newRow("General") << QStringList{}
                             << QStringList{"ebxName", "btnChange", "btnPassword", "btnOK", "btnCancel", "btnHelp"};
    // Ctrl+Tab turns to the second page, Alt+D checks Override, and Alt+K puts the focus on the
    // disk chooser, so the walk starts there.
    QTest::newRow("Visible Partitions")
        << QStringList{"Ctrl+Tab", "Alt+D", "Alt+K"}   // Override: the switchable slot 2 takes the focus too
        << QStringList{"cbxDisk", "ckbxOverride", "ckbxVPart2", "btnOK", "btnCancel", "btnHelp"};
}

void PropertiesDialogTest::tabGoesInReadingOrder()
{
    QFETCH(QStringList, start);
    QFETCH(QStringList, order);
    // Opened in advanced mode so that the disk chooser is enabled and can take the focus.
    Open(0, true);
    Press(*dialog, start);
    // The starting focus counts as the first entry.
    QStringList seen{FocusName()};
    while (seen.size() < order.size()) {
        Press(*dialog, {"Tab"});
        // The page tabs take the focus between Help and the first field.
        if (FocusName() == "qt_tabwidget_tabbar") continue;
        seen << FocusName();
    }
    QCOMPARE(seen, order);
}

void PropertiesDialogTest::acceleratorsReachEveryLabelledControl_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("focus");   // a label's buddy; empty for a button
    QTest::addColumn<int>("icons");
    QTest::addColumn<int>("passwords");

    // Tab first moves the focus off the name, so Alt+N has to bring it back.
    QTest::newRow("Alt+N: the name") << QStringList{"Tab", "Alt+N"} << "ebxName" << 0 << 0;
    QTest::newRow("Alt+I: Change Icon") << QStringList{"Alt+I"} << "" << 1 << 0;
    QTest::newRow("Alt+S: Set Password") << QStringList{"Alt+S"} << "" << 0 << 1;
    QTest::newRow("Alt+K: the disk") << QStringList{"Ctrl+Tab", "Alt+K"} << "cbxDisk" << 0 << 0;
    QTest::newRow("Alt+D: Override") << QStringList{"Ctrl+Tab", "Alt+D"} << "" << 0 << 0;
}

void PropertiesDialogTest::acceleratorsReachEveryLabelledControl()
{
    QFETCH(QStringList, keys);
    QFETCH(QString, focus);
    QFETCH(int, icons);
    QFETCH(int, passwords);
    Open(0, true);
    Press(*dialog, keys);
    // Only rows that name a buddy check where the focus went.
    if (!focus.isEmpty()) QCOMPARE(FocusName(), focus);
    QCOMPARE(dialogs.iconsAsked, icons);
    QCOMPARE(dialogs.passwordsAsked, passwords);
    if (icons) QCOMPARE(properties->workingIconSize(), static_cast<long>(BuiltinIconSize));
    // The password is on the item as soon as the change returns, before OK is pressed.
    if (passwords) QVERIFY(Item(0).PasswordIsSet());
    // Override is checked only in the row that pressed Alt+D.
    QCOMPARE(properties->overrideChecked(), keys.contains("Alt+D"));

    // One letter per control across both pages; labels with one have a
    // buddy. The partition boxes show volume names; the tab bar's scroll
    // arrows have no text.
    QCOMPARE(AcceleratorFault(*dialog, [](QAbstractButton* button) {
                 const bool control = qobject_cast<QPushButton*>(button) || qobject_cast<QCheckBox*>(button);
                 return !control || button->objectName().startsWith("ckbxVPart");
             }),
             QString());
}

void PropertiesDialogTest::enterKeepsAndEscapeDrops_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("name");

    // Typing over the selected DOS replaces it, so the name becomes Games if the dialog keeps the
    // changes.
    QTest::newRow("Enter") << QStringList{"=Games", "Return"} << int(TfQzProp::Ok) << "Games";
    QTest::newRow("Alt+O") << QStringList{"=Games", "Alt+O"} << int(TfQzProp::Ok) << "Games";
    // Escape and Alt+C leave the item's name as DOS.
    QTest::newRow("Escape") << QStringList{"=Games", "Escape"} << int(TfQzProp::Cancel) << "DOS";
    QTest::newRow("Alt+C") << QStringList{"=Games", "Alt+C"} << int(TfQzProp::Cancel) << "DOS";
    QTest::newRow("Enter on Change Icon keeps the chosen icon")
        << QStringList{"Alt+I", "Alt+O"} << int(TfQzProp::Ok) << "DOS";
}

void PropertiesDialogTest::enterKeepsAndEscapeDrops()
{
    QFETCH(QStringList, keys);
    QFETCH(int, result);
    QFETCH(QString, name);
    Open(0);
    Press(*dialog, keys);
    // Enter and the accelerators close the dialog through the event loop, so this waits until it
    // is hidden.
    QTRY_VERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), result);
    QCOMPARE(QString(Item(0).name), name);
    // The Linux icon stays only if the chooser ran and OK was pressed; otherwise the Windows 9x
    // icon from init must still be there, byte for byte.
    const bool iconChosen = dialogs.iconsAsked > 0 && result == TfQzProp::Ok;
    const std::span<const uint8_t> expected = BuiltinIcon(iconChosen ? IconLinux : IconWindows9x);
    QCOMPARE(Item(0).iconImageSize, static_cast<long>(expected.size()));
    QVERIFY(std::memcmp(Item(0).iconImage.get(), expected.data(), expected.size()) == 0);
    // OK drops the one-byte picture that init gave item 0, and Cancel keeps it.
    QCOMPARE(Item(0).normalImage == nullptr, result == TfQzProp::Ok);
}

void PropertiesDialogTest::overrideEnablesTheSwitchableSlots()
{
    Open(0, true);
    Press(*dialog, {"Ctrl+Tab"});
    auto* override = Child<QCheckBox>("ckbxOverride");
    QVERIFY(!override->isChecked());
    // Before Override is checked, all four slots are disabled.
    for (int i = 1; i <= 4; ++i) {
        QVERIFY(!Child<QCheckBox>(qPrintable(QString("ckbxVPart%1").arg(i)))->isEnabled());
    }
    override->click();
    // Disk 1: 1 its own, 2 NTFS, 3 extended, 4 empty.
    const bool enabled[] = {false, true, false, false};
    for (int i = 1; i <= 4; ++i) {
        QCOMPARE(Child<QCheckBox>(qPrintable(QString("ckbxVPart%1").arg(i)))->isEnabled(), enabled[i - 1]);
        QCOMPARE(Child<QLabel>(qPrintable(QString("lblVPartType%1").arg(i)))->isEnabled(), enabled[i - 1]);
    }
    QCOMPARE(Child<QLabel>("lblVPart2")->text(), QString("Pri-2"));
    QCOMPARE(Child<QLabel>("lblVPartType2")->text(), QString("NTFS"));
    QCOMPARE(Child<QLabel>("lblVPart4")->text(), QString());
    auto* slot2 = Child<QCheckBox>("ckbxVPart2");
    const bool before = slot2->isChecked();
    slot2->click();
    // Slot 2 is bit value 2 of disk 1's mask, so one click flips that bit from the state it had
    // before.
    QCOMPARE((properties->mask(1) & 2) != 0, !before);

    // Disk 2 keeps its own override.
    auto* disks = Child<QComboBox>("cbxDisk");
    QVERIFY(disks->isEnabled());
    // Disk 2 has its own override flag, which is unchecked, and its own slot 2, which is HPFS.
    disks->setCurrentIndex(1);
    QVERIFY(!override->isChecked());
    QCOMPARE(Child<QLabel>("lblVPartType2")->text(), QString("HPFS"));
    // Returning to disk 1 brings back its checked override and the flipped slot.
    disks->setCurrentIndex(0);
    QVERIFY(override->isChecked());
    QCOMPARE(slot2->isChecked(), !before);

    // Unchecking Override disables the slot again and shows the bit from disk 1's autoMask, not
    // the one chosen by hand.
    override->click();
    QVERIFY(!slot2->isEnabled());
    QCOMPARE(slot2->isChecked(), (Item(0).FindDiskVisibility(1)->autoMask & 2) != 0);
}

void PropertiesDialogTest::ctrlAltKeys()
{
    Open(0);
    Press(*dialog, {"Ctrl+Alt+L"});
    // Drive letters follow the disk number after two spaces, and the dialog also sets the shared
    // flag.
    QCOMPARE(Child<QLabel>("lblDiskNum")->text(), QString("1  C:"));
    QVERIFY(showDriveLetters);
    Press(*dialog, {"Ctrl+Alt+L"});
    QCOMPARE(Child<QLabel>("lblDiskNum")->text(), QString("1"));
    // Ctrl+Alt+D shows one Details message box through the bridge, with the item's name on the
    // first line.
    Press(*dialog, {"Ctrl+Alt+D"});
    QCOMPARE(machine.bridge().boxes().size(), size_t(1));
    QCOMPARE(QString::fromStdString(machine.bridge().boxes()[0].title), QString("Details"));
    QVERIFY(machine.bridge().boxes()[0].text.starts_with("Name:     DOS\r\n"));
    // The focus goes back to the name after the box.
    QCOMPARE(FocusName(), QString("ebxName"));
}

void PropertiesDialogTest::windows98ItemHidesThePage()
{
    // Item 1 is the Windows 98 item, whose Visible Partitions tab starts hidden.
    Open(1);
    auto* pages = Child<QTabWidget>("pgcProperties");
    const int page = pages->indexOf(Child<QWidget>("tbsVisPart"));
    QVERIFY(!pages->isTabVisible(page));
    // Ctrl+Alt+V shows the tab and records that in properties.
    Press(*dialog, {"Ctrl+Alt+V"});
    QVERIFY(pages->isTabVisible(page));
    QVERIFY(properties->visiblePartitionsShown());
}

void PropertiesDialogTest::ctrlTabTurnsThePageFromAnyControl_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("page");
    QTest::newRow("from the name") << 0 << "ebxName" << QStringList{"Ctrl+Tab"} << "tbsVisPart";
    QTest::newRow("from OK") << 0 << "btnOK" << QStringList{"Ctrl+Tab"} << "tbsVisPart";
    QTest::newRow("from Help, and back") << 0 << "btnHelp" << QStringList{"Ctrl+Tab", "Ctrl+Tab"} << "tbsGeneral";
    QTest::newRow("backwards from Cancel") << 0 << "btnCancel" << QStringList{"Ctrl+Shift+Tab"} << "tbsVisPart";
    // With its second page hidden, Ctrl+Tab leaves a Windows 98 item on General.
    QTest::newRow("a Windows 98 item keeps its one page") << 1 << "btnOK" << QStringList{"Ctrl+Tab"} << "tbsGeneral";
}

void PropertiesDialogTest::ctrlTabTurnsThePageFromAnyControl()
{
    QFETCH(int, item);
    QFETCH(QString, focus);
    QFETCH(QStringList, keys);
    QFETCH(QString, page);
    Open(item);
    // Moves the focus to the named control first, so the keys are pressed from there.
    Child<QWidget>(qPrintable(focus))->setFocus();
    Press(*dialog, keys);
    QCOMPARE(Child<QTabWidget>("pgcProperties")->currentWidget()->objectName(), page);
}

void PropertiesDialogTest::unreadableIconShowsTheDefault()
{
    const char garbage[] = "GIF89a, not an icon";
    // sizeof includes the terminating null, so the icon is these characters plus one zero byte.
    SetIcon(Item(2), std::span(reinterpret_cast<const uint8_t*>(garbage), sizeof garbage));
    Open(2);
    QVERIFY(!Child<QLabel>("imgIcon")->pixmap().isNull());
    // Loading the unreadable icon raises exactly one report; its text names the item by its
    // 1-based number and its name.
    QVERIFY(machine.bridge().numbers() == std::vector<int>{1004});
    QCOMPARE(QString::fromStdString(machine.bridge().reports()[0].text),
             QString("Error #9004 \r\n\r\nInvalid Icon file for menu item\r\nnumber 3 (System)"));
    Press(*dialog, {"Escape"});
    QTRY_VERIFY(!dialog->isVisible());
    // After Cancel, the item holds the default icon for its kind (here Windows NT) in place of the
    // bytes it was given; init puts the Windows 9x icon back for the next test.
    QCOMPARE(Item(2).iconImageSize, BuiltinIconSize);
    QVERIFY2(std::memcmp(Item(2).iconImage.get(), BuiltinIcon(IconWindowsNt).data(), BuiltinIconSize) == 0,
             "the default of its kind stays after Cancel");
}

void PropertiesDialogTest::windowDialogsRunItOverTheOwner()
{
    QWidget owner;
    // The owner gets a position and size away from the screen origin, so centring on it can be
    // measured.
    owner.setGeometry(60, 40, 680, 520);
    owner.show();
    QVERIFY(QTest::qWaitForWindowExposed(&owner));
    WindowDialogs windows(&owner);
    ItemProperties shown(Item(0), 0, run->disks(), showDriveLetters, false, dialogs);
    QString focus;
    QString offCentre;
    // Runs once the modal dialog is up: it records the focus and the offset from the owner's
    // centre, then types a new name and presses Return.
    WhenModal([&](QWidget& modal) {
        focus = FocusName();
        offCentre = OffCentre(modal, owner);
        Press(modal, {"=Away", "Return"});
    });
    // EditItemProperties returns true when the dialog closes with OK.
    QVERIFY(windows.EditItemProperties(shown));
    QCOMPARE(focus, QString("ebxName"));
    // An offset of 0,0 means the dialog is centred on its owner.
    QCOMPARE(offCentre, QStringLiteral("0,0"));
    QCOMPARE(QString(Item(0).name), QString("Away"));
}

void PropertiesDialogTest::grabsOfBothPages()
{
    Open(0, true);
    // Adds text after DOS, so the General grab shows a longer name.
    Press(*dialog, {"End", "=, the one at home"});
    SaveGrab(*dialog, "properties-general");
    // Turns to the second page and checks Override, so the second grab shows enabled slots.
    Press(*dialog, {"Ctrl+Tab", "Alt+D"});
    QCOMPARE(Child<QTabWidget>("pgcProperties")->currentWidget()->objectName(), QString("tbsVisPart"));
    QVERIFY(properties->overrideChecked());
    SaveGrab(*dialog, "properties-visible-partitions");
    // Nothing cut off: labels and buttons get the width they ask for.
    for (QWidget* widget : dialog->findChildren<QWidget*>()) {
        if (!widget->isVisible()) continue;
        if (!qobject_cast<QLabel*>(widget) && !qobject_cast<QAbstractButton*>(widget)) continue;
        // The warning text wraps, so it can be narrower than its one-line size hint.
        if (widget->objectName() == "lblWarning") continue;   // wraps
        QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(widget->objectName()));
    }
}

QTEST_MAIN(PropertiesDialogTest)
#include "test_propertiesdialog.moc"
