// The "Properties" dock of a project window. It shows one panel at a time, the one that
// fits what the user is doing: the hotspot panel for a selected hotspot, a processing
// panel for the viewer's tool, the web output panel for an active HTML5 output, the
// capture panel during a capture, otherwise the project-wide pages in a tab widget. It
// makes each panel on first need and keeps it, relays the panels' canvas modes to the
// viewer and the viewer's answers back, and keeps the solo mode of its sectioned panels
// in step and saved.
#pragma once

#include "docks/base/bcobjectdockwidget.h"
#include "docks/objectpropertieswidget.h"
#include "project/bcobjectelement.h"
#include "viewer/bcviewertypes.h"

#include <QColor>
#include <QPointer>

class CapturePropertiesWidget;
class CropPropertiesWidget;
class HotspotPropertiesWidget;
class LevelsPropertiesWidget;
class MaskPropertiesWidget;
class OutputPropertiesWidget;
class ProjectPropertiesWidget;
class QLabel;
class QScrollArea;
class QVBoxLayout;
class SharpenPropertiesWidget;
class TransformationPropertiesWidget;
class TscConfigObjectOutputItem;
class UserdataPropertiesWidget;
class ViewingParametersPropertiesWidget;

class DockWidgetProperties : public BcObjectDockWidget
{
    Q_OBJECT

public:
    DockWidgetProperties(QSharedPointer<BcObjectProjectController> controller, QWidget *parent);
    ~DockWidgetProperties() override;

    // The width the dock opens with and the least it can be narrowed to: every panel shows
    // its labels, fields, units and buttons in it without scrolling sideways.
    static constexpr int defaultWidth = 380;

    PropertiesPanel currentPanel() const { return m_currentPanel; }
    // The panel made for that value, null until it is first needed; the tab widget for
    // PanelGeneral.
    QWidget *panel(PropertiesPanel pp) const;
    // The widget the dock shows now.
    QWidget *currentWidget() const { return m_currentWidget; }
    QString titleText() const;
    ObjectPropertiesWidget *tabs() const { return m_tabs; }
    bool soloMode() const { return m_soloMode; }

public slots:
    void setActivePanel(PropertiesPanel pp, bool updateValues);
    void setActivePanel(PropertiesPanel pp);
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
    void slotVisibilityChanged(bool visible);

signals:
    void signalEyedropperMode(bool eyedropperOn);
    void signalToggleIndividualTransformMode(bool on);
    void signalToggleDewobbleMajorMode(bool on);
    void signalToggleDewobbleMinorMode(bool on);
    void signalToggleRowOffsetMode(bool on);
    void signalActivePanelChanged(PropertiesPanel pp);

private slots:
    void slotEmitToggleIndividualTransformMode(bool on);
    void slotEmitToggleDewobbleMajorMode(bool on);
    void slotEmitToggleDewobbleMinorMode(bool on);
    void slotEmitToggleRowOffsetMode(bool on);
    void slotEmitEyedropperMode(bool eyedropperOn);
    void slotToggleSoloMode(bool v);

private:
    void createPanel(PropertiesPanel pp);
    // Reloads the panel of that value when it exists.
    void reloadPanel(PropertiesPanel pp);
    void updateTitle();
    void scrollToTop();

    QLabel *m_titleLabel = nullptr;
    QScrollArea *m_scrollArea = nullptr;
    QWidget *m_contents = nullptr;
    QVBoxLayout *m_contentsLayout = nullptr;
    ObjectPropertiesWidget *m_tabs = nullptr;

    ProjectPropertiesWidget *m_project = nullptr;
    HotspotPropertiesWidget *m_hotspot = nullptr;
    UserdataPropertiesWidget *m_userdata = nullptr;
    ViewingParametersPropertiesWidget *m_viewingParameters = nullptr;
    OutputPropertiesWidget *m_output = nullptr;
    CropPropertiesWidget *m_crop = nullptr;
    LevelsPropertiesWidget *m_levels = nullptr;
    SharpenPropertiesWidget *m_sharpen = nullptr;
    MaskPropertiesWidget *m_masks = nullptr;
    TransformationPropertiesWidget *m_transformation = nullptr;
    CapturePropertiesWidget *m_capture = nullptr;

    PropertiesPanel m_currentPanel = PanelNone;
    QWidget *m_currentWidget = nullptr;
    bool m_soloMode = true;
};
