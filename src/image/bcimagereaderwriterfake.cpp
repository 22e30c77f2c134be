/*
 * Turns a small JSON description into a tiled image without any stored pixels. Both probing and
 * reading go through readHeader, which checks the size, allocates the target and fills in its
 * metadata; read then walks the image in 512-pixel steps and has loadTile paint each tile before
 * reporting it to the pyramid builder. loadTile works from the tile's index and the image's depth
 * alone, so it needs neither the device nor the JSON once the image is allocated.
 */
#include "image/bcimagereaderwriterfake.h"

#include "common/bcprogress.h"
#include "image/bcbuildpyramidtask.h"
#include "image/bcimage.h"
#include "image/bctiledimage.h"

#include <QColor>
#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <cstring>

BcImageReaderWriterFake::BcImageReaderWriterFake(BcImage *image)
    : BcImageReaderWriter(image)
{
}

QString BcImageReaderWriterFake::formatName() const
{
    return QStringLiteral("Fake Image");
}

bool BcImageReaderWriterFake::isLazy() const
{
    return true;
}

bool BcImageReaderWriterFake::readHeader(QIODevice *device, BcProgressSPtr, int)
{
    if (!m_image || !device)
        return false;
    // The description file is tiny; anything large is not one.
    const QByteArray text = device->read(1 << 20);
    const QJsonDocument document = QJsonDocument::fromJson(text);
    // Malformed text parses to a null document, so this one test refuses both that and a valid
    // array.
    if (!document.isObject()) {
        setError(QStringLiteral("A synthetic image file must hold a JSON object"));
        return false;
    }
    const QJsonObject object = document.object();
    // A missing or non-numeric size becomes 0 and is refused below.
    const int width = object.value(QStringLiteral("width")).toInt(0);
    const int height = object.value(QStringLiteral("height")).toInt(0);
    const int bits = object.value(QStringLiteral("depth")).toInt(8);
    // Bytes per channel: 16 gives 2, 32 gives 4, and any other value falls back to 1.
    const int depth = bits == 16 ? 2 : bits == 32 ? 4 : 1;
    // The product is taken in 64 bits because two sides of 2^20 each pass the side checks yet
    // multiply to 2^40.
    if (width <= 0 || height <= 0 || width > kMaxImageSide || height > kMaxImageSide
        || qint64(width) * height > kMaxImagePixels) {
        setError(QStringLiteral("A synthetic image needs a width and height within the limits"));
        return false;
    }
    // A target that already matches keeps its pixels and description, so a read after a probe does
    // not allocate again.
    if (m_image->width() != width || m_image->height() != height || m_image->depth() != depth) {
        m_image->allocate(width, height, depth, BcRgbaF(0, 0, 0, 0));
        m_image->metadata->description =
            QStringLiteral("Fake Image %L1 x %L2,%3").arg(width).arg(height).arg(depth * 8);
    }
    const QJsonObject meta = object.value(QStringLiteral("metadata")).toObject();
    if (!meta.isEmpty()) {
        BcImageMetadata &m = *m_image->metadata;
        for (const QJsonValue &tag : meta.value(QStringLiteral("tags")).toArray())
            m.tags.append(tag.toString());
        // Tags are appended, so a second pass over the same header would double them without this.
        // Entries that are not strings arrive empty and are dropped next.
        m.tags.removeDuplicates();
        m.tags.removeAll(QString());
        const QList<QPair<QString, QString *>> texts = {
            {QStringLiteral("title"), &m.title},         {QStringLiteral("description"), &m.description},
            {QStringLiteral("author"), &m.artist},       {QStringLiteral("copyright"), &m.copyright},
            {QStringLiteral("source"), &m.source},       {QStringLiteral("information"), &m.information}};
        // An absent key leaves the field alone, while a present key that is not a string clears
        // it.
        for (const auto &t : texts)
            if (meta.contains(t.first))
                *t.second = meta.value(t.first).toString().trimmed();
        const QList<QPair<QString, double *>> numbers = {{QStringLiteral("latitude"), &m.latitude},
                                                         {QStringLiteral("longitude"), &m.longitude},
                                                         {QStringLiteral("heading"), &m.heading},
                                                         {QStringLiteral("altitude"), &m.altitude}};
        for (const auto &n : numbers)
            if (meta.value(n.first).isDouble())
                *n.second = meta.value(n.first).toDouble();
    }
    return true;
}

bool BcImageReaderWriterFake::probeHeader(QIODevice *device)
{
    return readHeader(device, BcProgressSPtr(), 1);
}

bool BcImageReaderWriterFake::loadTile(BcImageTile *tile)
{
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    int column = 0;
    int row = 0;
    int level = 0;
    if (!tiled || !tile || !tiled->levelOfTile(tile->index, &column, &row, &level))
        return false;
    if (!tile->hasPixels())
        tiled->allocateTileMemory(tile);
    uchar *pixels = tile->data();
    if (!pixels)
        return false;
    // Equal parity of column and row adds blue, giving a checkerboard: at level 0, tile (0,0) is
    // (128,0,128) and tile (1,0) is (128,0,0).
    QColor colour(128, 0, 0);
    if ((column & 1) == (row & 1))
        colour.setBlue(128);
    if (level & 1)
        colour.setGreen(128);
    // Higher levels look paler: red has saturation 255 at level 0 and 85 at level 2, about
    // (128,85,85). Grey has hue -1, which fromHsv accepts.
    colour = QColor::fromHsv(colour.hsvHue(), colour.hsvSaturation() / (level + 1), colour.value(), 255);
    const int c[4] = {colour.red(), colour.green(), colour.blue(), 255};
    const int depth = tiled->depth();
    // Room for four channels of four bytes, the deepest format.
    uchar pixel[16];
    for (int k = 0; k < 4; ++k) {
        if (depth == 1) {
            pixel[k] = uchar(c[k]);
        } else if (depth == 2) {
            const quint16 v = quint16(c[k] * 256);
            std::memcpy(pixel + 2 * k, &v, 2);
        } else {
            const float v = float(c[k] / 255.0);
            std::memcpy(pixel + 4 * k, &v, 4);
        }
    }
    const size_t bpp = size_t(depth) * 4;
    // The whole 512 x 512 tile is filled, even where it reaches past the image's edge.
    for (size_t i = 0; i < size_t(512) * 512; ++i)
        std::memcpy(pixels + i * bpp, pixel, bpp);
    tile->setState(BcTileLazy);
    return true;
}

bool BcImageReaderWriterFake::read(QIODevice *device, BcProgressSPtr progress)
{
    if (!readHeader(device, progress, 0))
        return false;
    auto *tiled = dynamic_cast<BcTiledImage *>(m_image);
    // Tested only after readHeader, which may allocate the target, and before beginPyramid, so
    // this exit leaves no pyramid begun.
    if (!tiled) {
        setError(QStringLiteral("Synthetic images are made only as tiled images"));
        return false;
    }
    beginPyramid();
    m_image->loadState = 0;
    if (progress)
        progress->setMaximum(m_image->height());
    for (int y = 0; y < m_image->height() && m_image->isValid(); y += 512) {
        if (progress) {
            progress->setValue(y);
            // Cancelling does not leave the loop here: the current band is still painted before
            // the loop condition is tested again.
            if (progress->isCanceled())
                m_image->destroyed.store(true);
        }
        for (int x = 0; x < m_image->width(); x += 512) {
            BcImageTile *tile = tiled->tileAt(x, y);
            tiled->acquireTile(tile, true, false);
            tile->setState(BcTileWriting);
            loadTile(tile);
            // Must follow loadTile, which leaves the tile marked lazy.
            tile->setState(BcTileModified);
            if (m_pyramid)
                m_pyramid->notifyTileAt(x, y);
            BcTiledImage::releaseTile(tile);
        }
        m_image->trimCache();
    }
    finishPyramid(progress);
    return m_image->isValid();
}
