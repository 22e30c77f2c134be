// The two byte pipes a PTP transport talks through: bulk-out and bulk-in of a USB
// camera, or a local stream to a simulated one. One interface, so the container
// handling above it is the same for both.
#pragma once

#include <QByteArray>
#include <QString>

class BcPtpPipe
{
public:
    virtual ~BcPtpPipe() = default;
    // Sends all bytes; false on a failure or when the time ran out.
    virtual bool write(const QByteArray &bytes, int timeoutMs) = 0;
    // Receives what arrives next, at most maxBytes: one USB transfer, or what a stream
    // has ready. An empty result with ok set is a zero-length packet.
    virtual QByteArray read(int maxBytes, int timeoutMs, bool *ok) = 0;
    virtual bool isOpen() const = 0;
    virtual void close() = 0;
    // One whole event container from the camera's event pipe (the interrupt endpoint of
    // a USB camera), waiting at most timeoutMs for it; false when none came, or when the
    // camera has no event pipe.
    virtual bool readEvent(QByteArray *container, int timeoutMs)
    {
        Q_UNUSED(container)
        Q_UNUSED(timeoutMs)
        return false;
    }
};

// A pipe over a local stream socket, as the simulated camera of the tests offers one.
// Its events come over a second socket, "<server name>-events", when the camera offers
// one.
class BcLocalPtpPipe : public BcPtpPipe
{
public:
    explicit BcLocalPtpPipe(const QString &serverName);
    ~BcLocalPtpPipe() override;

    bool connectToCamera(int timeoutMs);
    bool write(const QByteArray &bytes, int timeoutMs) override;
    QByteArray read(int maxBytes, int timeoutMs, bool *ok) override;
    bool isOpen() const override;
    void close() override;
    bool readEvent(QByteArray *container, int timeoutMs) override;

private:
    QString m_serverName;
    class QLocalSocket *m_socket = nullptr;
    class QLocalSocket *m_events = nullptr;
    QByteArray m_eventBytes;
};
