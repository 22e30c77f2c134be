// Packages that declare an entry larger than they hold, and packages compared without the
// times of their entries. The size limits are checked against what an entry declares
// before anything is inflated, so a test reaches a limit of a gigabyte without a gigabyte
// of data.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace ZipTestSupport {

// Sets the uncompressed size that the local and the central header of the entry declare.
inline void declareEntrySize(QByteArray &package, const QByteArray &name, quint32 size)
{
    struct Header
    {
        QByteArray signature;
        int sizeAt;
        int nameLengthAt;
        int nameAt;
    };
    const Header headers[] = {{QByteArray("PK\x03\x04", 4), 22, 26, 30}, {QByteArray("PK\x01\x02", 4), 24, 28, 46}};
    for (const Header &header : headers) {
        for (qsizetype at = package.indexOf(header.signature); at >= 0; at = package.indexOf(header.signature, at + 4)) {
            const auto nameLength = qFromLittleEndian<quint16>(package.constData() + at + header.nameLengthAt);
            if (package.mid(at + header.nameAt, nameLength) == name)
                qToLittleEndian<quint32>(size, package.data() + at + header.sizeAt);
        }
    }
}

// The stored size the central header of the entry gives; 0 when there is no such entry.
inline quint32 entryCompressedSize(const QByteArray &package, const QByteArray &name)
{
    const QByteArray signature("PK\x01\x02", 4);
    for (qsizetype at = package.indexOf(signature); at >= 0; at = package.indexOf(signature, at + 4)) {
        const auto nameLength = qFromLittleEndian<quint16>(package.constData() + at + 28);
        if (package.mid(at + 46, nameLength) == name)
            return qFromLittleEndian<quint32>(package.constData() + at + 20);
    }
    return 0;
}

// The package with the time and date of every local and central header set to zero: two
// writes of the same entries a moment apart then compare equal.
inline QByteArray withoutEntryTimes(QByteArray package)
{
    const struct
    {
        QByteArray signature;
        int timeAt;
    } headers[] = {{QByteArray("PK\x03\x04", 4), 10}, {QByteArray("PK\x01\x02", 4), 12}};
    for (const auto &header : headers) {
        for (qsizetype at = package.indexOf(header.signature); at >= 0 && at + header.timeAt + 4 <= package.size();
             at = package.indexOf(header.signature, at + 4))
            qToLittleEndian<quint32>(0, package.data() + at + header.timeAt);
    }
    return package;
}

} // namespace ZipTestSupport
