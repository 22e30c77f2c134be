// The hotspot list dock: buttons that create a point or a polygon hotspot above the
// table of the project's hotspots.
#pragma once

#include "docks/base/bcobjectdockwidget.h"
#include "project/bcobjectelementhotspot.h"

class QLabel;
class QPushButton;
class HotspotsTable;

class DockWidgetHotspotList : public BcObjectDockWidget
{
    Q_OBJECT

public:
    explicit DockWidgetHotspotList(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);

    HotspotsTable *table() const { return m_table; }
    QPushButton *pointButton() const { return m_pointButton; }
    QPushButton *polygonButton() const { return m_polygonButton; }
    QLabel *createLabel() const { return m_createLabel; }
    QLabel *emptyLabel() const { return m_emptyLabel; }

public slots:
    void updateHotspotsTable();
    void activeHotspotChanged();
    void projectInputModified();
    void slotVisibilityChanged(bool visible);

private slots:
    void slotEmitCreateHotspot();
    void slotEmitDeleteHotspot(const QString &text, BcObjectElementHotspotSPtr hotspotEl);

private:
    // Fills the table from the project; a project without hotspots shows a line saying so
    // instead of an empty row that would pass for a hotspot without a name.
    void refreshTable();

    QLabel *m_createLabel = nullptr;
    QLabel *m_emptyLabel = nullptr;
    QPushButton *m_pointButton = nullptr;
    QPushButton *m_polygonButton = nullptr;
    HotspotsTable *m_table = nullptr;
};
