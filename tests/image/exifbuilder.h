// Builds small TIFF-structured blocks (EXIF, GPS and maker-note directories) for the
// tests, in either byte order, so every case states its bytes instead of shipping them.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QtEndian>

namespace ExifBuilder {

struct Entry {
    quint16 tag = 0;
    quint16 type = 0;
    quint32 count = 0;
    QByteArray data;  // values in big-endian order; swapped for "II" blocks by the builder
    int unitSize = 1; // bytes per number inside data, for swapping
    int pointsTo = -1; // index of a directory whose offset becomes the value
    int dataOffsetOverride = -1; // forces the value field to this offset (hostile blocks)
    int pointsToPrefix = -1; // the value is the start of that directory's prefix
    int pointsToDataOf = -1; // the value is where the data of that tag (same directory) lies
};

struct Directory {
    QList<Entry> entries;
    int next = -1;
    QByteArray prefix; // bytes placed right before the directory (maker-note headers)
};

inline Entry ascii(quint16 tag, const QByteArray &text)
{
    QByteArray d = text;
    d.append('\0');
    return {tag, 2, quint32(d.size()), d, 1};
}

inline Entry rawAscii(quint16 tag, const QByteArray &bytes)
{
    return {tag, 2, quint32(bytes.size()), bytes, 1};
}

inline Entry shorts(quint16 tag, const QList<quint16> &values)
{
    QByteArray d;
    for (quint16 v : values) {
        d.append(char(v >> 8));
        d.append(char(v & 0xff));
    }
    return {tag, 3, quint32(values.size()), d, 2};
}

inline Entry longs(quint16 tag, const QList<quint32> &values)
{
    QByteArray d;
    for (quint32 v : values) {
        char b[4];
        qToBigEndian(v, b);
        d.append(b, 4);
    }
    return {tag, 4, quint32(values.size()), d, 4};
}

inline Entry rationals(quint16 tag, const QList<QPair<qint32, qint32>> &values, quint16 type = 5)
{
    QByteArray d;
    for (const auto &v : values) {
        char b[4];
        qToBigEndian(quint32(v.first), b);
        d.append(b, 4);
        qToBigEndian(quint32(v.second), b);
        d.append(b, 4);
    }
    return {tag, type, quint32(values.size()), d, 4};
}

inline Entry undefined(quint16 tag, const QByteArray &bytes)
{
    return {tag, 7, quint32(bytes.size()), bytes, 1};
}

inline Entry pointer(quint16 tag, int directory)
{
    Entry e = longs(tag, {0});
    e.pointsTo = directory;
    return e;
}

inline QByteArray swapped(const QByteArray &data, int unit, bool little)
{
    if (!little || unit <= 1)
        return data;
    QByteArray out = data;
    for (int i = 0; i + unit <= out.size(); i += unit)
        std::reverse(out.begin() + i, out.begin() + i + unit);
    return out;
}

// An EXIF block whose directory 0 holds the entries and whose next directory carries
// the JPEG thumbnail.
inline QByteArray build(const QList<Directory> &dirs, bool little);
inline QByteArray withThumbnail(const QList<Entry> &entries, const QByteArray &jpeg, bool little)
{
    Directory ifd0;
    ifd0.entries = entries;
    ifd0.next = 1;
    Directory thumb;
    Entry start = longs(513, {0});
    start.pointsToDataOf = 999;
    thumb.entries = {start, longs(514, {quint32(jpeg.size())}), undefined(999, jpeg)};
    return build({ifd0, thumb}, little);
}

// Directory 0 comes first; each directory is followed by the data of its large entries.
inline QByteArray build(const QList<Directory> &dirs, bool little)
{
    auto put16 = [little](QByteArray &b, int pos, quint16 v) {
        if (little)
            qToLittleEndian(v, b.data() + pos);
        else
            qToBigEndian(v, b.data() + pos);
    };
    auto put32 = [little](QByteArray &b, int pos, quint32 v) {
        if (little)
            qToLittleEndian(v, b.data() + pos);
        else
            qToBigEndian(v, b.data() + pos);
    };
    QList<int> offsets;
    int pos = 8;
    for (const Directory &d : dirs) {
        pos += d.prefix.size();
        offsets.append(pos);
        pos += 2 + 12 * int(d.entries.size()) + 4;
        for (const Entry &e : d.entries)
            if (e.data.size() > 4)
                pos += e.data.size() + (e.data.size() & 1);
    }
    QByteArray out(pos, '\0');
    out[0] = little ? 'I' : 'M';
    out[1] = out[0];
    put16(out, 2, 42);
    put32(out, 4, dirs.isEmpty() ? 0 : quint32(offsets.first()));
    for (int i = 0; i < dirs.size(); ++i) {
        const Directory &d = dirs.at(i);
        int at = offsets.at(i) - d.prefix.size();
        out.replace(at, d.prefix.size(), d.prefix);
        at = offsets.at(i);
        put16(out, at, quint16(d.entries.size()));
        int dataPos = at + 2 + 12 * int(d.entries.size()) + 4;
        QMap<int, int> dataOf;
        for (int k = 0, p = dataPos; k < d.entries.size(); ++k) {
            const Entry &e = d.entries.at(k);
            if (e.pointsTo < 0 && e.pointsToPrefix < 0 && e.dataOffsetOverride < 0 && e.data.size() > 4) {
                dataOf.insert(e.tag, p);
                p += e.data.size() + (e.data.size() & 1);
            }
        }
        for (int k = 0; k < d.entries.size(); ++k) {
            const Entry &e = d.entries.at(k);
            const int ep = at + 2 + 12 * k;
            put16(out, ep, e.tag);
            put16(out, ep + 2, e.type);
            put32(out, ep + 4, e.count);
            const QByteArray data = swapped(e.data, e.unitSize, little);
            if (e.pointsToDataOf >= 0) {
                put32(out, ep + 8, quint32(dataOf.value(e.pointsToDataOf)));
            } else if (e.pointsToPrefix >= 0) {
                put32(out, ep + 8, quint32(offsets.at(e.pointsToPrefix) - dirs.at(e.pointsToPrefix).prefix.size()));
            } else if (e.pointsTo >= 0) {
                put32(out, ep + 8, quint32(offsets.at(e.pointsTo)));
            } else if (e.dataOffsetOverride >= 0) {
                put32(out, ep + 8, quint32(e.dataOffsetOverride));
            } else if (data.size() <= 4) {
                out.replace(ep + 8, data.size(), data);
            } else {
                put32(out, ep + 8, quint32(dataPos));
                out.replace(dataPos, data.size(), data);
                dataPos += data.size() + (data.size() & 1);
            }
        }
        put32(out, at + 2 + 12 * int(d.entries.size()),
              d.next >= 0 ? quint32(offsets.at(d.next)) : 0u);
    }
    return out;
}

} // namespace ExifBuilder
