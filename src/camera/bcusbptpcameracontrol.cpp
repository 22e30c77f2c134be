#include "camera/bcusbptpcameracontrol.h"

#include "camera/bcptpcontainer.h"
#include "camera/bcptpdata.h"
#include "camera/bcptppipe.h"

namespace {
// One read asks for at most this much; a data phase arrives in as many reads as needed.
constexpr int readChunk = 1024 * 1024;
} // namespace

BcUsbPtpCameraControl::BcUsbPtpCameraControl(QString deviceId, PipeFactory openPipe, QObject *parent)
    : BcPtpCameraControl(parent)
    , m_deviceId(std::move(deviceId))
    , m_openPipe(std::move(openPipe))
{
}

BcUsbPtpCameraControl::~BcUsbPtpCameraControl()
{
    dropPipe();
}

void BcUsbPtpCameraControl::setIdentity(const QString &name, const QString &manufacturer, const QString &serial)
{
    m_name = name;
    m_manufacturer = manufacturer;
    m_uniqueId = serial;
}

void BcUsbPtpCameraControl::readDeviceInfo()
{
    // The identity comes from the device's own strings when the scan finds it; the PTP
    // device information is read by dumpDeviceInfo once a session is open.
}

int BcUsbPtpCameraControl::open()
{
    dropPipe();
    QString error;
    if (m_openPipe)
        m_pipe = m_openPipe(&error);
    if (!m_pipe && !error.isEmpty())
        emit errorLog(error);
    m_nextTransactionId = 0;
    return BcPtpCameraControl::open();
}

int BcUsbPtpCameraControl::close()
{
    const int result = BcPtpCameraControl::close();
    dropPipe();
    return result;
}

void BcUsbPtpCameraControl::dropPipe()
{
    if (m_pipe)
        m_pipe->close();
    m_pipe.reset();
}

bool BcUsbPtpCameraControl::readContainer(quint32 transactionId, QByteArray *container)
{
    // A stream may deliver the data phase and the response in one read: what lies
    // beyond one container waits in m_received for the next.
    quint32 length = 0;
    for (;;) {
        if (length == 0 && m_received.size() >= BcPtpContainer::headerSize) {
            BcPtpContainer header;
            if (!BcPtpContainer::decodeHeader(m_received, &length, &header))
                return false;
            if (header.transactionId != transactionId
                || (header.type != BcPtpContainer::Data && header.type != BcPtpContainer::Response))
                return false;
            if (header.type == BcPtpContainer::Data && length - BcPtpContainer::headerSize > maxDataPhase) {
                // A picture can be larger than its object information said.
                m_downloadFailure = pictureTooLargeText();
                discardRefusedPhase(transactionId, length);
                return false;
            }
            if (header.type == BcPtpContainer::Response
                && length > quint32(BcPtpContainer::headerSize + 4 * BcPtpContainer::maxParams))
                return false;
            // Room for the whole container at once: growing piece by piece would copy a
            // large picture again and again, and hold two of it while doing so.
            if (quint64(m_received.capacity()) < length)
                m_received.reserve(qsizetype(length));
        }
        if (length != 0 && quint64(m_received.size()) >= length) {
            QByteArray rest;
            if (quint64(m_received.size()) > length) {
                rest = m_received.mid(qsizetype(length));
                m_received.truncate(qsizetype(length));
            }
            *container = std::move(m_received);
            m_received = std::move(rest);
            return true;
        }
        bool ok = false;
        const int want = length == 0 ? readChunk
                                     : int(qMin<quint64>(readChunk, quint64(length) - quint64(m_received.size())));
        const QByteArray part = m_pipe->read(want, transferTimeoutMs, &ok);
        if (!ok)
            return false;
        // A zero-length packet closes a transfer that filled its last packet.
        m_received.append(part);
    }
}

void BcUsbPtpCameraControl::discardRefusedPhase(quint32 transactionId, quint32 length)
{
    // The camera sends the whole phase and then its response, whatever this side thinks of
    // it: both are read and dropped, a piece at a time, so that the next transaction
    // starts on a quiet line instead of reading the rest of this picture as its answer.
    // A length the camera did not state (all ones: longer than the field can say) ends
    // only when the camera falls silent; the response, if any, goes with it.
    const bool stated = length != unstatedLength;
    quint64 left = length;
    if (quint64(m_received.size()) >= left) {
        m_received.remove(0, qsizetype(left));
        left = 0;
    } else {
        left -= quint64(m_received.size());
        m_received.clear();
    }
    while (left > 0) {
        bool ok = false;
        const QByteArray part = m_pipe->read(int(qMin<quint64>(readChunk, left)), transferTimeoutMs, &ok);
        if (!ok)
            return;
        left -= qMin<quint64>(left, quint64(part.size()));
    }
    if (!stated)
        return;
    QByteArray response;
    readContainer(transactionId, &response);
}

quint16 BcUsbPtpCameraControl::transaction(quint16 opcode, QList<quint32> params, QByteArray dataOut,
                                           QList<quint32> *responseParams, QByteArray *dataIn, int expectedLength)
{
    if (!m_pipe || !m_pipe->isOpen())
        return 0;
    // The session this program opens is always number 1.
    if (opcode == OpOpenSession && params.isEmpty())
        params = {1};
    const quint32 transactionId = opcode == OpOpenSession ? 0 : ++m_nextTransactionId;
    // Nothing the camera sent before this command belongs to it.
    m_received.clear();

    BcPtpContainer command;
    command.type = BcPtpContainer::Command;
    command.code = opcode;
    command.transactionId = transactionId;
    command.params = params;
    if (!m_pipe->write(command.encode(), transferTimeoutMs))
        return 0;
    if (!dataOut.isEmpty()) {
        BcPtpContainer data;
        data.type = BcPtpContainer::Data;
        data.code = opcode;
        data.transactionId = transactionId;
        data.data = dataOut;
        if (!m_pipe->write(data.encode(), transferTimeoutMs))
            return 0;
    }

    QByteArray container;
    if (!readContainer(transactionId, &container)) {
        m_received.clear();
        return 0;
    }
    QByteArray received;
    bool hadData = false;
    if (ptp::readU16(container, 4) == BcPtpContainer::Data) {
        hadData = true;
        // Dropping the header moves the start of the bytes; the picture is not copied.
        received = std::move(container);
        received.remove(0, BcPtpContainer::headerSize);
        container = QByteArray();
        if (!readContainer(transactionId, &container) || ptp::readU16(container, 4) != BcPtpContainer::Response) {
            m_received.clear();
            return 0;
        }
    }
    // Outputs change only once the whole transaction has arrived.
    if (hadData && dataIn && dataOut.isEmpty() && expectedLength > 0)
        *dataIn = received;
    if (responseParams)
        *responseParams = BcPtpContainer::decodeParams(container);
    return ptp::readU16(container, 6);
}

bool BcUsbPtpCameraControl::nextEvent(quint16 *code, QList<quint32> *params)
{
    if (!m_pipe || !m_pipe->isOpen())
        return false;
    QByteArray container;
    // A few stray containers are skipped; a pipe that sends nothing else ends the look.
    for (int tries = 0; tries < 8 && m_pipe->readEvent(&container, 0); ++tries) {
        quint32 length = 0;
        BcPtpContainer header;
        if (!BcPtpContainer::decodeHeader(container, &length, &header) || header.type != BcPtpContainer::Event
            || quint32(container.size()) < length)
            continue;
        *code = header.code;
        *params = BcPtpContainer::decodeParams(container.left(qsizetype(length)));
        return true;
    }
    return false;
}
