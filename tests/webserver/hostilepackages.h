// Packages written byte by byte as an attacker writes them: a few kilobytes or megabytes
// whose central directory names many members over one member's bytes. Shared by the
// server's tests and its benchmark.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>

#include <zlib.h>

namespace HostilePackages {

// ZIP stores its numbers with the low byte first. The conversion gives that order on any machine:
// 0x0102 becomes the bytes 02 01.
inline void put16(QByteArray &out, quint16 value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

inline void put32(QByteArray &out, quint32 value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

inline void put64(QByteArray &out, quint64 value)
{
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
}

// Writes to path one member's local header and bytes, then a central directory of
// names.size() records that all point to it (with a ZIP64 end record when there are more
// than 65,534), each named by nameOf(i).
template<typename NameOf>
bool writeManyNamesOverOne(const QString &path, int names, NameOf nameOf, quint16 method, const QByteArray &data,
                           quint32 crc, quint32 size)
{
    // A file that cannot be opened or fully written gives false, and what was written so far stays
    // on disk.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray local;
    // The local header is 30 fixed bytes plus the one-byte name 'x', 31 in all. The member's data
    // follows directly, so the directory starts at 31 + data.size().
    put32(local, 0x04034b50);
    put16(local, 20);
    put16(local, 0);
    put16(local, method);
    put16(local, 0);
    put16(local, 0x5a21);
    put32(local, crc);
    put32(local, quint32(data.size()));
    put32(local, size);
    put16(local, 1);
    put16(local, 0);
    // This name differs from the ones in the directory, so a reader has to take the names from the
    // directory.
    local.append('x');
    if (file.write(local) != local.size() || file.write(data) != data.size())
        return false;
    const quint64 directoryOffset = quint64(local.size() + data.size());
    QByteArray directory;
    quint64 directorySize = 0;
    for (int i = 0; i < names; ++i) {
        const QByteArray name = nameOf(i);
        // Each record takes 46 bytes plus its name. Method, checksum and sizes repeat those of the
        // local header.
        put32(directory, 0x02014b50);
        put16(directory, 20);
        put16(directory, 20);
        put16(directory, 0);
        put16(directory, method);
        put16(directory, 0);
        put16(directory, 0x5a21);
        put32(directory, crc);
        put32(directory, quint32(data.size()));
        put32(directory, size);
        put16(directory, quint16(name.size()));
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put16(directory, 0);
        put32(directory, 0);
        // The offset of the local header. It is 0 in each record, and this is what makes all the
        // names share one member.
        put32(directory, 0);
        directory.append(name);
        // Written out in pieces of about 1 MiB, so memory use does not grow with the number of
        // names. The last pass writes the rest.
        if (directory.size() >= 1 << 20 || i + 1 == names) {
            directorySize += quint64(directory.size());
            if (file.write(directory) != directory.size())
                return false;
            directory.clear();
        }
    }
    QByteArray end;
    // In the plain end record a count of 0xffff means "look in the ZIP64 record", so 65,535 names
    // already need the wide form.
    const bool wide = names > 0xfffe;
    if (wide) {
        const quint64 zip64End = directoryOffset + directorySize;
        put32(end, 0x06064b50);
        // The record's size without its first 12 bytes: 2 + 2 + 4 + 4 + 4 * 8 = 44.
        put64(end, 44);
        put16(end, 45);
        put16(end, 45);
        put32(end, 0);
        put32(end, 0);
        put64(end, quint64(names));
        put64(end, quint64(names));
        put64(end, directorySize);
        put64(end, directoryOffset);
        // The locator, which readers find just before the plain end record, leads back to the
        // ZIP64 record.
        put32(end, 0x07064b50);
        put32(end, 0);
        put64(end, zip64End);
        put32(end, 1);
    }
    put32(end, 0x06054b50);
    put16(end, 0);
    put16(end, 0);
    put16(end, wide ? 0xffff : quint16(names));
    put16(end, wide ? 0xffff : quint16(names));
    // Only the counts use the marker. Size and offset are written as they are, so both have to fit
    // into 32 bits.
    put32(end, quint32(directorySize));
    put32(end, quint32(directoryOffset));
    put16(end, 0);
    // The flush brings out write errors that buffering would otherwise hide until the file is
    // closed.
    return file.write(end) == end.size() && file.flush();
}

// members names without a suffix ("m0000000", "m0000001", …), each a stored byte.
inline bool writeSuffixlessNames(const QString &path, int members)
{
    const QByteArray one("x");
    const quint32 crc = quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(one.constData()), 1));
    // Method 0 means stored, so the packed and unpacked sizes are both 1.
    return writeManyNamesOverOne(path, members, [](int i) { return QByteArray("m") + QByteArray::number(i).rightJustified(7, '0'); },
                                 0, one, crc, 1);
}

// names names ("bomb000.bin", …) over one deflated member of unpacked zero bytes.
inline bool writeDeflateBomb(const QString &path, int names, qint64 unpacked)
{
    z_stream stream{};
    // The negative window size gives raw deflate data without the zlib header and trailer, as ZIP
    // members need it.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    const QByteArray zeros(1 << 20, '\0');
    QByteArray compressed;
    QByteArray chunk(1 << 16, Qt::Uninitialized);
    uLong crc = crc32(0, nullptr, 0);
    for (qint64 done = 0; done < unpacked;) {
        // The same block of zeros is fed again and again, the last time only in part: 2.5 MiB goes
        // in as 1, 1 and 0.5 MiB.
        const qint64 take = std::min<qint64>(zeros.size(), unpacked - done);
        crc = crc32(crc, reinterpret_cast<const Bytef *>(zeros.constData()), uInt(take));
        done += take;
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(zeros.constData()));
        stream.avail_in = uInt(take);
        const int flush = done == unpacked ? Z_FINISH : Z_NO_FLUSH;
        int result = Z_OK;
        // A full output chunk means more may be waiting, so deflate runs again. On the last block
        // it runs until the stream has ended, or its tail would be missing.
        do {
            stream.next_out = reinterpret_cast<Bytef *>(chunk.data());
            stream.avail_out = uInt(chunk.size());
            result = deflate(&stream, flush);
            compressed.append(chunk.constData(), chunk.size() - qsizetype(stream.avail_out));
        } while (stream.avail_out == 0 || (flush == Z_FINISH && result != Z_STREAM_END));
    }
    deflateEnd(&stream);
    // Method 8 is deflate. The checksum and the size given here are those of the unpacked zeros.
    return writeManyNamesOverOne(path, names, [](int i) { return QByteArray("bomb") + QByteArray::number(i).rightJustified(3, '0') + ".bin"; },
                                 8, compressed, quint32(crc), quint32(unpacked));
}

} // namespace HostilePackages
