// Two connected pseudo-terminals made by socat: a script port opens one end, the test
// (or a fake table on its own thread) talks on the other.
#pragma once

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QtTest>

class SocatPair
{
public:
    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(); }

    // Starts socat and waits until it names both ends; false when it does not.
    bool start()
    {
        process.start(QStringLiteral("socat"), {QStringLiteral("-d"), QStringLiteral("-d"),
                                                 QStringLiteral("pty,raw,echo=0"), QStringLiteral("pty,raw,echo=0")});
        if (!process.waitForStarted(10000))
            return false;
        process.setReadChannel(QProcess::StandardError);
        const QRegularExpression ptyLine(QStringLiteral("PTY is (\\S+)"));
        QByteArray log;
        QDeadlineTimer deadline(10000);
        while (ends.size() < 2 && !deadline.hasExpired()) {
            process.waitForReadyRead(100);
            log += process.readAllStandardError();
            ends.clear();
            for (auto it = ptyLine.globalMatch(QString::fromLocal8Bit(log)); it.hasNext();)
                ends.append(it.next().captured(1));
        }
        // socat is ready to copy once it says so.
        while (!log.contains("starting data transfer loop") && !deadline.hasExpired()) {
            process.waitForReadyRead(100);
            log += process.readAllStandardError();
        }
        return ends.size() == 2;
    }

    ~SocatPair()
    {
        process.kill();
        process.waitForFinished(5000);
    }

    QString first() const { return ends.value(0); }
    QString second() const { return ends.value(1); }

    QProcess process;
    QStringList ends;
};

// A small turntable on its own thread: it answers each line it receives after a delay,
// so a script's blocking reads see a device that takes its time. "POS?" gets "POS <n>",
// "MOVE <n>" gets "OK" and sets the position; anything else gets "ERR".
class FakeTable : public QObject
{
public:
    FakeTable(const QString &portName, int delayMs)
        : m_portName(portName)
        , m_delay(delayMs)
    {
        moveToThread(&m_thread);
        m_thread.start();
        QMetaObject::invokeMethod(this, [this] { open(); }, Qt::BlockingQueuedConnection);
    }

    ~FakeTable() override
    {
        QMetaObject::invokeMethod(this, [this] { delete m_port; m_port = nullptr; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    bool isOpen() const { return m_opened; }

private:
    void open()
    {
        m_port = new QSerialPort(m_portName);
        m_opened = m_port->open(QIODevice::ReadWrite);
        // A test that takes the line away must not leave this end spinning on it.
        QObject::connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
            if (error == QSerialPort::ResourceError || error == QSerialPort::ReadError)
                QTimer::singleShot(0, this, [this] {
                    if (m_port)
                        m_port->close();
                });
        });
        QObject::connect(m_port, &QSerialPort::readyRead, this, [this] {
            m_pending += m_port->readAll();
            qsizetype end;
            while ((end = m_pending.indexOf('\r')) >= 0) {
                const QByteArray line = m_pending.left(end);
                m_pending.remove(0, end + 1);
                QTimer::singleShot(m_delay, this, [this, line] { answer(line); });
            }
        });
    }

    void answer(const QByteArray &line)
    {
        QByteArray reply = "ERR";
        if (line == "POS?") {
            reply = "POS " + QByteArray::number(m_position);
        } else if (line.startsWith("MOVE ")) {
            m_position = line.mid(5).toInt();
            reply = "OK";
        }
        if (m_port) {
            m_port->write(reply + "\r");
            m_port->flush();
        }
    }

    QThread m_thread;
    QString m_portName;
    int m_delay;
    QSerialPort *m_port = nullptr;
    QByteArray m_pending;
    int m_position = 0;
    bool m_opened = false;
};

// The lock of a serial line as a terminal program leaves it: LCK.. and the line's path
// below /dev (or its whole path) with slashes made underscores, in the first lock folder
// this user may write; removed with the object.
class PortLock
{
public:
    PortLock() = default;
    PortLock(const PortLock &) = delete;
    PortLock &operator=(const PortLock &) = delete;
    ~PortLock()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }

    // False when no lock folder may be written.
    bool write(const QString &linePath, const QByteArray &bytes)
    {
        for (const QString &folder : {QStringLiteral("/run/lock"), QStringLiteral("/var/lock")}) {
            if (!QFileInfo(folder).isDir() || !QFileInfo(folder).isWritable())
                continue;
            QString name = linePath.startsWith(QLatin1String("/dev/")) ? linePath.mid(5) : linePath;
            path = folder + QStringLiteral("/LCK..") + name.replace(QLatin1Char('/'), QLatin1Char('_'));
            QFile file(path);
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
        }
        return false;
    }

    QString path;
};
