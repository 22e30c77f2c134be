// One WebSocket frame (RFC 6455) as the preview server reads and writes it: text, close,
// ping and pong; server frames are never masked.
#pragma once

#include <QByteArray>
#include <QtGlobal>

struct BcWebSocketFrame
{
    enum Opcode { Continuation = 0, Text = 1, Binary = 2, Close = 8, Ping = 9, Pong = 10, NoFrame = 255 };

    enum class Decode {
        Complete,   // a whole frame was taken from the front of the buffer
        NeedMore,   // the frame at the front is not complete yet
        TooLarge    // the frame announces more than the allowed payload
    };

    int opcode = NoFrame;
    bool masked = false;
    bool valid = false;
    qint64 consumed = 0;
    QByteArray mask = QByteArray(4, '\0');
    QByteArray payload;

    // The frame's bytes; an empty array for NoFrame.
    QByteArray encode() const;

    // Decodes the frame at the front of buffer; a frame whose payload would exceed
    // maxPayload is refused before its bytes are awaited.
    Decode decode(const QByteArray &buffer, qint64 maxPayload);

    static QByteArray textFrame(const QByteArray &utf8);
    // A close frame with its status code (1009: message too big).
    static QByteArray closeFrame(quint16 code);
};
