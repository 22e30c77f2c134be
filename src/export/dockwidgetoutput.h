// The output dock: the project's outputs, their folders and skins, and the export
// buttons. An empty frame until its widgets are built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"

class DlgObjectMainWindow;

class DockWidgetOutput : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetOutput(QSharedPointer<BcObjectProjectController> controller, DlgObjectMainWindow *mainWindow,
                     QWidget *parent);

public slots:
    void projectChanged();
    void basePathChanged();
    void undoRedo();
    void setBcloudOnlineStatus();

protected:
    DlgObjectMainWindow *mainWindow = nullptr;
};
