// The main window on a fixture machine (tests/app/programfixture.h): every
// command through its button or key with the enabled states the window
// shows, the keyboard (tab order, Enter, accelerators, Ctrl+Alt keys), the
// splash, the message boxes' kinds. Runs on the offscreen platform; the
// grabbed windows are written to the test output folder to be looked at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <cstdlib>
#include <memory>

#include "controls/tcolumnlist.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/bootscreenpreview.h"
#include "gui/bootpreview.h"
#include "gui/messageboxpresenter.h"
#include "gui/programresources.h"
#include "gui/savechanges.h"
#include "gui/tfqzmain.h"
#include "gui/tfqzsplash.h"
#include "gui/windowdialogs.h"
#include "tests/app/programfixture.h"
#include "tests/dialogs/dialogtestsupport.h"

namespace {

// Fixture for the main window on the fixture machine of ProgramTest; tests reach controls by
// object name through Child and Action, and every test but the splash and message box ones builds
// `program` before `window`.
class MainWindow : public ProgramTest {
protected:
    void TearDown() override
    {
        // The window was built on `*program`, so it is destroyed first, while the program and the
        // fixture machine that the base TearDown takes down still exist.
        window.reset();
        ProgramTest::TearDown();
    }

    // The standard disks, the loader in place unless not `loader`,
    // TRELLIQ.CFG with `items`; the window started and shown.
    void Open(const std::vector<ItemText>& items, bool loader = true)
    {
        // The loader and the menu go onto the disks before the program is made, so Start reads
        // them; a test that wants no loader or no menu file passes `false` or an empty list.
        Describe();
        if (loader) InstallLoader();
        if (!items.empty()) PutMenu(items);
        program = std::make_unique<ConfigurationProgram>(dialogs);
        window = std::make_unique<TfQzMain>(*program);
        // No arguments after the program path; other tests pass switches such as "/R" here, and
        // any outcome but Run stops the test with the fixture's report.
        ASSERT_EQ(window->Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {}}), StartupOutcome::Run) << Report();
        window->show();
        window->activateWindow();
        // The keyboard tests send keys to QApplication::focusWidget(), which only follows the
        // window once it is active, hence both waits.
        QApplication::setActiveWindow(window.get());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    // Looks a child up by object name, recursively; a missing name is recorded as a failure that
    // names it, and nullptr comes back.
    template <typename T = QWidget>
    T* Child(const char* name)
    {
        T* child = window->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Menu actions are QObject children of the window, so the same lookup finds them by name.
    QAction* Action(const char* name) { return Child<QAction>(name); }
    TColumnList* List() { return Child<TColumnList>("clstMenu"); }

    // One string per row from GetStr, the name and the Default column joined by '|', e.g.
    // "DOS|Yes" for the default row and "NT|" for another.
    std::vector<std::string> ListRows()
    {
        std::vector<std::string> rows;
        for (int i = 0; i < List()->count(); ++i) rows.push_back(List()->GetStr(i).toStdString());
        return rows;
    }
    // The names of the enabled controls among the row commands.
    std::string EnabledCommands()
    {
        // Names are appended in a fixed order, buttons first, then the list and the seconds field,
        // then the menu items, each followed by a space; the empty menu therefore gives "btnAdd
        // clstMenu ebxDelaySec mnuAdd ".
        std::string text;
        for (const char* name : {"btnAdd", "btnDelete", "btnDefault", "btnProp", "bbtnUp", "bbtnDn", "btnSaveExit",
                                 "clstMenu", "ebxDelaySec"}) {
            if (Child(name)->isEnabled()) text += std::string(name) + " ";
        }
        for (const char* name : {"mnuAdd", "mnuDelete", "mnuDefault", "mnuProp", "mnuSaveExit"}) {
            if (Action(name)->isEnabled()) text += std::string(name) + " ";
        }
        return text;
    }
    // `widget` (the main window unless given) to NAME.png.
    void Grab(const std::string& name, QWidget* widget = nullptr)
    {
        // TRELLIQ_GUI_TEST_OUTPUT comes from the build; a failed save is reported with the path it
        // tried.
        const std::string file = std::string(TRELLIQ_GUI_TEST_OUTPUT) + "/" + name + ".png";
        EXPECT_TRUE((widget ? widget : window.get())->grab().save(QString::fromStdString(file))) << file;
    }

    // Set by Open or by the tests that build the window themselves; reset in TearDown.
    std::unique_ptr<TfQzMain> window;
};

TEST_F(MainWindow, TheEmptyMenuLeavesOnlyAddAndTheDelay)
{
    Open({});
    EXPECT_TRUE(ListRows().empty());
    // Only adding, the list and the seconds field stay usable when there are no rows.
    EXPECT_EQ(EnabledCommands(), "btnAdd clstMenu ebxDelaySec mnuAdd ");
    Grab("mainwindow-empty");
}

TEST_F(MainWindow, RowCommandsThroughTheirButtons)
{
    // Rows start as DOS (the default), NT, Data.
    Open({HomeItem(true), NtItem(), LogicalItem()});
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"DOS|Yes", "NT|", "Data|"}));
    EXPECT_EQ(EnabledCommands(),
              "btnAdd btnDelete btnDefault btnProp bbtnUp bbtnDn btnSaveExit clstMenu ebxDelaySec "
              "mnuAdd mnuDelete mnuDefault mnuProp mnuSaveExit ");
    Grab("mainwindow-rows");

    // Row 1 is NT; Up swaps it with DOS and the selection follows it to row 0, then two Downs
    // carry it to the end, row 2.
    List()->setCurrentRow(1);
    QTest::mouseClick(Child<QToolButton>("bbtnUp"), Qt::LeftButton);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"NT|", "DOS|Yes", "Data|"}));
    EXPECT_EQ(List()->currentRow(), 0);
    QTest::mouseClick(Child<QToolButton>("bbtnDn"), Qt::LeftButton);
    QTest::mouseClick(Child<QToolButton>("bbtnDn"), Qt::LeftButton);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"DOS|Yes", "Data|", "NT|"}));
    EXPECT_EQ(List()->currentRow(), 2);

    // The default moves to the selected row, NT, and leaves DOS.
    QTest::mouseClick(Child<QPushButton>("btnDefault"), Qt::LeftButton);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"DOS|", "Data|", "NT|Yes"}));

    QTest::mouseClick(Child<QPushButton>("btnProp"), Qt::LeftButton);
    // The fixture's dialogs record the name of each item whose properties were shown.
    EXPECT_EQ(dialogs.propertiesShownFor, std::vector<std::string>{"NT"});

    // NT is both selected and the default; after it goes, DOS at row 0 takes the default and the
    // selection stays on the last row, now row 1.
    QTest::mouseClick(Child<QPushButton>("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"DOS|Yes", "Data|"})) << "the first becomes the default";
    EXPECT_EQ(List()->currentRow(), 1) << "the new last row";
    QTest::mouseClick(Child<QPushButton>("btnDelete"), Qt::LeftButton);
    QTest::mouseClick(Child<QPushButton>("btnDelete"), Qt::LeftButton);
    EXPECT_TRUE(ListRows().empty());
    // Two more deletes empty the list and the commands fall back to those of the empty menu.
    EXPECT_EQ(EnabledCommands(), "btnAdd clstMenu ebxDelaySec mnuAdd ");
    EXPECT_TRUE(program->configChanged);
    // None of these commands raised a message box.
    EXPECT_TRUE(machine.bridge().boxes().empty()) << Report();
}

TEST_F(MainWindow, AddTakesTheChosenSystemAndSelectsIt)
{
    Open({HomeItem(true)});
    // The fixture's Add OS dialog picks row 0 of its list; the new item is appended and selected,
    // row 1.
    dialogs.addOsRow = 0;
    QTest::mouseClick(Child<QPushButton>("btnAdd"), Qt::LeftButton);
    ASSERT_EQ(dialogs.addOsShown, 1);
    ASSERT_EQ(List()->count(), 2) << Report();
    EXPECT_EQ(List()->currentRow(), 1);
    // With no row set the dialog answers as Cancel: it is shown a second time but nothing is
    // added.
    dialogs.addOsRow.reset();
    Action("mnuAdd")->trigger();
    EXPECT_EQ(dialogs.addOsShown, 2);
    EXPECT_EQ(List()->count(), 2) << "Cancel adds nothing";
}

TEST_F(MainWindow, TheDelayRadiosEnableTheSecondsAndMarkTheMenu)
{
    Open({HomeItem(true)});
    struct Case {
        const char* radio;
        const char* item;
        bool secondsEnabled;
    };
    // Run in this order, so Timed is the state left when the menu item is tried below.
    const Case cases[] = {{"rbtnNone", "mnuNone", false},
                          {"rbtnIndefinite", "mnuIndefinite", false},
                          {"rbtnTimed", "mnuTimed", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        QTest::mouseClick(Child<QRadioButton>(c.radio), Qt::LeftButton);
        EXPECT_TRUE(Child<QRadioButton>(c.radio)->isChecked());
        EXPECT_TRUE(Action(c.item)->isChecked());
        EXPECT_EQ(Child("ebxDelaySec")->isEnabled(), c.secondsEnabled);
        EXPECT_EQ(Child("lblSeconds")->isEnabled(), c.secondsEnabled);
    }
    // The menu item does what its radio does.
    Action("mnuNone")->trigger();
    // Triggering the None item from Timed clears the seconds field as clicking the radio would.
    EXPECT_TRUE(Child<QRadioButton>("rbtnNone")->isChecked());
    EXPECT_FALSE(Child("ebxDelaySec")->isEnabled());
}

TEST_F(MainWindow, TheSecondsFieldTakesAtMostTwoDigits)
{
    Open({HomeItem(true)});
    auto* seconds = Child<QLineEdit>("ebxDelaySec");
    // "30" comes from the fixture's menu file.
    EXPECT_EQ(seconds->text(), "30");
    seconds->setFocus();
    // Selected first so typing replaces "30".
    seconds->selectAll();
    // Traced: '1' is accepted, 'x' rejected as a non-digit, '2' accepted, '3' rejected at two
    // digits, leaving "12".
    QTest::keyClicks(seconds, "1x23");
    EXPECT_EQ(seconds->text(), "12");
    EXPECT_EQ(program->state().ebxDelaySec, "12") << "what the save stores";
}

TEST_F(MainWindow, UncheckingEnabledWithALogicalDefaultChecksItAgain)
{
    // The default is LogicalItem, so Data is the default system.
    Open({HomeItem(), LogicalItem(true)});
    auto* enabled = Child<QCheckBox>("chkEnable");
    ASSERT_TRUE(enabled->isChecked());
    // The uncheck is refused: the box and its menu item stay checked and one message box explains
    // why.
    QTest::mouseClick(enabled, Qt::LeftButton);
    EXPECT_TRUE(enabled->isChecked());
    EXPECT_TRUE(Action("mnuEnabled")->isChecked());
    ASSERT_EQ(BoxTexts().size(), 1u) << Report();
    // BoxTexts joins title and text with ": "; rfind at 0 tests that the text starts with this.
    EXPECT_EQ(BoxTexts()[0].rfind("Select Primary Partition: The default operating system:  Data\r\n", 0), 0u)
        << BoxTexts()[0];

    // With a default on a primary of disk 1 the box stays unchecked and the
    // list goes grey.
    List()->setCurrentRow(0);
    // With DOS, row 0, as the default the same click now unchecks the box.
    QTest::mouseClick(Child<QPushButton>("btnDefault"), Qt::LeftButton);
    QTest::mouseClick(enabled, Qt::LeftButton);
    EXPECT_FALSE(enabled->isChecked());
    EXPECT_FALSE(List()->isEnabled());
    // The pop-up menu's Enabled item follows the check box too.
    EXPECT_FALSE(Action("PopupQZBootEnabled")->isChecked());
    Grab("mainwindow-disabled");
}

TEST_F(MainWindow, TabFollowsTheReadingOrder)
{
    // The expected order; after the last, Tab wraps to the list.
    Open({HomeItem(true), NtItem()});
    // The three radio buttons are one stop (arrow keys move within it).
    const char* order[] = {"clstMenu", "btnAdd", "btnDelete", "btnDefault", "btnProp", "bbtnUp", "bbtnDn",
                           "btnPreview", "grpStartupDelay", "ebxDelaySec", "chkEnable", "btnSaveExit", "btnCancel", "btnHelp"};
    List()->setFocus();
    for (const char* name : order) {
        SCOPED_TRACE(name);
        QWidget* focus = QApplication::focusWidget();
        // Focus lands on one of the radios inside the group, so only the focus widget's parent is
        // checked.
        if (std::string(name) == "grpStartupDelay") {
            EXPECT_TRUE(qobject_cast<QRadioButton*>(focus) && focus->parentWidget() == Child(name))
                << focus->objectName().toStdString();
        } else {
            EXPECT_EQ(focus, Child(name)) << focus->objectName().toStdString();
        }
        // Tab is sent to whatever has focus now, as a user would press it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(QApplication::focusWidget(), List()) << "round to the start";
}

TEST_F(MainWindow, EveryAcceleratorLetterIsOnce)
{
    Open({HomeItem(true), NtItem(), LogicalItem()});
    // No two controls share a letter but the form's own two T captions.
    QMap<QChar, QStringList> letters;
    // The letter after the first '&' of each button, upper-cased, keyed to the names using it; a
    // trailing '&' with nothing after it is ignored.
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        const QString text = button->text();
        const qsizetype at = text.indexOf('&');
        if (at >= 0 && at + 1 < text.size()) letters[text[at + 1].toUpper()].append(button->objectName());
    }
    for (auto it = letters.begin(); it != letters.end(); ++it) {
        // 'T' is the one letter allowed twice.
        if (it.key() == 'T') continue;
        EXPECT_EQ(it.value().size(), 1) << it.value().join(' ').toStdString();
    }
}

TEST_F(MainWindow, ThePreviewFollowsTheListAndTheEdits)
{
    Open({HomeItem(true), NtItem(), LogicalItem()});
    // No preview exists until the button or the menu item asks for one.
    EXPECT_EQ(window->preview(), nullptr) << "made when first asked for";
    // The screen the window should show: the program's menu drawn apart.
    const auto expected = [this] {
        BootScreenPreview apart;
        return ToImage(apart.Draw(*program->configuration(), program->backgroundImage.get(),
                                  static_cast<size_t>(program->backgroundImageSize), program->state().selectedRow));
    };

    QTest::mouseClick(Child<QPushButton>("btnPreview"), Qt::LeftButton);
    BootPreview* preview = window->preview();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(preview));
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Boot Menu Preview"));
    EXPECT_FALSE(preview->isModal());
    // A 640 by 480 picture, not modal, so the main window stays usable beside it.
    EXPECT_EQ(preview->image().size(), QSize(640, 480));
    EXPECT_EQ(preview->selectedItem(), 0);
    EXPECT_EQ(preview->image(), expected());
    const QImage first = preview->image();

    // Selecting in the list moves the preview's highlight and redraws it at once.
    List()->setCurrentRow(2);
    EXPECT_EQ(preview->selectedItem(), 2);
    EXPECT_NE(preview->image(), first);
    EXPECT_EQ(preview->image(), expected());

    // Rows are DOS, NT, Data; Up moves Data to row 1 and the highlight follows.
    QTest::mouseClick(Child<QToolButton>("bbtnUp"), Qt::LeftButton);
    EXPECT_EQ(preview->selectedItem(), 1);
    EXPECT_EQ(preview->image(), expected());
    const QImage moved = preview->image();

    // Deletes the selected Data row, leaving DOS and NT, and the preview is redrawn without it.
    QTest::mouseClick(Child<QPushButton>("btnDelete"), Qt::LeftButton);
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"DOS|Yes", "NT|"}));
    EXPECT_NE(preview->image(), moved);
    EXPECT_EQ(preview->image(), expected());
    Grab("mainwindow-preview", preview);

    // Escape closes the preview alone; the Options menu opens it again, as
    // the menu is now.
    QTest::keyClick(preview, Qt::Key_Escape);
    // Escape hides the preview only, and no box asks anything.
    EXPECT_FALSE(preview->isVisible());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(BoxTexts().empty()) << Report();
    List()->setCurrentRow(0);
    // The menu item shows the same preview object again, highlighting the newly selected row 0.
    Action("mnuPreview")->trigger();
    EXPECT_TRUE(preview->isVisible());
    EXPECT_EQ(window->preview(), preview);
    EXPECT_EQ(preview->selectedItem(), 0);
    EXPECT_EQ(preview->image(), expected());
    EXPECT_EQ(Action("mnuPreview")->text(), QStringLiteral("Pre&view Boot Menu..."));
}

TEST_F(MainWindow, EveryMenuBarMenuHasEachAcceleratorLetterOnce)
{
    Open({HomeItem(true), NtItem()});
    // The menu bar's menus; the pop-up shares the form's two T captions.
    for (QMenu* menu : Child<QMenuBar>("mnuMain")->findChildren<QMenu*>()) {
        SCOPED_TRACE(menu->objectName().toStdString());
        QMap<QChar, QStringList> letters;
        for (QAction* action : menu->actions()) {
            const QString text = action->text();
            const qsizetype at = text.indexOf('&');
            // Same rule as the buttons: the letter after the first '&', upper-cased.
            if (at >= 0 && at + 1 < text.size()) letters[text[at + 1].toUpper()].append(action->objectName());
        }
        for (auto it = letters.begin(); it != letters.end(); ++it) {
            EXPECT_EQ(it.value().size(), 1) << it.value().join(' ').toStdString();
        }
    }
}

TEST_F(MainWindow, ShowChangesListsTheSaveWritesNothingAndClosesWithEscape)
{
    Open({HomeItem(true), NtItem()});
    // Choosing no delay changes the menu, so there is something to list.
    QTest::mouseClick(Child<QRadioButton>("rbtnNone"), Qt::LeftButton);
    ASSERT_TRUE(program->configChanged);
    // Snapshot of the file and an empty write log, so afterwards both show that showing the
    // changes wrote nothing.
    const auto config = machine.HomeFile("TRELLIQ.CFG");
    host::ClearDiskWriteLog();

    Action("mnuShowChanges")->trigger();
    // A QPointer, since Escape may delete the window as well as hide it; both are accepted below.
    QPointer<SaveChangesWindow> changes = window->findChild<SaveChangesWindow*>("SaveChangesWindow");
    ASSERT_NE(changes, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(changes.data()));
    const QString text = changes->text();
    // The listed changes include replacing the menu file.
    EXPECT_TRUE(text.contains("replace TRELLIQ.CFG (")) << text.toStdString();
    EXPECT_TRUE(changes->findChild<QPlainTextEdit*>("changesText")->isReadOnly());
    EXPECT_TRUE(changes->grab().save(QString(TRELLIQ_GUI_TEST_OUTPUT) + "/showchanges.png"));
    EXPECT_EQ(machine.HomeFile("TRELLIQ.CFG"), config);
    EXPECT_TRUE(host::DiskWriteLog().empty());
    EXPECT_TRUE(BoxTexts().empty()) << Report();
    EXPECT_TRUE(program->configChanged) << "still to be saved";
    EXPECT_TRUE(Child<QRadioButton>("rbtnNone")->isChecked());

    QTest::keyClick(changes.data(), Qt::Key_Escape);
    EXPECT_TRUE(changes.isNull() || !changes->isVisible());

    // The real save after it still writes the change.
    ASSERT_TRUE(program->btnSaveExitClick()) << Report();
    EXPECT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    EXPECT_NE(machine.HomeFile("TRELLIQ.CFG"), config);
}

TEST_F(MainWindow, EnterSavesAndCloses)
{
    Open({HomeItem(true), NtItem()});
    List()->setFocus();
    // Return in the list saves and closes, as Save/Exit, the default button, does.
    QTest::keyClick(List(), Qt::Key_Return);
    EXPECT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, EscapeAsksToSaveAChangedMenu)
{
    Open({HomeItem(true), NtItem()});
    QTest::mouseClick(Child<QRadioButton>("rbtnNone"), Qt::LeftButton);
    // The fixture bridge answers No to the next box.
    machine.bridge().Answer(host::IDNO);
    // Escape on a changed menu asks to save; No closes the window without saving.
    QTest::keyClick(window.get(), Qt::Key_Escape);
    ASSERT_EQ(BoxTexts().size(), 1u) << Report();
    EXPECT_EQ(BoxTexts()[0].rfind("Save Changes?: ", 0), 0u);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(program->lastSave(), SaveOutcome::NotAttempted);
}

TEST_F(MainWindow, TheSecretSequenceInTheListShowsTheHiddenItems)
{
    Open({HomeItem(true)});
    EXPECT_FALSE(Action("mnuTest")->isVisible());
    EXPECT_FALSE(Action("mnuBackBit")->isVisible());
    List()->setFocus();
    // Letters is taken as upper-case A to Z, so each maps onto Qt's consecutive letter key codes;
    // each is pressed with Ctrl and Alt in the list.
    for (const char* c = SecretSequence::Letters; *c; ++c) {
        QTest::keyClick(List(), static_cast<Qt::Key>(Qt::Key_A + (*c - 'A')), Qt::ControlModifier | Qt::AltModifier);
    }
    EXPECT_TRUE(Action("mnuTest")->isVisible());
    EXPECT_TRUE(Action("mnuBackBit")->isVisible());
}

// The whole of an edit through the program's own windows: Add OS, the
// properties dialog with a new name, an icon picked in the icon chooser,
// Save/Exit; the saved menu and the item's files hold both.
TEST_F(MainWindow, AddThroughTheDialogsThenSaveWritesTheNameAndTheIcon)
{
    // Set up by hand, as Open does, but with the program's real dialog windows in place of the
    // fixture's recording dialogs.
    Describe();
    InstallLoader();
    PutMenu({HomeItem(true)});
    WindowDialogs windows;
    program = std::make_unique<ConfigurationProgram>(windows);
    // The dialogs need the program and then the window as owner, so both are wired after each
    // exists.
    windows.setProgram(program.get());
    window = std::make_unique<TfQzMain>(*program);
    windows.setOwner(window.get());
    ASSERT_EQ(window->Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {}}), StartupOutcome::Run) << Report();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QStringList seen;
    // Each handler registers the next before pressing the key that opens it, so the four windows
    // are handled in the order they appear.
    WhenModalTitled("Trelliq Add OS", [&](QWidget& addOs) {
        seen << addOs.windowTitle();
        // Row 1 of the Add OS list is a system not in the menu yet.
        addOs.findChild<TColumnList*>("clstAddOS")->setCurrentRow(1);   // Windows NT/2000, not in the menu
        WhenModalTitled("Trelliq Menu Item Properties", [&](QWidget& properties) {
            seen << properties.windowTitle();
            Press(properties, {"=Games"});   // the name arrives selected: typing replaces it
            WhenModalTitled("Trelliq Change Icon for Games", [&](QWidget& chooser) {
                seen << chooser.windowTitle();
                // Picks the icon and accepts, returning to the properties dialog, which Return
                // then accepts too.
                Press(chooser, {"=LINUX.ICO", "Return"});
                WhenModalTitled("Trelliq Menu Item Properties", [&](QWidget& again) {
                    seen << "back in " + again.windowTitle();
                    Press(again, {"Return"});
                });
            });
            Press(properties, {"Alt+I"});
        });
        // Return on Add OS comes after the inner dialogs, once the properties dialog has closed.
        Press(addOs, {"Return"});
    });
    QTest::mouseClick(Child<QPushButton>("btnAdd"), Qt::LeftButton);
    // Polls for up to five seconds for the second row.
    QTRY_COMPARE_WITH_TIMEOUT(List()->count(), 2, 5000);
    EXPECT_EQ(seen, QStringList({"Trelliq Add OS", "Trelliq Menu Item Properties", "Trelliq Change Icon for Games",
                                 "back in Trelliq Menu Item Properties"}));
    Grab("mainwindow-added");

    QTest::mouseClick(Child<QPushButton>("btnSaveExit"), Qt::LeftButton);
    ASSERT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();

    // The picked icon's bytes from the home ico folder; empty means the file is missing.
    const std::string chosen = machine.HomeFile("ico/LINUX.ICO").value_or("");
    ASSERT_FALSE(chosen.empty());
    // The saved menu file holds the new name as a line of its own.
    EXPECT_NE(machine.HomeFile("TRELLIQ.CFG").value_or("").find("\r\nGames\r\n"), std::string::npos);
    const QZMenuItemData& item = *Configuration().GetItem(1);
    ASSERT_STREQ(item.name, "Games");
    const std::string folder = std::string(item.bitmapDir) + "/";
    // The icon is copied into the item's bitmap folder under its iconFile name.
    EXPECT_EQ(machine.HomeFile(folder + item.iconFile), chosen);
    const auto* icon = reinterpret_cast<const uint8_t*>(chosen.data());
    // Both the normal and the selected pictures on disk match what RenderItemImage draws from the
    // icon and the name.
    for (const bool selected : {false, true}) {
        const std::vector<uint8_t> drawn = RenderItemImage(icon, chosen.size(), "Games", selected);
        const std::string saved = machine.HomeFile(folder + (selected ? item.selectedFile : item.normalFile)).value_or("");
        EXPECT_EQ(saved, std::string(drawn.begin(), drawn.end())) << "the picture of the name and icon, selected " << selected;
    }
}

TEST_F(MainWindow, AboutAndTestingOpenTheirDialogs)
{
    Open({HomeItem(true)});
    Action("mnuAbout")->trigger();
    // About goes through the fixture's dialogs, which count it.
    EXPECT_EQ(dialogs.aboutShown, 1) << "through the program's dialogs";

    // Testing: the viewer, modal over the window, its Escape closing it.
    QString shown;
    // Runs inside the modal loop that the trigger starts, records the dialog and its parent, then
    // closes it with Escape; if no modal is up, `shown` stays empty and the check fails.
    QTimer::singleShot(0, window.get(), [&shown] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        shown = modal->windowTitle() + " over " + modal->parentWidget()->objectName();
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    Action("mnuTest")->trigger();
    EXPECT_EQ(shown, "Testing over fQzMain");
    EXPECT_TRUE(window->isVisible());
}

TEST_F(MainWindow, CtrlAltKeysReachTheProgramFromAnyControl)
{
    Open({HomeItem(true)});
    Child("btnHelp")->setFocus();
    EXPECT_FALSE(program->showDriveLetters);
    // Ctrl+Alt+L on the Help button, not the list, still toggles drive letters on.
    QTest::keyClick(Child("btnHelp"), Qt::Key_L, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_TRUE(program->showDriveLetters);
    // Alt+L alone leaves it as it is.
    QTest::keyClick(Child("btnHelp"), Qt::Key_L, Qt::AltModifier);
    EXPECT_TRUE(program->showDriveLetters) << "Alt alone is not the key";
}

TEST_F(MainWindow, ShiftAltRightClickClearsTheRestart)
{
    Describe();
    InstallLoader();
    PutMenu({HomeItem(true)});
    program = std::make_unique<ConfigurationProgram>(dialogs);
    window = std::make_unique<TfQzMain>(*program);
    // "/R" sets the restart on exit.
    ASSERT_EQ(window->Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {"/R"}}), StartupOutcome::Run);
    window->show();
    ASSERT_TRUE(program->rebootOnExit);
    // Only a right click with both Shift and Alt held clears it.
    QTest::mouseClick(Child("btnCancel"), Qt::RightButton, Qt::ShiftModifier);
    EXPECT_TRUE(program->rebootOnExit) << "Shift alone";
    QTest::mouseClick(Child("btnCancel"), Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
    EXPECT_FALSE(program->rebootOnExit);
}

TEST_F(MainWindow, FormAndHeader)
{
    Open({HomeItem(true)});
    EXPECT_EQ(window->windowTitle(), "Trelliq 6.0 by Norvane");
    EXPECT_EQ(QCoreApplication::applicationName(), "Trelliq Configuration");
    // Rows 18 pixels high; the name column starts at 20, beside the row image.
    EXPECT_EQ(List()->ItemHeight(), 18);
    EXPECT_EQ(List()->ColPosition(0), 20);
    // The Default column starts one pixel left of the first section's end: 200 gives 199, and
    // after resizing to 150 it gives 149.
    EXPECT_EQ(List()->ColPosition(1), 199);
    auto* header = Child<QHeaderView>("hdrctrlMenuHeader");
    ASSERT_EQ(header->count(), 2);
    EXPECT_EQ(header->model()->headerData(0, Qt::Horizontal).toString(), "Menu Name");
    EXPECT_EQ(header->model()->headerData(1, Qt::Horizontal).toString(), "Default");
    EXPECT_EQ(header->sectionSize(0), 200);
    // Clicking the header does not sort or select.
    EXPECT_FALSE(header->sectionsClickable());
    header->resizeSection(0, 150);
    EXPECT_EQ(List()->ColPosition(0), 20) << "column 1 stays beside the images";
    EXPECT_EQ(List()->ColPosition(1), 149);
    // Return anywhere that does not take it reaches Save/Exit.
    EXPECT_TRUE(Child<QPushButton>("btnSaveExit")->isDefault());
    EXPECT_TRUE(Child<QWidget>("mnuMain")->isVisible());
}

TEST_F(MainWindow, TheRowImageIsDrawnBesideTheName)
{
    Open({HomeItem(true), NtItem()});
    // Row 1 selected, so row 0 is drawn unselected.
    List()->setCurrentRow(1);
    const QImage picture = List()->viewport()->grab().toImage();
    const QZMenuItemData* item = static_cast<const QZMenuItemData*>(List()->GetObject(0));
    ASSERT_NE(item, nullptr);
    // A 16 by 16 picture, one QRgb per pixel, row by row.
    ASSERT_EQ(item->listImage.size(), 256u);
    int differences = 0;
    int opaque = 0;
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            const QRgb wanted = item->listImage[y * 16 + x];
            // Only fully opaque pixels are compared; the background shows through the rest.
            if (qAlpha(wanted) != 255) continue;
            ++opaque;
            if (picture.pixel(1 + x, 2 + y) != (wanted | 0xFF000000)) ++differences;
        }
    }
    // More than 50 opaque pixels, so a matching picture is not vacuous.
    EXPECT_GT(opaque, 50);
    EXPECT_EQ(differences, 0) << "row 0's image at left + 1, top + 2";
}

TEST_F(MainWindow, SwitchMRemovesTheMenuBar)
{
    Describe();
    program = std::make_unique<ConfigurationProgram>(dialogs);
    window = std::make_unique<TfQzMain>(*program);
    // Started with "/AME", without loader or menu file; the menu bar is not shown.
    ASSERT_EQ(window->Start({"C:\\TRELLIQ.ZV\\TQCFG32.EXE", {"/AME"}}), StartupOutcome::Run) << Report();
    window->show();
    EXPECT_FALSE(Child<QWidget>("mnuMain")->isVisible());
}

TEST(Splash, IsAFramelessCentredPictureOfItsSize)
{
    TfQzSplash splash;
    // The window takes the picture's size, 456 by 319, with no frame.
    EXPECT_EQ(splash.size(), QSize(456, 319));
    EXPECT_TRUE(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
    const QPixmap picture = SplashPicture();
    EXPECT_EQ(picture.size(), QSize(456, 319));
    // The resource, painted over the whole client area.
    EXPECT_EQ(splash.grab().toImage().convertToFormat(QImage::Format_RGB32),
              picture.toImage().convertToFormat(QImage::Format_RGB32));
    // The picture is saved for looking at, not compared with a file.
    EXPECT_TRUE(picture.save(QString(TRELLIQ_GUI_TEST_OUTPUT) + "/splash.png"));
}

TEST(MessageBoxes, KindsAndButtons)
{
    struct Case {
        uint32_t style;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
        QMessageBox::StandardButton press;
        int answer;
    };
    // Each host style maps to a Qt icon and button set, and each pressed button maps back to its
    // host answer.
    const Case cases[] = {
        {host::MB_OK | host::MB_ICONSTOP, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok, host::IDOK},
        {host::MB_OKCANCEL | host::MB_ICONINFORMATION, QMessageBox::Information,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Cancel, host::IDCANCEL},
        {host::MB_YESNO | host::MB_ICONQUESTION, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::Yes, host::IDYES},
        {host::MB_YESNO | host::MB_ICONEXCLAMATION, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, host::IDNO},
    };
    for (const Case& c : cases) {
        // "\r\n" in the text becomes "\n", and the box has no parent.
        std::unique_ptr<QMessageBox> box(QtMessageBoxPresenter::MakeBox("Title", "one\r\ntwo", c.style, true));
        EXPECT_EQ(box->icon(), c.icon);
        EXPECT_EQ(box->standardButtons(), c.buttons);
        EXPECT_EQ(box->text(), "one\ntwo");
        EXPECT_EQ(box->parentWidget(), nullptr);
        // Fires once exec's loop is running and clicks the case's button, ending the loop.
        QTimer::singleShot(0, box.get(), [&box, &c] { box->button(c.press)->click(); });
        box->exec();
        EXPECT_EQ(QtMessageBoxPresenter::AnswerOf(*box), c.answer);
    }
}

}  // namespace

// QApplication must exist before any widget the tests make, so it is built before the tests run.
int main(int argc, char** argv)
{
    // Off screen also when the tests are listed at build time.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // setenv with overwrite 0 keeps a QT_QPA_PLATFORM already set in the environment.
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
