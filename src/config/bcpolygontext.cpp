#include "config/bcpolygontext.h"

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
    QRegularExpressionMatchIterator it = group.globalMatch(text);
    while (it.hasNext()) {
        const QString match = it.next().captured(1).trimmed();
        const QString inner = match.mid(1, match.length() - 2);
        const int comma = inner.indexOf(QLatin1Char(','));
        const int x = inner.left(comma).toInt(nullptr, 10);
        const int y = inner.mid(comma + 1).toInt(nullptr, 10);
        polygon.append(QPoint(x, y));
    }
}
