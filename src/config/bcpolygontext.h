// The text forms of polygons: in project documents, and on the polygon clipboard.
#pragma once

#include <QList>
#include <QPolygon>
#include <QString>

// One "(x,y)" group per point, in decimal, without separators: (0,0)(10,0)(5,8).
QString polygonToString(const QPolygon &polygon);

// Appends the points of every "(x,y)" group of the text to the polygon, in order; text
// between groups is ignored and a text without groups adds nothing. Coordinates may be
// negative: hotspots moved with a crop or dragged past the image edge keep their corners.
void polygonFromString(const QString &text, QPolygon &polygon);

// The polygon clipboard holds a "polygons" document of "polygon" elements, each of "point"
// elements with x and y attributes, indented by two, without declaration.
QString polygonsToClipboardText(const QList<QPolygon> &polygons);

// Whether the text is such a document. Its polygons with at least one whole point go to
// polygons (when given); points without x or y are left out. rootNodes (when given) counts
// the nodes of every kind in the root, polygons or not.
bool polygonsFromClipboardText(const QString &text, QList<QPolygon> *polygons = nullptr, int *rootNodes = nullptr);
