// The Qt Designer plugin as Designer loads it: a collection of exactly the
// three controls on the widget-box group "ZV Controls", each with a header
// that exists, a form text naming its class, and a factory that makes it.

#include <QtTest>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QFileInfo>
#include <QPluginLoader>
#include <QXmlStreamReader>

#include "controls/tcolchklist.h"
#include "controls/tcolumnlist.h"
#include "controls/tintllabel.h"

namespace {

// The class named by the first <widget> of a form text.
QString WidgetClass(const QString& domXml)
{
    QXmlStreamReader reader(domXml);
    // readNextStartElement enters the children of the element it has just read unless that element
    // is skipped. So the loop goes down into a top-level <ui> but steps over any other element
    // whole, and only finds a <widget> at the top or directly inside <ui>.
    while (reader.readNextStartElement()) {
        if (reader.name() == u"widget") return reader.attributes().value("class").toString();
        if (reader.name() != u"ui") reader.skipCurrentElement();
    }
    // When no such <widget> turns up, the result holds the reader's error text instead of a class
    // name. A failed QCOMPARE in control() then prints why the parse stopped, not an empty string.
    return QString("(none: %1)").arg(reader.errorString());
}

}  // namespace

// Loads the plugin file once for all slots, then checks the collection as a whole and each control
// by name through the data-driven control().
class DesignerPluginTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void collectionHoldsTheThreeControls();
    void control_data();
    void control();

private:
    // The plugin's path comes from the build as TQCONTROLS_DESIGNER_PLUGIN. The loader lives as
    // long as the test object, and so does the root instance it hands out.
    QPluginLoader loader{TQCONTROLS_DESIGNER_PLUGIN};
    // Set by initTestCase from the loader's root instance. The other slots use it unchecked, since
    // QtTest runs no test function after initTestCase fails.
    QDesignerCustomWidgetCollectionInterface* collection = nullptr;
};

void DesignerPluginTest::initTestCase()
{
    // The metadata is read before load(), so a wrong interface ID fails before any plugin code
    // runs.
    QCOMPARE(loader.metaData().value("IID").toString(),
             QString("org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface"));
    QVERIFY2(loader.load(), qPrintable(loader.errorString()));
    collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader.instance());
    QVERIFY(collection);
}

void DesignerPluginTest::cleanupTestCase()
{
    // Unloaded only after every test, because the widgets each test made came from the plugin's
    // factories.
    loader.unload();
}

void DesignerPluginTest::collectionHoldsTheThreeControls()
{
    QStringList names;
    for (QDesignerCustomWidgetInterface* widget : collection->customWidgets()) names << widget->name();
    // Sorting makes the comparison independent of the order customWidgets() returns. Comparing the
    // whole list fails on a missing, extra or duplicated control.
    names.sort();
    QCOMPARE(names, QStringList({"TColChkList", "TColumnList", "TIntlLabel"}));
}

void DesignerPluginTest::control_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("base");
    QTest::newRow("TColumnList") << "TColumnList" << QByteArray("QListWidget");
    QTest::newRow("TColChkList") << "TColChkList" << QByteArray("QListWidget");
    QTest::newRow("TIntlLabel") << "TIntlLabel" << QByteArray("QLabel");
}

void DesignerPluginTest::control()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, base);

    QDesignerCustomWidgetInterface* plugin = nullptr;
    for (QDesignerCustomWidgetInterface* widget : collection->customWidgets()) {
        // A name with no match leaves plugin null, so that row fails at the next check.
        if (widget->name() == name) plugin = widget;
    }
    QVERIFY(plugin);
    QCOMPARE(plugin->group(), QString("ZV Controls"));
    QVERIFY(!plugin->isContainer());
    // includeFile() is taken relative to the source tree, and the failure message shows the path
    // that was looked for.
    QVERIFY2(QFileInfo::exists(TRELLIQ_SOURCE_DIR "/" + plugin->includeFile()), qPrintable(plugin->includeFile()));
    QCOMPARE(WidgetClass(plugin->domXml()), name);
    QVERIFY(plugin->domXml().contains("<extends>" + base + "</extends>"));

    QWidget form;
    QWidget* made = plugin->createWidget(&form);
    QVERIFY(made);
    QCOMPARE(made->parentWidget(), &form);
    // The exact class name is required, not just a subclass of the base.
    QCOMPARE(QString(made->metaObject()->className()), name);
    QVERIFY(made->inherits(base));
    // The same classes as the package's own: the plugin shares the library.
    if (name == "TColumnList") QVERIFY(qobject_cast<TColumnList*>(made));
    if (name == "TColChkList") QVERIFY(qobject_cast<TColChkList*>(made));
    if (name == "TIntlLabel") QVERIFY(qobject_cast<TIntlLabel*>(made));
}

QTEST_MAIN(DesignerPluginTest)
#include "test_designerplugin.moc"
