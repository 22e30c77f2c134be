/*
 * Turns XMP bytes into a DOM document, reduces it to its rdf:RDF element and copies the pose
 * angles of an equirectangular panorama into the image metadata. Properties are looked up by their
 * prefixed name in that same reduced document, so the clean-up of the root has to come before the
 * pose lookups. The image may be null; parsing then works the same and no angles are taken.
 */
#include "image/bcxmp.h"

#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "config/bcxmlreader.h"
#include "image/bcimage.h"

#include <QDebug>
#include <QDomDocument>

namespace bcxmp {

// A pose angle is taken only when the text converts; pitch and roll also only inside
// one turn either way.
bool angleFrom(const QString &text, bool limited, double *out)
{
    if (text.isEmpty())
        return false;
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The negated range test also turns away NaN, for which both comparisons are false. With
    // limited set, 359.5 passes while 360 and -360 do not.
    if (!ok || (limited && !(v > -360.0 && v < 360.0)))
        return false;
    *out = v;
    return true;
}

} // namespace bcxmp

bool readXmpPacket(QDomDocument &document, QByteArray packet, BcImage *image)
{
    packet = packet.trimmed();
    // A packet nested too deep or too large gives no metadata; the photo still loads.
    BcXmlReader reader(BcXmlReader::Xmp, image ? QStringLiteral("XMP of %1").arg(image->fileName) : QStringLiteral("XMP"));
    // A failed read does not return here: whatever the document then holds goes on to the root
    // check, which decides the result.
    if (!reader.read(packet, &document)) {
        qCDebug(lcImage).noquote() << reader.message();
        // A packet cut short keeps what was read before the cut.
        if (!reader.refusedForLimit())
            document.setContent(packet, false);
    }

    // The xpacket begin and end instructions.
    QDomNode child = document.firstChild();
    while (!child.isNull()) {
        // Fetched before the removal, because a removed node no longer has a sibling to continue
        // from.
        const QDomNode next = child.nextSibling();
        if (child.isProcessingInstruction())
            document.removeChild(child);
        child = next;
    }

    QDomElement root = document.documentElement();
    if (root.tagName() == QLatin1String("x:xmpmeta")) {
        const QDomElement inner = root.firstChildElement();
        if (!inner.isNull()) {
            root.removeChild(inner);
            document.replaceChild(inner, root);
            root = inner;
        }
    }
    // An x:xmpmeta wrapper without a child element keeps its own name and so ends here too.
    if (root.isNull() || root.tagName() != QLatin1String("rdf:RDF"))
        return false;

    if (image && image->metadata
        && BcAppSettings::readXmpPanorama.value()
        && xmpProperty(document, QStringLiteral("GPano:ProjectionType")) == QLatin1String("equirectangular")) {
        BcImageMetadata &meta = *image->metadata;
        double v = 0;
        if (bcxmp::angleFrom(xmpProperty(document, QStringLiteral("GPano:PoseHeadingDegrees")), false, &v))
            meta.heading = v;
        if (bcxmp::angleFrom(xmpProperty(document, QStringLiteral("GPano:PosePitchDegrees")), true, &v))
            meta.pitch = v;
        if (bcxmp::angleFrom(xmpProperty(document, QStringLiteral("GPano:PoseRollDegrees")), true, &v))
            meta.roll = v;
    }
    return true;
}

QString xmpProperty(const QDomDocument &document, const QString &name)
{
    // An element wins over an attribute of the same name, and the first in document order counts.
    const QDomNodeList elements = document.elementsByTagName(name);
    if (elements.size() > 1)
        qCDebug(lcImage) << "Ohhhhh.....";
    if (!elements.isEmpty() && elements.at(0).isElement())
        return elements.at(0).toElement().text();
    const QDomElement root = document.documentElement();
    if (root.tagName() != QLatin1String("rdf:RDF"))
        return QString();
    for (QDomElement d = root.firstChildElement(QStringLiteral("rdf:Description")); !d.isNull();
         d = d.nextSiblingElement(QStringLiteral("rdf:Description"))) {
        if (d.hasAttribute(name))
            return d.attribute(name);
    }
    return QString();
}

QByteArray xmpPacket(const QDomDocument &, const QByteArray &packet)
{
    return packet;
}
