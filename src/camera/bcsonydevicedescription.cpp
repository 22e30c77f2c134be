/*
 * Turns the XML a camera serves about itself into a name, a unique id and a service address. The
 * bytes must first pass BcXmlReader into a DOM tree; only then are the fields picked out, and a
 * missing element leaves its field empty instead of failing the call.
 */
#include "camera/bcsonydevicedescription.h"

#include "config/bcxmlreader.h"

#include <QDomDocument>

namespace bcsonydevicedescription {

QString childText(const QDomElement &parent, const QString &name)
{
    return parent.firstChildElement(name).text().trimmed();
}

} // namespace bcsonydevicedescription

bool readSonyDeviceDescription(const QByteArray &bytes, const QString &source, BcSonyDeviceDescription *description,
                               QString *error)
{
    using bcsonydevicedescription::childText;
    *description = BcSonyDeviceDescription();
    QDomDocument document;
    BcXmlReader reader(BcXmlReader::DeviceReply, source);
    if (!reader.read(bytes, &document)) {
        if (error)
            *error = reader.message();
        return false;
    }
    // A missing element comes back as a null one, whose children and text are empty in turn, so
    // the lookups below need no checks.
    const QDomElement device = document.documentElement().firstChildElement(QStringLiteral("device"));
    description->friendlyName = childText(device, QStringLiteral("friendlyName"));
    description->udn = childText(device, QStringLiteral("UDN"));
    const QDomElement list = device.firstChildElement(QStringLiteral("av:X_ScalarWebAPI_DeviceInfo"))
                                 .firstChildElement(QStringLiteral("av:X_ScalarWebAPI_ServiceList"));
    // The walk does not stop at a match: with two camera entries, the later address replaces the
    // earlier.
    for (QDomElement e = list.firstChildElement(QStringLiteral("av:X_ScalarWebAPI_Service")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("av:X_ScalarWebAPI_Service"))) {
        if (childText(e, QStringLiteral("av:X_ScalarWebAPI_ServiceType")) == QLatin1String("camera"))
            description->cameraService = QUrl(childText(e, QStringLiteral("av:X_ScalarWebAPI_ActionList_URL")));
    }
    return true;
}
