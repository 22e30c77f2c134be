// The processing operations of a cell; the chain itself is BcImageProcessingChain.
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

#include <QMutex>
#include <QPainter>

QSharedPointer<BcImage> BcObjectImage::loadImage(const BcImageProcessingChain &chain,
                                                 QSharedPointer<BcProgress> progress)
{
    BcObjectProject *owner = project.data();
    if (!owner)
        return BcImageSPtr();
    QDateTime time;
    const BcImageSPtr image = chain.loadImage(absoluteFileName(), progress, &time, &owner->hasAlpha);
    if (image)
        fileTime = time;
    return image;
}

QSharedPointer<BcImage> BcObjectImage::loadImage(QSharedPointer<BcProgress> progress)
{
    BcObjectProject *owner = project.data();
    if (!owner)
        return BcImageSPtr();
    return loadImage(BcImageProcessingChain(*owner), progress);
}

QSharedPointer<BcImage> BcObjectImage::processedImage(QSharedPointer<BcProgress> progress)
{
    BcObjectProject *owner = project.data();
    if (!owner)
        return BcImageSPtr();
    const BcImageProcessingChain chain(*owner);
    const BcImageSPtr image = loadImage(chain, progress);
    if (!image)
        return BcImageSPtr();
    return chain.processImage(image, QRect(), 1.0f, column(), row(), state(), QPointF());
}

QSharedPointer<BcImage> BcObjectImage::placeholderImage(QSharedPointer<BcProgress> progress)
{
    Q_UNUSED(progress);
    QSize size(512, 512);
    if (const BcObjectProject *owner = project.data()) {
        const QSize known = BcImageProcessingChain(*owner).imageSizeCropped;
        if (known.isValid())
            size = known;
    }
    // Loaded once per process; tried again while it has not succeeded.
    static QMutex pictureMutex;
    static QImage picture;
    QImage tile;
    {
        const QMutexLocker locker(&pictureMutex);
        if (picture.isNull())
            picture = QImage(QStringLiteral(":/images/noimage.jpg"));
        tile = picture;
    }
    QImage canvas(std::max(size.width(), 0), std::max(size.height(), 0), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    if (!tile.isNull() && !canvas.isNull()) {
        QPainter painter(&canvas);
        for (int x = 0; x < canvas.width(); x += tile.width())
            for (int y = 0; y < canvas.height(); y += tile.height())
                painter.drawImage(QPoint(x, y), tile, QRect(0, 0, std::min(canvas.width() - x, tile.width()),
                                                            std::min(canvas.height() - y, tile.height())));
    }
    BcImageSPtr result(new BcImage);
    result->fromQImage(canvas, 1);
    return result;
}
