// JPEG files through libjpeg: 8-bit RGB or grey in, any depth out (composited over
// black), with the ICC profile (APP2), EXIF and XMP (APP1) and the image's property map
// (APP10 "BCImage") carried both ways.
#pragma once

#include "image/bcimagereaderwriter.h"

class BcImageReaderWriterJpeg : public BcImageReaderWriter
{
public:
    BcImageReaderWriterJpeg(BcImage *image, int quality, bool subsampling);

    QString formatName() const override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool probeHeader(QIODevice *device) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;

    int quality() const { return m_quality; }
    bool subsampling() const { return m_subsampling; }

    // The property map as stored in the APP10 block: key=value pairs joined by ",",
    // UTF-8, with "%", "," and "=" escaped so any text survives.
    static QByteArray encodeProperties(const QMap<QString, QString> &properties);
    static QMap<QString, QString> decodeProperties(const QByteArray &text);

private:
    bool decode(QIODevice *device, BcProgressSPtr progress, bool headerOnly);

    int m_quality = 90;
    bool m_subsampling = true;
};
