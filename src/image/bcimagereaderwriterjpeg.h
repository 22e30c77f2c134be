// JPEG files through libjpeg: 8-bit RGB or grey in, any depth out (composited over
// black), with the ICC profile (APP2), EXIF and XMP (APP1) and the image's property map
// (APP10 "BCImage") carried both ways.
#pragma once

#include "image/bcimagereaderwriter.h"

#include <QBuffer>
#include <QByteArray>
#include <QFile>

#include <memory>

namespace bcimagejpeg {
struct RowState;
struct EncodeState;
}

class BcJpegRowWriter;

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
    friend class BcJpegRowWriter;
    bool decode(QIODevice *device, BcProgressSPtr progress, bool headerOnly);
    // The encoder's settings and markers from the image's options and metadata.
    void prepareEncoding(bcimagejpeg::EncodeState *state);

    int m_quality = 90;
    bool m_subsampling = true;
};

// A JPEG photo read from top to bottom a few rows at a time, for work that passes over it
// once and need not hold all of it: the same RGBA pixels and metadata as a whole read.
class BcJpegRowReader
{
public:
    BcJpegRowReader();
    ~BcJpegRowReader();
    BcJpegRowReader(const BcJpegRowReader &) = delete;
    BcJpegRowReader &operator=(const BcJpegRowReader &) = delete;

    // Reads the header and starts decoding. False for files not read this way (not 8-bit
    // colour with three components, over the pixel limit, unreadable): the whole-image
    // reader takes those and says why.
    bool open(const QString &path);
    int width() const { return m_width; }
    int height() const { return m_height; }
    // The ICC profile, EXIF, XMP and property map as a whole read gives them.
    void copyMetadataTo(BcImage *image) const;
    // The next count rows, RGBA, stride bytes apart; false on a fatal error.
    bool readRows(uchar *first, qsizetype stride, int count);
    // After the last row: false when the stream was damaged on the way (errorString).
    bool finish();
    QString errorString() const;

private:
    std::unique_ptr<bcimagejpeg::RowState> m_state;
    QFile m_file;
    int m_width = 0;
    int m_height = 0;
};

// A JPEG written from top to bottom a row at a time, as the rows are made, for work that
// never holds the whole picture: the same bytes as a whole write of an opaque 8-bit image
// with these rows, options and metadata.
class BcJpegRowWriter
{
public:
    BcJpegRowWriter();
    ~BcJpegRowWriter();
    BcJpegRowWriter(const BcJpegRowWriter &) = delete;
    BcJpegRowWriter &operator=(const BcJpegRowWriter &) = delete;

    // Starts a picture of width x height with the options, profile and properties of
    // metadata (whose pixels are not read).
    bool start(BcImage *metadata, int width, int height);
    // The next row: width RGBA pixels, all opaque.
    bool writeRow(const uchar *rgbx);
    // After the last row: the file's bytes.
    bool finish(QByteArray *bytes);

private:
    std::unique_ptr<bcimagejpeg::EncodeState> m_state;
    QByteArray m_bytes;
    QBuffer m_buffer;
    int m_rowsLeft = 0;
};
