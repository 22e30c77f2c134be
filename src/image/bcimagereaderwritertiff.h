// TIFF files through libtiff over the program's own devices. RGB with contiguous 3 or
// 4 samples of 8, 16 or 32-bit float is read by this reader, in strips or tiles, with
// associated alpha divided out; every other layout goes through libtiff's RGBA reading.
// Strips and tiles compressed with LZW, Deflate or PackBits (or not at all) are read
// beside libtiff and decoded here, piece by piece on the global thread pool; tiled files
// can stay on disk and serve their tiles, and their own reduced levels, on demand.
// Written as RGB(A) strips of 512 rows (or 512 x 512 tiles with the pyramid levels as
// reduced-resolution directories for tiled images, Deflate tiles compressed in
// parallel), BigTIFF when the pixels need it.
#pragma once

#include "image/bcimagereaderwriter.h"
#include "image/bcresourcestack.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QMutex>
#include <QSize>

#include <vector>

struct tiff;
class BcBandTracker;
class BcParallelPieces;

class BcImageReaderWriterTiff : public BcImageReaderWriter
{
public:
    explicit BcImageReaderWriterTiff(BcImage *image);
    ~BcImageReaderWriterTiff() override;

    QString formatName() const override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool probeHeader(QIODevice *device) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;
    bool loadRows(int firstRow) override;
    // Serves one 512 x 512 tile of a tiled file (any pyramid level the file holds).
    bool loadTile(BcImageTile *tile) override;
    bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag) override;
    void close() override;
    bool isLazy() const override;

    QString compressionName() const { return m_compressionName; }
    // Decided by readHeader.
    bool usesRgbaFallback() const { return m_rgbaFallback; }
    bool isTiledFile() const { return m_tileLayout; }
    bool hasFilePyramid() const { return m_filePyramid; }
    QList<QSize> levelSizes() const { return m_levelSizes; }

    // Above this many bytes of pixels a file is written as BigTIFF.
    static constexpr qint64 kBigTiffThreshold = 2113929216;
    // libtiff's open mode for writing an image of that size: "w8" (BigTIFF) or "w".
    static const char *writeMode(int depth, int width, int height);

    // The decoders of the strips and tiles this reader decodes itself. Each returns the
    // number of bytes produced and never writes past output + outputSize.
    static qint64 lzwDecode(const uchar *input, qint64 inputSize, uchar *output, qint64 outputSize);
    static qint64 inflateData(const uchar *input, qint64 inputSize, uchar *output, qint64 outputSize);

private:
    // Where the strips or tiles of one directory lie, checked against the file size.
    struct PieceTable
    {
        std::vector<quint64> offsets;
        std::vector<quint64> byteCounts;
        int compression = 1;
        int predictor = 1;
        quint32 across = 0; // tiles per row of tiles
        bool valid = false;
    };

    // Whether the file's strips or tiles can hold the pixels it declares; the reason when not.
    bool checkStoredPieces(quint32 width, quint32 height);
    bool readPieceTable(bool tiles, PieceTable &table);
    bool decodesItself(const PieceTable &table) const;
    bool readRaw(quint64 offset, quint64 length, uchar *out);
    // Reads and decodes one strip or tile into out, which holds rows x pixelsPerRow RGBA
    // pixels of the image's depth; false when its bytes could not all be read.
    bool decodePiece(const PieceTable &table, quint64 offset, quint64 length, QByteArray &packed, uchar *out,
                     int pixelsPerRow, int rows);
    void applySampleSteps(uchar *buffer, int pixelsPerRow, int rows, int predictor) const;
    // One file tile of a directory at (x, y) into out (RGBA of tileWidth x tileLength).
    bool readFileTile(int level, quint32 x, quint32 y, QByteArray &packed, uchar *out);
    bool decodeStrips(BcProgressSPtr progress);
    bool readTiles(BcProgressSPtr progress);
    bool readScanlines(BcProgressSPtr progress);
    bool readRgba(BcProgressSPtr progress);
    bool writeStrips(BcProgressSPtr progress);
    bool writeTiles(BcProgressSPtr progress);
    bool writeDeflateTiles(int level, BcParallelPieces &pieces);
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
    bool m_byteSwapped = false;
    int m_currentDirectory = -1;
    qint64 m_fileSize = 0;
    // Raw strip and tile bytes are read beside libtiff through files of their own;
    // without a file name (data in memory) through the device, under the handle mutex.
    QString m_fileName;
    QIODevice *m_source = nullptr;
    std::vector<PieceTable> m_levelTables;
    BcResourceStack<QByteArray> m_bufferPool;
    BcResourceStack<QFile> m_filePool;
};
