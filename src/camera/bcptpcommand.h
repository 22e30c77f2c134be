// One PTP transaction together with the code that interprets its result. The camera
// runs a command to completion inside executeCommand; there is no queue.
#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QVariant>

class BcPtpCameraControl;
class BcPtpCameraProperty;

class BcPtpCommand : public QObject
{
    Q_OBJECT

public:
    BcPtpCommand(BcPtpCameraControl *control, quint16 opcode, QList<quint32> params = {}, int expectedLength = 0);
    ~BcPtpCommand() override;

    virtual void handleResult();

    BcPtpCameraControl *control = nullptr;
    quint16 opcode = 0;
    quint16 responseCode = 0;
    int expectedLength = 0;
    QByteArray dataOut;
    QByteArray dataIn;
    QList<quint32> params;
    QList<quint32> responseParams;
};

// Reads one live-view frame; releases itself once its result is handled.
class BcPtpLiveViewCommand : public BcPtpCommand
{
    Q_OBJECT

public:
    using BcPtpCommand::BcPtpCommand;
    void handleResult() override;

    // Where the JPEG starts inside a live-view reply: the camera puts a header of its
    // own before it, whose length depends on the model.
    static int frameOffset(const QByteArray &reply);
};

// Reads a property's description or value, or writes its value.
class BcPtpPropertyCommand : public BcPtpCommand
{
    Q_OBJECT

public:
    BcPtpPropertyCommand(BcPtpCameraProperty *property, quint16 opcode, QList<quint32> params, int expectedLength = 0);
    void handleResult() override;

    BcPtpCameraProperty *property = nullptr;
};
