// Small QuickTime movies written byte by byte for the reader's tests.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace QuickTimeFixtures {

inline QByteArray be32(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

inline QByteArray atom(const char *type, const QByteArray &payload = QByteArray())
{
    return be32(quint32(8 + payload.size())) + QByteArray(type, 4) + payload;
}

// An atom whose size stands in the 64-bit field after the type.
inline QByteArray wideAtom(const char *type, const QByteArray &payload)
{
    QByteArray size(8, '\0');
    qToBigEndian(quint64(16 + payload.size()), size.data());
    return be32(1) + QByteArray(type, 4) + size + payload;
}

inline quint32 fixed(double value)
{
    return quint32(qint32(value * 65536.0));
}

inline QByteArray trackHeader(quint32 id, double width, double height)
{
    QByteArray payload(84, '\0');
    qToBigEndian(id, payload.data() + 12);      // byte 20 of the atom
    qToBigEndian(quint32(600), payload.data() + 20);
    qToBigEndian(fixed(width), payload.data() + 76);
    qToBigEndian(fixed(height), payload.data() + 80);
    return atom("tkhd", payload);
}

inline QByteArray track(quint32 id, double width, double height)
{
    return atom("trak", trackHeader(id, width, height) + atom("mdia", atom("mdhd", QByteArray(24, '\0'))));
}

inline QByteArray movieHeader()
{
    return atom("mvhd", QByteArray(100, '\0'));
}

inline QByteArray movie(double width = 640, double height = 480)
{
    return atom("moov", movieHeader() + track(1, 0, 0) + track(2, width, height));
}

inline QByteArray fileType()
{
    return atom("ftyp", QByteArray("qt  ") + be32(0x200) + QByteArray("qt  "));
}

// The movie atom with its payload deflated into "cmov".
inline QByteArray compressedMovie(const QByteArray &plain)
{
    return atom("moov", atom("cmov", atom("dcom", "zlib") + atom("cmvd", qCompress(plain))));
}

} // namespace QuickTimeFixtures
