#include "project/bcobjectthumbnails.h"

#include "common/bclogging.h"
#include "image/bcimage.h"
#include "image/bcphotocheck.h"
#include "project/bcunreadablephotos.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QtConcurrent/QtConcurrentMap>

namespace bcobjectthumbnails {

// The placeholder of a cell whose crop leaves nothing to show.
QImage tinyThumbnail()
{
    return QImage(1, 1, QImage::Format_ARGB32);
}

// The pixels of a source decoded at 1 / reduction that cover rect of the whole source.
QRect reducedRect(const QRect &rect, int reduction)
{
    auto down = [reduction](int v) { return v >= 0 ? v / reduction : -((-v + reduction - 1) / reduction); };
    const int left = down(rect.left());
    const int top = down(rect.top());
    const int right = down(rect.left() + rect.width() + reduction - 1);
    const int bottom = down(rect.top() + rect.height() + reduction - 1);
    return QRect(left, top, std::max(1, right - left), std::max(1, bottom - top));
}

} // namespace bcobjectthumbnails

BcThumbnailJob thumbnailJob(const BcObjectImage &cell, BcImageProcessingChainSPtr chain)
{
    BcThumbnailJob job;
    const BcObjectProject *project = cell.project.data();
    if (!project)
        return job;
    job.chain = chain ? chain : BcImageProcessingChain::snapshot(*project);
    job.path = cell.absoluteFileName();
    job.column = cell.column();
    job.row = cell.row();
    job.state = cell.state();
    job.thumbnailSize = project->thumbnailSize;
    return job;
}

void runThumbnailStep(BcObjectImage &cell, const BcThumbnailJob &job, BcProgressSPtr progress)
{
    // The lock may be held for a moment by the dispatcher looking for stale cells, or by
    // another step of this cell: wait for it. A step that gave up here would leave the
    // cell without a thumbnail for good, as its request time has already been renewed.
    const QMutexLocker locker(&cell.lock);
    cell.thumbnailTime = QDateTime::currentDateTimeUtc();
    QPointer<BcObjectProject> project = cell.project;
    if (!project || !job.chain)
        return;
    QDateTime fileTime;
    // A large JPEG is decoded at a fraction of its size that still leaves the scaler
    // twice the thumbnail's pixels; sizes and the crop window stay in source pixels.
    QSize fullSize;
    const int reduction = job.chain->thumbnailReduction(job.path, job.column, job.row, job.state, job.thumbnailSize,
                                                        &fullSize);
    const BcImageSPtr image = job.chain->loadImage(job.path, progress, &fileTime, &project->hasAlpha, reduction);
    if (image && image->width() > 0 && image->height() > 0) {
        if (!project)
            return;
        const bool reduced = reduction > 1 && fullSize.isValid() && image->size() != fullSize;
        cell.fileTime = fileTime;
        cell.size = reduced ? fullSize : image->size();
        const QRect rect = job.chain->transformedCropRect(cell.size, job.column, job.row, job.state);
        const BcImageSPtr cropped = image->copy(reduced ? bcobjectthumbnails::reducedRect(rect, reduction) : rect);
        const int w0 = cropped ? rect.width() : 0;
        const int h0 = cropped ? rect.height() : 0;
        int width = 0;
        int height = 0;
        if (job.thumbnailSize >= 1 && w0 > 0 && h0 > 0) {
            if (w0 > h0) {
                width = job.thumbnailSize;
                height = int(qint64(h0) * width / w0);
            } else {
                height = job.thumbnailSize;
                width = int(qint64(height) * w0 / h0);
            }
        }
        if (width <= 0 || height <= 0) {
            cell.thumbnail = bcobjectthumbnails::tinyThumbnail();
        } else {
            // Thumbnail steps already run side by side on the thumbnail pool, one per
            // core: a small picture is scaled on this thread rather than handed to the
            // image pool's workers and waited for.
            BcImageSPtr scaled(new BcImage);
            scaled->scaledNoThread(cropped, progress, width, height);
            scaled->applyColorProfile(QByteArray());
            const float scale = float(width) / float(w0);
            qCDebug(lcProject) << "scaled " << QRect(0, 0, width, height) << " s=" << scale;
            const BcImageSPtr processed = job.chain->processImage(scaled, QRect(0, 0, width, height), scale, job.column,
                                                                  job.row, job.state, QPointF(rect.topLeft()));
            cell.thumbnail = processed ? processed->toQImage() : QImage();
        }
        cell.tellNewThumbnail();
        if (project)
            emit project->imagesUpdated();
        cell.tellThumbnailTried(job.path);
    } else {
        if (cell.size != QSize(0, 0)) {
            cell.size = QSize(-1, -1);
            cell.thumbnail = QImage();
        }
        // A missing photo is the relocation's to name; any other that gives no picture
        // is named with its reason, found by reading it as far as it takes.
        if (!job.path.isEmpty() && QFileInfo::exists(job.path)) {
            const QString reason = BcPhotoCheck::damageReason(job.path);
            if (!reason.isEmpty() && project)
                BcUnreadablePhotos::instance()->report(project.data(), job.path, reason);
        }
        cell.tellThumbnailTried(job.path);
    }
}

void BcObjectImage::loadThumbnail(QSharedPointer<BcProgress> progress)
{
    runThumbnailStep(*this, thumbnailJob(*this), progress);
}

void loadThumbnails(BcObjectProjectSPtr project, BcProgressSPtr progress)
{
    if (!project)
        return;
    if (progress) {
        progress->setLabel(QCoreApplication::translate("BcObjectProject", "Loading Thumbnails"));
        progress->setMaximum(project->imageCount());
        progress->start();
    }
    // The snapshots are taken here, on the caller's (GUI) thread.
    const BcImageProcessingChainSPtr chain = BcImageProcessingChain::snapshot(*project);
    struct Entry
    {
        std::weak_ptr<BcObjectImage> cell;
        BcThumbnailJob job;
    };
    QList<Entry> entries;
    for (const BcObjectImageSPtr &cell : std::as_const(project->images))
        entries.append(Entry{cell, cell ? thumbnailJob(*cell, chain) : BcThumbnailJob()});
    // Low priority keeps the window responsive; every core takes part.
    project->thumbnailPool->setMaxThreadCount(QThread::idealThreadCount());
    project->thumbnailPool->setThreadPriority(QThread::LowPriority);

    const std::weak_ptr<BcObjectImage> first = entries.isEmpty() ? std::weak_ptr<BcObjectImage>() : entries.first().cell;
    const bool qtvr = project->inputType() == 2;
    QPointer<BcObjectProject> owner = project.get();
    // The map walks the list in place after this function has returned: the list lives
    // on in the continuation, which runs after the last entry.
    const auto list = std::make_shared<QList<Entry>>(std::move(entries));
    // The progress object is not made for several threads at once: its calls take turns.
    const auto progressMutex = std::make_shared<QMutex>();
    QFuture<void> future = QtConcurrent::map(project->thumbnailPool, *list, [progress, progressMutex](const Entry &entry) {
        if (progress) {
            const QMutexLocker locker(progressMutex.get());
            progress->increment();
            if (progress->isCanceled())
                return;
        }
        if (const BcObjectImageSPtr cell = entry.cell.lock())
            runThumbnailStep(*cell, entry.job, BcProgressSPtr());
    });
    future.then([list, first, qtvr, owner, progress, progressMutex]() {
        qCDebug(lcProject) << "Done";
        const BcObjectImageSPtr cell = first.lock();
        if (!qtvr && cell && owner)
            owner->imageDate = cell->fileTime;
        if (progress) {
            const QMutexLocker locker(progressMutex.get());
            progress->stop();
        }
    });
}

void updateThumbnailsTimer(BcObjectProject &project)
{
    if (project.thumbnailDispatchActive)
        return;
    project.thumbnailDispatchActive = true;
    if (project.thumbnailRequestTime.isValid()) {
        BcImageProcessingChainSPtr chain;
        for (;;) {
            // A cell whose lock is taken has a step running, which has just renewed its
            // time; the times are only read and written under the lock.
            BcObjectImageSPtr stale;
            QDateTime staleTime;
            for (const BcObjectImageSPtr &cell : project.currentImageSnapshot()) {
                if (!cell || !cell->lock.tryLock())
                    continue;
                staleTime = cell->thumbnailTime;
                if (!staleTime.isValid() || staleTime < project.thumbnailRequestTime) {
                    cell->thumbnailTime = QDateTime::currentDateTimeUtc();
                    stale = cell;
                }
                cell->lock.unlock();
                if (stale)
                    break;
            }
            if (!stale)
                break;
            if (!chain)
                chain = BcImageProcessingChain::snapshot(project);
            const BcThumbnailJob job = thumbnailJob(*stale, chain);
            const bool started = project.thumbnailPool->tryStart([stale, job]() {
                runThumbnailStep(*stale, job, BcProgressSPtr());
            });
            if (!started) {
                if (stale->lock.tryLock()) {
                    stale->thumbnailTime = staleTime;
                    stale->lock.unlock();
                }
                break;
            }
        }
    }
    project.thumbnailDispatchActive = false;
}
