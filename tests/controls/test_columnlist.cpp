// TColumnList: its properties and their defaults, its items with records of
// its own or objects of the caller's, -10 for the selected item, and its
// drawing checked pixel by pixel on grabbed pictures drawn in the test look
// (every palette role its own colour, text without antialiasing).

#include <QtTest>

#include <memory>

#include "controls/tcolumnlist.h"
#include "tests/controls/controltestsupport.h"

namespace {

// Colours that no test-look role uses, so each of their pixels comes from the setting under test.
constexpr QRgb Teal = 0xff008080;
constexpr QRgb Red = 0xffff0000;

std::unique_ptr<TColumnList> DrawnList()
{
    auto list = std::make_unique<TColumnList>();
    UseTestLook(*list);
    list->resize(320, 100);
    list->setItemHeight(18);
    return list;
}

// Row `row`'s rectangle in the list's grabbed picture.
QRect RowInGrab(const TColumnList& list, int row)
{
    return ItemRectInGrab(list, list.visualItemRect(list.item(row)));
}

QString Texts(const QListWidget& list)
{
    // Row texts joined by spaces, e.g. "a x b", so one comparison checks both order and content.
    QStringList texts;
    for (int row = 0; row < list.count(); ++row) texts << list.item(row)->text();
    return texts.join(' ');
}

}  // namespace

class ColumnListTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void properties_data();
    void properties();
    void items_data();
    void items();
    void insertPlaces_data();
    void insertPlaces();
    void itemHeight();
    void columnLines_data();
    void columnLines();
    void legendSquare();
    void disabledLines_data();
    void disabledLines();
    void clipping_data();
    void clipping();
    void alignment();
    void selectedRow();
    void preDrawSetsBrushAndPen();
    void drawHandlerDrawsLast();
    void signalsPerItem();
    void picture();
};

void ColumnListTest::initTestCase()
{
    // QSignalSpy can record only arguments of registered types; the draw signals carry a QPainter*
    // and a QStyle::State.
    qRegisterMetaType<QPainter*>();
    qRegisterMetaType<QStyle::State>();
}

void ColumnListTest::properties_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QVariant>("initial");
    QTest::addColumn<QVariant>("changed");

    QTest::newRow("ItemHeight") << QByteArray("ItemHeight") << QVariant(16) << QVariant(18);
    for (int column = 1; column <= ColumnCount; ++column) {
        const QByteArray position = "Col" + QByteArray::number(column) + "Position";
        const QByteArray align = "Col" + QByteArray::number(column) + "Align";
        QTest::newRow(position) << position << QVariant(-1) << QVariant(40);
        QTest::newRow(align) << align << QVariant::fromValue(TColumnList::claLeft)
                             << QVariant::fromValue(TColumnList::claRight);
    }
    QTest::newRow("ShowColLines") << QByteArray("ShowColLines") << QVariant(false) << QVariant(true);
    QTest::newRow("ClipTextToCols") << QByteArray("ClipTextToCols") << QVariant(false) << QVariant(true);
    QTest::newRow("AllowDisabledLines") << QByteArray("AllowDisabledLines") << QVariant(false) << QVariant(true);
    // The disabled colour's default equals the application palette's Text colour, read here before
    // any widget is made.
    QTest::newRow("DisabledColor") << QByteArray("DisabledColor")
                                   << QVariant(QApplication::palette().color(QPalette::Text))
                                   << QVariant(QColor::fromRgb(Teal));
    QTest::newRow("ColLegendPos") << QByteArray("ColLegendPos") << QVariant(-1) << QVariant(0);
}

// Each property starts at its default, and setting it repaints the list.
void ColumnListTest::properties()
{
    QFETCH(QByteArray, name);
    QFETCH(QVariant, initial);
    QFETCH(QVariant, changed);

    TColumnList list;
    QCOMPARE(list.property(name), initial);
    list.Add("a|b", 1, Qt::red);
    // OnPreDrawItem is emitted for each painted item, so the spy serves as a paint detector.
    QSignalSpy drawn(&list, &TColumnList::OnPreDrawItem);
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    QTRY_VERIFY(!drawn.isEmpty());
    // After the first paint, events are processed, the spy cleared and events processed again;
    // zero emissions show no paint is pending, so any later one comes from the change.
    QCoreApplication::processEvents();
    drawn.clear();
    QCoreApplication::processEvents();
    QCOMPARE(drawn.count(), 0);

    QVERIFY(list.setProperty(name, changed));
    QCOMPARE(list.property(name), changed);
    QTRY_VERIFY(!drawn.isEmpty());
}

void ColumnListTest::items_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("callersObject");

    // The list: "b|2" (value 0), "a|1" (value 5), "c|3" (the caller's).
    QTest::newRow("record with a value") << -1 << 1 << 5 << "a|1" << true << false;
    // A record with value 0 is a disabled line: LineEnabled is false.
    QTest::newRow("record with value 0") << -1 << 0 << 0 << "b|2" << false << false;
    // The caller's object reads value -1 and counts as enabled.
    QTest::newRow("the caller's object") << -1 << 2 << -1 << "c|3" << true << true;
    QTest::newRow("past the end") << -1 << 3 << -1 << "" << true << false;
    QTest::newRow("negative") << -1 << -1 << -1 << "" << true << false;
    QTest::newRow("-10 without a selection") << -1 << -10 << -1 << "" << true << false;
    QTest::newRow("-10 on a record") << 0 << -10 << 0 << "b|2" << false << false;
    // -10 reaches the caller's object too, returning the object and its text.
    QTest::newRow("-10 on the caller's object") << 2 << -10 << -1 << "c|3" << true << true;
}

void ColumnListTest::items()
{
    QFETCH(int, selected);
    QFETCH(int, index);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(bool, enabled);
    QFETCH(bool, callersObject);

    int object = 0;
    TColumnList list;
    // Add returns row 0; Insert at 0 also returns 0 and moves "a|1" to row 1; AddObject appends at
    // row 2.
    QCOMPARE(list.Add("a|1", 5, Qt::red), 0);
    QCOMPARE(list.Insert(0, "b|2", 0, Qt::blue), 0);
    QCOMPARE(list.AddObject("c|3", &object), 2);
    list.setCurrentRow(selected);

    QCOMPARE(list.GetVal(index), value);
    QCOMPARE(list.GetStr(index), text);
    QCOMPARE(list.LineEnabled(index), enabled);
    // Rows holding records, and rows that do not exist, return a null object.
    QCOMPARE(list.GetObject(index), callersObject ? static_cast<void*>(&object) : nullptr);
}

void ColumnListTest::insertPlaces_data()
{
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("texts");

    QTest::newRow("at the start") << -1 << 0 << 0 << "x a b";
    // An index equal to the count appends; one more returns -1 and inserts nothing.
    QTest::newRow("at the count: appended") << -1 << 2 << 2 << "a b x";
    QTest::newRow("past the count") << -1 << 3 << -1 << "a b";
    QTest::newRow("negative") << -1 << -1 << -1 << "a b";
    // -10 inserts before the selected row and returns its index, pushing the selected item down.
    QTest::newRow("-10: before the selected item") << 1 << -10 << 1 << "a x b";
    QTest::newRow("-10 without a selection") << -1 << -10 << -1 << "a b";
}

// Insert and InsertObject take the same places.
void ColumnListTest::insertPlaces()
{
    QFETCH(int, selected);
    QFETCH(int, index);
    QFETCH(int, row);
    QFETCH(QString, texts);

    int object = 0;
    // A fresh list for each function, so both start from the same two items.
    for (bool withObject : {false, true}) {
        TColumnList list;
        list.Add("a", 1, {});
        list.AddObject("b", &object);
        list.setCurrentRow(selected);
        QCOMPARE(withObject ? list.InsertObject(index, "x", &object) : list.Insert(index, "x", 7, {}), row);
        QCOMPARE(Texts(list), texts);
        // The inserted record reads its value 7, the inserted object -1.
        if (row >= 0) QCOMPARE(list.GetVal(row), withObject ? -1 : 7);
    }
}

void ColumnListTest::itemHeight()
{
    TColumnList list;
    list.resize(200, 100);
    list.Add("a", 1, {});
    list.Add("b", 1, {});
    // Rows default to 16 pixels.
    QCOMPARE(list.visualItemRect(list.item(1)).height(), 16);
    list.setItemHeight(25);
    // QTRY because the new height is laid out later; the second row then starts at y = 25 and
    // spans the viewport's width.
    QTRY_COMPARE(list.visualItemRect(list.item(1)), QRect(0, 25, list.viewport()->width(), 25));
}

void ColumnListTest::columnLines_data()
{
    QTest::addColumn<bool>("show");
    QTest::newRow("with column lines") << true;
    QTest::newRow("without column lines") << false;
}

void ColumnListTest::columnLines()
{
    QFETCH(bool, show);
    auto list = DrawnList();
    list->setCol1Position(20);
    list->setCol2Position(150);
    list->setShowColLines(show);
    list->Add("Name|Value", 1, {});
    list->Add("Other|1", 1, {});
    const QImage image = GrabControl(*list);

    for (int row = 0; row < 2; ++row) {
        const QRect item = RowInGrab(*list, row);
        for (int position : {20, 150}) {
            // A one-pixel strip at each column position. With lines shown every pixel of it is
            // Text; the Base strips on both sides show the line is one pixel wide and the text is
            // not drawn there.
            const QRect line(item.left() + position, item.top(), 1, item.height());
            QCOMPARE(CountColor(image, line, TestLook::Text), show ? item.height() : 0);
            QCOMPARE(CountColor(image, line.translated(-1, 0), TestLook::Base), item.height());
            QCOMPARE(CountColor(image, line.translated(1, 0), TestLook::Base), item.height());
        }
    }
}

void ColumnListTest::legendSquare()
{
    auto list = DrawnList();
    list->setCol1Position(20);
    list->setCol2Position(150);
    list->setColLegendPos(0);
    int object = 0;
    // The record gets a red legend; the caller's object in row 2 has no colour.
    list->Add("Name|1", 1, QColor::fromRgb(Red));
    list->AddObject("Object|2", &object);
    const QImage image = GrabControl(*list);

    for (int row = 0; row < 2; ++row) {
        const QRect item = RowInGrab(*list, row);
        // The cell starts at 21: the outline from (23, top + 5) up to, not
        // including, (30, bottom - 4).
        const QRect outline(QPoint(item.left() + 23, item.top() + 5), QPoint(item.left() + 29, item.bottom() - 4));
        const QRect inside = outline.adjusted(1, 1, -1, -1);
        // The outline is 7 x 9 = 63 pixels and the inside 5 x 7 = 35, so the ring is 28 Text
        // pixels.
        const int ring = outline.width() * outline.height() - inside.width() * inside.height();
        QCOMPARE(CountColor(image, outline, TestLook::Text), ring);
        // The caller's object gets an outline filled with Base.
        const QRgb fill = row == 0 ? Red : TestLook::Base;
        QVERIFY2(CountColor(image, inside, fill) == inside.width() * inside.height(),
                 qPrintable(PixelMap(image, outline.adjusted(-1, -1, 1, 1), TestLook::Base)));
        // The text moved 8 pixels right, past the square.
        const QRect cell(QPoint(item.left() + 31, item.top()), QPoint(item.left() + 148, item.bottom()));
        const QRect ink = InkBounds(image, cell, TestLook::Base);
        // The ink may start from 35, the cell's start 21 plus 6 plus the legend's 8, up to 38.
        QVERIFY2(ink.left() >= item.left() + 35 && ink.left() <= item.left() + 38,
                 qPrintable(PixelMap(image, item.adjusted(0, 0, -150, 0), TestLook::Base)));
    }
}

void ColumnListTest::disabledLines_data()
{
    QTest::addColumn<bool>("allow");
    QTest::addColumn<int>("value");
    QTest::addColumn<QRgb>("drawn");
    QTest::addColumn<QRgb>("notDrawn");

    // Only a line with value 0 in a list that allows disabled lines is drawn in DisabledColor;
    // otherwise text stays Text.
    QTest::newRow("disabled line, allowed") << true << 0 << Teal << TestLook::Text;
    QTest::newRow("enabled line, allowed") << true << 1 << TestLook::Text << Teal;
    QTest::newRow("disabled line, not allowed") << false << 0 << TestLook::Text << Teal;
}

void ColumnListTest::disabledLines()
{
    QFETCH(bool, allow);
    QFETCH(int, value);
    QFETCH(QRgb, drawn);
    QFETCH(QRgb, notDrawn);

    auto list = DrawnList();
    list->setCol1Position(0);
    list->setCol2Position(150);
    list->setAllowDisabledLines(allow);
    list->setDisabledColor(QColor::fromRgb(Teal));
    list->Add("Name|Value", value, {});
    QCOMPARE(list->LineEnabled(0), value != 0);
    const QImage image = GrabControl(*list);

    const QRect item = RowInGrab(*list, 0);
    QVERIFY(CountColor(image, item, drawn) > 0);
    QCOMPARE(CountColor(image, item, notDrawn), 0);
}

void ColumnListTest::clipping_data()
{
    QTest::addColumn<bool>("clip");
    QTest::newRow("clipped to the cell") << true;
    QTest::newRow("not clipped") << false;
}

void ColumnListTest::clipping()
{
    QFETCH(bool, clip);
    auto list = DrawnList();
    list->setCol1Position(20);
    list->setCol2Position(80);
    list->setClipTextToCols(clip);
    // Twelve Ws are far wider than the cell from 21 to 79, and the second column is empty, so any
    // ink past 79 is the first column overflowing.
    list->Add("WWWWWWWWWWWW|", 1, {});
    const QImage image = GrabControl(*list);

    // The first cell ends before 79; the second column has no text.
    const QRect item = RowInGrab(*list, 0);
    const QRect ink = InkBounds(image, item, TestLook::Base);
    const QString map = PixelMap(image, item.adjusted(0, 0, -100, 0), TestLook::Base);
    // Text starts at the cell's left edge 21 plus 6.
    QVERIFY2(ink.left() >= item.left() + 27, qPrintable(map));
    if (clip) {
        QVERIFY2(ink.right() == item.left() + 78, qPrintable(map));
    } else {
        // Unclipped, the text runs past x = 100, well into the second column.
        QVERIFY2(ink.right() > item.left() + 100, qPrintable(map));
    }
}

void ColumnListTest::alignment()
{
    auto list = DrawnList();
    list->setCol1Position(20);
    list->setCol2Position(150);
    list->setCol1Align(TColumnList::claRight);
    list->Add("HH|HH", 1, {});
    const QImage image = GrabControl(*list);

    const QRect item = RowInGrab(*list, 0);
    const QString map = PixelMap(image, item, TestLook::Base);
    // Right-aligned: ends before 146 (the cell's edge 149 less 3).
    const QRect firstCell(item.topLeft(), QPoint(item.left() + 149, item.bottom()));
    // The first cell ends at 149, so this search area holds only column 1's ink.
    const QRect first = InkBounds(image, firstCell, TestLook::Base);
    QVERIFY2(first.right() <= item.left() + 145 && first.right() >= item.left() + 142, qPrintable(map));
    // Left-aligned: starts at 157 (the position plus 7).
    const QRect second = InkBounds(image, QRect(QPoint(item.left() + 150, item.top()), item.bottomRight()),
                                   TestLook::Base);
    QVERIFY2(second.left() >= item.left() + 157 && second.left() <= item.left() + 159, qPrintable(map));
}

void ColumnListTest::selectedRow()
{
    auto list = DrawnList();
    list->setCol1Position(0);
    list->Add("Name", 1, {});
    list->Add("Name", 1, {});
    list->setCurrentRow(1);
    const QImage image = GrabControl(*list);

    const QRect first = RowInGrab(*list, 0);
    const QRect second = RowInGrab(*list, 1);
    // A pixel near the row's right end and top, away from the text, shows the background: Base for
    // the unselected row, Highlight for the selected one.
    QCOMPARE(ColorName(image.pixel(first.right() - 2, first.top() + 1)), ColorName(TestLook::Base));
    QCOMPARE(ColorName(image.pixel(second.right() - 2, second.top() + 1)), ColorName(TestLook::Highlight));
    QVERIFY(CountColor(image, second, TestLook::HighlightedText) > 0);
    // The selected row's text is in HighlightedText only, never in Text.
    QCOMPARE(CountColor(image, second, TestLook::Text), 0);
}

// The item is filled with the brush and written with the pen that the
// pre-draw handler leaves on the canvas.
void ColumnListTest::preDrawSetsBrushAndPen()
{
    constexpr QRgb Fill = 0xffff8000;
    constexpr QRgb Pen = 0xff0000ff;
    auto list = DrawnList();
    list->setCol1Position(0);
    list->Add("Name", 1, {});
    list->Add("Name", 1, {});
    connect(list.get(), &TColumnList::OnPreDrawItem, [](QPainter* canvas, int index, const QRect&, QStyle::State) {
        // Only row 1 is changed, so row 0 shows that the drawing is unchanged without a handler.
        if (index != 1) return;
        canvas->setBrush(QColor::fromRgb(Fill));
        canvas->setPen(QColor::fromRgb(Pen));
    });
    const QImage image = GrabControl(*list);

    const QRect first = RowInGrab(*list, 0);
    const QRect second = RowInGrab(*list, 1);
    QCOMPARE(ColorName(image.pixel(first.right() - 2, first.top() + 1)), ColorName(TestLook::Base));
    // The brush fills row 1's background and the pen writes its text; no Text pixel is left there.
    QCOMPARE(ColorName(image.pixel(second.right() - 2, second.top() + 1)), ColorName(Fill));
    QVERIFY(CountColor(image, second, Pen) > 0);
    QCOMPARE(CountColor(image, second, TestLook::Text), 0);
}

// What the draw handler paints lies over the columns.
void ColumnListTest::drawHandlerDrawsLast()
{
    constexpr QRgb Cover = 0xff00c000;
    auto list = DrawnList();
    list->setCol1Position(0);
    list->Add("WWWWWWWWWWWW", 1, {});
    QRect covered;
    connect(list.get(), &TColumnList::OnDrawItem, [&](QPainter* canvas, int, const QRect& rect, QStyle::State) {
        // The rectangle is kept in viewport coordinates and moved into the grab's coordinates
        // after the grab.
        covered = QRect(rect.left() + 20, rect.top(), 30, rect.height());
        canvas->fillRect(covered, QColor::fromRgb(Cover));
    });
    const QImage image = GrabControl(*list);

    const QRect cover = ItemRectInGrab(*list, covered);
    // Every pixel of the covered strip is the cover colour, so the handler painted over the text;
    // text still shows elsewhere in the row.
    QCOMPARE(CountColor(image, cover, Cover), cover.width() * cover.height());
    QVERIFY(CountColor(image, RowInGrab(*list, 0), TestLook::Text) > 0);
}

// One pre-draw and one draw per item, in that order, each with the item's
// index and its rectangle across the whole list.
void ColumnListTest::signalsPerItem()
{
    auto list = DrawnList();
    list->Add("a", 1, {});
    list->Add("b", 1, {});
    // The spies are connected before the lambdas; the order list records how pre-draw and draw
    // alternate.
    QSignalSpy preDrawn(list.get(), &TColumnList::OnPreDrawItem);
    QSignalSpy drawn(list.get(), &TColumnList::OnDrawItem);
    QStringList order;
    connect(list.get(), &TColumnList::OnPreDrawItem,
            [&](QPainter*, int index, const QRect&, QStyle::State) { order << QString("pre %1").arg(index); });
    connect(list.get(), &TColumnList::OnDrawItem,
            [&](QPainter*, int index, const QRect&, QStyle::State) { order << QString("draw %1").arg(index); });
    GrabControl(*list);

    QCOMPARE(order.join(", "), QString("pre 0, draw 0, pre 1, draw 1"));
    QCOMPARE(preDrawn.count(), 2);
    QCOMPARE(drawn.count(), 2);
    for (int row = 0; row < 2; ++row) {
        QCOMPARE(drawn.at(row).at(1).toInt(), row);
        const QRect rect = drawn.at(row).at(2).toRect();
        QCOMPARE(rect, list->visualItemRect(list->item(row)));
        // The rectangle passed to both handlers spans the whole viewport width, not one column.
        QCOMPARE(rect.width(), list->viewport()->width());
        QCOMPARE(preDrawn.at(row).at(2).toRect(), rect);
    }
}

// The picture to look at, in the platform's own colours and font: lines, a
// legend, a right-aligned column, a disabled line, clipped text and the
// selection.
void ColumnListTest::picture()
{
    // The platform's own look, without UseTestLook; nothing is checked pixel by pixel, and the
    // image is only saved for viewing.
    auto list = std::make_unique<TColumnList>();
    list->resize(360, 110);
    list->setItemHeight(18);
    list->setCol1Position(0);
    list->setCol2Position(180);
    list->setCol3Position(290);
    list->setCol3Align(TColumnList::claRight);
    list->setShowColLines(true);
    list->setClipTextToCols(true);
    list->setColLegendPos(0);
    list->setAllowDisabledLines(true);
    list->setDisabledColor(QColor::fromRgb(Teal));
    list->Add("Windows NT Workstation|NTFS|2047", 1, Qt::blue);
    list->Add("A name far too long for its column|FAT16|511", 1, Qt::red);
    list->Add("Disabled line|FAT32|8192", 0, Qt::green);
    list->Add("Selected line|Linux|4000", 1, Qt::yellow);
    list->setCurrentRow(3);
    const QImage image = GrabControl(*list);
    const QString path = SaveGrab(image, "tcolumnlist");
    // Loading the PNG again and comparing it with the grab shows the file was written without
    // changing a pixel.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), image);
}

QTEST_MAIN(ColumnListTest)
#include "test_columnlist.moc"
