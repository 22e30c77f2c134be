/*
 * Fills the reduced levels of a tiled image with worker threads, each level from the one below it.
 * Two schemes feed the same worker loop: a shared counter that hands out the tiles of one level at
 * a time, and a queue that releases a tile once its children have reported. A worker asks its task
 * for a job, averages up to four child tiles into the target and reports it through tileDone(),
 * which in the queue may make the parent ready. With the counter, a level must be finished before
 * setLevel() prepares the next, because its tiles are the next source.
 */
#include "image/bcbuildpyramidtask.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogress.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <cstring>

// ---- the whole-image task -------------------------------------------------------------------------

BcBuildPyramidTask::BcBuildPyramidTask(BcTiledImage *image) : m_image(image)
{
    const auto &levels = image->levels();
    for (size_t l = 1; l < levels.size(); ++l)
        m_total += levels[l].tileCount();
}

// The threads belong to the task and use it through a plain pointer, so each one is asked to stop
// and waited for before it is deleted.
BcBuildPyramidTask::~BcBuildPyramidTask()
{
    for (BcBuildPyramidThread *thread : std::as_const(m_threads)) {
        thread->requestInterruption();
        thread->quit();
        thread->wait();
        delete thread;
    }
}

// Call this only while no worker runs: level, bounds and counter are separate stores, and a worker
// running between them could pair a job number with the wrong level. Resetting the counter also
// undoes an earlier cancelJobs().
void BcBuildPyramidTask::setLevel(int level)
{
    const BcTiledImageLevel &lv = m_image->levels()[size_t(level)];
    m_level = level;
    m_lastColumn = lv.tilesAcross - 1;
    m_lastRow = lv.tilesDown - 1;
    m_jobCounter.store(0);
}

// Each call takes the next number from the shared counter, so two workers cannot get the same
// tile. Numbers run row by row: with 3 tiles across, 7 gives column 1, row 2. A number past the
// last row ends the worker, but still advances the counter.
bool BcBuildPyramidTask::nextJob(int &level, int &column, int &row)
{
    const int n = m_jobCounter.fetch_add(1);
    const int across = m_lastColumn + 1;
    // Until setLevel() has run, the last column is -1 and the division below would be by zero.
    if (across <= 0)
        return false;
    column = n % across;
    row = n / across;
    level = m_level;
    return row <= m_lastRow;
}

// Turns the position into an image-wide tile index and leaves the rest to the virtual
// enqueueTile(). The base version of that refuses, so buildTile() carries on; the queue accepts,
// and buildTile() leaves the tile for a later turn.
bool BcBuildPyramidTask::requeueTile(int level, int column, int row)
{
    const auto &levels = m_image->levels();
    if (level < 0 || level >= int(levels.size()))
        return false;
    const BcTiledImageLevel &lv = levels[size_t(level)];
    return enqueueTile(lv.firstTile + row * lv.tilesAcross + column);
}

bool BcBuildPyramidTask::enqueueTile(int)
{
    return false;
}

// Moves the counter to the first number past the level. With 3 tiles across and 2 down that is 6,
// which nextJob() turns into row 2 and refuses. Tiles already handed out are not interrupted by
// this.
void BcBuildPyramidTask::cancelJobs()
{
    m_jobCounter.store((m_lastRow + 1) * (m_lastColumn + 1));
}

void BcBuildPyramidTask::startThreads(int count)
{
    for (int i = 0; i < count; ++i) {
        auto *thread = new BcBuildPyramidThread(m_image, this);
        m_threads.append(thread);
        thread->start(QThread::InheritPriority);
    }
}

int BcBuildPyramidTask::progressValue()
{
    return m_jobCounter.load();
}

int BcBuildPyramidTask::total() const
{
    return m_total;
}

bool BcBuildPyramidTask::tileDone(int)
{
    return false;
}

bool BcBuildPyramidTask::anyThreadRunning() const
{
    for (BcBuildPyramidThread *thread : m_threads) {
        if (thread->isRunning())
            return true;
    }
    return false;
}

// Start the threads before calling this, since the loop ends as soon as none is running.
bool BcBuildPyramidTask::waitForCompletion(BcProgressSPtr progress)
{
    if (progress) {
        progress->setMaximum(total());
        progress->setLabel(QCoreApplication::translate("BcImageReader", "Calculating image pyramid"));
    }
    bool cancelled = false;
    while (anyThreadRunning()) {
        if (progress) {
            progress->setValue(progressValue());
            if (progress->isCanceled()) {
                // The flag is the one BcImage::isValid() reads, so a cancel gives up the whole
                // image and not just its pyramid.
                m_image->destroyed.store(true);
                cancelled = true;
            }
        }
        // Covers failures as well as a cancel. In the queue this also wakes workers asleep on the
        // semaphore, which would otherwise not look at the image again.
        if (!m_image->isValid())
            cancelJobs();
        for (BcBuildPyramidThread *thread : std::as_const(m_threads))
            thread->wait(1);
        m_image->trimCache();
    }
    return !cancelled && m_image->isValid();
}

// ---- the streaming queue ------------------------------------------------------------------------------

BcBuildPyramidTaskQueue::BcBuildPyramidTaskQueue(BcTiledImage *image) : BcBuildPyramidTask(image)
{
    const auto &levels = image->levels();
    if (levels.size() < 2)
        return;
    m_firstCountedTile = levels[1].firstTile;
    const int counted = image->totalTileCount() - m_firstCountedTile;
    // Atomics can be neither copied nor moved, so the vector holds pointers to them.
    m_childCounters.reserve(size_t(counted));
    for (int i = 0; i < counted; ++i)
        m_childCounters.push_back(std::make_unique<std::atomic<int>>(0));
    // Counting from the children's side gets the edges right: above a level 5 tiles wide and 3
    // high, the parent at column 2, row 1 is counted once and the one at column 0, row 0 four
    // times.
    for (size_t l = 0; l + 1 < levels.size(); ++l) {
        const BcTiledImageLevel &lv = levels[l];
        const BcTiledImageLevel &up = levels[l + 1];
        for (int j = 0; j < lv.tilesDown; ++j) {
            for (int k = 0; k < lv.tilesAcross; ++k) {
                const int parent = up.firstTile + (j >> 1) * up.tilesAcross + (k >> 1);
                m_childCounters[size_t(parent - m_firstCountedTile)]->fetch_add(1);
            }
        }
    }
}

BcBuildPyramidTaskQueue::~BcBuildPyramidTaskQueue()
{
    // The threads must end before the counters they use go.
    {
        QMutexLocker locker(&m_mutex);
        m_ready.clear();
        m_lowPriority.clear();
    }
    // Wakes every sleeping worker with both lists empty, which nextJob() takes as the end. The
    // wait belongs here and not in the base destructor, where virtual calls would already reach
    // the base versions.
    m_semaphore.release(m_threads.size() + 1);
    for (BcBuildPyramidThread *thread : std::as_const(m_threads))
        thread->wait();
}

bool BcBuildPyramidTaskQueue::nextJob(int &level, int &column, int &row)
{
    m_semaphore.acquire();
    int index = -1;
    {
        QMutexLocker locker(&m_mutex);
        if (!m_ready.empty()) {
            index = m_ready.front();
            m_ready.pop_front();
        } else if (!m_lowPriority.empty()) {
            index = m_lowPriority.front();
            m_lowPriority.pop_front();
        }
    }
    if (index < 0) {
        // The end signal: hand it on so that every worker ends in turn.
        m_semaphore.release();
        level = -1;
        column = 0;
        row = 0;
        return false;
    }
    // The level is the last one whose first tile is not above the index, so firstTile must rise
    // from level to level. With first tiles 0, 12 and 16, index 14 is the third tile of level 1;
    // at 2 tiles across that is column 0, row 1.
    const auto &levels = m_image->levels();
    int found = 0;
    for (size_t l = 0; l < levels.size(); ++l) {
        if (levels[l].firstTile <= index)
            found = int(l);
    }
    const BcTiledImageLevel &lv = levels[size_t(found)];
    level = found;
    column = (index - lv.firstTile) % lv.tilesAcross;
    row = (index - lv.firstTile) / lv.tilesAcross;
    return true;
}

namespace BcPyramidQueue {

// Moves an index already queued to the end without a new permit; otherwise appends it.
bool enqueue(std::deque<int> &list, int index, QSemaphore &semaphore)
{
    // The caller holds the mutex. One permit stands for one entry; a second permit for a moved
    // entry would later find the lists empty and be taken for the end signal.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (*it == index) {
            list.erase(it);
            list.push_back(index);
            return true;
        }
    }
    list.push_back(index);
    semaphore.release();
    return true;
}

} // namespace BcPyramidQueue

bool BcBuildPyramidTaskQueue::enqueueTile(int index)
{
    QMutexLocker locker(&m_mutex);
    return BcPyramidQueue::enqueue(m_ready, index, m_semaphore);
}

bool BcBuildPyramidTaskQueue::enqueueTileLow(int index)
{
    QMutexLocker locker(&m_mutex);
    return BcPyramidQueue::enqueue(m_lowPriority, index, m_semaphore);
}

// The permits of the dropped entries stay in the semaphore. They and the one released here let
// workers find both lists empty and end.
void BcBuildPyramidTaskQueue::cancelJobs()
{
    QMutexLocker locker(&m_mutex);
    m_ready.clear();
    m_lowPriority.clear();
    m_semaphore.release();
}

int BcBuildPyramidTaskQueue::progressValue()
{
    QMutexLocker locker(&m_mutex);
    return m_total - int(m_ready.size());
}

// Reports a finished tile and queues its parent when the last child is in. A child must report
// only once: a second report would release the parent while a sibling is still missing. The result
// is true when a parent was queued or the last tile of the image is done.
bool BcBuildPyramidTaskQueue::tileDone(int index)
{
    const auto &levels = m_image->levels();
    if (levels.size() < 2) {
        qCDebug(lcImage) << "uhh?";
        return false;
    }
    if (index + 1 == m_image->totalTileCount()) {
        m_semaphore.release();
        return true;
    }
    int column = 0;
    int row = 0;
    int level = 0;
    const BcTiledImageLevel *lv = m_image->levelOfTile(index, &column, &row, &level);
    if (!lv || level + 1 >= int(levels.size()))
        return false;
    const BcTiledImageLevel &up = levels[size_t(level + 1)];
    const int parent = (row / 2) * up.tilesAcross + column / 2 + up.firstTile;
    const int slot = parent - m_firstCountedTile;
    if (slot < 0 || slot >= int(m_childCounters.size()))
        return false;
    // fetch_sub returns the old value, so only the caller that takes the count from 1 to 0 queues
    // the parent, even when siblings finish at the same moment.
    if (m_childCounters[size_t(slot)]->fetch_sub(1) - 1 == 0) {
        enqueueTile(parent);
        return true;
    }
    return false;
}

void BcBuildPyramidTaskQueue::endInput()
{
    // A permit with nothing queued is the end signal, handed on from worker to worker;
    // a worker still building a tile queues its parent, takes it and ends after it.
    m_semaphore.release();
}

bool BcBuildPyramidTaskQueue::notifyTile(int index)
{
    if (m_image->levelCount() < 2)
        return false;
    return tileDone(index);
}

bool BcBuildPyramidTaskQueue::notifyTileAt(int x, int y)
{
    return notifyTile(m_image->tileIndexAt(x, y));
}

bool BcBuildPyramidTaskQueue::notifyTileRow(int y)
{
    bool any = false;
    const int row = y >> kTileShift;
    // notifyTile() stands before || so that it runs for each column. The other way round, the
    // first true result would skip the rest of the row, and the parents of those tiles would keep
    // waiting.
    for (int c = 0; c < m_image->tilesX(); ++c)
        any = notifyTile(row * m_image->tilesX() + c) || any;
    return any;
}

// ---- the tile job --------------------------------------------------------------------------------------

namespace BcPyramidWorker {

// Adds in 32 bits, so four 16-bit values cannot overflow, and drops the remainder: 1, 2, 2 and 2
// give 7 >> 2 = 1.
template<typename T>
inline T average4(T a, T b, T c, T d)
{
    return T((quint32(a) + quint32(b) + quint32(c) + quint32(d)) >> 2);
}

template<>
inline float average4<float>(float a, float b, float c, float d)
{
    return (a + b + c + d) * 0.25f;
}

// One 256 x 256 quarter of the destination from a whole child tile.
template<typename T>
void reduceQuarter(T *dst, const T *src, int qx, int qy)
{
    // Counted in channel values, not bytes. A target pixel takes the 2 x 2 block at source rows 2i
    // and 2i + 1, so the target moves on by one pixel while both source rows move by two.
    constexpr int row = kTileSize * 4;
    for (int i = 0; i < 256; ++i) {
        T *d = dst + size_t(qy + i) * row + size_t(qx) * 4;
        const T *s0 = src + size_t(2 * i) * row;
        const T *s1 = s0 + row;
        for (int j = 0; j < 256; ++j, d += 4, s0 += 8, s1 += 8) {
            for (int c = 0; c < 4; ++c)
                d[c] = average4<T>(s0[c], s0[c + 4], s1[c], s1[c + 4]);
        }
    }
}

// Rows firstRow..lastRow: column 255 repeated into columns 256..511.
template<typename T>
void repeatColumn255(T *dst, int firstRow, int lastRow)
{
    constexpr int row = kTileSize * 4;
    for (int i = firstRow; i <= lastRow; ++i) {
        T *r = dst + size_t(i) * row;
        for (int j = 256; j < 512; ++j)
            std::memcpy(r + j * 4, r + 255 * 4, sizeof(T) * 4);
    }
}

// Row 255, columns firstColumn..firstColumn + 255, repeated into rows 256..511.
template<typename T>
void repeatRow255(T *dst, int firstColumn)
{
    constexpr int row = kTileSize * 4;
    const T *source = dst + size_t(255) * row + size_t(firstColumn) * 4;
    for (int i = 256; i < 512; ++i)
        std::memcpy(dst + size_t(i) * row + size_t(firstColumn) * 4, source, sizeof(T) * 4 * 256);
}

// Has the tile repeat the image's last column or row, so that averages at the image edge do not
// mix in unused tile pixels.
void padLevelZeroTile(BcTiledImage *image, int index, bool column)
{
    BcImageTile *t = image->tile(index);
    if (!t)
        return;
    image->acquireTile(t, true, false);
    if (column)
        t->replicateColumn(image->width() - 1);
    else
        t->replicateRow(image->height() - 1);
    BcTiledImage::releaseTile(t);
}

// Finds the children, decides whether there is work, pads level 0 at the image edge and then fills
// the four quarters. Each way out except the requeue calls tileDone(), since a skipped tile must
// still count for its parent.
template<typename T>
void buildTile(BcBuildPyramidTask *task, BcTiledImage *image, int L, int x, int y)
{
    const auto &levels = image->levels();
    const BcTiledImageLevel &S = levels[size_t(L - 1)];
    const BcTiledImageLevel &D = levels[size_t(L)];
    const int tIndex = D.firstTile + y * D.tilesAcross + x;
    // With 4 source tiles across, the target at column 1, row 1 has its children at offsets 10,
    // 11, 14 and 15. A child beyond the edge is marked -1.
    const int c00 = S.firstTile + (y * S.tilesAcross + x) * 2;
    const bool hasRight = 2 * x + 1 < S.tilesAcross;
    const bool hasDown = 2 * y + 1 < S.tilesDown;
    const int children[4] = {c00, hasRight ? c00 + 1 : -1,
                             hasDown ? S.firstTile + (2 * y + 1) * S.tilesAcross + 2 * x : -1,
                             hasRight && hasDown ? S.firstTile + (2 * y + 1) * S.tilesAcross + 2 * x + 1 : -1};
    BcImageTile *target = image->tile(tIndex);
    // State and stamp are read before stamp() is called, because the children are compared with
    // the values from before this visit.
    const int rememberedState = target->getState();
    const quint64 rememberedStamp = target->modificationStamp.load();
    target->stamp();

    bool upToDate = rememberedState != BcTileEmpty;
    bool allBlank = true;
    bool notReady = false;
    for (int c : children) {
        if (c < 0)
            continue;
        BcImageTile *child = image->tile(c);
        const int s = child->getState();
        if (child->modificationStamp.load() > rememberedStamp)
            upToDate = false;
        if (s != BcTileEmpty)
            allBlank = false;
        if (s == BcTileEmpty || s == BcTileWriting)
            notReady = true;
    }
    if (notReady && task->requeueTile(L, x, y))
        return;
    if (upToDate || allBlank) {
        task->tileDone(tIndex);
        return;
    }

    // Reduced tiles need no such padding: their quarters come from whole tiles or are repeated
    // below, so they are filled to full size.
    if (L == 1) {
        if (D.tilesAcross == x + 1) {
            padLevelZeroTile(image, S.firstTile + (2 * y + 1) * S.tilesAcross - 1, true);
            if (hasDown)
                padLevelZeroTile(image, S.firstTile + (2 * y + 2) * S.tilesAcross - 1, true);
        }
        if (D.tilesDown == y + 1) {
            const int lastRowStart = S.firstTile + (S.tilesDown - 1) * S.tilesAcross;
            padLevelZeroTile(image, lastRowStart + 2 * x, false);
            if (hasRight)
                padLevelZeroTile(image, lastRowStart + 2 * x + 1, false);
        }
    }

    image->acquireTile(target, true, false);
    target->setState(BcTileWriting);
    T *dst = reinterpret_cast<T *>(target->data());
    const int quarterX[4] = {0, 256, 0, 256};
    const int quarterY[4] = {0, 0, 256, 256};
    // The order matters where children are missing: the last quarter copies from row 255 of the
    // second or column 255 of the third, which must be filled by then.
    for (int q = 0; q < 4; ++q) {
        if (children[q] >= 0) {
            BcImageTile *child = image->tile(children[q]);
            image->acquireTile(child, true, false);
            reduceQuarter<T>(dst, reinterpret_cast<const T *>(child->data()), quarterX[q], quarterY[q]);
            BcTiledImage::releaseTile(child);
        } else if (q == 1) {
            repeatColumn255<T>(dst, 0, 255);
        } else if (q == 2) {
            repeatRow255<T>(dst, 0);
        } else if (children[1] >= 0) {
            repeatRow255<T>(dst, 256);
        } else {
            repeatColumn255<T>(dst, 256, 511);
        }
    }
    target->stamp();
    target->modified.store(true);
    // Set before tileDone(), which may queue the parent at once; another worker would find this
    // tile still being written and send the parent back.
    target->setState(BcTileModified);
    task->tileDone(tIndex);
    BcTiledImage::releaseTile(target);
}

template<typename T>
void workerLoop(BcBuildPyramidTask *task, BcTiledImage *image, QThread *thread)
{
    int level = 0;
    int column = 0;
    int row = 0;
    while (task->nextJob(level, column, row) && image->isValid() && !thread->isInterruptionRequested()) {
        if (level < 1 || level >= image->levelCount())
            continue;
        buildTile<T>(task, image, level, column, row);
    }
}

} // namespace BcPyramidWorker

BcBuildPyramidThread::BcBuildPyramidThread(BcTiledImage *image, BcBuildPyramidTask *task)
    : m_image(image), m_task(task)
{
}

void BcBuildPyramidThread::run()
{
    switch (m_image->depth()) {
    case 1:
        BcPyramidWorker::workerLoop<uchar>(m_task, m_image, this);
        break;
    case 2:
        BcPyramidWorker::workerLoop<quint16>(m_task, m_image, this);
        break;
    case 4:
        BcPyramidWorker::workerLoop<float>(m_task, m_image, this);
        break;
    default:
        break;
    }
}

// ---- the whole-image build ------------------------------------------------------------------------------

bool BcTiledImage::buildPyramid(BcProgressSPtr progress)
{
    QElapsedTimer timer;
    timer.start();
    BcBuildPyramidTask task(this);
    const int threads = idealThreadCount();
    for (int i = 0; i < threads; ++i)
        task.m_threads.append(new BcBuildPyramidThread(this, &task));
    if (progress)
        progress->setMaximum(task.total());
    bool cancelled = false;
    int doneBefore = 0;
    for (int level = 1; level < levelCount(); ++level) {
        task.setLevel(level);
        // setLevel() has just reset the counter, so after a cancel the jobs of each remaining
        // level must be dropped again before the threads start.
        if (cancelled)
            task.cancelJobs();
        for (BcBuildPyramidThread *thread : std::as_const(task.m_threads))
            thread->start(QThread::InheritPriority);
        while (task.anyThreadRunning()) {
            if (progress) {
                if (progress->isCanceled()) {
                    task.cancelJobs();
                    cancelled = true;
                }
                // Workers that find no job still advance the counter, so 4 of them can bring a
                // level of 12 tiles to 16. The cap keeps the shown value within the level.
                progress->setValue(std::min(task.progressValue(), m_levels[size_t(level)].tileCount()) + doneBefore);
            }
            for (BcBuildPyramidThread *thread : std::as_const(task.m_threads)) {
                if (cancelled)
                    thread->requestInterruption();
                thread->wait(1);
            }
            trimCache();
        }
        doneBefore += m_levels[size_t(level)].tileCount();
    }
    qCDebug(lcImage, "Building pyramid: %d ms", int(timer.elapsed()));
    // A build that could not keep its tiles (memory, cache file) is not a pyramid either.
    const bool ok = !cancelled && isValid();
    m_pyramidReady.store(ok);
    // A failed or cancelled build leaves the earlier preview in place.
    if (ok && !m_levels.empty())
        setPreview(levelImage(levelCount() - 1));
    return ok;
}
