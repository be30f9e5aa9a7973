// TIntlLabel: when a form shows it, a label with a font of its own takes the
// form's face and keeps its own style, size and colour; a label without one
// follows the form.

#include <QtTest>

#include "controls/tintllabel.h"
#include "tests/controls/controltestsupport.h"

namespace {

// Every test gives its form this face and size. The own fonts use 14 pt or 20 px instead, so the
// result shows whose size survived.
const QString FormFamily = "DejaVu Serif";
constexpr int FormPointSize = 11;

// A face unlike the form's, so taking the form's face is visible. A size of zero or less is left
// unset. For example, (-1, 20, …) sets only the pixel size, and pointSize() then reads -1, as the
// second data row expects.
QFont OwnFont(int pointSize, int pixelSize, bool bold, bool italic, bool underline)
{
    QFont font("DejaVu Sans Mono");
    if (pointSize > 0) font.setPointSize(pointSize);
    if (pixelSize > 0) font.setPixelSize(pixelSize);
    font.setBold(bold);
    font.setItalic(italic);
    font.setUnderline(underline);
    return font;
}

}  // namespace

class IntlLabelTest : public QObject {
    Q_OBJECT

private slots:
    void takesTheFormsFace_data();
    void takesTheFormsFace();
    void withoutAParentKeepsItsFont();
    void picture();
};

void IntlLabelTest::takesTheFormsFace_data()
{
    QTest::addColumn<bool>("ownFont");
    QTest::addColumn<int>("pointSize");   // of the label's own font; the result's
    QTest::addColumn<int>("pixelSize");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<bool>("underline");

    QTest::newRow("own bold italic 14 pt") << true << 14 << -1 << true << true << false;
    QTest::newRow("own underlined 20 px") << true << -1 << 20 << false << false << true;
    // A label without its own font follows the form, so it expects the form's 11 pt and pixel size
    // -1, as QFont(family, pointSize) leaves it.
    QTest::newRow("no font of its own") << false << FormPointSize << -1 << false << false << false;
}

void IntlLabelTest::takesTheFormsFace()
{
    QFETCH(bool, ownFont);
    QFETCH(int, pointSize);
    QFETCH(int, pixelSize);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(bool, underline);

    QWidget form;
    form.setFont(QFont(FormFamily, FormPointSize));
    auto* label = new TIntlLabel(&form);
    label->setText("Label");
    if (ownFont) label->setFont(OwnFont(pointSize, pixelSize, bold, italic, underline));
    // A palette change made alongside the font, to check that taking the face leaves the colour
    // alone.
    QPalette red = label->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    label->setPalette(red);
    // Before the form is shown the label still has its own face; the change is expected only once
    // the form shows.
    QCOMPARE(label->font().family(), ownFont ? QString("DejaVu Sans Mono") : FormFamily);

    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    const QFont font = label->font();
    QCOMPARE(font.family(), FormFamily);
    // QFontInfo resolves the face actually in use, so an uninstalled face would fail here even
    // when the requested family matches.
    QCOMPARE(QFontInfo(font).family(), FormFamily);
    QCOMPARE(font.pointSize(), pointSize);
    QCOMPARE(font.pixelSize(), pixelSize);
    QCOMPARE(font.bold(), bold);
    QCOMPARE(font.italic(), italic);
    QCOMPARE(font.underline(), underline);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(Qt::red));
}

void IntlLabelTest::withoutAParentKeepsItsFont()
{
    TIntlLabel label;
    label.setFont(OwnFont(14, -1, true, false, false));
    // Loaded() is called directly because no form ever shows this parentless label; the test
    // expects its own face and bold to stay.
    label.Loaded();
    QCOMPARE(label.font().family(), QString("DejaVu Sans Mono"));
    QVERIFY(label.font().bold());
}

// The picture to look at: a label in the form's font, and one whose own
// font's face gave way to the form's.
void IntlLabelTest::picture()
{
    QWidget form;
    form.resize(320, 70);
    form.setFont(QFont(FormFamily, FormPointSize));
    auto* plain = new TIntlLabel(&form);
    plain->setText("Form font: Startup Delay");
    plain->setGeometry(8, 8, 300, 24);
    auto* own = new TIntlLabel(&form);
    own->setText("Own bold 14 pt, form face");
    own->setFont(OwnFont(14, -1, true, false, false));
    own->setGeometry(8, 36, 300, 28);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The swap is checked before grabbing, so the saved picture really shows a label that took the
    // form's face.
    QCOMPARE(own->font().family(), FormFamily);

    const QImage image = GrabControl(form);
    const QString path = SaveGrab(image, "tintllabel");
    // The file read back must equal the grab pixel for pixel, so the PNG on disk is the picture
    // that was checked.
    QCOMPARE(QImage(path).convertToFormat(QImage::Format_RGB32), image);
}

QTEST_MAIN(IntlLabelTest)
#include "test_intllabel.moc"
