// One picture of an image or button element: the bytes of the file it came from (so a
// skin stores an imported JPEG unchanged), their format and the decoded picture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QMetaType>
#include <QSize>
#include <QString>
#include <QStringList>

class BcSkinImage
{
public:
    BcSkinImage() = default;

    void setData(const QByteArray &bytes, const QString &fileName);
    void setImage(const QImage &image);
    bool loadFile(const QString &fileName);
    QImage image() const { return decodedImage; }
    QByteArray encodedData() const;
    QString mimeType() const;

    QByteArray rawData;
    QString format = QStringLiteral("png");
    QImage decodedImage;
    QString sourceFileName;
};

Q_DECLARE_METATYPE(BcSkinImage)

// The formats stored as they are, and the image file suffixes the editor accepts.
QStringList skinImageFormats();
QStringList skinImageExtensions();

// Rasterises an SVG document, fitted and centred into the size (an empty size means
// twice the document's own size); never larger than 1024 x 1024.
QImage renderSvgToImage(const QByteArray &svgBytes, QSize size = QSize());
