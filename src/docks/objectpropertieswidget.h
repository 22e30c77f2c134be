// The project-wide pages of the properties dock in one tab widget: Project, User Data and
// Viewing Parameters, each tab an icon with the page's title as tool tip.
#pragma once

#include "docks/base/bcobjectwidget.h"

#include <QMap>
#include <QMetaType>

class QTabWidget;

// What the properties dock shows.
enum PropertiesPanel {
    PanelNone = 0,
    PanelGeneral = 1,
    PanelProject = 2,
    PanelHotspot = 3,
    PanelUserData = 4,
    PanelViewingParameters = 5,
    PanelWebOutput = 6,
    PanelCrop = 7,
    PanelLevels = 8,
    PanelSharpen = 9,
    PanelMasks = 10,
    PanelTransformation = 11,
    PanelCapture = 12
};
Q_DECLARE_METATYPE(PropertiesPanel)

class ObjectPropertiesWidget : public BcObjectWidget
{
    Q_OBJECT

public:
    explicit ObjectPropertiesWidget(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~ObjectPropertiesWidget() override;

    void addPanel(QWidget *widget, const QIcon &icon, const QString &title, PropertiesPanel panel);
    // Shows the panel's tab; a panel without a tab changes nothing.
    void setCurrentPanel(PropertiesPanel panel);
    PropertiesPanel currentPanel() const { return m_currentPanel; }
    QTabWidget *tabWidget() const { return m_tabs; }

signals:
    void signalActivePanelChanged(PropertiesPanel p, bool updateValues);

private slots:
    void activePanelChanged(int index);

private:
    QTabWidget *m_tabs = nullptr;
    QMap<PropertiesPanel, int> m_tabOfPanel;
    PropertiesPanel m_currentPanel = PanelNone;
};
