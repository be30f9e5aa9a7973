// Trelliq Change Background Bitmap and Trelliq Change Icon on a fixture
// machine (drive C: with the home folder as the build lays it out, and
// C:\PICS with bitmaps and icons made here: bitmaps byte by byte, icons
// written by the toolkit), typed into and clicked as a person would: the
// keyboard conventions, the name bound to the list, the previews the
// toolkit draws, OK, Default, double-click, Enter and Escape, and the
// dialogs kept from one use to the next (WindowDialogs).

#include <QBuffer>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "app/configurationprogram.h"
#include "app/unattendedrun.h"
#include "engine/config/zvvirtualscreen.h"
#include "gui/tfqzbckbt.h"
#include "gui/tfqzchngi.h"
#include "gui/windowdialogs.h"
#include "platform/host/win32.h"
#include "tests/bitmaps/bitmaptestsupport.h"
#include "tests/dialogs/dialogtestsupport.h"
#include "tests/menu/menumachine.h"

namespace fs = std::filesystem;

namespace {

// Exercises the background bitmap chooser and the icon chooser as a person would, on a fixture
// machine rebuilt for every test. init copies the built home folder into a fresh home and writes
// bitmaps, icons, two unreadable icon files and an empty folder under C:\PICS. It then makes
// C:\PICS the current directory and creates a configuration program with no background, plus a
// visible owner window. Each test builds a dialog over that program and owner, presses keys or
// clicks rows, and checks the results. These include focus, the OK button, the preview pixmap, the
// finished result, the program's background bytes and the reports collected by the machine's
// bridge.
QByteArray Bytes(const std::vector<uint8_t>& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

QByteArray Bytes(const LoadedFile& file)
{
    // Copies a loaded file's bytes, or returns an empty array when it holds none, so a LoadedFile
    // that received nothing compares equal to an empty QByteArray.
    return file.bytes ? QByteArray(reinterpret_cast<const char*>(file.bytes.get()), file.size) : QByteArray();
}

// 640 × 480 in the standard colours: `colour` with a white square in the middle.
std::vector<uint8_t> Uncompressed(uint8_t colour, bool topDown)
{
    // The square covers x 280 to 359 and y 200 to 279, so it is centred: (640 - 80) / 2 = 280 and
    // (480 - 80) / 2 = 200. Index 15 is the colour backgroundPreview expects as white in the
    // middle.
    IndexGrid grid{640, 480, std::vector<uint8_t>(640 * 480, colour)};
    for (int y = 200; y < 280; ++y) {
        for (int x = 280; x < 360; ++x) grid.pixels[static_cast<size_t>(y) * 640 + x] = 15;
    }
    // topDown selects the row order that is written, which gives the valid.bmp and topdown.bmp
    // fixtures.
    return UncompressedBitmap(grid, topDown);
}

std::vector<uint8_t> Rle4(uint8_t colour)
{
    // Draws the same picture as Uncompressed on a virtual screen and keeps what Encode produces.
    // init writes the result as packed.bmp, which the RLE4 row of backgroundPreview uses.
    ZVVirtualScreen screen(640, 480);
    screen.FillRect(0, 0, 640, 480, colour);
    screen.FillRect(280, 200, 80, 80, 15);
    return screen.Encode();
}

QByteArray IconOfSize(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // Fills the middle half of a transparent square. For side 32 the block runs from 8 to 23 each
    // way; for 96 it runs from 24 to 71.
    for (int y = side / 4; y < side * 3 / 4; ++y) {
        for (int x = side / 4; x < side * 3 / 4; ++x) image.setPixelColor(x, y, colour);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Qt's ICO writer produces the bytes, so the icon fixtures are whatever the toolkit writes for
    // this image.
    image.save(&buffer, "ICO");
    return bytes;
}


template <typename T>
T* Child(QWidget& dialog, const char* name)
{
    // Stops the whole run with qFatal when the child is missing, so callers use the pointer
    // without checking it.
    T* child = dialog.findChild<T*>(name);
    if (!child) qFatal("no %s", name);
    return child;
}

void ClickRow(QListWidget& list, int row, bool twice = false)
{
    // The mouse events go to the viewport, so the row's centre is taken in viewport coordinates.
    const QPoint at = list.visualItemRect(list.item(row)).center();
    // A double-click comes after the click that selected the row.
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    if (twice) QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at);
}

}  // namespace

class ChoosersTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void keepsTheConventions_data();
    void keepsTheConventions();
    void accelerators_data();
    void accelerators();
    void backgroundPreview_data();
    void backgroundPreview();
    void iconPreview_data();
    void iconPreview();
    void theNameIsBoundToTheList();
    void closing_data();
    void closing();
    void foldersOpenWithEnterAndDoubleClick();
    void windowDialogsKeepTheChoosers();
    void grabs();

private:
    // Any kind other than "background" gives the icon chooser.
    std::unique_ptr<FileChooserForm> Make(const QString& kind);
    QByteArray Background() const
    {
        // Copies the program's current background at the moment of the call. init replaced it with
        // nothing, so it stays empty until a chooser hands a file over.
        return QByteArray(reinterpret_cast<const char*>(program->backgroundImage.get()), program->backgroundImageSize);
    }

    // All four are rebuilt in init and released in cleanup, so no test sees another test's files,
    // background or owner window.
    std::unique_ptr<MenuMachine> machine;
    std::unique_ptr<HeadlessDialogs> dialogs;
    std::unique_ptr<ConfigurationProgram> program;
    std::unique_ptr<QWidget> owner;
};

void ChoosersTest::initTestCase()
{
    UseBuildHelpPages();
}

void ChoosersTest::init()
{
    machine = std::make_unique<MenuMachine>();
    QVERIFY(machine->Start());
    const fs::path shipped = fs::path(TRELLIQ_BINARY_DIR) / "share" / "trelliq" / "home";
    // The home folder is replaced by a copy of the one the build lays out, so closing reads the
    // shipped DEFBASE.TQB.
    fs::remove_all(machine->HomeFolder());
    fs::copy(shipped, machine->HomeFolder(), fs::copy_options::recursive);
    ScratchMachine& scratch = machine->scratch();
    // Colour indexes 1, 2 and 4 give each bitmap its own edge colour, which backgroundPreview
    // checks.
    scratch.WriteFile("c/PICS/valid.bmp", Bytes(Uncompressed(1, false)).toStdString());
    scratch.WriteFile("c/PICS/topdown.bmp", Bytes(Uncompressed(2, true)).toStdString());
    scratch.WriteFile("c/PICS/packed.bmp", Bytes(Rle4(4)).toStdString());
    scratch.WriteFile("c/PICS/colours256.bmp", Bytes(Colours256Bitmap()).toStdString());
    scratch.WriteFile("c/PICS/good.ico", IconOfSize(32, Qt::red).toStdString());
    scratch.WriteFile("c/PICS/large.ico", IconOfSize(96, Qt::darkGreen).toStdString());
    // garbage.ico and empty.ico cannot be read as icons. Old is the only subfolder, so it is
    // listed after "..".
    scratch.WriteFile("c/PICS/garbage.ico", "not an icon, only some text");
    scratch.WriteFile("c/PICS/empty.ico", "");
    scratch.MakeFolder("c/PICS/Old");
    // With C:\PICS as the current directory, the choosers open on it and bare names such as
    // valid.bmp resolve there.
    QVERIFY(host::SetCurrentDirectoryA("C:\\PICS"));

    dialogs = std::make_unique<HeadlessDialogs>();
    program = std::make_unique<ConfigurationProgram>(*dialogs);
    // Every test starts with no background, which closing expects whenever nothing is accepted.
    program->ReplaceBackground(nullptr, 0);
    owner = std::make_unique<QWidget>();
    owner->setWindowTitle("Owner");
    // A shown and exposed owner gives the choosers a window to centre on, and keepsTheConventions
    // expects them exactly centred.
    owner->setGeometry(40, 30, 760, 600);
    owner->show();
    QVERIFY(QTest::qWaitForWindowExposed(owner.get()));
}

void ChoosersTest::cleanup()
{
    // Released in reverse order of creation, so the program goes before the dialogs object it was
    // built over.
    owner.reset();
    program.reset();
    dialogs.reset();
    machine.reset();
}

std::unique_ptr<FileChooserForm> ChoosersTest::Make(const QString& kind)
{
    if (kind == "background") return std::make_unique<TfQzBckBt>(*program, owner.get());
    auto icon = std::make_unique<TfQzChngI>(owner.get());
    // The icon chooser's caption takes the item name set here, and keepsTheConventions checks it.
    icon->SetItem("Caf\xe9 DOS", 2);
    return icon;
}

void ChoosersTest::keepsTheConventions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<QStringList>("tabOrder");
    // Both choosers share this tab order; only the background chooser adds btnDefault at the end.
    const QStringList common{"ebxFileName", "flbFiles", "cbxFileType", "dlbFolders", "cbxDrives",
                             "btnOK",       "btnCancel", "btnHelp"};
    QTest::newRow("background") << "background" << "Trelliq Change Background Bitmap" << "valid.bmp"
                                << common + QStringList{"btnDefault"};
    QTest::newRow("icon") << "icon" << "Trelliq Change Icon for Café DOS" << "good.ico" << common;
}

void ChoosersTest::keepsTheConventions()
{
    QFETCH(QString, kind);
    QFETCH(QString, caption);
    QFETCH(QString, valid);
    QFETCH(QStringList, tabOrder);

    std::unique_ptr<FileChooserForm> dialog = Make(kind);
    QVERIFY(ShowActive(*dialog));
    QCOMPARE(dialog->windowTitle(), caption);
    QCOMPARE(FocusName(), QString("ebxFileName"));
    auto* name = Child<QLineEdit>(*dialog, "ebxFileName");
    // Focus starts in the name edit with all its text selected, so typing replaces it. OK stays
    // off until an accepted name is entered.
    QCOMPARE(name->selectedText(), name->text());
    QVERIFY(!Child<QPushButton>(*dialog, "btnOK")->isEnabled());

    // The dialog opens centred on the owner. Its minimum, maximum and actual sizes are equal, so
    // it cannot be resized.
    QCOMPARE(OffCentre(*dialog, *owner), QStringLiteral("0,0"));
    QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
    QCOMPARE(dialog->size(), dialog->minimumSize());

    // Typing a valid name turns OK on, so the whole order can be walked.
    Press(*dialog, {"=" + valid});
    QVERIFY(Child<QPushButton>(*dialog, "btnOK")->isEnabled());
    // Walking the tab order wraps back to its first control, so that control is appended to the
    // expected list.
    QCOMPARE(TabWalk(*dialog, tabOrder.size()), tabOrder + QStringList{tabOrder.first()});
    QCOMPARE(DefaultButtons(*dialog), QStringList{"btnOK"});
    QCOMPARE(AcceleratorFault(*dialog), QString());
    QCOMPARE(CutOff(*dialog), QStringList());
}

void ChoosersTest::accelerators_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("focus");   // the focused control, or the result of the closing
    // focus holds either a control name or a tag. "closed N" expects finished with result N, "help
    // N" expects help page N, and "open" expects that nothing closes.
    QTest::newRow("background Alt+F") << "background" << "Alt+F" << "dlbFolders";
    QTest::newRow("background Alt+D") << "background" << "Alt+D" << "cbxDrives";
    QTest::newRow("background Alt+T") << "background" << "Alt+T" << "cbxFileType";
    QTest::newRow("icon Alt+F") << "icon" << "Alt+F" << "dlbFolders";
    QTest::newRow("icon Alt+D") << "icon" << "Alt+D" << "cbxDrives";
    // Checks that Alt+N reaches the name edit again after focus has moved to the drives box.
    QTest::newRow("icon Alt+N back from the drives") << "icon" << "Alt+D,Alt+N" << "ebxFileName";
    QTest::newRow("background Alt+C") << "background" << "Alt+C" << "closed 2";
    QTest::newRow("background Alt+O with a valid name") << "background" << "=valid.bmp,Alt+O" << "closed 1";
    // colours256.bmp is refused, so Alt+O leaves the dialog open.
    QTest::newRow("background Alt+O without") << "background" << "=colours256.bmp,Alt+O" << "open";
    // Alt+E is Default on the background chooser, and it closes the dialog with 1.
    QTest::newRow("background Alt+E") << "background" << "Alt+E" << "closed 1";
    QTest::newRow("icon Alt+O with a valid name") << "icon" << "=good.ico,Alt+O" << "closed 1";
    QTest::newRow("background Alt+H") << "background" << "Alt+H" << "help 15";
    QTest::newRow("icon Alt+H") << "icon" << "Alt+H" << "help 10";
}

void ChoosersTest::accelerators()
{
    QFETCH(QString, kind);
    QFETCH(QString, key);
    QFETCH(QString, focus);

    std::unique_ptr<FileChooserForm> dialog = Make(kind);
    QSignalSpy finished(dialog.get(), &QDialog::finished);
    QVERIFY(ShowActive(*dialog));
    // key may hold several comma-separated presses, which are sent in order.
    Press(*dialog, key.split(','));
    if (focus.startsWith("closed")) {
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), focus.section(' ', 1).toInt());
    } else if (focus.startsWith("help")) {
        QTRY_COMPARE(ShownHelpPage(), PageName(focus.section(' ', 1).toInt()));
        QCOMPARE(finished.count(), 0);
    } else if (focus == "open") {
        // No signal can be awaited when the dialog must stay open, so a short wait gives a late
        // close the chance to show up.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog->isVisible());
    } else {
        QCOMPARE(FocusName(), focus);
        QCOMPARE(finished.count(), 0);
    }
}

void ChoosersTest::backgroundPreview_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QColor>("centre");   // of the preview
    QTest::addColumn<QColor>("edge");
    // Each edge colour follows its bitmap's colour index: index 1 is expected as 0x80 red, 2 as
    // 0x80 green and 4 as 0x80 blue.
    QTest::newRow("uncompressed") << "valid.bmp" << true << QColor(Qt::white) << QColor(0x80, 0, 0);
    // Names may be typed in any case, as a full path or as a path from the drive's root.
    QTest::newRow("top-down rows") << "C:\\PICS\\TOPDOWN.BMP" << true << QColor(Qt::white) << QColor(0, 0x80, 0);
    QTest::newRow("RLE4") << "\\pics\\packed.bmp" << true << QColor(Qt::white) << QColor(0, 0, 0x80);
    // A 256-colour bitmap, an icon and a folder name are all refused: OK is off, the warning shows
    // and there is no preview.
    QTest::newRow("256 colours") << "colours256.bmp" << false << QColor() << QColor();
    QTest::newRow("an icon") << "good.ico" << false << QColor() << QColor();
    QTest::newRow("a folder") << "Old" << false << QColor() << QColor();
}

void ChoosersTest::backgroundPreview()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(QColor, centre);
    QFETCH(QColor, edge);

    TfQzBckBt dialog(*program, owner.get());
    QVERIFY(ShowActive(dialog));
    Press(dialog, {"=" + typed});
    auto* image = Child<QLabel>(dialog, "imgBitmap");
    QCOMPARE(Child<QPushButton>(dialog, "btnOK")->isEnabled(), accepted);
    QCOMPARE(Child<QLabel>(dialog, "lblWarning")->isVisible(), !accepted);
    QCOMPARE(image->pixmap().isNull(), !accepted);
    if (!accepted) return;
    // Stretched over the whole box: the middle square stays in the middle.
    const QImage shown = image->pixmap().toImage();
    // The preview fills the label's contents exactly. The corner pixels are sampled three in from
    // the edge, so they show the bitmap's edge colour.
    QCOMPARE(shown.size(), image->contentsRect().size());
    QCOMPARE(shown.pixelColor(shown.width() / 2, shown.height() / 2), centre);
    QCOMPARE(shown.pixelColor(3, 3), edge);
    QCOMPARE(shown.pixelColor(shown.width() - 4, shown.height() - 4), edge);
}

void ChoosersTest::iconPreview_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("reported");
    QTest::newRow("32 x 32") << "good.ico" << true << false;
    // A 96 × 96 icon is also accepted; its preview only has to fit inside the label.
    QTest::newRow("96 x 96, any size") << "large.ico" << true << false;
    // Unreadable files are refused with report 1004, while a bitmap is refused without any report.
    QTest::newRow("garbage") << "garbage.ico" << false << true;
    QTest::newRow("empty") << "empty.ico" << false << true;
    QTest::newRow("a bitmap") << "valid.bmp" << false << false;
}

void ChoosersTest::iconPreview()
{
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    QFETCH(bool, reported);

    TfQzChngI dialog(owner.get());
    // Item number 2 shows up as "number 3 (DOS)" in the report text checked below.
    dialog.SetItem("DOS", 2);
    QVERIFY(ShowActive(dialog));
    // Drops reports gathered while the dialog opened, so only the reports caused by the typed name
    // are counted.
    machine->bridge().Forget();
    Press(dialog, {"=" + typed});
    auto* image = Child<QLabel>(dialog, "imgIcon");
    QCOMPARE(Child<QPushButton>(dialog, "btnOK")->isEnabled(), accepted);
    QCOMPARE(image->pixmap().isNull(), !accepted);
    if (accepted) {
        QVERIFY(image->pixmap().width() <= image->contentsRect().width());
        QVERIFY(image->pixmap().height() <= image->contentsRect().height());
    }
    const std::vector<int> numbers = machine->bridge().numbers();
    QCOMPARE(numbers, reported ? std::vector<int>{1004} : std::vector<int>{});
    if (reported) {
        QVERIFY2(QString::fromStdString(machine->bridge().reports()[0].text).contains("number 3 (DOS)"),
                 machine->bridge().Describe().c_str());
    }
}

void ChoosersTest::theNameIsBoundToTheList()
{
    TfQzBckBt dialog(*program, owner.get());
    QVERIFY(ShowActive(dialog));
    auto* files = Child<QListWidget>(dialog, "flbFiles");
    auto* name = Child<QLineEdit>(dialog, "ebxFileName");
    QStringList listed;
    for (int i = 0; i < files->count(); ++i) listed << files->item(i)->text();
    // At first only .bmp files are listed, sorted by name, and the name edit holds the filter.
    QCOMPARE(listed, (QStringList{"colours256.bmp", "packed.bmp", "topdown.bmp", "valid.bmp"}));
    QCOMPARE(name->text(), QString("*.bmp"));

    // The typed name is matched against the list regardless of case, so VALID.BMP selects row 3.
    // One Backspace leaves VALID.BM, which matches no row and turns OK off.
    Press(dialog, {"=VALID.BMP"});
    QCOMPARE(files->currentRow(), 3);
    Press(dialog, {"Backspace"});
    QCOMPARE(files->currentRow(), -1);
    QVERIFY(!Child<QPushButton>(dialog, "btnOK")->isEnabled());

    // Selecting a row writes its name into the edit. Row 1 gives packed.bmp and Down gives
    // topdown.bmp. Setting row 0 from code does the same, but colours256.bmp is refused, so OK
    // goes off.
    ClickRow(*files, 1);
    QCOMPARE(name->text(), QString("packed.bmp"));
    QVERIFY(Child<QPushButton>(dialog, "btnOK")->isEnabled());
    // Down in the list chooses the next file.
    Press(dialog, {"Down"});
    QCOMPARE(name->text(), QString("topdown.bmp"));
    QVERIFY(Child<QPushButton>(dialog, "btnOK")->isEnabled());
    files->setCurrentRow(0);
    QCOMPARE(name->text(), QString("colours256.bmp"));
    QVERIFY(!Child<QPushButton>(dialog, "btnOK")->isEnabled());

    // A name longer than a Windows path is cut where the edit ends.
    const QSize size = dialog.size();
    name->setText(QString(300, 'a') + ".bmp");
    // The 304 typed characters are cut to 259, and the dialog keeps its size.
    QCOMPARE(name->text().size(), 259);
    QVERIFY(!Child<QPushButton>(dialog, "btnOK")->isEnabled());
    QCOMPARE(dialog.size(), size);

    // All files lists the icons too.
    Child<QComboBox>(dialog, "cbxFileType")->setCurrentIndex(1);
    // All files adds the four icons to the four bitmaps, giving eight; the folder Old stays in the
    // folder list.
    QCOMPARE(files->count(), 8);
    QCOMPARE(Child<QComboBox>(dialog, "cbxFileType")->currentText(), QString("All files (*.*)"));
}

void ChoosersTest::closing_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("background");   // the file the background holds after, "-" none
    // A result of 0 stands for a dialog that must stay open; 1 and 2 are finished results.
    QTest::newRow("Enter with a valid name") << "enter" << 1 << "valid.bmp";
    QTest::newRow("Escape with a valid name") << "escape" << 2 << "-";
    QTest::newRow("double-click on a file") << "double-click" << 1 << "packed.bmp";
    // Row 0 is colours256.bmp, which is refused, so neither a double-click on it nor Enter on its
    // name closes the dialog.
    QTest::newRow("double-click on a refused file") << "double-click refused" << 0 << "-";
    QTest::newRow("Enter with a refused name") << "enter refused" << 0 << "-";
    QTest::newRow("Default") << "default" << 1 << "DEFBASE";
}

void ChoosersTest::closing()
{
    QFETCH(QString, way);
    QFETCH(int, result);
    QFETCH(QString, background);

    TfQzBckBt dialog(*program, owner.get());
    QSignalSpy finished(&dialog, &QDialog::finished);
    QVERIFY(ShowActive(dialog));
    auto* files = Child<QListWidget>(dialog, "flbFiles");
    if (way == "enter") Press(dialog, {"=valid.bmp", "Return"});
    if (way == "escape") Press(dialog, {"=valid.bmp", "Escape"});
    if (way == "enter refused") Press(dialog, {"=colours256.bmp", "Return"});
    if (way == "double-click") ClickRow(*files, 1, true);
    if (way == "double-click refused") ClickRow(*files, 0, true);
    if (way == "default") Press(dialog, {"Alt+E"});
    if (result == 0) {
        // A short wait lets a close that should not happen show up before the dialog is checked.
        QTest::qWait(50);
        QCOMPARE(finished.count(), 0);
        QVERIFY(dialog.isVisible());
    } else {
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.first().first().toInt(), result);
    }
    QByteArray expected;
    if (background == "DEFBASE") {
        // Default loads DEFBASE.TQB from the home copy, so that file must exist and be non-empty.
        expected = QByteArray::fromStdString(machine->scratch().ReadFile("c/TRELLIQ.ZV/BMP/DEFBASE.TQB"));
        QVERIFY(!expected.isEmpty());
    } else if (background != "-") {
        expected = QByteArray::fromStdString(machine->scratch().ReadFile("c/PICS/" + background.toStdString()));
    }
    // The program's background must hold exactly the chosen file's bytes, or stay empty when
    // nothing was accepted.
    QCOMPARE(Background(), expected);
    // Once the dialog has closed, the chooser keeps no loaded bytes of its own.
    QVERIFY(!dialog.chooser().loaded().bytes || result == 0);
}

void ChoosersTest::foldersOpenWithEnterAndDoubleClick()
{
    TfQzChngI dialog(owner.get());
    dialog.SetItem("DOS", 0);
    QSignalSpy finished(&dialog, &QDialog::finished);
    QVERIFY(ShowActive(dialog));
    auto* folders = Child<QListWidget>(dialog, "dlbFolders");
    auto* path = Child<QLabel>(dialog, "lblFolderPath");
    QCOMPARE(path->text(), QString("C:\\PICS"));
    QStringList listed;
    for (int i = 0; i < folders->count(); ++i) listed << folders->item(i)->text();
    QCOMPARE(listed, (QStringList{"..", "Old"}));

    // Alt+F focuses the folder list, Down moves from ".." to Old, and Enter opens it. Old holds no
    // files.
    Press(dialog, {"Alt+F", "Down", "Return"});
    QCOMPARE(path->text(), QString("C:\\PICS\\Old"));
    QCOMPARE(Child<QListWidget>(dialog, "flbFiles")->count(), 0);
    Press(dialog, {"Return"});   // ".." is the current entry
    QCOMPARE(path->text(), QString("C:\\PICS"));
    // Double-clicking ".." in C:\PICS reaches the root, C:\.
    ClickRow(*folders, 0, true);
    QCOMPARE(path->text(), QString("C:\\"));
    QCOMPARE(finished.count(), 0);   // Enter in the folder list is not OK
    QCOMPARE(Child<QComboBox>(dialog, "cbxDrives")->currentText(), QString("C:"));
}

void ChoosersTest::windowDialogsKeepTheChoosers()
{
    WindowDialogs windows(owner.get());
    // Without a program the background chooser cannot be opened, so the call returns false.
    QVERIFY(!windows.ChooseBackground());   // no program, no chooser
    windows.setProgram(program.get());

    QWidget* first = nullptr;
    // The lambda receives the dialog that the following Choose call shows modally, and the test
    // types into it there.
    WhenModal([&](QWidget& dialog) {
        first = &dialog;
        Press(dialog, {"=packed.bmp", "Return"});
    });
    QVERIFY(windows.ChooseBackground());
    QCOMPARE(Background(), QByteArray::fromStdString(machine->scratch().ReadFile("c/PICS/packed.bmp")));
    QString name;
    bool okOn = true;
    WhenModal([&](QWidget& dialog) {
        // The second call shows the same dialog object as the first. It still holds packed.bmp,
        // but OK is off.
        QCOMPARE(&dialog, first);
        name = Child<QLineEdit>(dialog, "ebxFileName")->text();
        okOn = Child<QPushButton>(dialog, "btnOK")->isEnabled();
        Press(dialog, {"Escape"});
    });
    // Escape makes ChooseBackground return false.
    QVERIFY(!windows.ChooseBackground());
    QCOMPARE(name, QString("packed.bmp"));
    QVERIFY(!okOn);

    LoadedFile icon;
    QString caption;
    WhenModal([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        // The icon chooser is parented to the owner, and its caption names the item passed to
        // ChooseIcon.
        QCOMPARE(dialog.parentWidget(), owner.get());
        Press(dialog, {"=good.ico", "Return"});
    });
    QVERIFY(windows.ChooseIcon("NT", 1, icon));
    QCOMPARE(caption, QString("Trelliq Change Icon for NT"));
    QCOMPARE(Bytes(icon), QByteArray::fromStdString(machine->scratch().ReadFile("c/PICS/good.ico")));

    // Opened again with the same name: OK is still on, but hands nothing over.
    LoadedFile again;
    WhenModal([&](QWidget& dialog) {
        caption = dialog.windowTitle();
        QVERIFY(!Child<QLabel>(dialog, "imgIcon")->pixmap().isNull());
        Press(dialog, {"Return"});
    });
    // ChooseIcon returns true here, yet again is left with null bytes and a size of 0; the caption
    // still follows the new item name.
    QVERIFY(windows.ChooseIcon("Linux", 4, again));
    QCOMPARE(caption, QString("Trelliq Change Icon for Linux"));
    QVERIFY(!again.bytes);
    QCOMPARE(again.size, 0L);
}

void ChoosersTest::grabs()
{
    struct Grab {
        const char* kind;
        const char* typed;
        const char* name;
    };
    // Uses one valid and one refused name for each chooser. Each grab must be written to a file
    // that loads back as an image.
    for (const Grab& g : {Grab{"background", "valid.bmp", "background-chooser-valid"},
                          Grab{"background", "colours256.bmp", "background-chooser-invalid"},
                          Grab{"icon", "good.ico", "icon-chooser-valid"},
                          Grab{"icon", "garbage.ico", "icon-chooser-invalid"}}) {
        std::unique_ptr<FileChooserForm> dialog = Make(g.kind);
        QVERIFY(ShowActive(*dialog));
        Press(*dialog, {QString("=") + g.typed});
        const QString path = SaveGrab(*dialog, g.name);
        QVERIFY2(!QImage(path).isNull(), qPrintable(path));
    }
}

QTEST_MAIN(ChoosersTest)
#include "test_choosers.moc"
