// Trelliq Add OS over the standard machine's candidates, typed into: the
// rows with and without Advanced, the drive letters of Ctrl+Alt+L, the kept
// selection, the ways it closes and what it chose, the header's columns.

#include <QCheckBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "app/addoschooser.h"
#include "controls/tcolumnlist.h"
#include "engine/config/configurationrun.h"
#include "engine/config/qzbootositem.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartitionlist.h"
#include "gui/help/helptopics.h"
#include "gui/help/helpviewer.h"
#include "gui/sectionheader.h"
#include "gui/tfqzaddos.h"
#include "tests/dialogs/dialogtestsupport.h"
#include "tests/menu/menumachine.h"

namespace {

// Drives the Add OS dialog over a chooser activated with the systems of one ConfigurationRun,
// which is built once from a home configuration holding a single default DOS entry. Each test gets
// a fresh chooser and dialog from init, presses keys or clicks rows, and then compares the list's
// rows and current row with the chooser's selectedRow, advanced flag and chosen item and with the
// shared showDriveLetters flag. Named holds the five rows shown without Advanced and All the seven
// shown with it. Each row's six pipe-separated fields follow the header captions Used, OS Name,
// Volume Name, Partition Type, Disk and Partition.
const QStringList Named = {
    "Yes|Win9x or MSDOS||FAT16|1|Pri - 1", "No|Windows NT/2000||NTFS|1|Pri - 2", "No|Linux||Linux Ext2|1|Log - 2",
    "No|Windows NT/2000||FAT32X|2|Pri - 1", "No|OS/2||HPFS|2|Pri - 2",
};
// Advanced adds two Unknown rows on disk 1, the Extended one and the first logical FAT16, between
// the primaries and the Linux row. Every row after index 1 therefore moves down by two against
// Named: Named row 2 is All row 4.
const QStringList All = {
    "Yes|Win9x or MSDOS||FAT16|1|Pri - 1", "No|Windows NT/2000||NTFS|1|Pri - 2",
    "No|Unknown||Extended|1|Ext",          "No|Unknown||FAT16|1|Log - 1",
    "No|Linux||Linux Ext2|1|Log - 2",      "No|Windows NT/2000||FAT32X|2|Pri - 1",
    "No|OS/2||HPFS|2|Pri - 2",
};

// Only the first row gets a letter, written into its Disk field as "1 :C". The rows argument needs
// at least one entry, because rows[0] is overwritten.
QStringList WithLetterC(QStringList rows)
{
    rows[0] = "Yes|Win9x or MSDOS||FAT16|1 :C|Pri - 1";
    return rows;
}

// Reads back each row through GetStr, so comparisons see the same pipe-separated fields as Named
// and All.
QStringList ListRows(const TColumnList& list)
{
    QStringList rows;
    for (int i = 0; i < list.count(); ++i) rows << list.GetStr(i);
    return rows;
}

}  // namespace

class AddOsDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void formHasItsControlsAndTheCandidates();
    void keysRefillTheList_data();
    void keysRefillTheList();
    void closingChoosesTheSelectedCandidate_data();
    void closingChoosesTheSelectedCandidate();
    void doubleClickIsOk_data();
    void doubleClickIsOk();
    void okWithAnEmptyListClosesWithOkAndNothingChosen();
    void headerResizeMovesTheColumns_data();
    void headerResizeMovesTheColumns();
    void helpShowsTheAddPage_data();
    void helpShowsTheAddPage();

private:
    // Looks a partition up by disk number and then by partition number in the run's disk list, to
    // compare with the partition a list item or the chosen item points at. For example,
    // Partition(1, 6) is the partition behind the Named row "Log - 2".
    QZPartition* Partition(int disk, int number) const
    {
        return run->disks().FindByNumber(disk)->partitions->GetByNumber(number);
    }
    // Finds the candidate list by object name on each call, so it refers to the dialog built by
    // the latest init.
    TColumnList& List() const { return *dialog->findChild<TColumnList*>("clstAddOS"); }

    MenuMachine machine;
    std::unique_ptr<ConfigurationRun> run;
    // The chooser is built with this field, and keysRefillTheList expects Ctrl+Alt+L to flip it.
    // It is declared before chooser and dialog, so it outlives both.
    bool showDriveLetters = false;
    std::unique_ptr<AddOsChooser> chooser;
    std::unique_ptr<TfQzAddOS> dialog;
};

void AddOsDialogTest::initTestCase()
{
    // The run is created only after the configuration file is written, so it reads the single DOS
    // entry. It lives for the whole test case, and every test's chooser is activated over its
    // systems.
    QVERIFY(machine.Describe());
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({{.name = "DOS", .serialLow = HomeSerial, .isDefault = true}}));
    run = std::make_unique<ConfigurationRun>();
    UseBuildHelpPages();
}

void AddOsDialogTest::cleanupTestCase()
{
    run.reset();
}

void AddOsDialogTest::init()
{
    // Every test starts without drive letters, because Ctrl+Alt+L in an earlier test may have left
    // the flag set.
    showDriveLetters = false;
    chooser = std::make_unique<AddOsChooser>(showDriveLetters);
    chooser->Activate(run->systems());
    // The dialog is built over the chooser, so the chooser must exist first, and cleanup resets it
    // only after the dialog.
    dialog = std::make_unique<TfQzAddOS>(*chooser);
    QVERIFY(ShowActive(*dialog));
}

void AddOsDialogTest::cleanup()
{
    dialog.reset();
    chooser.reset();
    // Closes any help viewer left by helpShowsTheAddPage so it does not carry over into the next
    // test.
    if (HelpViewer::Current()) HelpViewer::Current()->close();
}

void AddOsDialogTest::formHasItsControlsAndTheCandidates()
{
    QCOMPARE(dialog->windowTitle(), QString("Trelliq Add OS"));
    struct Button {
        const char* name;
        const char* text;
        const char* tip;
    };
    for (const Button& b : {Button{"cbxShowAll", "&Advanced", "Show all possible Operating Systems"},
                            Button{"btnOk", "&OK", "Add OS selection"},
                            Button{"btnCancel", "&Cancel", "Do not add OS selection"},
                            Button{"btnHelp", "&Help", "Display help"}}) {
        auto* button = dialog->findChild<QAbstractButton*>(b.name);
        QVERIFY2(button, b.name);
        QCOMPARE(button->text(), QString(b.text));
        QCOMPARE(button->toolTip(), QString(b.tip));
    }
    QVERIFY(dialog->findChild<QPushButton*>("btnOk")->isDefault());
    QVERIFY(!dialog->findChild<QCheckBox*>("cbxShowAll")->isChecked());

    auto* header = dialog->findChild<QHeaderView*>("hdrctrlAddOS");
    QVERIFY(header);
    QVERIFY(!header->sectionsClickable());
    // A header exactly as tall as its size hint shows its captions on one line.
    QCOMPARE(header->height(), header->sizeHint().height());   // one line of captions
    QStringList captions;
    QList<int> widths;
    for (int i = 0; i < header->count(); ++i) {
        captions << header->model()->headerData(i, Qt::Horizontal).toString();
        widths << header->sectionSize(i);
    }
    QCOMPARE(captions, (QStringList{"Used", "OS Name", "Volume Name", "Partition Type", "Disk", "Partition"}));
    QCOMPARE(widths, (QList<int>{60, 140, 110, 120, 55, 1000}));

    TColumnList& list = List();
    QCOMPARE(list.ItemHeight(), 16);
    QVERIFY(list.ClipTextToCols());
    // Column starts follow from the section widths. The second start is Used's 60 less one, which
    // is 59, and each later start adds the previous width: 59 + 140 = 199, + 110 = 309, + 120 =
    // 429, + 55 = 484. The seventh entry is -1.
    QCOMPARE(QList<int>(list.ColPositions().begin(), list.ColPositions().begin() + 7),
             (QList<int>{0, 59, 199, 309, 429, 484, -1}));
    QCOMPARE(ListRows(list), Named);
    QCOMPARE(list.currentRow(), 0);
    // Row 2, the logical Linux row, is backed by partition 6 of disk 1.
    QCOMPARE(static_cast<QZBootOSItem*>(list.GetObject(2))->partition, Partition(1, 6));
    QCOMPARE(FocusName(), QString("clstAddOS"));
    SaveGrab(*dialog, "addos");
}

void AddOsDialogTest::keysRefillTheList_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("selected");
    QTest::addColumn<bool>("advanced");

    QTest::newRow("as shown") << QStringList{} << Named << 0 << false;
    QTest::newRow("Advanced lists the Unknown") << QStringList{"Alt+A"} << All << 0 << true;
    // Four Downs reach Named row 4, the OS/2 entry. After Alt+A the same index stays selected, and
    // in All that index is the Linux row, so the index is kept rather than the candidate.
    QTest::newRow("Advanced keeps the index in range")
        << QStringList{"Down", "Down", "Down", "Down", "Alt+A"} << All << 4 << true;
    // Alt+A puts focus on the Advanced box and Shift+Tab returns it to the list. End then selects
    // All's last row, 6. With Advanced off, Named has only five rows, so index 6 is out of range
    // and row 0 is selected.
    QTest::newRow("Advanced off: an index past the end selects row 0")
        << QStringList{"Alt+A", "Shift+Tab", "End", "Alt+A"} << Named << 0 << false;
    QTest::newRow("Advanced off keeps an index in range")
        << QStringList{"Alt+A", "Shift+Tab", "Down", "Down", "Alt+A"} << Named << 2 << false;
    QTest::newRow("Ctrl+Alt+L shows the drive letters") << QStringList{"Ctrl+Alt+L"} << WithLetterC(Named) << 0 << false;
    QTest::newRow("Ctrl+Alt+L keeps the selection")
        << QStringList{"Down", "Down", "Ctrl+Alt+L"} << WithLetterC(Named) << 2 << false;
    QTest::newRow("Ctrl+Alt+L twice hides them") << QStringList{"Ctrl+Alt+L", "Ctrl+Alt+L"} << Named << 0 << false;
    QTest::newRow("drive letters with Advanced")
        << QStringList{"Ctrl+Alt+L", "Alt+A"} << WithLetterC(All) << 0 << true;
}

void AddOsDialogTest::keysRefillTheList()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, rows);
    QFETCH(int, selected);
    QFETCH(bool, advanced);

    Press(*dialog, keys);
    QCOMPARE(ListRows(List()), rows);
    QCOMPARE(List().currentRow(), selected);
    // The chooser's own selectedRow and advanced flag must match what the list and the Advanced
    // box show.
    QCOMPARE(chooser->selectedRow(), selected);
    QCOMPARE(dialog->findChild<QCheckBox*>("cbxShowAll")->isChecked(), advanced);
    QCOMPARE(chooser->advanced(), advanced);
    // Letters are on exactly when the first row carries " :C".
    QCOMPARE(showDriveLetters, rows[0].contains(" :C"));   // the main window's flag
    QVERIFY(dialog->isVisible());
    // Only this one data row, with both Advanced and letters on, saves a screenshot.
    if (QTest::currentDataTag() == QString("drive letters with Advanced")) SaveGrab(*dialog, "addos-advanced-letters");
}

void AddOsDialogTest::closingChoosesTheSelectedCandidate_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("disk");        // 0: nothing chosen
    QTest::addColumn<int>("partition");

    // result is the value of the finished signal: 1 for rows closed by Enter or Alt+O, 2 for
    // Escape and Alt+C.
    QTest::newRow("Enter takes the selected first row") << QStringList{"Return"} << 1 << 1 << 1;
    QTest::newRow("Enter on the logical Linux") << QStringList{"Down", "Down", "Return"} << 1 << 1 << 6;
    // Three Downs reach Named row 3, the FAT32X entry on disk 2, which is partition 1 there.
    QTest::newRow("Alt+O on the second disk") << QStringList{"Down", "Down", "Down", "Alt+O"} << 1 << 2 << 1;
    // After Alt+A and Shift+Tab, two Downs reach All row 2, the Extended entry, which is partition
    // 3 of disk 1.
    QTest::newRow("an Unknown with Advanced")
        << QStringList{"Alt+A", "Shift+Tab", "Down", "Down", "Return"} << 1 << 1 << 3;
    // Down then Up returns to row 0, the candidate already marked Used, and it can still be
    // chosen.
    QTest::newRow("the used one again") << QStringList{"Down", "Up", "Alt+O"} << 1 << 1 << 1;
    QTest::newRow("Escape") << QStringList{"Down", "Escape"} << 2 << 0 << 0;
    QTest::newRow("Alt+C") << QStringList{"Down", "Alt+C"} << 2 << 0 << 0;
}

void AddOsDialogTest::closingChoosesTheSelectedCandidate()
{
    QFETCH(QStringList, keys);
    QFETCH(int, result);
    QFETCH(int, disk);
    QFETCH(int, partition);

    QSignalSpy finished(dialog.get(), &QDialog::finished);
    Press(*dialog, keys);
    // QTRY_COMPARE keeps processing events until the signal has fired once or the timeout passes.
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), result);
    QVERIFY(!dialog->isVisible());
    // A disk of 0 in the data means the dialog was cancelled, so no candidate may be chosen.
    if (disk == 0) {
        QCOMPARE(chooser->chosen(), nullptr);
    } else {
        QVERIFY(chooser->chosen());
        QCOMPARE(chooser->chosen()->partition, Partition(disk, partition));
    }
}

void AddOsDialogTest::doubleClickIsOk_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("disk");
    QTest::addColumn<int>("partition");
    QTest::newRow("first row") << 0 << 1 << 1;
    QTest::newRow("last row") << 4 << 2 << 2;
}

void AddOsDialogTest::doubleClickIsOk()
{
    QFETCH(int, row);
    QFETCH(int, disk);
    QFETCH(int, partition);

    QSignalSpy finished(dialog.get(), &QDialog::finished);
    TColumnList& list = List();
    const QPoint at = list.visualItemRect(list.item(row)).center();
    // A single click selects the row before the double-click. Row 4 is the OS/2 entry, partition 2
    // of disk 2.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(TfQzAddOS::Ok));
    QVERIFY(chooser->chosen());
    QCOMPARE(chooser->chosen()->partition, Partition(disk, partition));
}

void AddOsDialogTest::okWithAnEmptyListClosesWithOkAndNothingChosen()
{
    bool letters = false;
    // This chooser is never activated, so its list is empty. letters is declared first, so it
    // outlives the chooser and the dialog built over it.
    AddOsChooser empty(letters);   // no candidates at all
    TfQzAddOS emptyDialog(empty);
    QVERIFY(ShowActive(emptyDialog));
    QCOMPARE(emptyDialog.findChild<TColumnList*>("clstAddOS")->count(), 0);
    SaveGrab(emptyDialog, "addos-empty");
    QSignalSpy finished(&emptyDialog, &QDialog::finished);
    // Enter still closes the dialog with Ok, but with no rows there is nothing to choose.
    Press(emptyDialog, {"Return"});
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().first().toInt(), int(TfQzAddOS::Ok));
    QCOMPARE(empty.chosen(), nullptr);
}

void AddOsDialogTest::headerResizeMovesTheColumns_data()
{
    QTest::addColumn<int>("section");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<int>>("starts");
    // Widening Used from 60 to 80 moves every later start by 20, so 59 becomes 79 and 199 becomes
    // 219. Narrowing Disk from 55 to 30 moves only the Partition start, from 484 to 459.
    QTest::newRow("Used wider") << 0 << 80 << QList<int>{0, 79, 219, 329, 449, 504};
    QTest::newRow("OS Name narrower") << 1 << 100 << QList<int>{0, 59, 159, 269, 389, 444};
    QTest::newRow("Disk narrower") << 4 << 30 << QList<int>{0, 59, 199, 309, 429, 459};
    // Partition is the last section, so resizing it leaves all six starts as they were.
    QTest::newRow("Partition: nothing after it moves") << 5 << 200 << QList<int>{0, 59, 199, 309, 429, 484};
}

void AddOsDialogTest::headerResizeMovesTheColumns()
{
    QFETCH(int, section);
    QFETCH(int, width);
    QFETCH(QList<int>, starts);

    dialog->findChild<QHeaderView*>("hdrctrlAddOS")->resizeSection(section, width);
    const ColumnPositions& positions = List().ColPositions();
    // Only the first six starts are compared, one for each header section.
    QCOMPARE(QList<int>(positions.begin(), positions.begin() + 6), starts);
}

void AddOsDialogTest::helpShowsTheAddPage_data()
{
    QTest::addColumn<QString>("key");
    QTest::newRow("Help button") << "Alt+H";
    QTest::newRow("F1") << "F1";
}

void AddOsDialogTest::helpShowsTheAddPage()
{
    QFETCH(QString, key);
    Press(*dialog, {key});
    // Both the Help button's Alt+H and F1 must open the page for HelpContextAdd while the dialog
    // stays open.
    QTRY_COMPARE(ShownHelpPage(), PageName(HelpContextAdd));
    QVERIFY(dialog->isVisible());
}

QTEST_MAIN(AddOsDialogTest)
#include "test_addosdialog.moc"
