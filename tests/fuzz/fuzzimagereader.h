// Shared body of the image reader fuzz targets: the input is read as a whole image and,
// separately, for its header and metadata only. Nothing may crash, leak or read outside
// the input; whether the reader accepts it does not matter.
#pragma once

#include "fuzzapplication.h"
#include "image/bcimage.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

template <typename Reader>
int fuzzImageReader(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    {
        BcImage image;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Reader reader(&image);
        reader.read(&buffer, BcProgressSPtr());
    }
    {
        BcImageMeta meta;
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        Reader reader(&meta);
        reader.canRead(&buffer);
    }
    return 0;
}
