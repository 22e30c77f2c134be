/*
 * Declares the hotspot that marks a single point per view, together with the record for one such
 * point. The positions decide which reuse flags are permitted, so code that changes the public
 * list directly has to call updateReusePermissions itself.
 */
#pragma once

#include "project/bcobjectelementhotspot.h"

#include <QImage>

#include <memory>
#include <vector>

class BcProject;

struct PointHotspotItem
{
    int column = 0;
    int row = 0;
    int state = 0;
    int x = 0;
    int y = 0;
};

// A marker with its own position in each image.
class BcObjectElementPointHotspot : public BcObjectElementHotspot
{
    Q_OBJECT
public:
    BcObjectElementPointHotspot() = default;
    BcObjectElementPointHotspot(const BcObjectElementPointHotspot &other);
    ~BcObjectElementPointHotspot() override = default;

    int elementType() const override { return PointHotspot; }
    BcObjectElementSPtr clone() const override;
    void updateReusePermissions() override;
    void loadFromConfig(const TscConfigObjectHotspotItem *node) override;
    void saveToConfig(TscConfigObjectHotspotItem *node) const override;

    void assign(const BcObjectElementPointHotspot &other);
    PointHotspotItem *addPosition(int column, int row, int state, int x, int y);
    // Returns an index into positions, or -1 when no record has exactly these coordinates.
    int positionIndexAt(int column, int row, int state) const;
    bool isVisibleAt(int column, int row, int state) const;
    void loadCustomImage(const std::shared_ptr<BcProject> &project);

    // Pixels in memory only: loadFromConfig resets them and saveToConfig writes just the path and
    // size.
    QImage customImage;
    // Held by pointer so that an item keeps its address when the vector grows.
    std::vector<std::unique_ptr<PointHotspotItem>> positions;
    float vector[3] = {0.0f, 0.0f, 0.0f};
    QString customImagePath;
    int customImageWidth = 0;
    int customImageHeight = 0;

private:
    void copyPositions(const BcObjectElementPointHotspot &other);
};

using BcObjectElementPointHotspotSPtr = std::shared_ptr<BcObjectElementPointHotspot>;
