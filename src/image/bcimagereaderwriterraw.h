// Headerless pixel files ("bin"): width and height come from the image's options, the
// sample layout (RGB or RGBA of 8, 16 or float samples) from the file size. Alpha is
// stored inverted (0 is opaque).
#pragma once

#include "image/bcimagereaderwriter.h"

#include <vector>

class BcImageReaderWriterRaw : public BcImageReaderWriter
{
public:
    explicit BcImageReaderWriterRaw(BcImage *image);

    QString formatName() const override;
    bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag) override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool loadRows(int firstRow) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;
    void close() override;

private:
    std::vector<uchar> m_row;
    qint64 m_rowBytes = 0;
    int m_channels = 4;
    QIODevice *m_source = nullptr;
};
