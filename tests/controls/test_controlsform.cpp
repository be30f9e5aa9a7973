// A Designer form with the three controls, compiled by uic as the windows'
// forms are: the controls are found by their object names and carry the
// property values the form gives them.

#include <QtTest>

#include "controls/tcolchklist.h"
#include "controls/tcolumnlist.h"
#include "controls/tintllabel.h"
#include "ui_controlsform.h"

class ControlsFormTest : public QObject {
    Q_OBJECT

private slots:
    void formSetsTheProperties();
};

void ControlsFormTest::formSetsTheProperties()
{
    QWidget form;
    Ui::ControlsForm ui;
    ui.setupUi(&form);

    auto* menu = form.findChild<TColumnList*>("clstMenu");
    QVERIFY(menu);
    QCOMPARE(menu->ItemHeight(), 18);
    QCOMPARE(menu->Col1Position(), 20);
    QCOMPARE(menu->Col2Position(), 199);
    QCOMPARE(menu->Col3Position(), -1);
    QCOMPARE(menu->Col1Align(), TColumnList::claLeft);
    QCOMPARE(menu->Col2Align(), TColumnList::claRight);
    QVERIFY(menu->ClipTextToCols());
    QVERIFY(!menu->ShowColLines());
    QCOMPARE(menu->DisabledColor(), QColor(0, 128, 128));
    QCOMPARE(menu->ColLegendPos(), 0);

    auto* disks = form.findChild<TColChkList*>("clstDisks");
    QVERIFY(disks);
    QCOMPARE(disks->CheckBoxCol(), 0);
    QCOMPARE(disks->Col1Position(), 4);
    QCOMPARE(disks->Col2Align(), TColChkList::ckaRight);

    auto* label = form.findChild<TIntlLabel*>("lblMenu");
    QVERIFY(label);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QCOMPARE(label->font().family(), QString("DejaVu Serif"));
    QCOMPARE(label->font().pointSize(), 12);
    QVERIFY(label->font().bold());
}

QTEST_MAIN(ControlsFormTest)
#include "test_controlsform.moc"
