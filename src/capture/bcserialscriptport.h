// A script port on a serial (COM) line.
#pragma once

#include "capture/bcscriptport.h"

#include <QPointer>
#include <QSerialPort>

class BcSerialScriptPort : public BcScriptPort
{
    Q_OBJECT
    Q_PROPERTY(int boudRate READ baudRate WRITE setBaudRate)
    Q_PROPERTY(QString config READ config WRITE setConfig)

public:
    explicit BcSerialScriptPort(QObject *parent = nullptr);
    ~BcSerialScriptPort() override;

    QString portName() const override;
    void setPortName(const QString &name) override;
    bool isOpen() const override;

    int baudRate() const;
    void setBaudRate(int baud);
    // Reads as the baud rate, "N" and the stop-bit count run together (9600N1).
    QString config() const;
    // A frame format such as "8n1" or "8E2H": data bits, parity, stop bits and an
    // optional flow control. A character it does not know leaves that setting as it was.
    void setConfig(const QString &format);

    QSerialPort *device() const { return m_port; }

signals:
    // The line went away under the open port (the device was unplugged or the far end
    // closed it): the port reads as closed from now on and is closed from the event
    // loop. reason says what the system reported.
    void lost(const QString &reason);
    // open failed; reason says why in the user's terms (the port in use by another
    // program, not to be used, not there).
    void openFailed(const QString &reason);

public slots:
    bool open() override;
    void close() override;
    int sendData(const QByteArray &data) override;
    int bytesAvailable() override;
    QByteArray readAll() override;
    QByteArray readLine(int mstimeout, const QString &endSeq = QStringLiteral("\n"), bool keepEnd = true) override;
    QByteArray readRawData(int mstimeout, int len) override;
    bool hasLine(const QString &endSeq = QStringLiteral("\n")) override;
    bool hasData(int mstimeout) override;
    QByteArray getLine(const QString &endSeq = QStringLiteral("\n"), bool keepEnd = true) override;

    // The running process, other than this one, that keeps a lock file of the serial line
    // at devicePath (such as /dev/pts/0, or a link to it), as terminal programs do, under
    // the name given or the device's; 0 when none does.
    static qint64 lockingProcess(const QString &devicePath);
    // The device a port's path names: a link followed to its end, the path as it is when
    // it names nothing.
    static QString resolvedDevicePath(const QString &path);
    // Whether a program holds the line at devicePath for its exclusive use.
    static bool heldExclusively(const QString &devicePath);

private:
    void deviceError(QSerialPort::SerialPortError error);
    QString devicePath() const;
    // holder: the process that keeps the line's lock, 0 when unknown.
    QString inUseText(qint64 holder = 0) const;
    QString openFailure() const;
    // Moves what the line has delivered into the port's buffer without waiting and
    // without running the event loop.
    void pullPending() const;
    // The start of the buffer the line tests look at.
    QByteArray peekFront() const;

    QPointer<QSerialPort> m_port;
    // The name the port was given, a link perhaps; the serial library holds the device.
    QString m_name;
    bool m_lost = false;
};
