#include "camera/bcptppipe.h"

#include <QLocalSocket>

BcLocalPtpPipe::BcLocalPtpPipe(const QString &serverName)
    : m_serverName(serverName)
    , m_socket(new QLocalSocket)
{
}

BcLocalPtpPipe::~BcLocalPtpPipe()
{
    delete m_socket;
}

bool BcLocalPtpPipe::connectToCamera(int timeoutMs)
{
    m_socket->connectToServer(m_serverName);
    return m_socket->waitForConnected(timeoutMs);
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
}
