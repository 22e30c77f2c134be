// The distance of every pixel to the nearest mask line, and the fading of the mask
// colour by that distance. The chain builds one map per run and throws it away.
#pragma once

#include "image/bcimage.h"

#include <QImage>

#include <vector>

class MaskDistanceMap
{
public:
    MaskDistanceMap() = default;

    // A pixel whose colour index is not 0 lies on a line. Resets both arrays.
    void setSeedImage(const QImage &image);
    // Exact Euclidean distances in linear time (two passes: columns, then rows).
    void compute();
    // Lays the colour over the target with a coverage that falls from the colour's
    // alpha on a line to 0 at the feather distance. The target has the map's size.
    void paint(BcImageSPtr target, float feather, const BcRgbaF &colour) const;

    int mapWidth() const { return width; }
    int mapHeight() const { return height; }
    // Distance of (x, y) to the nearest seed; only valid after compute().
    float distanceAt(int x, int y) const { return distances[size_t(x) + size_t(y) * size_t(width)]; }

private:
    QImage seedImage;
    std::vector<qint32> columnDistances;
    std::vector<float> distances;
    int width = 0;
    int height = 0;
};
