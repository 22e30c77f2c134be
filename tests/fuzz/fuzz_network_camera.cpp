// What a network camera sends: its device description (XML, through the bounded reader)
// and the JSON-RPC replies of its service, read as the camera control reads them (an
// "error" of code and message, or a "result" array).
#include "fuzzapplication.h"

#include "camera/bcsonydevicedescription.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    BcSonyDeviceDescription description;
    QString error;
    if (readSonyDeviceDescription(bytes, QStringLiteral("fuzz"), &description, &error))
        description.cameraService.host();

    const QJsonObject reply = QJsonDocument::fromJson(bytes).object();
    const QJsonArray parts = reply.value(QStringLiteral("error")).toArray();
    const QByteArray message = parts.at(1).toString().toUtf8();
    const int code = parts.at(0).toInt();
    (void)message;
    (void)code;
    for (const QJsonValue &value : reply.value(QStringLiteral("result")).toArray()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            it.value().toArray().size();
    }
    return 0;
}
