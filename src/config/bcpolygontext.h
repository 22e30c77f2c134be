// The text form of polygons in project documents and on the polygon clipboard.
#pragma once

#include <QPolygon>
#include <QString>

// One "(x,y)" group per point, in decimal, without separators: (0,0)(10,0)(5,8).
QString polygonToString(const QPolygon &polygon);

// Appends the points of every "(x,y)" group of the text to the polygon, in order; text
// between groups is ignored and a text without groups adds nothing. Coordinates may be
// negative: hotspots moved with a crop or dragged past the image edge keep their corners.
void polygonFromString(const QString &text, QPolygon &polygon);
