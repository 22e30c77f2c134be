/*
 * Manages the polygon entries of a hotspot, where one entry holds all polygons of a stored view
 * plus a centre for each. Entries are added by addPolygonEntry, which does not fill in the
 * centres, so updateCentres has to follow. Adding or removing an entry refreshes the reuse
 * permissions unless updates are suspended, as they are during copying and loading. The centres
 * are derived data and are not saved.
 */
#include "project/bcobjectelementpolyhotspot.h"

#include <algorithm>

#include "config/tscconfigobject.h"
#include "config/bcpolygontext.h"

BcObjectElementPolyHotspot::BcObjectElementPolyHotspot(const BcObjectElementPolyHotspot &other)
    : BcObjectElementHotspot(other)
{
    copyPermissions(other);
    copyEntries(other);
    useDefaultColor = other.useDefaultColor;
    backgroundColor = other.backgroundColor;
    borderColor = other.borderColor;
}

BcObjectElementSPtr BcObjectElementPolyHotspot::clone() const
{
    return BcObjectElementSPtr(new BcObjectElementPolyHotspot(*this));
}

void BcObjectElementPolyHotspot::copyEntries(const BcObjectElementPolyHotspot &other)
{
    // addPolygonEntry would otherwise recompute the permissions for every entry; both callers have
    // already copied them from the source.
    updatesSuspended = true;
    entries.clear();
    // Builds new entries, so the two hotspots share none, and works the centres out again rather
    // than copying them.
    for (const std::unique_ptr<PolyHotspotItem> &entry : other.entries)
        updateCentres(addPolygonEntry(entry->column, entry->row, entry->state, entry->polygons));
    updatesSuspended = false;
}

void BcObjectElementPolyHotspot::assign(const BcObjectElementPolyHotspot &other)
{
    BcObjectElementHotspot::assign(other);
    copyEntries(other);
    useDefaultColor = other.useDefaultColor;
    backgroundColor = other.backgroundColor;
    borderColor = other.borderColor;
}

// The returned entry belongs to the hotspot and keeps its address until it is removed or the list
// is refilled. Its centres are still empty.
BcObjectElementPolyHotspot::PolyHotspotItem *
BcObjectElementPolyHotspot::addPolygonEntry(int column, int row, int state, const QList<QPolygon> &polygons)
{
    auto entry = std::make_unique<PolyHotspotItem>();
    entry->column = column;
    entry->row = row;
    entry->state = state;
    entry->polygons = polygons;
    entries.push_back(std::move(entry));
    updateReusePermissions();
    // The local pointer is null after the move, so the address is taken from the list.
    return entries.back().get();
}

// The pointer is only compared, so null or an entry of another hotspot changes nothing. On a match
// the entry is destroyed and the caller's pointer must not be used again.
void BcObjectElementPolyHotspot::removeItem(PolyHotspotItem *entry)
{
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [entry](const std::unique_ptr<PolyHotspotItem> &item) { return item.get() == entry; });
    if (found == entries.end())
        return;
    entries.erase(found);
    updateReusePermissions();
}

// A centre is the average of the vertices, not of the area, and has the same index as its polygon.
// The old centres are replaced, so this can be called again after any edit.
void BcObjectElementPolyHotspot::updateCentres(PolyHotspotItem *entry) const
{
    if (!entry)
        return;
    entry->centres.clear();
    for (const QPolygon &polygon : entry->polygons) {
        // A polygon without vertices (an empty clipboard entry) has no centre; it keeps
        // its place in the list at the origin instead of dividing by zero.
        if (polygon.isEmpty()) {
            entry->centres.append(QPoint(0, 0));
            continue;
        }
        qint32 sumX = 0;
        qint32 sumY = 0;
        for (const QPoint &p : polygon) {
            // Added as unsigned because that wraps around on overflow, where a signed sum would be
            // undefined behaviour.
            sumX = qint32(quint32(sumX) + quint32(p.x()));
            sumY = qint32(quint32(sumY) + quint32(p.y()));
        }
        const qint32 n = qint32(polygon.size());
        // Integer division drops the fraction towards zero: (0,0), (10,0), (5,8) sum to 15 and 8,
        // which gives the centre (5,2).
        entry->centres.append(QPoint(sumX / n, sumY / n));
    }
}

// Finds the entry stored for exactly this view, whatever the reuse flags say; polygonEntryFor is
// the lookup that honours them.
BcObjectElementPolyHotspot::PolyHotspotItem *BcObjectElementPolyHotspot::polygonEntryAt(int column, int row, int state) const
{
    for (const std::unique_ptr<PolyHotspotItem> &entry : entries) {
        if (entry->column == column && entry->row == row && entry->state == state)
            return entry.get();
    }
    return nullptr;
}

// The first entry in list order wins if several apply to the view.
BcObjectElementPolyHotspot::PolyHotspotItem *BcObjectElementPolyHotspot::polygonEntryFor(int column, int row, int state) const
{
    for (const std::unique_ptr<PolyHotspotItem> &entry : entries) {
        if (appliesTo(*entry, column, row, state))
            return entry.get();
    }
    return nullptr;
}

int BcObjectElementPolyHotspot::entryIndex(const PolyHotspotItem *entry) const
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i].get() == entry)
            return int(i);
    }
    return -1;
}

bool BcObjectElementPolyHotspot::isVisibleAt(int column, int row, int state) const
{
    return polygonEntryFor(column, row, state) != nullptr;
}

void BcObjectElementPolyHotspot::updateReusePermissions()
{
    if (updatesSuspended)
        return;
    // Only the coordinates count here; the polygons themselves have no influence on the
    // permissions.
    QList<std::array<int, 3>> coordinates;
    coordinates.reserve(int(entries.size()));
    for (const std::unique_ptr<PolyHotspotItem> &entry : entries)
        coordinates.append({entry->column, entry->row, entry->state});
    computeReusePermissions(coordinates);
}

void BcObjectElementPolyHotspot::loadFromConfig(const TscConfigObjectHotspotItem *node)
{
    BcObjectElementHotspot::loadFromConfig(node);
    // Suspended so that the permissions are computed once for the full list and not again after
    // each added entry.
    updatesSuspended = true;
    entries.clear();
    for (const TscConfigObjectHotspotPolyItem *item : node->polyItems) {
        QList<QPolygon> polygons;
        for (const QString &text : item->polygons()) {
            QPolygon polygon;
            polygonFromString(text, polygon);
            // Appended whatever the text yields, so polygons and stored texts keep the same order
            // and number; an empty polygon gets its centre at the origin.
            polygons.append(polygon);
        }
        updateCentres(addPolygonEntry(item->column(), item->row(),
                                      item->state(), polygons));
    }
    updatesSuspended = false;
    updateReusePermissions();
    useDefaultColor = node->useDefaultColor();
    backgroundColor = node->backgroundColor();
    borderColor = node->borderColor();
}

void BcObjectElementPolyHotspot::saveToConfig(TscConfigObjectHotspotItem *node) const
{
    BcObjectElementHotspot::saveToConfig(node);
    node->setItemType(PolyHotspot);
    for (const std::unique_ptr<PolyHotspotItem> &entry : entries) {
        TscConfigObjectHotspotPolyItem *item = node->addPolyItem();
        item->setColumn(entry->column);
        item->setRow(entry->row);
        item->setState(entry->state);
        QStringList texts;
        // Each polygon becomes one text, in list order, matching the way loadFromConfig reads
        // them.
        for (const QPolygon &polygon : entry->polygons)
            texts.append(polygonToString(polygon));
        item->setPolygons(texts);
    }
    node->setUseDefaultColor(useDefaultColor);
    node->setBackgroundColor(backgroundColor);
    node->setBorderColor(borderColor);
}
