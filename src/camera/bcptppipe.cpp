#include "camera/bcptppipe.h"

#include "camera/bcptpcontainer.h"

#include <QLocalSocket>

BcLocalPtpPipe::BcLocalPtpPipe(const QString &serverName)
    : m_serverName(serverName)
    , m_socket(new QLocalSocket)
    , m_events(new QLocalSocket)
{
}

BcLocalPtpPipe::~BcLocalPtpPipe()
{
    delete m_events;
    delete m_socket;
}

bool BcLocalPtpPipe::connectToCamera(int timeoutMs)
{
    m_socket->connectToServer(m_serverName);
    if (!m_socket->waitForConnected(timeoutMs))
        return false;
    // A camera without an event pipe is still a camera.
    m_events->connectToServer(m_serverName + QStringLiteral("-events"));
    m_events->waitForConnected(timeoutMs);
    return true;
}

bool BcLocalPtpPipe::readEvent(QByteArray *container, int timeoutMs)
{
    for (;;) {
        quint32 length = 0;
        BcPtpContainer header;
        const bool whole = BcPtpContainer::decodeHeader(m_eventBytes, &length, &header);
        if (whole || m_eventBytes.size() >= BcPtpContainer::headerSize) {
            // An event is a header and at most five parameters; anything else is no
            // event, and the stream cannot be trusted past it.
            if (!whole || length > quint32(BcPtpContainer::headerSize + 4 * BcPtpContainer::maxParams)) {
                m_eventBytes.clear();
                m_events->abort();
                return false;
            }
            if (quint32(m_eventBytes.size()) >= length) {
                *container = m_eventBytes.left(qsizetype(length));
                m_eventBytes.remove(0, qsizetype(length));
                return true;
            }
        }
        if (m_events->bytesAvailable() == 0
            && (m_events->state() != QLocalSocket::ConnectedState || !m_events->waitForReadyRead(timeoutMs)))
            return false;
        m_eventBytes.append(m_events->readAll());
    }
}

bool BcLocalPtpPipe::write(const QByteArray &bytes, int timeoutMs)
{
    if (m_socket->state() != QLocalSocket::ConnectedState)
        return false;
    if (m_socket->write(bytes) != bytes.size())
        return false;
    while (m_socket->bytesToWrite() > 0) {
        if (!m_socket->waitForBytesWritten(timeoutMs))
            return false;
    }
    return true;
}

QByteArray BcLocalPtpPipe::read(int maxBytes, int timeoutMs, bool *ok)
{
    *ok = false;
    if (m_socket->bytesAvailable() == 0) {
        if (m_socket->state() != QLocalSocket::ConnectedState || !m_socket->waitForReadyRead(timeoutMs))
            return {};
    }
    // Only what is there: a buffer of the full size asked for would be made and thrown
    // away on every read of a long data phase.
    const QByteArray bytes = m_socket->read(qMin<qint64>(maxBytes, m_socket->bytesAvailable()));
    *ok = !bytes.isEmpty();
    return bytes;
}

bool BcLocalPtpPipe::isOpen() const
{
    return m_socket->state() == QLocalSocket::ConnectedState || m_socket->bytesAvailable() > 0;
}

void BcLocalPtpPipe::close()
{
    m_socket->abort();
    m_events->abort();
}
