#include "export/dockwidgetoutput.h"

DockWidgetOutput::DockWidgetOutput(QSharedPointer<BcObjectProjectController> controller,
                                   DlgObjectMainWindow *mainWindow, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Output"), QStringLiteral(":/images/Toolbar_Output.png"), parent)
    , mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("dockWidgetOutput"));
}

void DockWidgetOutput::projectChanged() {}
void DockWidgetOutput::basePathChanged() {}
void DockWidgetOutput::undoRedo() {}
void DockWidgetOutput::setBcloudOnlineStatus() {}
