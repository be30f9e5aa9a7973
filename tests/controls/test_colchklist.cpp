// TColChkList: its properties and their defaults, the records of its items
// (checked, enabled, value, real number) with -10 for the selected item, the
// repaint of one item when a flag changes, and the drawing of the columns
// and the 12 x 12 check box with its sunken edge and mark, checked pixel by
// pixel on grabbed pictures drawn in the test look.

#include <QtTest>

#include <memory>

#include "controls/tcolchklist.h"
#include "tests/controls/controltestsupport.h"

namespace {

// The x offset of the check box's column, used both as Col1Position and to find the box in the
// grab.
constexpr int BoxColumn = 40;   // position of the check box's column

std::unique_ptr<TColChkList> DrawnList()
{
    // The list is never shown; GrabControl renders it anyway, in the test look with 18-pixel
    // items.
    auto list = std::make_unique<TColChkList>();
    UseTestLook(*list);
    list->resize(320, 100);
    list->setItemHeight(18);
    return list;
}

QRect RowInGrab(const TColChkList& list, int row)
{
    // Moves the row's viewport rectangle into the coordinates of the list's grabbed image.
    return ItemRectInGrab(list, list.visualItemRect(list.item(row)));
}

// Collects the regions the list's viewport is painted in.
class PaintRecorder : public QObject {
public:
    // The union of paint regions seen since Settle last cleared it; tests wait with QTRY until it
    // is non-empty.
    QRegion painted;

    // Lets the paints that showing the list asked for happen; true when a
    // round of events then paints nothing more.
    bool Settle()
    {
        // Each round clears the region and runs pending events; a round that paints nothing ends
        // it with true. If all 10 rounds paint, false fails the caller's QVERIFY.
        for (int round = 0; round < 10; ++round) {
            painted = QRegion();
            QCoreApplication::processEvents();
            if (painted.isEmpty()) return true;
        }
        return false;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Returning false lets the viewport still handle its paint event; the filter only watches.
        if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

}  // namespace

class ColChkListTest : public QObject {
    Q_OBJECT

private slots:
    void properties_data();
    void properties();
    void records_data();
    void records();
    void itemsOfTheCaller();
    void changedFlagRepaintsItsItemOnly();
    void checkBox_data();
    void checkBox();
    void columns();
    void drawSignal();
    void picture();
};

void ColChkListTest::properties_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");

    // ItemHeight goes from 16 to 18; CheckBoxCol from -1, no box column, to 0.
    QTest::newRow("ItemHeight") << QByteArray("ItemHeight") << QVariant(16) << QVariant(18);
    QTest::newRow("CheckBoxCol") << QByteArray("CheckBoxCol") << QVariant(-1) << QVariant(0);
    // One position row and one alignment row for each column number from 1 up: positions default
    // to -1, alignments to left.
    for (int column = 1; column <= ColumnCount; ++column) {
        const QByteArray position = "Col" + QByteArray::number(column) + "Position";
        const QByteArray align = "Col" + QByteArray::number(column) + "Align";
        QTest::newRow(position) << position << QVariant(-1) << QVariant(40);
        QTest::newRow(align) << align << QVariant::fromValue(TColChkList::ckaLeft)
                             << QVariant::fromValue(TColChkList::ckaRight);
    }
}

void ColChkListTest::properties()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);

    TColChkList list;
    // The default is read on a fresh list, before any item or show.
    QCOMPARE(list.property(name), initial);
    // With an item shown and the first paint settled, a paint seen after setProperty can only come
    // from the change.
    list.Add("a|b", 1);
    PaintRecorder recorder;
    list.viewport()->installEventFilter(&recorder);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_VERIFY(!recorder.painted.isEmpty());
    QVERIFY(recorder.Settle());

    // QObject::setProperty returns true only when the name is a declared property, so this also
    // checks that each name exists.
    QVERIFY(list.setProperty(name, changed));
    QCOMPARE(list.property(name), changed);
    QTRY_VERIFY(!recorder.painted.isEmpty());
}

void ColChkListTest::records_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<double>("real");
    QTest::addColumn<QString>("text");

    // The list: "a|b" (value 7, checked), "c" (value 0, disabled, 2.5).
    QTest::newRow("checked item") << -1 << 0 << 7 << true << true << 0.0 << "a|b";
    // Row 1 holds "c": its value 0, disabled and its real number 2.5 come from the -10 calls made
    // while row 1 was selected.
    QTest::newRow("disabled item") << -1 << 1 << 0 << false << false << 2.5 << "c";
    QTest::newRow("-10 on the disabled item") << 1 << -10 << 0 << false << false << 2.5 << "c";
    // With no item named, the reads give value -1, unchecked, enabled, 0.0 and "".
    QTest::newRow("-10 without a selection") << -1 << -10 << -1 << false << true << 0.0 << "";
    QTest::newRow("past the end") << -1 << 2 << -1 << false << true << 0.0 << "";
    // Only -10 names the selection; -1 names no item even with row 0 selected.
    QTest::newRow("negative") << 0 << -1 << -1 << false << true << 0.0 << "";
}

void ColChkListTest::records()
{
    QFETCH(int, selected);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(double, real);
    QFETCH(QString, text);

    TColChkList list;
    // Add into an empty list returns row 0; Insert at 0 also returns 0 and pushes "c" to row 1.
    QCOMPARE(list.Add("c", 0), 0);
    QCOMPARE(list.Insert(0, "a|b", 7), 0);
    QCOMPARE(list.IsChecked(0), false);
    QCOMPARE(list.IsEnabled(0), true);
    QCOMPARE(list.GetFVal(0), 0.0);
    list.SetChecked(true, 0);
    // Row 1 is selected so the two -10 calls that follow change "c".
    list.setCurrentRow(1);
    list.SetEnabled(false, -10);
    list.SetFVal(2.5, -10);
    // Out of range: nothing changes, nothing breaks.
    list.SetChecked(true, 5);
    list.SetEnabled(false, -1);
    // The selection each data row asks for; -1 clears it.
    list.setCurrentRow(selected);

    QCOMPARE(list.GetVal(index), value);
    QCOMPARE(list.IsChecked(index), checked);
    QCOMPARE(list.IsEnabled(index), enabled);
    QCOMPARE(list.GetFVal(index), real);
    QCOMPARE(list.GetStr(index), text);
}

// Rows with an object of the caller's carry no record: the flags read as
// for no item and setting them changes nothing.
void ColChkListTest::itemsOfTheCaller()
{
    // Only its address is used, as the caller's object.
    int object = 0;
    TColChkList list;
    QCOMPARE(list.AddObject("x", &object), 0);
    list.SetChecked(true, 0);
    list.SetEnabled(false, 0);
    list.SetFVal(1.5, 0);
    QCOMPARE(list.GetObject(0), static_cast<void*>(&object));
    // A row holding the caller's object reads value -1, like a row that does not exist.
    QCOMPARE(list.GetVal(0), -1);
    QCOMPARE(list.IsChecked(0), false);
    QCOMPARE(list.IsEnabled(0), true);
    QCOMPARE(list.GetFVal(0), 0.0);
}

void ColChkListTest::changedFlagRepaintsItsItemOnly()
{
    TColChkList list;
    list.resize(200, 120);
    for (const char* text : {"a", "b", "c"}) list.Add(text, 1);
    PaintRecorder recorder;
    list.viewport()->installEventFilter(&recorder);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_VERIFY(!recorder.painted.isEmpty());

    // Rows 0 and 2 are checked and row 1 disabled, so both setters are covered. Each step settles
    // first, so the recorded region holds only the change's paint; a bounding rectangle equal to
    // the row's rectangle means no other row was repainted.
    for (int row = 0; row < 3; ++row) {
        QVERIFY(recorder.Settle());
        if (row == 1) list.SetEnabled(false, row); else list.SetChecked(true, row);
        QTRY_VERIFY(!recorder.painted.isEmpty());
        QVERIFY2(recorder.painted.boundingRect() == list.visualItemRect(list.item(row)),
                 qPrintable(QString("row %1: painted %2").arg(row).arg(QDebug::toString(recorder.painted))));
    }
}

void ColChkListTest::checkBox_data()
{
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QRgb>("inside");
    QTest::addColumn<QRgb>("mark");

    // The inside is Base when enabled and Button when disabled. An unchecked box gives the mark
    // the inside's colour, so no mark pixel can stand out.
    QTest::newRow("unchecked") << false << true << TestLook::Base << TestLook::Base;
    QTest::newRow("checked") << true << true << TestLook::Base << QRgb(0xff000000);
    QTest::newRow("unchecked, disabled") << false << false << TestLook::Button << TestLook::Button;
    QTest::newRow("checked, disabled") << true << false << TestLook::Button << TestLook::Dark;
}

void ColChkListTest::checkBox()
{
    QFETCH(bool, checked);
    QFETCH(bool, enabled);
    QFETCH(QRgb, inside);
    QFETCH(QRgb, mark);

    auto list = DrawnList();
    list->setCol1Position(BoxColumn);
    list->setCol2Position(70);
    list->setCheckBoxCol(0);
    // The text's first column is empty, so in column 0, the box column, only the box is drawn.
    list->Add("|Name", 1);
    list->SetChecked(checked, 0);
    list->SetEnabled(enabled, 0);
    const QImage image = GrabControl(*list);

    // The box: 12 x 12 at the column's position, 2 below the item's top.
    const QRect item = RowInGrab(*list, 0);
    // The item's rectangle in the grab plus (40, 2), the same offsets CheckBoxRect gives from a
    // column position and an item top.
    const QPoint box = item.topLeft() + QPoint(BoxColumn, 2);
    // Outer ring: Dark on top and left, Light on right and bottom, the corners (11, 0) and (0, 11)
    // on the light side. Inner ring: Shadow and Midlight the same way. Pixels just outside the 12
    // x 12 must stay Base.
    const struct {
        const char* where;
        QPoint at;
        QRgb color;
    } pixels[] = {
        {"outer top-left", {0, 0}, TestLook::Dark},      {"outer top", {10, 0}, TestLook::Dark},
        {"outer left", {0, 10}, TestLook::Dark},         {"outer top-right", {11, 0}, TestLook::Light},
        {"outer bottom-left", {0, 11}, TestLook::Light}, {"outer bottom-right", {11, 11}, TestLook::Light},
        {"inner top-left", {1, 1}, TestLook::Shadow},    {"inner top", {9, 1}, TestLook::Shadow},
        {"inner left", {1, 9}, TestLook::Shadow},        {"inner top-right", {10, 1}, TestLook::Midlight},
        {"inner bottom-right", {10, 10}, TestLook::Midlight},
        {"inside top-left", {2, 2}, inside},             {"inside bottom-right", {9, 9}, inside},
        {"inside under the mark", {8, 9}, inside},       {"mark's start", {3, 5}, mark},
        {"mark's lowest pixel", {5, 9}, mark},           {"mark's top-right", {9, 3}, mark},
        {"left of the box", {-1, 5}, TestLook::Base},    {"right of the box", {12, 5}, TestLook::Base},
        {"above the box", {5, -1}, TestLook::Base},      {"below the box", {5, 12}, TestLook::Base},
    };
    for (const auto& pixel : pixels) {
        // On failure the message names the pixel, the colour found and the one expected, followed
        // by a map of the whole box.
        QVERIFY2(image.pixel(box + pixel.at) == pixel.color,
                 qPrintable(QString("%1: %2, expected %3%4")
                                .arg(pixel.where, ColorName(image.pixel(box + pixel.at)), ColorName(pixel.color),
                                     PixelMap(image, QRect(box, QSize(12, 12)), TestLook::Base))));
    }
    // The mark, when there is one, has 21 pixels of the 8 x 8 inside.
    QCOMPARE(CountColor(image, QRect(box + QPoint(2, 2), QSize(8, 8)), mark), mark == inside ? 64 : 21);
}

// Texts at their positions, right-aligned ones ending there; a disabled
// item's text in the button-shadow colour.
void ColChkListTest::columns()
{
    auto list = DrawnList();
    list->setCol1Position(20);
    list->setCol2Position(150);
    list->setCol2Align(TColChkList::ckaRight);
    list->Add("HH|HH", 1);
    list->Add("HH|HH", 1);
    list->SetEnabled(false, 1);
    const QImage image = GrabControl(*list);

    for (int row = 0; row < 2; ++row) {
        const QRect item = RowInGrab(*list, row);
        const QString map = PixelMap(image, item, TestLook::Base);
        // The first 90 pixels hold column 1's text, whose ink must start 0 to 2 pixels after its
        // position 20.
        const QRect left = InkBounds(image, QRect(item.left(), item.top(), 90, item.height()), TestLook::Base);
        QVERIFY2(left.left() >= item.left() + 20 && left.left() <= item.left() + 22, qPrintable(map));
        // Pixels 90 to 189 hold column 2's right-aligned text, whose ink must end 1 to 4 pixels
        // left of its position 150.
        const QRect right = InkBounds(image, QRect(item.left() + 90, item.top(), 100, item.height()), TestLook::Base);
        QVERIFY2(right.right() <= item.left() + 149 && right.right() >= item.left() + 146, qPrintable(map));
        // The enabled row is written in Text and the disabled one in Dark; the other colour must
        // be absent, so the colour alone tells the state.
        const QRgb text = row == 0 ? TestLook::Text : TestLook::Dark;
        const QRgb other = row == 0 ? TestLook::Dark : TestLook::Text;
        QVERIFY(CountColor(image, item, text) > 0);
        QCOMPARE(CountColor(image, item, other), 0);
    }
}

void ColChkListTest::drawSignal()
{
    auto list = DrawnList();
    list->Add("a", 1);
    list->Add("b", 1);
    // Only OnDrawItem is watched: argument 1 is the row and argument 2 its viewport rectangle.
    QSignalSpy drawn(list.get(), &TColChkList::OnDrawItem);
    GrabControl(*list);
    // One grab paints each of the two items once, in row order.
    QCOMPARE(drawn.count(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(drawn.at(row).at(1).toInt(), row);
        QCOMPARE(drawn.at(row).at(2).toRect(), list->visualItemRect(list->item(row)));
    }
}

// The picture to look at, in the platform's own colours and font: check
// boxes checked and not, disabled items, a right-aligned column and the
// selection.
void ColChkListTest::picture()
{
    // The platform's own look, without UseTestLook; nothing is checked pixel by pixel, and the
    // image is saved for viewing.
    auto list = std::make_unique<TColChkList>();
    list->resize(300, 100);
    list->setItemHeight(18);
    list->setCol1Position(4);
    list->setCol2Position(24);
    list->setCol3Position(280);
    list->setCol3Align(TColChkList::ckaRight);
    list->setCheckBoxCol(0);
    list->Add("|Disk 1 partition 1|2047", 1);
    list->Add("|Disk 1 partition 2|511", 1);
    list->Add("|Disk 2 partition 1|8192", 1);
    list->Add("|Disk 2 partition 2|4000", 1);
    list->SetChecked(true, 0);
    list->SetChecked(true, 2);
    list->SetEnabled(false, 2);
    list->SetEnabled(false, 3);
    list->setCurrentRow(1);
    const QImage image = GrabControl(*list);
    const QString path = SaveGrab(image, "tcolchklist");
    // PNG keeps the pixels, so the file loaded again and converted to RGB32 must equal the grab;
    // this also shows the file was written.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), image);
}

QTEST_MAIN(ColChkListTest)
#include "test_colchklist.moc"
