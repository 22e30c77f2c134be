/*
 * Turns an image into encoded bytes in memory. The BcImage functions for JPEG, PNG and WebP each
 * hand encodeToBytes a lambda that writes their format into a QBuffer, while the checks, the
 * opening of the buffer and the return of the bytes stay in that one place. The QImage functions
 * build a BcImage first and go on to the BcImage function of the same format.
 */
#include "image/bcimageencoding.h"

#include "image/bcimage.h"
#include "image/bcimagereaderwriterjpeg.h"
#include "image/bcimagereaderwriterpng.h"

#include <QBuffer>
#include <QImageWriter>

namespace bcimageencoding {

// Runs the writer over a buffer of bytes; empty when it reports failure.
template <typename Write>
QByteArray encodeToBytes(const QSharedPointer<BcImage> &image, Write write)
{
    if (!image || image->width() <= 0)
        return QByteArray();
    QByteArray bytes;
    // The buffer writes straight into bytes, so it has to be declared after them and nothing needs
    // copying out at the end.
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !write(&buffer))
        return QByteArray();
    return bytes;
}

} // namespace bcimageencoding

QByteArray encodeImageJpeg(QSharedPointer<BcImage> image, int quality)
{
    return bcimageencoding::encodeToBytes(image, [&](QBuffer *buffer) {
        BcImageReaderWriterJpeg writer(image.data(), quality, true);
        return writer.write(buffer, BcProgressSPtr());
    });
}

QByteArray encodeJpeg(const QImage &image, int quality)
{
    // Tested before the conversion, so that no BcImage is built from a null picture.
    if (image.isNull())
        return QByteArray();
    QSharedPointer<BcImage> converted(new BcImage);
    converted->fromQImage(image, 1);
    return encodeImageJpeg(converted, quality);
}

QByteArray encodeImagePng(QSharedPointer<BcImage> image)
{
    return bcimageencoding::encodeToBytes(image, [&](QBuffer *buffer) {
        BcImageReaderWriterPng writer(image.data());
        writer.write(buffer, BcProgressSPtr());
        return true;
    });
}

QByteArray encodePng(const QImage &image)
{
    if (image.isNull())
        return QByteArray();
    return encodeImagePng(QSharedPointer<BcImage>(new BcImage(image)));
}

QByteArray encodeImageWebp(QSharedPointer<BcImage> image, int quality)
{
    return bcimageencoding::encodeToBytes(image, [&](QBuffer *buffer) {
        QImageWriter writer(buffer, QByteArrayLiteral("WEBP"));
        writer.setQuality(quality);
        return writer.write(image->toQImage());
    });
}
