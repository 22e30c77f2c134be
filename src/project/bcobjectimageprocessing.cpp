// The processing operations of a cell and of the project. The chain itself lives in
// BcImageProcessingChain; the project's operations run it with the settings of the
// moment, for callers on the GUI thread.
#include "config/tscconfigobject.h"
#include "project/bcimageprocessingchain.h"
#include "project/bcobjectimage.h"
#include "project/bcobjectproject.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPainter>

// Reads the source through the given chain and records the file's time only on success, so a
// failed load leaves the earlier fileTime in place. The project's hasAlpha is handed over by
// address, which lets the load update a flag that belongs to the whole project, not to this cell.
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
    // One chain serves both loading and processing, so the two steps work with the same settings.
    const BcImageProcessingChain chain(*owner);
    const BcImageSPtr image = loadImage(chain, progress);
    if (!image)
        return BcImageSPtr();
    // The null rectangle, scale 1 and zero offset ask for the whole picture at full size. Each of
    // column(), row() and state() searches the grid for this cell, which adds up when this is
    // called for many cells.
    return chain.processImage(image, QRect(), 1.0f, column(), row(), state(), QPointF());
}

QSharedPointer<BcImage> BcObjectImage::placeholderImage(QSharedPointer<BcProgress> progress)
{
    Q_UNUSED(progress);
    QSize size(512, 512);
    if (const BcObjectProject *owner = project.data()) {
        // May run the first cell's thumbnail step to learn the size. An unknown size comes back as
        // -1 x -1, fails isValid and leaves 512 x 512 in force.
        const QSize known = owner->imageSize(true);
        if (known.isValid())
            size = known;
    }
    // Loaded once per process; tried again while it has not succeeded. The picture is a
    // light grey tile with a crossed-out frame, made with ImageMagick:
    //   convert -size 128x128 xc:'#eeeeee' -fill none -stroke '#c8c8c8' -strokewidth 3
    //     -draw 'rectangle 8,8 119,119' -draw 'line 8,8 119,119' -draw 'line 119,8 8,119'
    //     -strip -quality 80 src/resources/images/noimage.jpg
    static QMutex pictureMutex;
    static QImage picture;
    QImage tile;
    {
        const QMutexLocker locker(&pictureMutex);
        if (picture.isNull())
            picture = QImage(QStringLiteral(":/images/noimage.jpg"));
        // The copy shares its pixels with the static picture, so the lock is needed only for this
        // short block and the painting below runs without it.
        tile = picture;
    }
    // A size with a zero side is still valid for QSize but gives a null canvas; the check below
    // then skips the painter, which cannot begin on a null image.
    QImage canvas(std::max(size.width(), 0), std::max(size.height(), 0), QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    if (!tile.isNull() && !canvas.isNull()) {
        QPainter painter(&canvas);
        // The last tile in each direction is cut to what is left: on a canvas 300 wide, 128 pixel
        // tiles start at 0, 128 and 256, and the last one draws only 44 columns.
        for (int x = 0; x < canvas.width(); x += tile.width())
            for (int y = 0; y < canvas.height(); y += tile.height())
                painter.drawImage(QPoint(x, y), tile, QRect(0, 0, std::min(canvas.width() - x, tile.width()),
                                                            std::min(canvas.height() - y, tile.height())));
    }
    BcImageSPtr result(new BcImage);
    result->fromQImage(canvas, 1);
    return result;
}

// ---- the project's chain operations ----

QRect BcObjectProject::cropRect(const BcImageSPtr &image) const
{
    // This and the following operations build a fresh chain for each call, so they follow the
    // settings of that moment. A loop over many cells should build one chain and call it directly,
    // as prepareOutputImages does.
    return BcImageProcessingChain(*this).cropRect(image);
}

QPoint BcObjectProject::imageOffset(int row, int column, int state) const
{
    // The three offset functions take the row before the column, while the functions from
    // transformedCropRect on take the column first. All are plain ints, so a swapped pair compiles
    // without complaint.
    return BcImageProcessingChain(*this).imageOffset(row, column, state);
}

QPoint BcObjectProject::rowOffset(int row, int column, int state) const
{
    return BcImageProcessingChain(*this).rowOffset(row, column, state);
}

QPoint BcObjectProject::dewobbleOffset(int row, int column, int state) const
{
    return BcImageProcessingChain(*this).dewobbleOffset(row, column, state);
}

QRect BcObjectProject::transformedCropRect(const BcImageSPtr &image, int column, int row, int state) const
{
    return BcImageProcessingChain(*this).transformedCropRect(image, column, row, state);
}

BcImageSPtr BcObjectProject::processImage(BcImageSPtr source, const QRect &rect, float scale, int column, int row,
                                          int state, const QPointF &offset) const
{
    return BcImageProcessingChain(*this).processImage(source, rect, scale, column, row, state, offset);
}

BcImageSPtr BcObjectProject::cropAndLevels(BcImageSPtr source, const QRect &rect, int column, int row,
                                           int state) const
{
    return BcImageProcessingChain(*this).cropAndLevels(source, rect, column, row, state);
}

BcImageSPtr BcObjectProject::sharpenAndMask(BcImageSPtr image, const QRect &rect, float scale, int column, int row,
                                            int state, const QPointF &offset) const
{
    return BcImageProcessingChain(*this).sharpenAndMask(image, rect, scale, column, row, state, offset);
}

QImage BcObjectProject::maskOutline(int column, int row, int state, const QSize &size, const QRect &rect,
                                    float scale, const QPointF &offset) const
{
    return BcImageProcessingChain(*this).maskOutline(column, row, state, size, rect, scale, offset);
}

QImage BcObjectProject::previewImage(int width, int height, BcProgressSPtr progress)
{
    const TscConfigObjectControl *control = config ? config->control : nullptr;
    // The preview shows the cell the viewer is configured to start on, in the first animation;
    // without a control configuration it is the first cell of the grid.
    const BcObjectImageSPtr cell = control ? image(control->startColumn(), control->startRow(),
                                                   control->startState(), 0)
                                           : image(0, 0, 0, 0);
    if (!cell)
        return BcProject::previewImage(width, height, progress);
    if (thumbnailSize < width || thumbnailSize < height) {
        // Larger than a thumbnail: the full-size picture, fitted into the asked size.
        const BcImageSPtr processed = cell->processedImage(BcProgressSPtr());
        if (!processed || processed->width() <= 0 || processed->height() <= 0)
            return BcProject::previewImage(width, height, progress);
        // The products below are formed in 64 bits, since a large picture side times the asked
        // size can exceed an int.
        const qint64 pw = processed->width();
        const qint64 ph = processed->height();
        qint64 fittedWidth = width;
        qint64 fittedHeight = height;
        // Fits the picture into the box with its proportions kept. A 4000 x 3000 picture asked for
        // at 800 x 400 would need a height of 600, so the height stays 400 and the width becomes
        // 400 * 4000 / 3000 = 533; asked for at 800 x 800 it becomes 800 x 600.
        if (fittedHeight < fittedWidth * ph / pw)
            fittedWidth = fittedHeight * pw / ph;
        else
            fittedHeight = fittedWidth * ph / pw;
        BcImageSPtr scaled(new BcImage);
        // Integer division can round the short side of a very narrow picture to 0, for example
        // 1000 x 1 fitted into 300 x 300; the base class preview is used then.
        if (fittedWidth <= 0 || fittedHeight <= 0
            || !scaled->scaled(processed, BcProgressSPtr(), int(fittedWidth), int(fittedHeight)))
            return BcProject::previewImage(width, height, progress);
        return scaled->toQImage();
    }
    // A thumbnail step that is running holds the cell's lock: its result is awaited
    // rather than read half-written.
    const auto thumbnailOf = [](BcObjectImage &c) {
        const QMutexLocker locker(&c.lock);
        return c.thumbnail;
    };
    QImage thumbnail = thumbnailOf(*cell);
    if (thumbnail.isNull()) {
        // Called with the cell's lock released, because the step takes that lock itself. If
        // another step is already running this call is skipped, and the second read waits for that
        // step's result.
        cell->loadThumbnail(BcProgressSPtr());
        thumbnail = thumbnailOf(*cell);
    }
    if (thumbnail.isNull())
        return BcProject::previewImage(width, height, progress);
    // Keeps the proportions, so one side of the result may be shorter than asked.
    return thumbnail.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
