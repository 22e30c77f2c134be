// PNG files through libpng: grey, palette (with transparency), grey with alpha, RGB and
// RGBA at 1 to 16 bits in; RGBA at 8 or 16 bits out. Text chunks, XMP, eXIf and the
// ICC profile are read into the image; the profile (or an sRGB chunk) is written.
#pragma once

#include "image/bcimagereaderwriter.h"

class BcImageReaderWriterPng : public BcImageReaderWriter
{
public:
    explicit BcImageReaderWriterPng(BcImage *image);

    QString formatName() const override;
    bool read(QIODevice *device, BcProgressSPtr progress) override;
    bool probeHeader(QIODevice *device) override;
    bool write(QIODevice *device, BcProgressSPtr progress) override;

private:
    bool decode(QIODevice *device, BcProgressSPtr progress, bool headerOnly);
};
