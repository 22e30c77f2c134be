// TIFF files through libtiff over the program's own devices. RGB with contiguous 3 or
// 4 samples of 8, 16 or 32-bit float is read by this reader, in strips or tiles, with
// associated alpha divided out; every other layout goes through libtiff's RGBA reading.
// Written as RGB(A) strips of 512 rows (or 512 x 512 tiles with the pyramid levels as
// reduced-resolution directories for tiled images), BigTIFF when the pixels need it.
#pragma once

#include "image/bcimagereaderwriter.h"

#include <QList>
#include <QMutex>
#include <QSize>

struct tiff;

class BcImageReaderWriterTiff : public BcImageReaderWriter
{
public:
    explicit BcImageReaderWriterTiff(BcImage *image);
    ~BcImageReaderWriterTiff() override;

    QString formatName() const override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool canRead(QIODevice *device) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;
    bool loadRows(int firstRow) override;
    // Serves one 512 x 512 tile of a tiled file (any pyramid level the file holds).
    bool loadTile(BcImageTile *tile) override;
    bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag) override;
    void close() override;
    bool isLazy() const override;
    using BcImageReaderWriter::canRead;

    QString compressionName() const { return m_compressionName; }
    // Decided by readHeader.
    bool usesRgbaFallback() const { return m_rgbaFallback; }
    bool isTiledFile() const { return m_tileLayout; }
    bool hasFilePyramid() const { return m_filePyramid; }
    QList<QSize> levelSizes() const { return m_levelSizes; }

    // Above this many bytes of pixels a file is written as BigTIFF.
    static constexpr qint64 kBigTiffThreshold = 2113929216;

private:
    bool readTiles(BcProgressSPtr progress);
    bool readScanlines(BcProgressSPtr progress);
    bool readRgba(BcProgressSPtr progress);
    bool writeStrips(BcProgressSPtr progress);
    bool writeTiles(BcProgressSPtr progress);
    tiff *openForWriting(QIODevice *device, bool crop, QRect &rect);
    void convertForFile(const uchar *rgba, int count, uchar *out) const;
    void convertFromFile(uchar *buffer, int count) const;

    tiff *m_handle = nullptr;
    QMutex m_handleMutex;
    quint16 m_samplesPerPixel = 0;
    quint32 m_tileWidth = 0;
    quint32 m_tileLength = 0;
    quint16 m_bitsPerSample = 0;
    quint16 m_sampleFormat = 1;
    quint16 m_photometric = 0;
    quint16 m_planarConfig = 0;
    bool m_associatedAlpha = false;
    bool m_writeAlpha = true;
    bool m_stripLayout = false;
    bool m_tileLayout = false;
    bool m_lazy = false;
    bool m_filePyramid = false;
    bool m_rgbaFallback = false;
    bool m_placeholderPreview = false;
    QList<QSize> m_levelSizes;
    QString m_compressionName;
    int m_compression = 1;
    int m_predictor = 1;
};
