#pragma once
// The Qt Designer plugin of the control package: the column list, the
// check list and the label on the widget-box group "ZV Controls".

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

class ControlsCollection : public QObject, public QDesignerCustomWidgetCollectionInterface {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)

public:
    explicit ControlsCollection(QObject* parent = nullptr);

    QList<QDesignerCustomWidgetInterface*> customWidgets() const override { return widgets; }

private:
    QList<QDesignerCustomWidgetInterface*> widgets;   // children of the collection
};
