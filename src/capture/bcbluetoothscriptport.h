// A script port on a Bluetooth LE device that carries a serial-like stream over two GATT
// characteristics (by default those of the Nordic UART service). Each notification of the
// device is also kept as one message.
#pragma once

#include "capture/bcbluetoothlink.h"
#include "capture/bcscriptport.h"

#include <QBluetoothUuid>
#include <QList>
#include <QPointer>

class BcBluetoothScriptPort : public BcScriptPort
{
    Q_OBJECT

public:
    explicit BcBluetoothScriptPort(QObject *parent = nullptr);
    ~BcBluetoothScriptPort() override;

    QString portName() const override { return m_portName; }
    void setPortName(const QString &name) override { m_portName = name; }
    bool isOpen() const override;

    void setTxService(const QBluetoothUuid &uuid) { m_txServiceUuid = uuid; }
    void setRxService(const QBluetoothUuid &uuid) { m_rxServiceUuid = uuid; }
    void setTxCharacteristic(const QBluetoothUuid &uuid) { m_txCharacteristicUuid = uuid; }
    void setRxCharacteristic(const QBluetoothUuid &uuid) { m_rxCharacteristicUuid = uuid; }

signals:
    void newMessage(const QByteArray &ba);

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

    QByteArray readMessage(int mstimeout);
    bool hasMessage();
    QByteArray getMessage();
    QVariant readMessageArray(int mstimeout);

protected slots:
    void deviceUpdated(const QString &text);
    void errorOccurred(const QString &error);
    void deviceConnected();
    void deviceDisconnected();
    void stateChanged(const QString &state);
    void addLowEnergyService(const QBluetoothUuid &uuid);
    void serviceScanDone();
    void serviceDetailsDiscovered(const QBluetoothUuid &service, const QString &state, const QStringList &details);
    void characteristicChanged(const QBluetoothUuid &characteristic, const QByteArray &newValue);
    void characteristicRead(const QBluetoothUuid &characteristic, const QByteArray &value);
    void descriptorRead(const QBluetoothUuid &descriptor, const QByteArray &value);

private:
    // Opens the transmit and receive services and switches the device's notifications
    // on; false while the device has not reported the transmit service.
    bool setUpServices();
    // Takes the first byte of the oldest message; false when there is none (an empty
    // message at the head is left for the whole-message reads).
    bool takeByte(char *byte);
    QByteArray joinedMessages() const;
    // Waits in 1 ms sleeps with event processing until the test holds or mstimeout ends.
    template<typename Test>
    bool waitFor(int mstimeout, Test test);

    QPointer<BcBluetoothLink> m_link;
    bool m_servicesReady = false;
    QString m_portName;
    QList<QByteArray> m_messages;
    QBluetoothUuid m_txServiceUuid;
    QBluetoothUuid m_rxServiceUuid;
    QBluetoothUuid m_txCharacteristicUuid;
    QBluetoothUuid m_rxCharacteristicUuid;
};
