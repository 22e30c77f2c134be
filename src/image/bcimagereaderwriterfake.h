// Synthetic test images ("fakeimg"): a small JSON file gives size, depth and metadata;
// reading paints every tile of a tiled image a flat colour that tells its column, row
// and pyramid level apart, so very large images, tiling and pyramids can be exercised
// without real pixel data.
#pragma once

#include "image/bcimagereaderwriter.h"

class BcImageReaderWriterFake : public BcImageReaderWriter
{
public:
    explicit BcImageReaderWriterFake(BcImage *image);

    QString formatName() const override;
    bool readHeader(QIODevice *device, BcProgressSPtr progress, int flag) override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool probeHeader(QIODevice *device) override;
    bool loadTile(BcImageTile *tile) override;
    bool isLazy() const override;
};
