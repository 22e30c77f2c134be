/*
 * Wraps bytes in a gzip member and unwraps one with zlib's raw deflate, building and reading
 * header and trailer by hand. Both public functions first test the two magic bytes, which decide
 * whether the input passes straight through. Unwrapping walks the header to the deflate stream,
 * inflates it in chunks under a size limit, then checks the trailer found where the stream ended.
 * Failure shows as empty bytes, and when decompressing also through ok.
 */
#include "skinscript/skingzip.h"

#include <zlib.h>

namespace skingzip {

bool hasGzipMagic(const QByteArray &data)
{
    return data.size() >= 2 && quint8(data.at(0)) == 0x1f && quint8(data.at(1)) == 0x8b;
}

// Shifting keeps the byte order the same on any host: 0x01020304 goes out as 04 03 02 01.
void appendLittleEndian32(QByteArray &out, quint32 value)
{
    for (int i = 0; i < 4; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// The caller makes sure that four bytes follow pos.
quint32 readLittleEndian32(const QByteArray &data, qsizetype pos)
{
    quint32 value = 0;
    // The cast to quint8 comes first, since a negative char would sign-extend and set the higher
    // bits.
    for (int i = 0; i < 4; ++i)
        value |= quint32(quint8(data.at(pos + i))) << (8 * i);
    return value;
}

// Offset of the deflate stream behind a gzip header, or -1 when the header is cut short.
qsizetype deflateStart(const QByteArray &data)
{
    if (data.size() < 10 || quint8(data.at(2)) != 8)
        return -1;
    const quint8 flags = quint8(data.at(3));
    qsizetype pos = 10;
    if (flags & 0x04) { // extra field
        if (pos + 2 > data.size())
            return -1;
        // The length is stored low byte first: 04 00 skips 2 + 4 = 6 bytes. A length that runs
        // past the end is caught by the search or the final check below.
        pos += 2 + (quint8(data.at(pos)) | (quint8(data.at(pos + 1)) << 8));
    }
    for (quint8 zeroTerminated : {quint8(0x08), quint8(0x10)}) { // file name, comment
        if (flags & zeroTerminated) {
            const qsizetype end = data.indexOf('\0', pos);
            if (end < 0)
                return -1;
            pos = end + 1;
        }
    }
    if (flags & 0x02) // header CRC
        pos += 2;
    return pos <= data.size() ? pos : -1;
}

} // namespace skingzip

QByteArray gzipCompress(const QByteArray &data)
{
    if (skingzip::hasGzipMagic(data))
        return data;

    z_stream stream{};
    // Negative window bits make zlib write a bare deflate stream, as the header and trailer are
    // added below.
    if (deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return QByteArray();
    // deflateBound gives the worst case, so the single deflate call can finish and anything but
    // Z_STREAM_END is a failure.
    QByteArray deflated(int(deflateBound(&stream, uLong(data.size()))), Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    stream.next_out = reinterpret_cast<Bytef *>(deflated.data());
    stream.avail_out = uInt(deflated.size());
    const int rc = deflate(&stream, Z_FINISH);
    const qsizetype produced = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (rc != Z_STREAM_END)
        return QByteArray();
    deflated.truncate(produced);

    static const char header[] = {'\x1f', '\x8b', '\x08', 0, 0, 0, 0, 0, '\x02', 0};
    QByteArray out(header, sizeof(header));
    out.append(deflated);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0),
                            reinterpret_cast<const Bytef *>(data.constData()), uInt(data.size()));
    skingzip::appendLittleEndian32(out, quint32(crc));
    skingzip::appendLittleEndian32(out, quint32(data.size()));
    return out;
}

QByteArray gzipDecompress(const QByteArray &data, bool *ok)
{
    if (ok)
        *ok = true;
    if (!skingzip::hasGzipMagic(data))
        return data;
    // From here on each early return reports failure; only a matching trailer sets it back.
    if (ok)
        *ok = false;

    const qsizetype start = skingzip::deflateStart(data);
    if (start < 0 || data.size() - start < 8)
        return QByteArray();

    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return QByteArray();
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData() + start));
    // The trailer is passed in too, but inflate stops at the final block and total_in then tells
    // where the trailer begins.
    stream.avail_in = uInt(data.size() - start);

    // The trailer's size is only a hint for the first buffer; the stream decides.
    const quint32 hintedSize = skingzip::readLittleEndian32(data, data.size() - 4);
    QByteArray out;
    out.reserve(int(qMin<qint64>(hintedSize, 1024 * 1024)));
    char chunk[64 * 1024];
    int rc = Z_OK;
    while (rc == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef *>(chunk);
        stream.avail_out = sizeof(chunk);
        rc = inflate(&stream, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END)
            break;
        out.append(chunk, qsizetype(sizeof(chunk) - stream.avail_out));
        // Checked after each chunk, so the buffer passes the limit by one chunk at most.
        if (out.size() > kGzipMaxInflatedSize) {
            rc = Z_MEM_ERROR;
            break;
        }
        if (rc == Z_OK && stream.avail_in == 0 && stream.avail_out != 0) {
            rc = Z_DATA_ERROR; // stream ends without its final block
            break;
        }
    }
    const qsizetype consumed = start + qsizetype(stream.total_in);
    inflateEnd(&stream);
    if (rc != Z_STREAM_END || data.size() - consumed < 8)
        return QByteArray();

    const quint32 storedCrc = skingzip::readLittleEndian32(data, consumed);
    const quint32 storedSize = skingzip::readLittleEndian32(data, consumed + 4);
    const uLong crc = crc32(crc32(0L, Z_NULL, 0),
                            reinterpret_cast<const Bytef *>(out.constData()), uInt(out.size()));
    if (quint32(crc) != storedCrc || quint32(out.size()) != storedSize)
        return QByteArray();
    if (ok)
        *ok = true;
    return out;
}
