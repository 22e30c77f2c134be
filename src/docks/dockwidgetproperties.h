// The properties dock: the panels of the image-processing tools, the hotspots and the
// project. An empty frame until its panels are built.
#pragma once

#include "docks/base/bcobjectdockwidget.h"
#include "project/bcobjectelement.h"
#include "viewer/bcobjectviewer.h"

#include <QColor>
#include <QPointer>

class TscConfigObjectOutputItem;

class DockWidgetProperties : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetProperties(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);

public slots:
    void projectChanged();
    void activeObjectElementChanged(BcObjectElementSPtr activeElement);
    void updateValues();
    void activeOutputChanged(QPointer<TscConfigObjectOutputItem> activeOutput, bool activatePanel);
    void updateOutput();
    void outputSkinsChanged();
    void captureActive(bool active);
    void basePathChanged();
    void focusDewobbleAnchorImage();
    void currentViewerToolChanged(ObjectViewerTool currentViewerTool);
    void setSampledColor(QColor originalColor, QColor processedColor);
    void turnOffTransformModes();

signals:
    void signalEyedropperMode(bool eyedropperOn);
    void signalToggleIndividualTransformMode(bool on);
    void signalToggleDewobbleMajorMode(bool on);
    void signalToggleDewobbleMinorMode(bool on);
    void signalToggleRowOffsetMode(bool on);
};
