/*
 * Describes a hotspot element whose areas are polygons, grouped into entries that each carry a
 * column, a row and a state. The element owns its entries through unique pointers, while the
 * adding and lookup methods deal in raw pointers, so a caller must drop such a pointer once
 * removeItem has freed the entry or the element has gone.
 */
#pragma once

#include "project/bcobjectelementhotspot.h"

#include <QColor>
#include <QList>
#include <QPoint>
#include <QPolygon>

#include <memory>
#include <vector>

// Areas drawn per image; one entry may hold several polygons.
class BcObjectElementPolyHotspot : public BcObjectElementHotspot
{
    Q_OBJECT
public:
    struct PolyHotspotItem
    {
        int column = 0;
        int row = 0;
        int state = 0;
        QList<QPolygon> polygons;
        QList<QPoint> centres;
    };

    BcObjectElementPolyHotspot() = default;
    // Written out because a vector of unique pointers cannot be copied by a defaulted constructor.
    BcObjectElementPolyHotspot(const BcObjectElementPolyHotspot &other);
    ~BcObjectElementPolyHotspot() override = default;

    int elementType() const override { return PolyHotspot; }
    BcObjectElementSPtr clone() const override;
    void updateReusePermissions() override;
    void loadFromConfig(const TscConfigObjectHotspotItem *node) override;
    void saveToConfig(TscConfigObjectHotspotItem *node) const override;

    void assign(const BcObjectElementPolyHotspot &other);
    PolyHotspotItem *addPolygonEntry(int column, int row, int state, const QList<QPolygon> &polygons);
    void updateCentres(PolyHotspotItem *entry) const;
    // Frees the entry with its polygons and centres; nothing when it is not one of these.
    void removeItem(PolyHotspotItem *entry);
    PolyHotspotItem *polygonEntryAt(int column, int row, int state) const;
    PolyHotspotItem *polygonEntryFor(int column, int row, int state) const;
    int entryIndex(const PolyHotspotItem *entry) const;
    bool isVisibleAt(int column, int row, int state) const;

    // Each entry has its own allocation, so entry pointers stay valid when the vector grows and
    // moves its slots.
    std::vector<std::unique_ptr<PolyHotspotItem>> entries;
    bool useDefaultColor = true;
    // Alpha 64 of 255 lets about three quarters of the photo show through the fill.
    QColor backgroundColor = QColor(0, 0, 255, 64);
    QColor borderColor = QColor(0, 0, 255, 255);

private:
    void copyEntries(const BcObjectElementPolyHotspot &other);
};

using BcObjectElementPolyHotspotSPtr = std::shared_ptr<BcObjectElementPolyHotspot>;
