#include "docks/dockwidgetproperties.h"

DockWidgetProperties::DockWidgetProperties(QSharedPointer<BcObjectProjectController> controller, QWidget *parent)
    : BcObjectDockWidget(controller, tr("Properties"), QStringLiteral(":/images/Toolbar_Properties.png"), parent)
{
    setObjectName(QStringLiteral("dockWidgetProperties"));
}

void DockWidgetProperties::projectChanged() {}
void DockWidgetProperties::activeObjectElementChanged(BcObjectElementSPtr) {}
void DockWidgetProperties::updateValues() {}
void DockWidgetProperties::activeOutputChanged(QPointer<TscConfigObjectOutputItem>, bool) {}
void DockWidgetProperties::updateOutput() {}
void DockWidgetProperties::outputSkinsChanged() {}
void DockWidgetProperties::captureActive(bool) {}
void DockWidgetProperties::basePathChanged() {}
void DockWidgetProperties::focusDewobbleAnchorImage() {}
void DockWidgetProperties::currentViewerToolChanged(ObjectViewerTool) {}
void DockWidgetProperties::setSampledColor(QColor, QColor) {}
void DockWidgetProperties::turnOffTransformModes() {}
