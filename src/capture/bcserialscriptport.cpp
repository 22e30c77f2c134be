#include "capture/bcserialscriptport.h"

#include "capture/capturelogging.h"
#include "common/bcplatformhelpers.h"
#include "common/boundary/bcoutsidefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <limits>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

// Line tests look this far into the buffer, so a device that never ends its lines cannot
// make them scan without end.
constexpr int lineLookahead = 100;

// The folders where programs keep the lock of a serial line they hold, by the old
// convention every terminal program follows.
const char *const portLockFolders[] = {"/var/lock", "/run/lock", "/var/spool/locks", "/var/spool/uucp", "/etc/locks",
                                       "/tmp", "/var/tmp"};

// The process that a lock file names: its number as text (padded or not, maybe followed
// by its name and host), or as four binary bytes in the oldest convention; 0 for none.
qint64 portLockProcess(const QByteArray &bytes)
{
    const bool text = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return std::isprint(uchar(c)) || std::isspace(uchar(c)); });
    if (bytes.size() == int(sizeof(qint32)) && !text) {
        qint32 pid = 0;
        std::memcpy(&pid, bytes.constData(), sizeof pid);
        return pid;
    }
    const QByteArray first = bytes.trimmed().split('\n').value(0).trimmed();
    bool ok = false;
    const qint64 pid = first.toLongLong(&ok);
    return ok ? pid : 0;
}

} // namespace

qint64 BcSerialScriptPort::lockingProcess(const QString &devicePath)
{
    // The lock's name is the path below /dev with its slashes made underscores:
    // /dev/ttyUSB0 is LCK..ttyUSB0, /dev/pts/0 is LCK..pts_0, a link elsewhere
    // (/srv/run/ttyTable) LCK.._srv_run_ttyTable. A holder names the lock after the path it
    // was given, which may be the link the port is named by or the device it leads to:
    // both are looked for.
    QStringList names;
    for (const QString &path : {QDir::cleanPath(QFileInfo(devicePath).absoluteFilePath()), resolvedDevicePath(devicePath)}) {
        QString name = path.startsWith(QLatin1String("/dev/")) ? path.mid(5) : path;
        name.replace(QLatin1Char('/'), QLatin1Char('_'));
        if (!name.isEmpty() && !names.contains(name))
            names << name;
    }
    for (const char *folder : portLockFolders) {
        for (const QString &name : std::as_const(names)) {
            const QString lock = QDir(QString::fromLatin1(folder)).filePath(QStringLiteral("LCK..") + name);
            if (!QFileInfo::exists(lock))
                continue;
            QByteArray bytes;
            if (!BcOutsideFile::read(lock, BcOutsideFile::PortLock, &bytes))
                continue;
            const qint64 pid = portLockProcess(bytes);
            // Our own lock is the serial library's business; a lock of a process that is
            // gone is stale and holds nothing.
            if (pid <= 0 || pid == qint64(::getpid()) || pid > std::numeric_limits<pid_t>::max())
                continue;
            if (::kill(pid_t(pid), 0) == 0 || errno == EPERM)
                return pid;
        }
    }
    return 0;
}

QString BcSerialScriptPort::resolvedDevicePath(const QString &path)
{
    const QString device = QFileInfo(path).canonicalFilePath();
    return device.isEmpty() ? QDir::cleanPath(path) : device;
}

bool BcSerialScriptPort::heldExclusively(const QString &devicePath)
{
    // Opened without waiting and without becoming the controlling terminal, only to ask
    // the line's state; nothing is read or written. A holder's exclusive use keeps others
    // out, but not a privileged user, so it is asked for rather than met.
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    int exclusive = 0;
    const bool held = ::ioctl(fd, TIOCGEXCL, &exclusive) == 0 && exclusive != 0;
    ::close(fd);
    return held;
}

BcSerialScriptPort::BcSerialScriptPort(QObject *parent)
    : BcScriptPort(parent)
    , m_port(new QSerialPort)
{
    m_port->setBaudRate(9600, QSerialPort::AllDirections);
    m_port->setDataBits(QSerialPort::Data8);
    m_port->setParity(QSerialPort::NoParity);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
    // Break stays off: a closed port cannot set it, and the serial library starts without.
    connect(m_port, &QSerialPort::errorOccurred, this, &BcSerialScriptPort::deviceError);
}

void BcSerialScriptPort::deviceError(QSerialPort::SerialPortError error)
{
    // A line that is gone reports a resource error (writes, and reads of an unplugged
    // adapter), or a read error at every turn of the event loop (a hung-up terminal reads
    // nothing): left open, it would wake the program without end.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    if (m_lost || !m_port || !m_port->isOpen())
        return;
    m_lost = true;
    const QString reason = error == QSerialPort::ResourceError ? m_port->errorString() : tr("the line was hung up");
    qCDebug(lcCapture).noquote() << "serial port" << m_port->portName() << "lost:" << reason;
    // Closing here would delete the serial library's notifier while it reports.
    QMetaObject::invokeMethod(
        this, [this] {
            if (m_port && m_lost)
                m_port->close();
        },
        Qt::QueuedConnection);
    emit lost(reason);
}

BcSerialScriptPort::~BcSerialScriptPort()
{
    if (m_port) {
        m_port->close();
        delete m_port.data();
    }
}

QString BcSerialScriptPort::portName() const
{
    // As the serial library names it: a device below /dev by its short name (pts/0).
    if (!m_port)
        return QString();
    return m_name.startsWith(QLatin1String("/dev/")) ? m_name.mid(5) : m_name;
}

void BcSerialScriptPort::setPortName(const QString &name)
{
    m_name = name;
    if (m_port)
        m_port->setPortName(name);
}

bool BcSerialScriptPort::isOpen() const
{
    return m_port && m_port->isOpen() && !m_lost;
}

int BcSerialScriptPort::baudRate() const
{
    return m_port ? int(m_port->baudRate()) : 0;
}

void BcSerialScriptPort::setBaudRate(int baud)
{
    if (m_port)
        m_port->setBaudRate(baud, QSerialPort::AllDirections);
}

QString BcSerialScriptPort::config() const
{
    if (!m_port)
        return QString();
    return QString::number(m_port->baudRate()) + QLatin1Char('N') + QString::number(int(m_port->stopBits()));
}

void BcSerialScriptPort::setConfig(const QString &format)
{
    if (!m_port || format.size() < 3)
        return;
    switch (format.at(0).toLatin1()) {
    case '5': m_port->setDataBits(QSerialPort::Data5); break;
    case '6': m_port->setDataBits(QSerialPort::Data6); break;
    case '7': m_port->setDataBits(QSerialPort::Data7); break;
    case '8': m_port->setDataBits(QSerialPort::Data8); break;
    default: break;
    }
    switch (format.at(1).toUpper().toLatin1()) {
    case 'E': m_port->setParity(QSerialPort::EvenParity); break;
    case 'N': m_port->setParity(QSerialPort::NoParity); break;
    case 'O': m_port->setParity(QSerialPort::OddParity); break;
    case 'S': m_port->setParity(QSerialPort::SpaceParity); break;
    default: break;
    }
    switch (format.at(2).toLatin1()) {
    case '1': m_port->setStopBits(QSerialPort::OneStop); break;
    case '2': m_port->setStopBits(QSerialPort::TwoStop); break;
    default: break;
    }
    if (format.size() < 4)
        return;
    switch (format.at(3).toUpper().toLatin1()) {
    case 'H': m_port->setFlowControl(QSerialPort::HardwareControl); break;
    case 'N': m_port->setFlowControl(QSerialPort::NoFlowControl); break;
    case 'X': m_port->setFlowControl(QSerialPort::SoftwareControl); break;
    default: break;
    }
}

bool BcSerialScriptPort::open()
{
    if (!m_port)
        return false;
    if (m_lost) {
        m_port->close();
        m_lost = false;
    }
    // The serial library takes a lock that is not in its own form for a stale one and
    // opens the line anyway; the lock names a process that is still running. The device
    // a link names is the one then opened; its lock is looked for under both names.
    if (!m_port->isOpen()) {
        const QString device = resolvedDevicePath(devicePath());
        m_port->setPortName(device);
        const qint64 holder = lockingProcess(devicePath());
        if (holder || heldExclusively(device)) {
            emit openFailed(inUseText(holder));
            return false;
        }
    }
    const bool opened = m_port->open(QIODevice::ReadWrite);
    if (!opened) {
        qCDebug(lcCapture).noquote() << m_port->errorString();
        emit openFailed(openFailure());
    }
    return opened;
}

QString BcSerialScriptPort::devicePath() const
{
    // The serial library names a device below /dev by its short name (pts/0).
    return m_name.startsWith(QLatin1Char('/')) || m_name.isEmpty() ? m_name : QStringLiteral("/dev/") + m_name;
}

QString BcSerialScriptPort::inUseText(qint64 holder) const
{
    // The holder's number lets the user find the program and end it.
    if (holder > 0)
        return tr("The port %1 is in use by another program (process %2).").arg(devicePath()).arg(holder);
    return tr("The port %1 is in use by another program.").arg(devicePath());
}

QString BcSerialScriptPort::openFailure() const
{
    const QString name = devicePath();
    // The serial library refuses a line another program holds (its lock, or the
    // exclusive use the holder took) as a permission error; so it does one the user
    // may not use. The device's own rights tell the two apart.
    if (m_port->error() == QSerialPort::PermissionError) {
        const QFileInfo device(name);
        if (device.exists() && device.isReadable() && device.isWritable())
            return inUseText();
        return tr("The port %1 may not be used: %2").arg(name, m_port->errorString());
    }
    if (m_port->error() == QSerialPort::DeviceNotFoundError)
        return tr("The port %1 does not exist.").arg(name);
    return tr("The port %1 cannot be opened: %2").arg(name, m_port->errorString());
}

void BcSerialScriptPort::close()
{
    if (m_port)
        m_port->close();
    m_lost = false;
}

int BcSerialScriptPort::sendData(const QByteArray &data)
{
    if (!isOpen())
        return -1;
    qCDebug(lcCapture).noquote() << "send data:" << QString::fromLatin1(data.toHex(' '));
    // The error a port reports stays until cleared: the time-out of an earlier wait for
    // a reply is nothing this write did.
    m_port->clearError();
    const auto reportError = [this] {
        if (m_port && m_port->error() != QSerialPort::NoError) {
            qCDebug(lcCapture).noquote() << m_port->errorString();
            m_port->clearError();
        }
    };
    const qint64 written = m_port->write(data);
    reportError();
    if (isOpen())
        m_port->flush();
    reportError();
    return int(written);
}

void BcSerialScriptPort::pullPending() const
{
    if (isOpen())
        m_port->waitForReadyRead(0);
}

QByteArray BcSerialScriptPort::peekFront() const
{
    pullPending();
    return isOpen() ? m_port->peek(lineLookahead) : QByteArray();
}

int BcSerialScriptPort::bytesAvailable()
{
    pullPending();
    return isOpen() ? int(m_port->bytesAvailable()) : 0;
}

QByteArray BcSerialScriptPort::readAll()
{
    pullPending();
    return isOpen() ? m_port->readAll() : QByteArray();
}

QByteArray BcSerialScriptPort::readLine(int mstimeout, const QString &endSeq, bool keepEnd)
{
    return collectLine(
        mstimeout, endSeq, keepEnd, [this](char *byte) { return isOpen() && m_port->getChar(byte); },
        [this] {
            // Waiting on the line itself both sleeps and fills the buffer, without letting
            // other script code run. A line that is gone (or a port that is closed)
            // brings nothing more: the read ends at once instead of at its time-out.
            if (!isOpen())
                return false;
            m_port->waitForReadyRead(1);
            return isOpen();
        });
}

QByteArray BcSerialScriptPort::readRawData(int mstimeout, int len)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    while (isOpen() && data.size() < len && timer.elapsed() < mstimeout) {
        char byte = 0;
        if (m_port->getChar(&byte))
            data.append(byte);
        else
            m_port->waitForReadyRead(qMin(mstimeout, 5));
    }
    QCoreApplication::processEvents();
    return data;
}

bool BcSerialScriptPort::hasLine(const QString &endSeq)
{
    const QByteArray end = endSeq.toLatin1();
    return !end.isEmpty() && peekFront().contains(end);
}

bool BcSerialScriptPort::hasData(int mstimeout)
{
    if (!isOpen())
        return false;
    const qint64 before = m_port->bytesAvailable();
    QElapsedTimer timer;
    timer.start();
    do {
        m_port->waitForReadyRead(1);
        if (m_port->bytesAvailable() > before)
            return true;
        QCoreApplication::processEvents();
        if (!isOpen())
            return false;
        if (m_port->bytesAvailable() > before)
            return true;
    } while (timer.elapsed() < mstimeout);
    return false;
}

QByteArray BcSerialScriptPort::getLine(const QString &endSeq, bool keepEnd)
{
    int consumed = 0;
    const QByteArray line = lineAtFront(peekFront(), endSeq.toLatin1(), keepEnd, &consumed);
    if (consumed > 0)
        m_port->skip(consumed);
    return line;
}
