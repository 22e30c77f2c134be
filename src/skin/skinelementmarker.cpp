#include "skin/skinelementmarker.h"

#include "skin/skin.h"

SkinElementMarker::SkinElementMarker(const SkinSPtr &owner)
    : SkinElement(owner)
{
}

QRect SkinElementMarker::selectionRect(bool flag) const
{
    const QRect own(SkinGeometry::truncate(absoluteX() - 5), SkinGeometry::truncate(absoluteY() - 5),
                    25, 25);
    return own.united(boundingRect(flag)).adjusted(-2, -2, 2, 2);
}

// The marker covers its two template elements drawn at the marker's position.
QRect SkinElementMarker::boundingRect(bool flag) const
{
    const SkinSPtr skin = owner();
    if (!skin)
        return QRect();
    const QPoint corner(SkinGeometry::truncate(absoluteX()), SkinGeometry::truncate(absoluteY()));
    QRect r(corner, QSize(0, 0));
    if (flag || !skin->rootElement)
        return r;
    for (const QString &cloneId : {normalCloneId, activeCloneId}) {
        // An unset template id names no template (it would match any element without id).
        if (cloneId.isEmpty())
            continue;
        if (SkinElementSPtr e = skin->rootElement->findElement(cloneId, false)) {
            QRect br = e->boundingRect(true);
            br.moveTopLeft(corner);
            r = r.united(br);
        }
    }
    return r;
}
