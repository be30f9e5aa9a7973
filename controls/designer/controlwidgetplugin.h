#pragma once
// One control of the package as Qt Designer sees it: its class, header,
// widget-box group and starting form text, and a factory for its instances.

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <functional>

class ControlWidgetPlugin : public QObject, public QDesignerCustomWidgetInterface {
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    // `baseClass`: what the control extends, so that forms treat it as one;
    // `objectName`: the name a new instance gets on a form.
    ControlWidgetPlugin(const QString& className, const QString& baseClass, const QString& objectName,
                        const QString& toolTip, Factory factory, QObject* parent);

    QString name() const override { return className; }
    QString group() const override;
    QString toolTip() const override { return tip; }
    QString whatsThis() const override { return tip; }
    QString includeFile() const override;
    QIcon icon() const override { return QIcon(); }
    bool isContainer() const override { return false; }
    QString domXml() const override;
    QWidget* createWidget(QWidget* parent) override { return factory(parent); }
    bool isInitialized() const override { return initialized; }
    void initialize(QDesignerFormEditorInterface*) override { initialized = true; }

private:
    QString className;
    QString baseClass;
    QString objectName;
    QString tip;
    Factory factory;
    bool initialized = false;
};
