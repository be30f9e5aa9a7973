// The column lists' arithmetic without a window: the item an index names,
// both forms of column extraction, the text line's top, and the cells,
// legend square and check box an item is drawn with.

#include <QtTest>

#include <set>

#include "controls/columnarithmetic.h"

// Lets ColumnPositions be a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(ColumnPositions)

namespace {

// "column:position left-right L|Rtext [legend]", cells separated by "; ".
QString Describe(const std::vector<ColumnCell>& cells)
{
    // One part per cell, for example "0:20 21-198 L27" or, with a legend, "1:199 210-300 R297
    // legend".
    QStringList parts;
    for (const ColumnCell& cell : cells) {
        parts << QString("%1:%2 %3-%4 %5%6%7")
                     .arg(cell.column)
                     .arg(cell.position)
                     .arg(cell.left)
                     .arg(cell.right)
                     .arg(cell.rightAligned ? 'R' : 'L')
                     .arg(cell.textX)
                     .arg(cell.legend ? " legend" : "");
    }
    return parts.join("; ");
}

ColumnPositions Positions(std::initializer_list<int> given)
{
    // Every column starts with no position, -1, and the given values fill the first columns:
    // Positions({20, 199}) gives 20, 199, then -1 for the rest.
    ColumnPositions positions;
    positions.fill(-1);
    std::copy(given.begin(), given.end(), positions.begin());
    return positions;
}

}  // namespace

class ColumnArithmeticTest : public QObject {
    Q_OBJECT

private slots:
    void columnText_data();
    void columnText();
    void resolveIndex_data();
    void resolveIndex();
    void textTop_data();
    void textTop();
    void cells_data();
    void cells();
    void legendSquare();
    void checkBox();
};

void ColumnArithmeticTest::columnText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("inColumnList");
    QTest::addColumn<QString>("inChkList");

    QTest::newRow("empty column between separators") << "a||c" << 2 << "" << "";
    QTest::newRow("column after an empty one") << "a||c" << 3 << "c" << "c";
    // The two forms differ past the last column: ColumnTextOfList gives "" while
    // ColumnTextOfChkList gives the last column's text.
    QTest::newRow("past the last column") << "a|b" << 3 << "" << "b";
    QTest::newRow("far past the last column") << "a|b|c" << 9 << "" << "c";
    // A closing separator makes the last column empty, so the check list form also gives "".
    QTest::newRow("past the last after a closing separator") << "a|b|" << 3 << "" << "";
    QTest::newRow("first column") << "a|b" << 1 << "a" << "a";
    QTest::newRow("last column") << "a|b" << 2 << "b" << "b";
    QTest::newRow("one column") << "abc" << 1 << "abc" << "abc";
    QTest::newRow("second column of one") << "abc" << 2 << "" << "abc";
    QTest::newRow("empty first column") << "|b" << 1 << "" << "";
    QTest::newRow("after an empty first column") << "|b" << 2 << "b" << "b";
    QTest::newRow("empty text") << "" << 1 << "" << "";
    // Column numbers start at 1; 0 and negatives give "" in both forms.
    QTest::newRow("column 0") << "a|b" << 0 << "" << "";
    QTest::newRow("negative column") << "a|b" << -1 << "" << "";
    QTest::newRow("blanks are kept") << " a | b " << 2 << " b " << " b ";
}

void ColumnArithmeticTest::columnText()
{
    QFETCH(QString, text);
    QFETCH(int, n);
    QFETCH(QString, inColumnList);
    QFETCH(QString, inChkList);
    QCOMPARE(ColumnTextOfList(text, n), inColumnList);
    QCOMPARE(ColumnTextOfChkList(text, n), inChkList);
}

void ColumnArithmeticTest::resolveIndex_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("expected");

    // ResolveItemIndex returns an index from 0 to count - 1 as it is, turns -10 into the selected
    // index when that is inside the list, and gives -1 for anything else.
    QTest::newRow("first item") << 0 << -1 << 3 << 0;
    QTest::newRow("last item") << 2 << 0 << 3 << 2;
    QTest::newRow("past the end") << 3 << -1 << 3 << -1;
    QTest::newRow("negative") << -1 << 1 << 3 << -1;
    QTest::newRow("-10 with a selection") << -10 << 1 << 3 << 1;
    QTest::newRow("-10 without a selection") << -10 << -1 << 3 << -1;
    QTest::newRow("-10 in an empty list") << -10 << -1 << 0 << -1;
    // A selection equal to the count lies past the end, so -10 names no item.
    QTest::newRow("-10 with a selection past the end") << -10 << 3 << 3 << -1;
    // Only -10 means the selection; -11 is just another negative index.
    QTest::newRow("-11 is no item") << -11 << 1 << 3 << -1;
}

void ColumnArithmeticTest::resolveIndex()
{
    QFETCH(int, index);
    QFETCH(int, selected);
    QFETCH(int, count);
    QFETCH(int, expected);
    QCOMPARE(ResolveItemIndex(index, selected, count), expected);
}

void ColumnArithmeticTest::textTop_data()
{
    QTest::addColumn<int>("itemTop");
    QTest::addColumn<int>("itemHeight");
    QTest::addColumn<int>("textHeight");
    QTest::addColumn<int>("expected");

    // The text's top is itemTop plus half the spare height, rounded down: 18 - 14 = 4 gives 2, a
    // spare of 3 gives 1, and 16 + 3 / 2 gives 17.
    QTest::newRow("even spare") << 0 << 18 << 14 << 2;
    QTest::newRow("odd spare rounds down") << 0 << 18 << 15 << 1;
    QTest::newRow("second item") << 16 << 16 << 13 << 17;
    QTest::newRow("text as tall as the item") << 0 << 16 << 16 << 0;
    // With less room than text the halving still rounds down, toward minus infinity: -1 and -2
    // give -1, and 10 plus half of -3 gives 8. Rounding toward zero would give 0 for -1.
    QTest::newRow("text one taller") << 0 << 16 << 17 << -1;
    QTest::newRow("text two taller") << 0 << 16 << 18 << -1;
    QTest::newRow("text three taller") << 10 << 16 << 19 << 8;
}

void ColumnArithmeticTest::textTop()
{
    QFETCH(int, itemTop);
    QFETCH(int, itemHeight);
    QFETCH(int, textHeight);
    QFETCH(int, expected);
    QCOMPARE(TextTop(itemTop, itemHeight, textHeight), expected);
}

void ColumnArithmeticTest::cells_data()
{
    QTest::addColumn<ColumnPositions>("positions");
    QTest::addColumn<int>("rightColumn");   // -1: all left-aligned
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("legendColumn");
    QTest::addColumn<QString>("expected");

    // A cell runs from its position + 1 to the next position - 1 (21 to 198), and the last one to
    // the width; left-aligned text starts at left + 6 (27).
    QTest::newRow("two columns") << Positions({20, 199}) << -1 << 300 << -1
                                 << "0:20 21-198 L27; 1:199 200-300 L206";
    QTest::newRow("no columns") << Positions({}) << -1 << 300 << -1 << "";
    // A column without a position starts at 0 when a later column has one.
    QTest::newRow("a column without a position before one with")
        << Positions({-1, 50}) << -1 << 300 << -1 << "0:-1 0-49 L6; 1:50 51-300 L57";
    // Column 0 runs to the width because column 1 has no position; column 1 still gets a cell
    // because column 2 has one.
    QTest::newRow("a missing position ends the column before it")
        << Positions({10, -1, 50}) << -1 << 300 << -1 << "0:10 11-300 L17; 1:-1 0-49 L6; 2:50 51-300 L57";
    // Columns with no position whose next column also has none get no cell, so only index 6
    // appears before 40; index 8, the last in the row, runs to the width.
    QTest::newRow("the ninth column runs to the width")
        << Positions({-1, -1, -1, -1, -1, -1, -1, 40, 80}) << -1 << 300 << -1
        << "6:-1 0-39 L6; 7:40 41-79 L47; 8:80 81-300 L87";
    // A position at or past the width gets no cell, but still ends the cell before it at position
    // - 1: 299 here, 349 in the next row.
    QTest::newRow("position at the width is not drawn") << Positions({20, 300}) << -1 << 300 << -1
                                                        << "0:20 21-299 L27";
    QTest::newRow("position past the width is not drawn") << Positions({20, 350}) << -1 << 300 << -1
                                                          << "0:20 21-349 L27";
    // One pixel short of the width is still drawn, as a cell of one pixel from 300 to 300.
    QTest::newRow("position just left of the width") << Positions({20, 299}) << -1 << 300 << -1
                                                     << "0:20 21-298 L27; 1:299 300-300 L306";
    // Right-aligned text is placed at right - 3: 198 gives 195 here, 300 gives 297 in the next
    // row.
    QTest::newRow("right-aligned column") << Positions({20, 199}) << 0 << 300 << -1
                                          << "0:20 21-198 R195; 1:199 200-300 L206";
    QTest::newRow("right-aligned last column") << Positions({20, 199}) << 1 << 300 << -1
                                               << "0:20 21-198 L27; 1:199 200-300 R297";
    // A legend moves the cell's left edge by 10 (21 to 31) and left-aligned text by 8 (27 to 35).
    QTest::newRow("legend before left-aligned text") << Positions({20, 199}) << -1 << 300 << 0
                                                     << "0:20 31-198 L35 legend; 1:199 200-300 L206";
    // With right-aligned text only the left edge moves (200 to 210); the text stays at 297.
    QTest::newRow("legend before right-aligned text") << Positions({20, 199}) << 1 << 300 << 1
                                                      << "0:20 21-198 L27; 1:199 210-300 R297 legend";
    // A legend in a column that gets no cell changes nothing.
    QTest::newRow("legend in a column that is not drawn") << Positions({20, 199}) << -1 << 300 << 4
                                                          << "0:20 21-198 L27; 1:199 200-300 L206";
}

void ColumnArithmeticTest::cells()
{
    QFETCH(ColumnPositions, positions);
    QFETCH(int, rightColumn);
    QFETCH(int, width);
    QFETCH(int, legendColumn);
    QFETCH(QString, expected);
    ColumnRightAligned rightAligned{};
    // Value-initialised, so every column is left-aligned unless the data row names one.
    if (rightColumn >= 0) rightAligned[rightColumn] = true;
    QCOMPARE(Describe(ColumnCells(positions, rightAligned, width, legendColumn)), expected);
}

void ColumnArithmeticTest::legendSquare()
{
    // A legend column at 20 in an 18-pixel item from y = 36: the outline
    // from (23, 41) up to, not including, (30, 50).
    const std::vector<ColumnCell> cells = ColumnCells(Positions({20}), {}, 300, 0);
    QCOMPARE(cells.size(), size_t(1));
    QCOMPARE(LegendSquare(cells[0], 36, 54), QRect(QPoint(23, 41), QPoint(29, 49)));
}

void ColumnArithmeticTest::checkBox()
{
    // The box sits at the given x and 2 below the item's top, 12 x 12: (100, 36) gives (100, 38).
    const QRect box = CheckBoxRect(100, 36);
    QCOMPARE(box, QRect(100, 38, 12, 12));
    // The mark stays inside the 2-pixel sunken edge and starts one pixel
    // right of and three below the inside's corner.
    const QRect inside = box.adjusted(2, 2, -2, -2);
    const std::vector<QPoint> mark = CheckMarkPixels(box);
    // The set holds each coordinate once; an equal size shows that no pixel is listed twice.
    std::set<std::pair<int, int>> distinct;
    for (const QPoint& pixel : mark) {
        QVERIFY2(inside.contains(pixel), qPrintable(QString("%1,%2").arg(pixel.x()).arg(pixel.y())));
        distinct.insert({pixel.x(), pixel.y()});
    }
    QCOMPARE(distinct.size(), mark.size());
    // The inside's corner is (102, 40), so the mark's first pixel is (103, 43), and no mark pixel
    // lies left of it.
    QVERIFY(distinct.count({inside.left() + 1, inside.top() + 3}));
    QCOMPARE(std::min_element(mark.begin(), mark.end(), [](QPoint a, QPoint b) { return a.x() < b.x(); })->x(),
             inside.left() + 1);
}

QTEST_APPLESS_MAIN(ColumnArithmeticTest)
#include "test_columnarithmetic.moc"
