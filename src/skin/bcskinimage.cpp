/*
 * Holds a skin picture as decoded pixels plus, where possible, the original file bytes, so that
 * saving does not encode it again. Loading a file passes through setData, which settles the format
 * and decides whether the bytes are kept; setImage drops them. encodedData then prefers the kept
 * bytes and falls back to PNG. Separately, SVG data can be rendered to an image of limited size.
 */
#include "skin/bcskinimage.h"

#include "common/boundary/bcoutsidefile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

QStringList skinImageFormats()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("gif"),
            QStringLiteral("webp")};
}

// Wider than the stored formats: a "tif" file, for example, is listed here but setData turns it
// into "png".
QStringList skinImageExtensions()
{
    return {QStringLiteral("png"), QStringLiteral("jpg"),  QStringLiteral("jpeg"),
            QStringLiteral("gif"), QStringLiteral("webp"), QStringLiteral("tif"),
            QStringLiteral("tiff")};
}

namespace {

// Recognises a format by its leading bytes, for data that comes without a name. WebP needs 12
// bytes: "RIFF", a four-byte length, then "WEBP". Anything unknown counts as png.
QString skinImageFormatFromBytes(const QByteArray &bytes)
{
    if (bytes.startsWith(QByteArray("\x89PNG\r\n\x1a\n", 8)))
        return QStringLiteral("png");
    if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a"))
        return QStringLiteral("gif");
    if (bytes.startsWith(QByteArray("\xff\xd8", 2)))
        return QStringLiteral("jpg");
    return QStringLiteral("png");
}

} // namespace

void BcSkinImage::setData(const QByteArray &bytes, const QString &fileName)
{
    decodedImage = QImage::fromData(bytes);
    rawData = bytes;
    if (!fileName.isEmpty())
        format = QFileInfo(fileName).suffix().toLower();
    else
        format = skinImageFormatFromBytes(bytes);
    if (!skinImageFormats().contains(format)) {
        // Only the stored formats keep their file bytes; others are written as PNG.
        format = QStringLiteral("png");
        // Empty raw data makes encodedData encode the decoded pixels, so the bytes match the new
        // format.
        rawData.clear();
    }
}

void BcSkinImage::setImage(const QImage &image)
{
    decodedImage = image;
    format = QStringLiteral("png");
    rawData.clear();
}

// On a failed read the picture keeps its previous content.
bool BcSkinImage::loadFile(const QString &fileName)
{
    QByteArray bytes;
    if (!BcOutsideFile::read(fileName, BcOutsideFile::SkinAsset, &bytes))
        return false;
    setData(bytes, fileName);
    return true;
}

QByteArray BcSkinImage::encodedData() const
{
    if (!rawData.isEmpty())
        return rawData;
    if (decodedImage.isNull())
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    decodedImage.save(&buffer, "PNG");
    return bytes;
}

QString BcSkinImage::mimeType() const
{
    if (format == QLatin1String("jpg"))
        return QStringLiteral("image/jpeg");
    if (format == QLatin1String("gif"))
        return QStringLiteral("image/gif");
    if (format == QLatin1String("png"))
        return QStringLiteral("image/png");
    if (format == QLatin1String("webp"))
        return QStringLiteral("image/webp");
    return QStringLiteral("image/") + format;
}

QImage renderSvgToImage(const QByteArray &svgBytes, QSize size)
{
    if (svgBytes.isNull())
        return QImage();
    QSvgRenderer renderer(svgBytes);
    if (!renderer.isValid())
        return QImage();
    // Without a usable size the picture is drawn at twice its default size.
    if (size.width() <= 0 || size.height() <= 0) {
        const QSize d = renderer.defaultSize();
        size = QSize(int(std::lround(d.width() * 2.0)), int(std::lround(d.height() * 2.0)));
    }
    // Limits the longer side while keeping the shape: 2000 by 1000 becomes 1024 by 512.
    if (size.width() > 1024 || size.height() > 1024)
        size = size.scaled(1024, 1024, Qt::KeepAspectRatio);
    // Scaling can round a very flat picture down to a height of 0, so the size is checked again.
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    QImage image(size, QImage::Format_ARGB32);
    image.fill(0);
    QRect target(QPoint(0, 0), size);
    const QRectF box = renderer.viewBoxF();
    if (box.height() != 0 && box.width() != 0) {
        const double v = box.width() / box.height();
        const double r = double(size.width()) / double(size.height());
        // Compares the two ratios with a relative tolerance, so rounding noise does not shrink the
        // target. A square drawing in 200 by 100 gets a target 100 wide, which is then moved right
        // by 50.
        if (std::abs(v - r) * 1e12 > std::min(std::abs(v), std::abs(r))) {
            if (r > v)
                target.setWidth(int(size.height() * v));
            else
                target.setHeight(int(size.width() / v));
        }
    }
    if (target.width() != size.width())
        target.translate((size.width() - target.width()) / 2, 0);
    if (target.height() != size.height())
        target.translate(0, (size.height() - target.height()) / 2);
    QPainter painter(&image);
    renderer.render(&painter, QRectF(target));
    painter.end();
    return image;
}
