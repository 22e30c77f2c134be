// Photos broken in each way a photo folder can hold them, in each format the program
// reads itself: the fixtures of the tests that name unreadable photos. Header only, so
// that the image, project and window tests share one set.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QList>
#include <QString>

namespace BrokenPhotos {

enum Kind {
    Sound,
    Empty,
    // Another file given a photo's name.
    NotAPhoto,
    // Cut off half-way, as by an interrupted copy.
    CutInHalf,
    // Whole, but with damaged image data (a PNG whose data fails its checksum, a JPEG
    // with a stray marker in its scan).
    DamagedData,
};

struct Case
{
    QString name;
    QString suffix;
    Kind kind;
};

inline QImage picture()
{
    QImage image(96, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 255 / image.width(), y * 255 / image.height(), (x * y) & 255));
    return image;
}

inline QByteArray soundBytes(const QString &suffix)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, suffix.toLatin1());
    // Compressed, so that damage in the data shows in the decoder.
    if (suffix == QLatin1String("tif"))
        writer.setCompression(1);
    writer.setQuality(90);
    writer.write(picture());
    return bytes;
}

// The offset of the first byte of the first chunk named type, -1 when there is none.
inline int pngChunkData(const QByteArray &png, const char *type)
{
    for (int at = 8; at + 8 <= png.size();) {
        const quint32 length = (quint32(uchar(png[at])) << 24) | (quint32(uchar(png[at + 1])) << 16)
            | (quint32(uchar(png[at + 2])) << 8) | quint32(uchar(png[at + 3]));
        if (png.mid(at + 4, 4) == type)
            return at + 8;
        at += 12 + int(length);
    }
    return -1;
}

inline QByteArray bytes(const QString &suffix, Kind kind)
{
    const QByteArray sound = soundBytes(suffix);
    switch (kind) {
    case Sound: return sound;
    case Empty: return QByteArray();
    case NotAPhoto: return QByteArray("These are the notes of the shoot, not a photo.\n");
    case CutInHalf: return sound.left(sound.size() / 2);
    case DamagedData: {
        QByteArray damaged = sound;
        if (suffix == QLatin1String("png")) {
            // One byte of the image data changed: its chunk's checksum no longer holds.
            const int data = pngChunkData(damaged, "IDAT");
            damaged[data + 10] = char(damaged[data + 10] ^ 0x5a);
        } else {
            // A marker where the scan's coded data should go on.
            damaged[damaged.size() / 2] = char(0xFF);
            damaged[damaged.size() / 2 + 1] = char(0xD3);
        }
        return damaged;
    }
    }
    return sound;
}

// Every kind in every format where it applies: a TIFF keeps no checksum of its data.
inline QList<Case> cases()
{
    const struct {
        Kind kind;
        const char *name;
    } kinds[] = {{Sound, "sound"}, {Empty, "empty"}, {NotAPhoto, "not a photo"}, {CutInHalf, "cut in half"},
                 {DamagedData, "damaged data"}};
    QList<Case> all;
    for (const QString &suffix : {QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("tif")}) {
        for (const auto &kind : kinds) {
            if (kind.kind == DamagedData && suffix == QLatin1String("tif"))
                continue;
            all.append({QStringLiteral("%1 %2").arg(suffix.toUpper(), QLatin1String(kind.name)), suffix, kind.kind});
        }
    }
    return all;
}

inline bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace BrokenPhotos
