// A Bluetooth LE back end without an adapter: scans report nothing on their own, links
// connect and discover the services they were given, record every write, and let a test
// push notifications.
#pragma once

#include "capture/bcbluetoothlink.h"

#include <QBluetoothAddress>
#include <QPointer>
#include <QSet>

// Replaces the Bluetooth layer while a backend object lives: the backend registers itself as the
// instance, hands out scans and links, and keeps a pointer to each so a test can drive them. A
// link walks through connecting, discovery and opening a service, and takes writes only for
// services opened that way. Connecting and discovery emit their signals inside the call, so the
// caller's slots must be attached beforehand.
class FakeBluetoothLink : public BcBluetoothLink
{
public:
    // The target is a descriptor for entries in descriptorWrites and a characteristic for those in
    // characteristicWrites.
    struct Write {
        QBluetoothUuid service;
        QBluetoothUuid target;
        QByteArray value;
    };

    FakeBluetoothLink(const QList<QBluetoothUuid> &services, QObject *parent)
        : BcBluetoothLink(parent)
        , m_services(services)
    {
    }

    void connectToDevice() override { emit connected(); }
    void disconnectFromDevice() override { emit disconnected(); }
    void discoverServices() override
    {
        for (const QBluetoothUuid &uuid : m_services)
            emit serviceDiscovered(uuid);
        // Set before discoveryFinished goes out, because a slot on that signal may open a service
        // at once and openService refuses until this is true.
        m_discovered = true;
        emit discoveryFinished();
    }
    bool servicesDiscovered() const override { return m_discovered; }
    QString localAddress() const override { return QStringLiteral("00:00:00:00:00:01"); }
    QString remoteAddress() const override { return QStringLiteral("00:00:00:00:00:02"); }
    bool openService(const QBluetoothUuid &uuid) override
    {
        if (!m_discovered || !m_services.contains(uuid))
            return false;
        m_open.insert(uuid);
        return true;
    }
    bool isServiceOpen(const QBluetoothUuid &uuid) const override { return m_open.contains(uuid); }
    QString serviceState(const QBluetoothUuid &uuid) const override
    {
        return m_open.contains(uuid) ? QStringLiteral("RemoteServiceDiscovered") : QString();
    }
    // The characteristic that owns the descriptor is left unnamed and is not recorded, so a test
    // can't tell from the list which one was meant.
    bool writeDescriptor(const QBluetoothUuid &service, const QBluetoothUuid &, const QBluetoothUuid &descriptor,
                         const QByteArray &value) override
    {
        if (!m_open.contains(service))
            return false;
        descriptorWrites.append({service, descriptor, value});
        return true;
    }
    bool writeCharacteristic(const QBluetoothUuid &service, const QBluetoothUuid &characteristic,
                             const QByteArray &value) override
    {
        if (!m_open.contains(service))
            return false;
        characteristicWrites.append({service, characteristic, value});
        return true;
    }

    // Emits whether or not a service is open, so a test decides itself when a notification is
    // plausible.
    void notify(const QBluetoothUuid &characteristic, const QByteArray &value)
    {
        emit characteristicChanged(characteristic, value);
    }

    QList<Write> descriptorWrites;
    QList<Write> characteristicWrites;

private:
    QList<QBluetoothUuid> m_services;
    QSet<QBluetoothUuid> m_open;
    bool m_discovered = false;
};

class FakeBluetoothScan : public BcBluetoothScan
{
public:
    using BcBluetoothScan::BcBluetoothScan;
    // Keeps the time-out and starts no timer; a scan neither finds anything nor ends unless the
    // test emits its signals.
    void start(int timeoutMs) override { startedWith = timeoutMs; }
    int startedWith = 0;
};

class FakeBluetoothBackend : public BcBluetoothBackend
{
public:
    FakeBluetoothBackend() { BcBluetoothBackend::setInstance(this); }
    ~FakeBluetoothBackend() override { BcBluetoothBackend::setInstance(nullptr); }

    BcBluetoothScan *createScan(QObject *parent) override
    {
        auto *scan = new FakeBluetoothScan(parent);
        scans.append(scan);
        return scan;
    }
    BcBluetoothLink *createLink(const QBluetoothDeviceInfo &, QObject *parent) override
    {
        // The link copies the service list here, so a change to services reaches links created
        // later, not those already handed out.
        auto *link = new FakeBluetoothLink(services, parent);
        links.append(link);
        return link;
    }

    static QBluetoothUuid uart() { return QBluetoothUuid(QStringLiteral("{6e400001-b5a3-f393-e0a9-e50e24dcca9e}")); }
    static QBluetoothUuid uartRx() { return QBluetoothUuid(QStringLiteral("{6e400003-b5a3-f393-e0a9-e50e24dcca9e}")); }
    static QBluetoothUuid uartTx() { return QBluetoothUuid(QStringLiteral("{6e400002-b5a3-f393-e0a9-e50e24dcca9e}")); }

    QList<QBluetoothUuid> services = {uart()};
    // The parent given by the caller owns each link and scan; the guarded pointers turn null when
    // it deletes them, but the entries stay in the lists.
    QList<QPointer<FakeBluetoothLink>> links;
    QList<QPointer<FakeBluetoothScan>> scans;
};
