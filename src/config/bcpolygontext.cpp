/*
 * Converts polygons to and from two text forms: a compact run of bracketed pairs, and an indented
 * XML document for the clipboard. The compact reader finds its groups with a regular expression.
 * The clipboard reader has the shared XML reader build a tree, and checks the root's name before
 * it writes to either output.
 */
#include "config/bcpolygontext.h"

#include "config/bcxmlreader.h"

#include <QDomDocument>
#include <QRegularExpression>

QString polygonToString(const QPolygon &polygon)
{
    QString text;
    for (const QPoint &point : polygon)
        text += QStringLiteral("(%1,%2)").arg(point.x()).arg(point.y());
    return text;
}

void polygonFromString(const QString &text, QPolygon &polygon)
{
    // Any run of closing parentheses ends a group, as older files were read that way.
    static const QRegularExpression group(QStringLiteral("(\\(-?\\d+,-?\\d+\\)*)"));
    // Nothing is cleared first, so points already in the polygon stay in front of the new ones.
    QRegularExpressionMatchIterator it = group.globalMatch(text);
    while (it.hasNext()) {
        const QString match = it.next().captured(1).trimmed();
        // Cuts off the brackets: "(10,-5)" has 7 characters, so 5 are taken from index 1, and
        // "10,-5" splits at index 2 into 10 and -5.
        const QString inner = match.mid(1, match.length() - 2);
        const int comma = inner.indexOf(QLatin1Char(','));
        const int x = inner.left(comma).toInt(nullptr, 10);
        const int y = inner.mid(comma + 1).toInt(nullptr, 10);
        polygon.append(QPoint(x, y));
    }
}

QString polygonsToClipboardText(const QList<QPolygon> &polygons)
{
    QDomDocument document;
    QDomElement root = document.createElement(QStringLiteral("polygons"));
    document.appendChild(root);
    for (const QPolygon &polygon : polygons) {
        // A polygon without points still gets its element, but the reader below drops it, so a
        // list may come back shorter.
        QDomElement element = document.createElement(QStringLiteral("polygon"));
        for (const QPoint &vertex : polygon) {
            QDomElement point = document.createElement(QStringLiteral("point"));
            point.setAttribute(QStringLiteral("x"), vertex.x());
            point.setAttribute(QStringLiteral("y"), vertex.y());
            element.appendChild(point);
        }
        root.appendChild(element);
    }
    return document.toString(2);
}

bool polygonsFromClipboardText(const QString &text, QList<QPolygon> *polygons, int *rootNodes)
{
    if (text.isEmpty())
        return false;
    QDomDocument document;
    if (!BcXmlReader::readClipboard(text, &document))
        return false;
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("polygons"))
        return false;
    // Set before the list is looked at, so a caller can pass no list and still get the count. It
    // includes nodes that the loop below skips.
    if (rootNodes)
        *rootNodes = int(root.childNodes().count());
    if (!polygons)
        return true;
    for (QDomElement element = root.firstChildElement(QStringLiteral("polygon")); !element.isNull();
         element = element.nextSiblingElement(QStringLiteral("polygon"))) {
        QPolygon polygon;
        for (QDomElement point = element.firstChildElement(QStringLiteral("point")); !point.isNull();
             point = point.nextSiblingElement(QStringLiteral("point"))) {
            if (point.hasAttribute(QStringLiteral("x")) && point.hasAttribute(QStringLiteral("y")))
                polygon.append(QPoint(point.attribute(QStringLiteral("x")).toInt(),
                                      point.attribute(QStringLiteral("y")).toInt()));
        }
        // Polygons are added behind those the caller's list already holds.
        if (!polygon.isEmpty())
            polygons->append(polygon);
    }
    return true;
}
