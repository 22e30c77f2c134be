// The PTP container every transaction travels in over USB bulk pipes and streams: a
// 32-bit length that counts the 12-byte header, a type, the operation or response
// code, the transaction id, then parameters or data. All little-endian.
#pragma once

#include <QByteArray>
#include <QList>

struct BcPtpContainer
{
    enum Type : quint16 { Command = 1, Data = 2, Response = 3, Event = 4 };
    static constexpr int headerSize = 12;
    // A command or response carries at most five parameters.
    static constexpr int maxParams = 5;

    quint16 type = Command;
    quint16 code = 0;
    quint32 transactionId = 0;
    QList<quint32> params;
    QByteArray data;

    // The container as bytes: parameters for commands, responses and events, the data
    // for a data container.
    QByteArray encode() const;

    // The header at the start of bytes; false when fewer than 12 bytes are there or the
    // declared length is shorter than the header itself.
    static bool decodeHeader(const QByteArray &bytes, quint32 *length, BcPtpContainer *header);
    // Parameters of a response or event container, from its whole bytes.
    static QList<quint32> decodeParams(const QByteArray &bytes);
};
