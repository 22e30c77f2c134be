// A PTP camera reached through a pair of byte pipes: the bulk endpoints of a USB still
// image interface, or a local stream. It frames each transaction in PTP containers,
// numbers the transactions of its session and checks everything the camera declares
// before it believes it.
#pragma once

#include "camera/bcptpcameracontrol.h"

#include <functional>
#include <memory>

class BcPtpPipe;

class BcUsbPtpCameraControl : public BcPtpCameraControl
{
    Q_OBJECT

public:
    // Opens the pipes of the device; null, with the reason in error, when the device
    // cannot be opened now.
    using PipeFactory = std::function<std::unique_ptr<BcPtpPipe>(QString *error)>;

    // How long one transfer may take before the camera counts as silent.
    static constexpr int transferTimeoutMs = 5000;
    // The largest data phase taken from a camera: a picture at its bound, far below what a
    // lying length could make the program allocate.
    static constexpr quint32 maxDataPhase = quint32(maxPictureBytes);

    BcUsbPtpCameraControl(QString deviceId, PipeFactory openPipe, QObject *parent = nullptr);
    ~BcUsbPtpCameraControl() override;

    QString deviceId() const { return m_deviceId; }
    // The identity the device announces before any session (its USB strings).
    void setIdentity(const QString &name, const QString &manufacturer, const QString &serial);

    int open() override;
    int close() override;
    void readDeviceInfo() override;
    quint16 transaction(quint16 opcode, QList<quint32> params, QByteArray dataOut, QList<quint32> *responseParams,
                        QByteArray *dataIn, int expectedLength) override;
    // Reads the event pipe without waiting; containers that are no event are dropped.
    bool nextEvent(quint16 *code, QList<quint32> *params) override;

private:
    // Reads one whole container of the running transaction; false on any violation.
    bool readContainer(quint32 transactionId, QByteArray *container);
    // Reads and drops the rest of a data phase refused at its header, and its response.
    void discardRefusedPhase(quint32 transactionId, quint32 length);
    // The length of a data phase whose size the camera does not state.
    static constexpr quint32 unstatedLength = 0xFFFFFFFFu;
    void dropPipe();

    QString m_deviceId;
    PipeFactory m_openPipe;
    std::unique_ptr<BcPtpPipe> m_pipe;
    quint32 m_nextTransactionId = 0;
    QByteArray m_received;
};
