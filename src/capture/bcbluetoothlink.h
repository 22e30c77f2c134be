// The Bluetooth LE calls a script port and the device list make, behind one small
// interface: a device scan, and a link to one device with its GATT services. The Qt
// Bluetooth implementation is the default; tests put a fake in its place.
#pragma once

#include <QBluetoothDeviceInfo>
#include <QBluetoothUuid>
#include <QByteArray>
#include <QList>
#include <QObject>

class BcBluetoothScan : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Starts a Low Energy scan that ends on its own after timeoutMs.
    virtual void start(int timeoutMs) = 0;

signals:
    void deviceDiscovered(const QBluetoothDeviceInfo &info);
    // The scan ended, by its time-out, an error or a cancel.
    void finished();
};

class BcBluetoothLink : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void connectToDevice() = 0;
    virtual void disconnectFromDevice() = 0;
    virtual void discoverServices() = 0;
    // The device's service discovery has finished.
    virtual bool servicesDiscovered() const = 0;
    virtual QString localAddress() const = 0;
    virtual QString remoteAddress() const = 0;

    // Makes the service object of a service the device has reported and starts the
    // discovery of its details; true when the object exists (also when it already did).
    virtual bool openService(const QBluetoothUuid &service) = 0;
    virtual bool isServiceOpen(const QBluetoothUuid &service) const = 0;
    // The state of an open service object, as text for the debug output.
    virtual QString serviceState(const QBluetoothUuid &service) const = 0;
    // False when the service object, the characteristic or the descriptor is missing.
    virtual bool writeDescriptor(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                 const QBluetoothUuid &descriptor, const QByteArray &value) = 0;
    // One value written with response; false when the service object or the
    // characteristic is missing.
    virtual bool writeCharacteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                                     const QByteArray &value) = 0;

signals:
    void connected();
    void disconnected();
    void serviceDiscovered(const QBluetoothUuid &service);
    void discoveryFinished();
    void stateChanged(const QString &state);
    void deviceUpdated(const QString &text);
    void errorOccurred(const QString &error);
    void serviceStateChanged(const QBluetoothUuid &service, const QString &state, const QStringList &details);
    void characteristicChanged(const QBluetoothUuid &characteristic, const QByteArray &value);
    void characteristicRead(const QBluetoothUuid &characteristic, const QByteArray &value);
    void descriptorRead(const QBluetoothUuid &descriptor, const QByteArray &value);
};

class BcBluetoothBackend
{
public:
    virtual ~BcBluetoothBackend() = default;
    virtual BcBluetoothScan *createScan(QObject *parent) = 0;
    virtual BcBluetoothLink *createLink(const QBluetoothDeviceInfo &device, QObject *parent) = 0;

    // The Qt Bluetooth back end unless another was set.
    static BcBluetoothBackend *instance();
    // Not owned; nullptr restores the Qt Bluetooth back end.
    static void setInstance(BcBluetoothBackend *backend);
};

// Every device any device scan of the program has reported, in order, duplicates
// included; a Bluetooth port opens only a device found here.
QList<QBluetoothDeviceInfo> &discoveredBluetoothDevices();
