// The processing operations of a cell; the chain itself is BcImageProcessingChain.
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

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
