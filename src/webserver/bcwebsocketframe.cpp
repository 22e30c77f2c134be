/*
 * Turns a frame into its wire bytes and reads one back from the front of a receive buffer. The
 * static builders fill a temporary frame and pass it through encode. decode keeps no parsing state
 * between calls: after NeedMore it can be given the same bytes again with newer ones behind them,
 * and after Complete consumed tells how many to drop.
 */
#include "webserver/bcwebsocketframe.h"

#include <QtEndian>

QByteArray BcWebSocketFrame::encode() const
{
    if (opcode == NoFrame)
        return QByteArray();
    QByteArray out;
    // The top bit marks the frame as final, so no message is split over frames; Text gives 0x81.
    out.append(char(0x80 | (opcode & 0x0F)));
    const qint64 length = payload.size();
    if (length <= 125) {
        out.append(char(length));
    } else if (length <= 0xFFFF) {
        // 126 announces a two-byte length: 300 bytes become 126, 0x01, 0x2C.
        out.append(char(126));
        char bytes[2];
        qToBigEndian<quint16>(quint16(length), bytes);
        out.append(bytes, 2);
    } else {
        out.append(char(127));
        char bytes[8];
        qToBigEndian<quint64>(quint64(length), bytes);
        out.append(bytes, 8);
    }
    out.append(payload);
    return out;
}

BcWebSocketFrame::Decode BcWebSocketFrame::decode(const QByteArray &buffer, qint64 maxPayload)
{
    // Reset first, so an early return never leaves an older result looking complete.
    valid = false;
    consumed = 0;
    if (buffer.size() < 2)
        return Decode::NeedMore;
    const auto *data = reinterpret_cast<const uchar *>(buffer.constData());
    opcode = data[0] & 0x0F;
    masked = (data[1] & 0x80) != 0;
    quint64 length = data[1] & 0x7F;
    qint64 header = 2;
    if (length == 126) {
        if (buffer.size() < 4)
            return Decode::NeedMore;
        length = qFromBigEndian<quint16>(data + 2);
        header = 4;
    } else if (length == 127) {
        if (buffer.size() < 10)
            return Decode::NeedMore;
        length = qFromBigEndian<quint64>(data + 2);
        header = 10;
    }
    // Compared unsigned: a length with its top bit set would turn negative as qint64 and slip
    // under the limit.
    if (length > quint64(maxPayload))
        return Decode::TooLarge;
    qint64 start = header;
    if (masked) {
        if (buffer.size() < header + 4)
            return Decode::NeedMore;
        mask = buffer.mid(header, 4);
        start += 4;
    }
    if (buffer.size() < start + qint64(length))
        return Decode::NeedMore;
    payload = buffer.mid(start, qsizetype(length));
    if (masked) {
        for (qsizetype i = 0; i < payload.size(); ++i)
            payload[i] = char(payload.at(i) ^ mask.at(i % 4));
    }
    valid = true;
    consumed = start + qint64(length);
    return Decode::Complete;
}

QByteArray BcWebSocketFrame::textFrame(const QByteArray &utf8)
{
    BcWebSocketFrame frame;
    frame.opcode = Text;
    frame.payload = utf8;
    return frame.encode();
}

QByteArray BcWebSocketFrame::closeFrame(quint16 code)
{
    BcWebSocketFrame frame;
    frame.opcode = Close;
    char bytes[2];
    qToBigEndian<quint16>(code, bytes);
    frame.payload = QByteArray(bytes, 2);
    return frame.encode();
}
