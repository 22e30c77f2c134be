/*
 * Turns a Bluetooth LE link into a port that scripts can read and write. open() only starts the
 * connection; the link's signals then drive service discovery, and the first sendData() switches
 * on notifications. Each notification is put in m_messages, and both the byte and line reads and
 * the whole-message reads take from that one queue, so what one takes the other no longer sees.
 * Waiting reads process events themselves, because nothing arrives otherwise.
 */
#include "capture/bcbluetoothscriptport.h"

#include "capture/bcbluetoothlink.h"
#include "capture/capturelogging.h"
#include "common/bcplatformhelpers.h"

#include <QCoreApplication>
#include <QElapsedTimer>

// Tx and Rx are seen from this side: data is written to the Tx characteristic and notifications
// come from the Rx one. Both default to the same service, so setUpServices() then opens just one.
BcBluetoothScriptPort::BcBluetoothScriptPort(QObject *parent)
    : BcScriptPort(parent)
    , m_txServiceUuid(QStringLiteral("{6e400001-b5a3-f393-e0a9-e50e24dcca9e}"))
    , m_rxServiceUuid(QStringLiteral("{6e400001-b5a3-f393-e0a9-e50e24dcca9e}"))
    , m_txCharacteristicUuid(QStringLiteral("{6e400002-b5a3-f393-e0a9-e50e24dcca9e}"))
    , m_rxCharacteristicUuid(QStringLiteral("{6e400003-b5a3-f393-e0a9-e50e24dcca9e}"))
{
}

BcBluetoothScriptPort::~BcBluetoothScriptPort() = default;

bool BcBluetoothScriptPort::isOpen() const
{
    // Becomes true only when service discovery has finished, some time after open() returned true.
    // A caller has to let events run until then.
    return m_link && m_link->servicesDiscovered();
}

bool BcBluetoothScriptPort::open()
{
    const QList<QBluetoothDeviceInfo> &devices = discoveredBluetoothDevices();
    const QBluetoothDeviceInfo *found = nullptr;
    // The port name is compared with the device's address as text. The search does not stop at the
    // first match, so for a device reported several times the latest entry is used.
    for (const QBluetoothDeviceInfo &info : devices) {
        if (info.address().toString() == m_portName)
            found = &info;
    }
    if (!found)
        return false;
    qCDebug(lcCapture).noquote() << found->name();
    // Also removes the old link's connections and service objects. Deleting null is harmless on
    // the first open.
    delete m_link.data();
    // The new link has no services open yet, so the next send must set them up again.
    m_servicesReady = false;
    m_link = BcBluetoothBackend::instance()->createLink(*found, this);
    connect(m_link, &BcBluetoothLink::connected, this, &BcBluetoothScriptPort::deviceConnected);
    connect(m_link, &BcBluetoothLink::disconnected, this, &BcBluetoothScriptPort::deviceDisconnected);
    connect(m_link, &BcBluetoothLink::serviceDiscovered, this, &BcBluetoothScriptPort::addLowEnergyService);
    connect(m_link, &BcBluetoothLink::discoveryFinished, this, &BcBluetoothScriptPort::serviceScanDone);
    connect(m_link, &BcBluetoothLink::stateChanged, this, &BcBluetoothScriptPort::stateChanged);
    connect(m_link, &BcBluetoothLink::deviceUpdated, this, &BcBluetoothScriptPort::deviceUpdated);
    connect(m_link, &BcBluetoothLink::errorOccurred, this, &BcBluetoothScriptPort::errorOccurred);
    // Called after all connections are made so that no signal is missed. The true returned below
    // means that the attempt has started, not that the device has answered.
    m_link->connectToDevice();
    return true;
}

void BcBluetoothScriptPort::close()
{
    // Asks for the disconnect but keeps the link object, which lives until the next successful
    // lookup in open() or the end of the port.
    if (m_link)
        m_link->disconnectFromDevice();
}

bool BcBluetoothScriptPort::setUpServices()
{
    // Called on every send, so the work is done once per link.
    if (m_servicesReady)
        return true;
    // Fails while the device has not reported the service. The flag stays false, so the next send
    // tries again.
    if (!m_link->openService(m_txServiceUuid))
        return false;
    if (m_rxServiceUuid != m_txServiceUuid && !m_link->openService(m_rxServiceUuid)) {
        // Sending works without the receive service; nothing is received.
        m_servicesReady = true;
        return true;
    }
    m_servicesReady = true;
    // A duplicate connection here would queue each notification twice; Qt::UniqueConnection
    // refuses one that already exists.
    connect(m_link, &BcBluetoothLink::serviceStateChanged, this, &BcBluetoothScriptPort::serviceDetailsDiscovered,
            Qt::UniqueConnection);
    connect(m_link, &BcBluetoothLink::characteristicChanged, this, &BcBluetoothScriptPort::characteristicChanged,
            Qt::UniqueConnection);
    connect(m_link, &BcBluetoothLink::characteristicRead, this, &BcBluetoothScriptPort::characteristicRead,
            Qt::UniqueConnection);
    connect(m_link, &BcBluetoothLink::descriptorRead, this, &BcBluetoothScriptPort::descriptorRead,
            Qt::UniqueConnection);
    // The Client Characteristic Configuration descriptor: 01 00 switches notifications on.
    m_link->writeDescriptor(m_rxServiceUuid, m_rxCharacteristicUuid,
                            QBluetoothUuid(QBluetoothUuid::DescriptorType::ClientCharacteristicConfiguration),
                            QByteArray::fromHex("0100"));
    return true;
}

// Returns 1 when the write was handed to the link and 0 when not; it is no byte count, so 20 bytes
// sent also give 1. The data goes out as one characteristic value and is not split here.
int BcBluetoothScriptPort::sendData(const QByteArray &data)
{
    if (!m_link || !setUpServices())
        return 0;
    return m_link->writeCharacteristic(m_txServiceUuid, m_txCharacteristicUuid, data) ? 1 : 0;
}

int BcBluetoothScriptPort::bytesAvailable()
{
    int total = 0;
    for (const QByteArray &message : std::as_const(m_messages))
        total += int(message.size());
    return total;
}

QByteArray BcBluetoothScriptPort::joinedMessages() const
{
    // Joins the queue without emptying it, so a search also finds an end sequence split over two
    // notifications, such as CR in one and LF in the next.
    QByteArray joined;
    for (const QByteArray &message : m_messages)
        joined += message;
    return joined;
}

QByteArray BcBluetoothScriptPort::readAll()
{
    // The borders between messages are lost here; getMessage() keeps them.
    const QByteArray joined = joinedMessages();
    m_messages.clear();
    return joined;
}

bool BcBluetoothScriptPort::takeByte(char *byte)
{
    if (m_messages.isEmpty() || m_messages.first().isEmpty())
        return false;
    QByteArray &head = m_messages.first();
    *byte = head.at(0);
    head.remove(0, 1);
    // A used-up message must leave the queue: left there empty, it would stop the next takeByte()
    // and still count in hasMessage().
    if (head.isEmpty())
        m_messages.removeFirst();
    return true;
}

template<typename Test>
bool BcBluetoothScriptPort::waitFor(int mstimeout, Test test)
{
    QElapsedTimer timer;
    timer.start();
    // The test comes before the clock, so a message already queued is found even with a time-out
    // of 0. Processing events can run other slots that read this port, so no reference into
    // m_messages may be held across this wait.
    while (!test()) {
        if (timer.elapsed() >= mstimeout)
            return false;
        sleepMs(1);
        QCoreApplication::processEvents();
    }
    return true;
}

QByteArray BcBluetoothScriptPort::readLine(int mstimeout, const QString &endSeq, bool keepEnd)
{
    // The idle step returns true each time, so the read ends only with a whole line or at the
    // time-out. On a time-out the bytes collected so far are returned and are gone from the queue.
    return collectLine(mstimeout, endSeq, keepEnd, [this](char *byte) { return takeByte(byte); }, [] {
        // Notifications arrive only while events are processed.
        sleepMs(1);
        QCoreApplication::processEvents();
        return true;
    });
}

QByteArray BcBluetoothScriptPort::readRawData(int mstimeout, int len)
{
    QByteArray data;
    QElapsedTimer timer;
    timer.start();
    // The body runs at least once: with a time-out of 0 one waiting byte can still be read. In a
    // do-while loop, continue goes to the condition, so length and time are checked after each
    // byte. The result is shorter than len when time runs out.
    do {
        char byte = 0;
        if (takeByte(&byte)) {
            data.append(byte);
            continue;
        }
        sleepMs(1);
        QCoreApplication::processEvents();
    } while (data.size() < len && timer.elapsed() < mstimeout);
    return data;
}

bool BcBluetoothScriptPort::hasLine(const QString &endSeq)
{
    const QByteArray end = endSeq.toLatin1();
    // Looks only at what is already queued: it neither waits nor processes events, and takes
    // nothing. An empty end sequence matches nothing.
    return !end.isEmpty() && joinedMessages().contains(end);
}

bool BcBluetoothScriptPort::hasData(int mstimeout)
{
    return waitFor(mstimeout, [this] { return !m_messages.isEmpty(); });
}

QByteArray BcBluetoothScriptPort::getLine(const QString &endSeq, bool keepEnd)
{
    int consumed = 0;
    const QByteArray line = lineAtFront(joinedMessages(), endSeq.toLatin1(), keepEnd, &consumed);
    // Removes the line's bytes across message borders. With "AB" and "C\nD" queued and "\n" as the
    // end, consumed is 4: "AB" goes whole, two bytes leave the second message, and "D" stays.
    // Without a full line consumed is 0 and the queue is untouched.
    while (consumed > 0 && !m_messages.isEmpty()) {
        QByteArray &head = m_messages.first();
        const int take = qMin(consumed, int(head.size()));
        head.remove(0, take);
        consumed -= take;
        if (head.isEmpty())
            m_messages.removeFirst();
    }
    return line;
}

QByteArray BcBluetoothScriptPort::readMessage(int mstimeout)
{
    // The result can be ignored, because getMessage() returns an empty array when nothing came.
    waitFor(mstimeout, [this] { return !m_messages.isEmpty(); });
    return getMessage();
}

bool BcBluetoothScriptPort::hasMessage()
{
    return !m_messages.isEmpty();
}

QByteArray BcBluetoothScriptPort::getMessage()
{
    // If byte or line reads have already taken the start of the oldest message, only its rest is
    // returned.
    return m_messages.isEmpty() ? QByteArray() : m_messages.takeFirst();
}

QVariant BcBluetoothScriptPort::readMessageArray(int mstimeout)
{
    return byteList(readMessage(mstimeout));
}

void BcBluetoothScriptPort::deviceUpdated(const QString &text)
{
    qCDebug(lcCapture).noquote() << m_portName << text;
}

void BcBluetoothScriptPort::errorOccurred(const QString &error)
{
    qCWarning(lcCapture).noquote() << m_portName << error;
}

void BcBluetoothScriptPort::deviceConnected()
{
    qCDebug(lcCapture).noquote() << "Connected " << m_link->localAddress() << m_link->remoteAddress();
    // Services can be discovered only over an established connection, so this step waits for the
    // connected signal.
    m_link->discoverServices();
}

void BcBluetoothScriptPort::deviceDisconnected()
{
    qCDebug(lcCapture) << "Disconnected";
}

void BcBluetoothScriptPort::stateChanged(const QString &state)
{
    qCDebug(lcCapture).noquote() << "New State" << state;
}

void BcBluetoothScriptPort::addLowEnergyService(const QBluetoothUuid &uuid)
{
    qCDebug(lcCapture).noquote() << "newService" << uuid.toString();
    // Each reported service is opened right away, which starts reading its details before the
    // first send. setUpServices() then finds its services already open.
    if (m_link->isServiceOpen(uuid)) {
        qCDebug(lcCapture).noquote() << "New State " << m_link->serviceState(uuid);
        return;
    }
    if (m_link->openService(uuid))
        qCDebug(lcCapture).noquote() << "State " << m_link->serviceState(uuid) << uuid.toString();
}

void BcBluetoothScriptPort::serviceScanDone()
{
    // Only logged; isOpen() asks the link itself whether the discovery has finished.
    qCDebug(lcCapture) << "Done";
}

void BcBluetoothScriptPort::serviceDetailsDiscovered(const QBluetoothUuid &, const QString &state,
                                                    const QStringList &details)
{
    qCDebug(lcCapture).noquote() << "New State" << state;
    for (const QString &line : details)
        qCDebug(lcCapture).noquote() << line;
}

void BcBluetoothScriptPort::characteristicChanged(const QBluetoothUuid &characteristic, const QByteArray &newValue)
{
    qCDebug(lcCapture).noquote() << "New V" << characteristic.toString() << QString::fromLatin1(newValue.toHex(' '));
    // Queued before the signal, so a slot on newMessage can already fetch it with getMessage().
    // Messages nobody reads stay in the queue.
    m_messages.append(newValue);
    emit newMessage(newValue);
}

void BcBluetoothScriptPort::characteristicRead(const QBluetoothUuid &, const QByteArray &value)
{
    // Values from explicit reads are only logged; they do not enter the message queue.
    qCDebug(lcCapture).noquote() << "V " << QString::fromLatin1(value.toHex(' '));
}

void BcBluetoothScriptPort::descriptorRead(const QBluetoothUuid &, const QByteArray &value)
{
    qCDebug(lcCapture).noquote() << "D " << QString::fromLatin1(value.toHex(' '));
}
