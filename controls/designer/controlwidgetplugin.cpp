/*
 * Answers Designer's questions about one control from the strings given at construction. The group
 * is fixed, the header path is derived from the lowercased class name, and the starting form text
 * declares the control as extending its base class, so forms treat it as that base.
 */
#include "controls/designer/controlwidgetplugin.h"

ControlWidgetPlugin::ControlWidgetPlugin(const QString& className, const QString& baseClass,
                                         const QString& objectName, const QString& toolTip, Factory factory,
                                         QObject* parent)
    : QObject(parent), className(className), baseClass(baseClass), objectName(objectName), tip(toolTip),
      factory(std::move(factory))
{
}

QString ControlWidgetPlugin::group() const
{
    return QStringLiteral("ZV Controls");
}

// The header comes from the class name: TColChkList gives controls/tcolchklist.h.
QString ControlWidgetPlugin::includeFile() const
{
    // The forms include from the source root, as the rest of the code does.
    return QStringLiteral("controls/%1.h").arg(className.toLower());
}

QString ControlWidgetPlugin::domXml() const
{
    // %1 appears twice and both take className; the three-string arg fills %1, %2 and %3 in one
    // pass, so a % sequence inside a name is not substituted again.
    return QStringLiteral("<ui language=\"c++\">\n"
                          " <widget class=\"%1\" name=\"%2\"/>\n"
                          " <customwidgets>\n"
                          "  <customwidget>\n"
                          "   <class>%1</class>\n"
                          "   <extends>%3</extends>\n"
                          "  </customwidget>\n"
                          " </customwidgets>\n"
                          "</ui>\n")
        .arg(className, objectName, baseClass);
}
