// Zuvez Raw files: a 20-byte header (magic "KRO" 1, width, height, bits per channel,
// channels) followed by uncompressed big-endian rows of RGB or RGBA samples.
#pragma once

#include "image/bcimagereaderwriter.h"

#include <vector>

class BcImageReaderWriterKro : public BcImageReaderWriter
{
public:
    explicit BcImageReaderWriterKro(BcImage *image);

    QString formatName() const override;
    bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag) override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool probeHeader(QIODevice *device) override;
    bool loadRows(int firstRow) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;
    void close() override;

private:
    std::vector<uchar> m_row;
    qint64 m_rowSize = 0;
    int m_channels = 4;
    QIODevice *m_source = nullptr;
};
