/*
 * Turns the outcome of a finished PTP transaction into signals or property updates. The
 * transaction must have filled responseCode and dataIn before handleResult runs, as the handlers
 * read nothing else of the reply. A live-view command cuts its frame out and emits it, while a
 * property command passes its bytes to its property.
 */
#include "camera/bcptpcommand.h"

#include "camera/bcptpcameracontrol.h"
#include "camera/bcptpcameraproperty.h"

BcPtpCommand::BcPtpCommand(BcPtpCameraControl *control, quint16 opcode, QList<quint32> params, int expectedLength)
    : control(control)
    , opcode(opcode)
    , expectedLength(expectedLength)
    , params(std::move(params))
{
}

BcPtpCommand::~BcPtpCommand() = default;

void BcPtpCommand::handleResult()
{
}

int BcPtpLiveViewCommand::frameOffset(const QByteArray &reply)
{
    // The largest offset is tried first and the first one holding the JPEG start bytes FF D8 wins,
    // so a reply with them at both 384 and 128 gives 384.
    for (const int offset : {512, 384, 256, 128}) {
        if (reply.size() > offset + 1 && quint8(reply.at(offset)) == 0xFF && quint8(reply.at(offset + 1)) == 0xD8)
            return offset;
    }
    return 64;
}

void BcPtpLiveViewCommand::handleResult()
{
    if (responseCode != BcPtpCameraControl::RespOk) {
        qCDebug(lcCamera) << "Live View error: " + BcPtpCameraControl::responseName(responseCode);
    } else if (dataIn.size() > 600) {
        // A reply of 600 bytes or fewer emits nothing; every offset frameOffset can return lies
        // below that, so mid always starts inside the data.
        emit control->newLiveViewImageRaw(dataIn.mid(frameOffset(dataIn)));
    }
    // Reached on success and failure alike, so whoever made the command must not use it after
    // control returns to the event loop.
    deleteLater();
}

BcPtpPropertyCommand::BcPtpPropertyCommand(BcPtpCameraProperty *property, quint16 opcode, QList<quint32> params,
                                           int expectedLength)
    : BcPtpCommand(property->ptpControl, opcode, std::move(params), expectedLength)
    , property(property)
{
}

void BcPtpPropertyCommand::handleResult()
{
    if (responseCode != BcPtpCameraControl::RespOk) {
        emit control->debugLog(QStringLiteral("Property error: %1").arg(BcPtpCameraControl::responseName(responseCode)));
        return;
    }
    if (opcode == BcPtpCameraControl::OpGetDevicePropDesc) {
        property->parseDescription(dataIn);
        property->readValue();
    } else if (opcode == BcPtpCameraControl::OpGetDevicePropValue) {
        property->takeValue(dataIn);
    }
}
