// A PTP camera whose transport answers from a table and records every transaction,
// so the driver's commands and its handling of replies can be checked without a device.
#pragma once

#include "camera/bcptpcameracontrol.h"
#include "camera/bcptpdata.h"

#include <QMap>
#include <QPair>

struct PtpCall
{
    quint16 opcode;
    QList<quint32> params;
    QByteArray dataOut;
    int expectedLength;
};

struct PtpReply
{
    quint16 response = BcPtpCameraControl::RespOk;
    QByteArray data;
};

class ScriptedPtpCamera : public BcPtpCameraControl
{
public:
    // Replies by operation and first parameter (-1 for any parameter). Replies listed
    // in a queue are used up one by one; the last one stays.
    void answer(quint16 opcode, PtpReply reply, qint64 param = -1) { replies[{opcode, param}].append(reply); }
    void answer(quint16 opcode, quint16 response, qint64 param = -1) { answer(opcode, PtpReply{response, {}}, param); }

    quint16 transaction(quint16 opcode, QList<quint32> params, QByteArray dataOut, QList<quint32> *, QByteArray *dataIn,
                        int expectedLength) override
    {
        calls.append({opcode, params, dataOut, expectedLength});
        QList<PtpReply> *queue = nullptr;
        if (!params.isEmpty() && replies.contains({opcode, params.first()}))
            queue = &replies[{opcode, params.first()}];
        else if (replies.contains({opcode, -1}))
            queue = &replies[{opcode, -1}];
        if (!queue || queue->isEmpty())
            return defaultResponse;
        const PtpReply reply = queue->size() > 1 ? queue->takeFirst() : queue->first();
        if (dataIn && dataOut.isEmpty() && expectedLength > 0)
            *dataIn = reply.data;
        return reply.response;
    }

    QList<quint16> opcodes() const
    {
        QList<quint16> list;
        for (const PtpCall &call : calls)
            list.append(call.opcode);
        return list;
    }

    QMap<QPair<quint16, qint64>, QList<PtpReply>> replies;
    QList<PtpCall> calls;
    // What an operation without an entry answers: 0, as with no camera attached.
    quint16 defaultResponse = 0;
};

// Builders of the datasets a camera sends.
namespace ptpdataset {

inline void appendString(QByteArray &data, const QString &text)
{
    if (text.isEmpty()) {
        data.append(char(0));
        return;
    }
    data.append(char(text.size() + 1));
    for (const QChar c : text)
        ptp::appendU16(data, c.unicode());
    ptp::appendU16(data, 0);
}

inline void appendCodes(QByteArray &data, const QList<quint16> &codes)
{
    ptp::appendU32(data, quint32(codes.size()));
    for (const quint16 code : codes)
        ptp::appendU16(data, code);
}

inline QByteArray deviceInfo(const QList<quint16> &operations, const QList<quint16> &properties,
                             const QString &manufacturer, const QString &model)
{
    QByteArray data;
    ptp::appendU16(data, 100);     // StandardVersion
    ptp::appendU32(data, 6);       // VendorExtensionID
    ptp::appendU16(data, 100);     // VendorExtensionVersion
    appendString(data, QStringLiteral("microsoft.com: 1.0"));
    ptp::appendU16(data, 0);       // FunctionalMode
    appendCodes(data, operations);
    appendCodes(data, {0x4002, 0x4006});
    appendCodes(data, properties);
    appendCodes(data, {0x3801});
    appendCodes(data, {0x3801, 0x3000});
    appendString(data, manufacturer);
    appendString(data, model);
    appendString(data, QStringLiteral("V1.00"));
    appendString(data, QStringLiteral("000123"));
    return data;
}

// A DevicePropDesc of a UINT16 property with an enumeration form.
inline QByteArray enumDescription(quint16 code, bool writable, const QList<int> &values, int current)
{
    QByteArray data;
    ptp::appendU16(data, code);
    ptp::appendU16(data, ptp::TypeUInt16);
    data.append(char(writable ? 1 : 0));
    ptp::appendU16(data, quint16(values.value(0)));
    ptp::appendU16(data, quint16(current));
    data.append(char(2));
    ptp::appendU16(data, quint16(values.size()));
    for (const int v : values)
        ptp::appendU16(data, quint16(v));
    return data;
}

inline QByteArray u16Value(int value)
{
    QByteArray data;
    ptp::appendU16(data, quint16(value));
    return data;
}

} // namespace ptpdataset
