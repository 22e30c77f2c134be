// Photoshop documents, PSD (version 1) and PSB (version 2): the merged composite image
// is read (layers are skipped), raw or run-length encoded, grey or RGB, 8, 16 or 32-bit,
// in blocks of 64 rows on the global thread pool; written as a flat, uncompressed RGB
// document composited over black. The image resources carry the ICC profile, EXIF, XMP
// and a thumbnail both ways.
#pragma once

#include "image/bcimagereaderwriter.h"
#include "image/bcresourcestack.h"

#include <QList>
#include <QMutex>

#include <vector>

class BcImageReaderWriterPsb : public BcImageReaderWriter
{
public:
    BcImageReaderWriterPsb(BcImage *image, int version);

    QString formatName() const override;
    bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag) override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool probeHeader(QIODevice *device) override;
    bool loadRows(int firstRow) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;
    void close() override;
    bool isLazy() const override;

    int version() const { return m_version; }
    int channels() const { return m_channels; }
    int colorMode() const { return m_colorMode; }

private:
    bool decodeRows(int start, int count);
    bool fail(BcProgressSPtr progress, const QString &message);

    int m_version = 1;
    int m_channels = 3;
    int m_bitsPerChannel = 8;
    int m_colorMode = 3;
    int m_compression = 0;
    qint64 m_dataStart = 0;
    std::vector<quint32> m_rowByteCounts;
    std::vector<qint64> m_rowOffsets;
    bool m_lazy = false;
    QIODevice *m_source = nullptr;
    // Serialises seeking and reading on the device across the decoding threads.
    QMutex m_deviceMutex;
    BcResourceStack<QByteArray> m_compressedPool;
    BcResourceStack<QByteArray> m_decodedPool;
};

// PackBits run-length decoding, shared by the Photoshop and TIFF readers: never writes
// past out + outSize nor reads past in + inSize. Returns the number of bytes written.
qint64 unpackBits(const uchar *in, qint64 inSize, uchar *out, qint64 outSize);
