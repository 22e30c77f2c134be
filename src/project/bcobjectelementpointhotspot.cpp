/*
 * Manages the marker positions of a point hotspot and carries them, the vector and the custom
 * image settings to and from the configuration. addPosition refreshes the reuse permissions at
 * once, whereas loading suspends this and recomputes at the end, and copying takes the permissions
 * over from the source. Loading the configuration brings only the path and size of the custom
 * image; loadCustomImage has to follow to read the pixels.
 */
#include "project/bcobjectelementpointhotspot.h"

#include "config/tscconfigobject.h"
#include "project/bcproject.h"

#include <QFileInfo>

// The base copy constructor leaves the permissions at their defaults, so they are copied here
// explicitly.
BcObjectElementPointHotspot::BcObjectElementPointHotspot(const BcObjectElementPointHotspot &other)
    : BcObjectElementHotspot(other)
{
    copyPermissions(other);
    copyPositions(other);
    std::copy(std::begin(other.vector), std::end(other.vector), std::begin(vector));
    customImagePath = other.customImagePath;
    customImageWidth = other.customImageWidth;
    customImageHeight = other.customImageHeight;
    customImage = other.customImage;
}

BcObjectElementSPtr BcObjectElementPointHotspot::clone() const
{
    return BcObjectElementSPtr(new BcObjectElementPointHotspot(*this));
}

void BcObjectElementPointHotspot::copyPositions(const BcObjectElementPointHotspot &other)
{
    // The permissions travel with the positions, so nothing is recomputed here.
    updatesSuspended = true;
    // Destroys the old items, so pointers obtained from addPosition before this are no longer
    // valid.
    positions.clear();
    for (const std::unique_ptr<PointHotspotItem> &item : other.positions)
        positions.push_back(std::make_unique<PointHotspotItem>(*item));
    updatesSuspended = false;
}

void BcObjectElementPointHotspot::assign(const BcObjectElementPointHotspot &other)
{
    BcObjectElementHotspot::assign(other);
    std::copy(std::begin(other.vector), std::end(other.vector), std::begin(vector));
    customImagePath = other.customImagePath;
    customImageWidth = other.customImageWidth;
    customImageHeight = other.customImageHeight;
    copyPositions(other);
    // QImage shares its pixels until one side changes them, so this is cheap and the two hotspots
    // still stay independent.
    customImage = other.customImage;
}

// The hotspot owns the returned item. Its address survives later additions because each item is
// allocated on its own. Coordinates are not checked for duplicates; a second position for the same
// view turns all three permissions off.
PointHotspotItem *BcObjectElementPointHotspot::addPosition(int column, int row, int state, int x, int y)
{
    positions.push_back(std::make_unique<PointHotspotItem>(PointHotspotItem{column, row, state, x, y}));
    updateReusePermissions();
    return positions.back().get();
}

void BcObjectElementPointHotspot::updateReusePermissions()
{
    // Whoever suspends updates must afterwards recompute or copy the permissions, since calls made
    // in the meantime are dropped.
    if (updatesSuspended)
        return;
    QList<std::array<int, 3>> coordinates;
    coordinates.reserve(int(positions.size()));
    for (const std::unique_ptr<PointHotspotItem> &item : positions)
        coordinates.append({item->column, item->row, item->state});
    computeReusePermissions(coordinates);
}

// Looks for the exact record and ignores the reuse flags. With one position at (0,0,0) and
// reuseColumn set, column 5 gives -1 here although isVisibleAt says true.
int BcObjectElementPointHotspot::positionIndexAt(int column, int row, int state) const
{
    for (size_t i = 0; i < positions.size(); ++i) {
        const PointHotspotItem &item = *positions[i];
        if (item.column == column && item.row == row && item.state == state)
            return int(i);
    }
    return -1;
}

bool BcObjectElementPointHotspot::isVisibleAt(int column, int row, int state) const
{
    for (const std::unique_ptr<PointHotspotItem> &item : positions) {
        if (appliesTo(*item, column, row, state))
            return true;
    }
    return false;
}

// Without a project, a path or a file the present image stays as it was; a file that is there but
// cannot be decoded leaves a null image.
void BcObjectElementPointHotspot::loadCustomImage(const std::shared_ptr<BcProject> &project)
{
    if (!project)
        return;
    const QString path = project->absolutePath(customImagePath, true);
    if (!path.isEmpty() && QFileInfo(path).isFile())
        customImage.load(path);
}

void BcObjectElementPointHotspot::loadFromConfig(const TscConfigObjectHotspotItem *node)
{
    BcObjectElementHotspot::loadFromConfig(node);
    updatesSuspended = true;
    positions.clear();
    for (const TscConfigObjectHotspotPointItem *item : node->pointItems) {
        positions.push_back(std::make_unique<PointHotspotItem>(PointHotspotItem{
            item->column(), item->row(), item->state(),
            item->xPos(), item->yPos()}));
    }
    updatesSuspended = false;
    // Must come after the loop and after updates are switched on again, or the permissions would
    // still describe the old positions.
    updateReusePermissions();
    // The vector child may be absent, which reads as zero in all three directions.
    const TscConfigObject3DVector *v = node->vector;
    vector[0] = v ? float(v->x()) : 0.0f;
    vector[1] = v ? float(v->y()) : 0.0f;
    vector[2] = v ? float(v->z()) : 0.0f;
    customImagePath = node->customImage();
    // Dropped because it belonged to the previous path.
    customImage = QImage();
    customImageWidth = node->width();
    customImageHeight = node->height();
}

void BcObjectElementPointHotspot::saveToConfig(TscConfigObjectHotspotItem *node) const
{
    BcObjectElementHotspot::saveToConfig(node);
    // Records the kind of hotspot, since both kinds are saved into the same node type.
    node->setItemType(PointHotspot);
    for (const std::unique_ptr<PointHotspotItem> &item : positions) {
        TscConfigObjectHotspotPointItem *pointItem = node->addPointItem();
        pointItem->setColumn(item->column);
        pointItem->setRow(item->row);
        pointItem->setState(item->state);
        pointItem->setXPos(item->x);
        pointItem->setYPos(item->y);
    }
    if (TscConfigObject3DVector *v = node->vector) {
        v->setX(double(vector[0]));
        v->setY(double(vector[1]));
        v->setZ(double(vector[2]));
    }
    node->setCustomImage(customImagePath);
    node->setWidth(customImageWidth);
    node->setHeight(customImageHeight);
}
