// The light table dock: the thumbnails of the project's grid. An empty frame until its
// view is built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

#include <QStringList>

class DockWidgetLightTable : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetLightTable(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);

public slots:
    void projectChanged();
    void activeObjectElementChanged();
    void updateLightTable();
    void slotVisibilityChanged(bool visible);
    void slotSelectAll();
    void slotDeselect();

signals:
    void signalSetCurrentView(int column, int row, int state);
    void signalImagesDropped(QStringList filenames, int dropIndex);
};
