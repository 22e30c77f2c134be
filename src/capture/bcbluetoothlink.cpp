/*
 * Implements the scan and link interfaces on top of Qt Bluetooth's Low Energy classes. A link
 * wraps one controller and the service objects made from it, and turns their signals into plain
 * uuids, bytes and text. The calls start work and return; results arrive later as signals, so the
 * event loop must run. The needed order is connect, discover the services, open a service, and
 * write once its details are known. The back end at the end creates these objects unless another
 * one has been set.
 */
#include "capture/bcbluetoothlink.h"

#include <QBluetoothAddress>
#include <QBluetoothDeviceDiscoveryAgent>
#include <QHash>
#include <QLowEnergyController>
#include <QLowEnergyService>
#include <QMetaEnum>

namespace {

// Gives the name of an enum value, such as "ConnectedState", through Qt's meta-object data, so
// Enum must be registered with Q_ENUM. A value without a key makes valueToKey() return null, which
// becomes an empty string.
template<typename Enum>
QString enumText(Enum value)
{
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(value)));
}

class QtBluetoothScan : public BcBluetoothScan
{
public:
    explicit QtBluetoothScan(QObject *parent)
        : BcBluetoothScan(parent)
        , m_agent(new QBluetoothDeviceDiscoveryAgent(this))
    {
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::deviceDiscovered, this,
                &BcBluetoothScan::deviceDiscovered);
        // Qt reports a cancelled or failed scan by separate signals instead of finished. All three
        // are joined into one, or a caller waiting for the end of the scan would wait forever
        // after an error.
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::finished, this, &BcBluetoothScan::finished);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::canceled, this, &BcBluetoothScan::finished);
        connect(m_agent, &QBluetoothDeviceDiscoveryAgent::errorOccurred, this, &BcBluetoothScan::finished);
    }

    void start(int timeoutMs) override
    {
        // Must come before start(), because a new time-out does not affect a search that is
        // already running. With 0 the agent sets no limit.
        m_agent->setLowEnergyDiscoveryTimeout(timeoutMs);
        m_agent->start(QBluetoothDeviceDiscoveryAgent::LowEnergyMethod);
    }

private:
    QBluetoothDeviceDiscoveryAgent *m_agent;
};

// One central-role connection to one device. The controller and the service objects are children
// of the link, so deleting the link ends them all.
class QtBluetoothLink : public BcBluetoothLink
{
public:
    QtBluetoothLink(const QBluetoothDeviceInfo &device, QObject *parent)
        : BcBluetoothLink(parent)
        , m_controller(QLowEnergyController::createCentral(device, this))
    {
        connect(m_controller, &QLowEnergyController::connected, this, &BcBluetoothLink::connected);
        connect(m_controller, &QLowEnergyController::disconnected, this, &BcBluetoothLink::disconnected);
        connect(m_controller, &QLowEnergyController::serviceDiscovered, this, &BcBluetoothLink::serviceDiscovered);
        connect(m_controller, &QLowEnergyController::discoveryFinished, this, [this] {
            // Set before the signal goes out, so a slot that asks servicesDiscovered() already
            // gets true.
            m_discovered = true;
            emit discoveryFinished();
        });
        connect(m_controller, &QLowEnergyController::stateChanged, this,
                [this](QLowEnergyController::ControllerState state) { emit stateChanged(enumText(state)); });
        connect(m_controller, &QLowEnergyController::errorOccurred, this,
                [this](QLowEnergyController::Error error) { emit errorOccurred(enumText(error)); });
    }

    // This call and the two below only start an operation; its outcome comes through the signals
    // connected in the constructor.
    void connectToDevice() override { m_controller->connectToDevice(); }
    void disconnectFromDevice() override { m_controller->disconnectFromDevice(); }
    void discoverServices() override { m_controller->discoverServices(); }
    bool servicesDiscovered() const override { return m_discovered; }
    QString localAddress() const override { return m_controller->localAddress().toString(); }
    QString remoteAddress() const override { return m_controller->remoteAddress().toString(); }

    bool openService(const QBluetoothUuid &uuid) override
    {
        // A second object for the same service would send every notification on twice, so the
        // first one is kept.
        if (m_services.contains(uuid))
            return true;
        // Returns null when the controller has not discovered this service on the device.
        QLowEnergyService *service = m_controller->createServiceObject(uuid, this);
        if (!service)
            return false;
        m_services.insert(uuid, service);
        connect(service, &QLowEnergyService::stateChanged, this, [this, uuid, service](QLowEnergyService::ServiceState state) {
            // Filled only once the details are known; other states are sent with an empty list.
            // Each line holds name, uuid, descriptor count and the property flags as a number: a
            // characteristic with Read (2) and Notify (16) ends in 18.
            QStringList details;
            if (state == QLowEnergyService::RemoteServiceDiscovered) {
                for (const QLowEnergyCharacteristic &c : service->characteristics())
                    details.append(QStringLiteral("%1 %2 %3 %4")
                                       .arg(c.name(), c.uuid().toString())
                                       .arg(c.descriptors().size())
                                       .arg(int(c.properties())));
            }
            emit serviceStateChanged(uuid, enumText(state), details);
        });
        // Only the characteristic's uuid is passed on here and in the two connections below, so a
        // receiver cannot see which service a value belongs to.
        connect(service, &QLowEnergyService::characteristicChanged, this,
                [this](const QLowEnergyCharacteristic &c, const QByteArray &value) { emit characteristicChanged(c.uuid(), value); });
        connect(service, &QLowEnergyService::characteristicRead, this,
                [this](const QLowEnergyCharacteristic &c, const QByteArray &value) { emit characteristicRead(c.uuid(), value); });
        connect(service, &QLowEnergyService::descriptorRead, this,
                [this](const QLowEnergyDescriptor &d, const QByteArray &value) { emit descriptorRead(d.uuid(), value); });
        // Started after the connections so that no state change is missed. The true that follows
        // means that the object exists; its characteristics can be found only after the details
        // have arrived.
        service->discoverDetails();
        return true;
    }

    bool isServiceOpen(const QBluetoothUuid &uuid) const override { return m_services.contains(uuid); }

    QString serviceState(const QBluetoothUuid &uuid) const override
    {
        // value() gives null for a service that was not opened, which leads to an empty text.
        QLowEnergyService *service = m_services.value(uuid);
        return service ? enumText(service->state()) : QString();
    }

    bool writeDescriptor(const QBluetoothUuid &uuid, const QBluetoothUuid &characteristic,
                         const QBluetoothUuid &descriptor, const QByteArray &value) override
    {
        QLowEnergyService *service = m_services.value(uuid);
        // A missing service yields an invalid characteristic, and that yields an invalid
        // descriptor, so the one check below also keeps a null service from being used.
        const QLowEnergyDescriptor d = characteristicOf(service, characteristic).descriptor(descriptor);
        if (!d.isValid())
            return false;
        service->writeDescriptor(d, value);
        return true;
    }

    bool writeCharacteristic(const QBluetoothUuid &uuid, const QBluetoothUuid &characteristic,
                             const QByteArray &value) override
    {
        QLowEnergyService *service = m_services.value(uuid);
        const QLowEnergyCharacteristic c = characteristicOf(service, characteristic);
        if (!c.isValid())
            return false;
        // The write is handed to Qt and the method returns without waiting for the device's
        // response, so true does not mean that the value has arrived.
        service->writeCharacteristic(c, value, QLowEnergyService::WriteWithResponse);
        return true;
    }

private:
    // Invalid when the service object or the characteristic is missing.
    static QLowEnergyCharacteristic characteristicOf(QLowEnergyService *service, const QBluetoothUuid &uuid)
    {
        return service ? service->characteristic(uuid) : QLowEnergyCharacteristic();
    }

    QLowEnergyController *m_controller;
    // Holds the opened services by uuid. The hash does not own them; the link does, as their
    // QObject parent.
    QHash<QBluetoothUuid, QLowEnergyService *> m_services;
    bool m_discovered = false;
};

class QtBluetoothBackend : public BcBluetoothBackend
{
public:
    BcBluetoothScan *createScan(QObject *parent) override { return new QtBluetoothScan(parent); }
    BcBluetoothLink *createLink(const QBluetoothDeviceInfo &device, QObject *parent) override
    {
        return new QtBluetoothLink(device, parent);
    }
};

// Null selects the Qt back end. The pointer is not owned, so the object behind it must live for as
// long as it is set.
BcBluetoothBackend *chosenBackend = nullptr;

} // namespace

BcBluetoothBackend *BcBluetoothBackend::instance()
{
    // Created at the first call and kept until the program ends, so the returned pointer stays
    // valid.
    static QtBluetoothBackend qtBackend;
    return chosenBackend ? chosenBackend : &qtBackend;
}

void BcBluetoothBackend::setInstance(BcBluetoothBackend *backend)
{
    // Takes effect at the next instance() call; scans and links that already exist stay with the
    // back end that made them.
    chosenBackend = backend;
}

QList<QBluetoothDeviceInfo> &discoveredBluetoothDevices()
{
    // One list shared by the whole program and handed out by reference. Appending may move its
    // elements, so pointers into it must not be kept across a change.
    static QList<QBluetoothDeviceInfo> devices;
    return devices;
}
