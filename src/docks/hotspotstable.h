// The table of the hotspot list dock: one row per hotspot of the project (type, id and
// title), a delete button per row, and a row's hotspot made active by selecting it.
#pragma once

#include "common/bcedittable.h"
#include "docks/base/bcobjectlink.h"
#include "project/bcobjectelementhotspot.h"

#include <QFrame>
#include <QList>

#include <memory>

class HotspotsTable : public BcEditTable, protected BcObjectLink
{
    Q_OBJECT

public:
    explicit HotspotsTable(const BcObjectProjectControllerSPtr &controller, QWidget *parent = nullptr);
    ~HotspotsTable() override;

    QList<BcObjectElementHotspotSPtr> hotspots() const { return m_rows; }
    QList<int> selection() const { return selectedRows; }
    int rowHeightPixels() const { return rowHeight; }
    QFrame *tooltipFrame() const { return m_tooltipFrame.get(); }

signals:
    void signalDeleteHotspot(const QString &text, BcObjectElementHotspotSPtr hotspotEl);

public slots:
    void updateHotspotsTable();
    void activeHotspotChanged();
    void hideTooltip();
    void showContextMenu(const QPoint &pos) override;

protected:
    QString cellText(int row, int column) const override;
    bool isCellEditable(int row, int column) override;
    void addRow(int row) override;
    void deleteRow(int row) override;
    bool event(QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private slots:
    void setActiveHotspot();
    // Deletes the hotspots of the selected rows, several in one step.
    void deleteSelected();

private:
    // The row under a point of the table, -1 on the header.
    int rowAtY(int y) const { return y / rowHeight - 1; }
    void showTooltipFrame(int row, const QPoint &globalPos);

    QList<BcObjectElementHotspotSPtr> m_rows;
    std::unique_ptr<QFrame> m_tooltipFrame;
    bool m_tooltipShown = false;
};
