// The images an output carries: each cell's source run through the processing chain
// with the scaling to the output size between its two stages, encoded as PNG, JPEG or
// WebP. A cell keeps its encoded bytes together with a fingerprint of everything they
// were made from (the source file's path, time and size, every processing setting that
// reaches the cell, the output's format, quality and size), so an export repeated
// without changes decodes and encodes nothing, and no change ever ships stale bytes.

#include "image/bcimage.h"
#include "common/bclogging.h"
#include "image/bcimageencoding.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDebug>
#include <QElapsedTimer>
#include <QFileInfo>

namespace bcobjectoutputimages {

// The source file as it is now: a replaced or touched file changes it.
QByteArray sourceStamp(const QString &path)
{
    const QFileInfo info(path);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << path << info.exists();
    if (info.exists())
        out << info.lastModified().toMSecsSinceEpoch() << info.size();
    return bytes;
}

QByteArray encode(const BcImageSPtr &image, int format, int quality)
{
    switch (format) {
    case 0: return encodeImagePng(image);
    case 1: return encodeImageJpeg(image, quality);
    case 2: return encodeImageWebp(image, quality);
    default: return QByteArray();
    }
}

// The chain's stages around the scaling to the output size; null when the source
// cannot give a picture.
BcImageSPtr outputPicture(const BcImageProcessingChain &chain, const BcImageSPtr &image, int column, int row,
                          int state, const QSize &size, BcProgressSPtr handle)
{
    if (!image || image->isNull())
        return BcImageSPtr();
    const QRect rect = chain.transformedCropRect(image, column, row, state);
    const BcImageSPtr stage1 = chain.cropAndLevels(image, rect, column, row, state);
    // A picture without width would make the scale infinite.
    if (!stage1 || stage1->width() <= 0 || stage1->height() <= 0)
        return BcImageSPtr();
    BcImageSPtr resized(new BcImage);
    if (stage1->size() == size) {
        resized = stage1->copy(QRect(QPoint(0, 0), size));
    } else if (!resized->scaled(stage1, handle, size.width(), size.height())) {
        return BcImageSPtr();
    }
    const double s = double(size.width()) / double(stage1->width());
    const QPointF offset(rect.left() * (1.0 - 1.0 / s), rect.top() * (1.0 - 1.0 / s));
    return chain.sharpenAndMask(resized, rect, float(s), column, row, state, offset);
}

} // namespace bcobjectoutputimages

void BcObjectProject::clearOutputCache()
{
    outputQuality = 0;
    outputSize = QSize(0, 0);
    outputTime = QDateTime();
    for (const BcObjectImageSPtr &cell : std::as_const(images)) {
        if (!cell)
            continue;
        cell->clearOutputCache();
    }
}

bool BcObjectProject::prepareOutputImages(int quality, int format, const QSize &size, BcProgressSPtr progress)
{
    const BcImageProcessingChain chain(*this);
    const BcProgressSPtr handle = progress ? progress->asyncProgress() : BcProgressSPtr();
    QByteArray outputParameters;
    {
        QDataStream out(&outputParameters, QIODevice::WriteOnly);
        out << quality << format << size;
    }
    bool cancelled = false;
    const int count = imageCount();
    for (int index = 0; index < count; ++index) {
        if (progress) {
            progress->setValue(index + 1);
            if (progress->isCanceled())
                cancelled = true;
        }
        if (cancelled)
            continue;
        const BcObjectImageSPtr cell = imageAt(index);
        if (!cell)
            continue;
        const int column = index % columnCount();
        const int row = (index / columnCount()) % rowCount();
        const int state = (index / (columnCount() * rowCount())) % stateCount();
        const QString path = cell->absoluteFileName();
        QByteArray stamp = bcobjectoutputimages::sourceStamp(path);
        stamp += chain.fingerprint(column, row, state);
        stamp += outputParameters;
        const QByteArray made = QCryptographicHash::hash(stamp, QCryptographicHash::Sha1);
        if (!cell->outputCache().isEmpty() && cell->outputCacheKey() == format && cell->outputCacheSource() == made)
            continue;

        QElapsedTimer timer;
        timer.start();
        QDateTime fileTime;
        const BcImageSPtr image = chain.loadImage(path, handle, &fileTime, &hasAlpha);
        if (image)
            cell->fileTime = fileTime;
        BcImageSPtr picture = bcobjectoutputimages::outputPicture(chain, image, column, row, state, size, handle);
        if (!picture) {
            if (progress && (image || QFileInfo::exists(path)))
                progress->logMessage(QObject::tr("The image %1 could not be processed.").arg(path));
            // Every cell still gets a file: fully transparent (black where there is no alpha).
            picture = BcImageSPtr(new BcImage(std::max(size.width(), 1), std::max(size.height(), 1), 1,
                                              BcRgbaF(0, 0, 0, 0)));
        }
        qCDebug(lcProject).nospace() << "Processing Time: " << timer.elapsed() << " ms";
        const QByteArray bytes = bcobjectoutputimages::encode(picture, format, quality);
        cell->setOutputCache(bytes, format, made);
    }
    if (cancelled || (progress && progress->isCanceled()))
        return false;
    outputQuality = quality;
    outputSize = size;
    outputTime = QDateTime::currentDateTime();
    return true;
}
