// Building the reduced levels of a tiled image: each tile of a level is the 2 x 2 average
// of its up to four child tiles one level down. BcBuildPyramidTask drives the whole-image
// build level by level (BcTiledImage::buildPyramid); BcBuildPyramidTaskQueue builds
// while a reader still writes level 0, readying each tile once all its children are done.
#pragma once

#include "image/bcimage.h"

#include <QList>
#include <QMutex>
#include <QSemaphore>
#include <QThread>

#include <atomic>
#include <deque>
#include <memory>
#include <vector>

class BcTiledImage;
class BcBuildPyramidThread;

class BcBuildPyramidTask
{
public:
    explicit BcBuildPyramidTask(BcTiledImage *image);
    virtual ~BcBuildPyramidTask();
    BcBuildPyramidTask(const BcBuildPyramidTask &) = delete;
    BcBuildPyramidTask &operator=(const BcBuildPyramidTask &) = delete;

    virtual bool nextJob(int &level, int &column, int &row);
    virtual bool requeueTile(int level, int column, int row);
    virtual bool enqueueTile(int index);
    virtual void cancelJobs();
    virtual void startThreads(int count);
    virtual int progressValue();
    virtual int total() const;
    virtual bool tileDone(int index);
    // Polls the task's own threads until they end; false when cancelled.
    virtual bool waitForCompletion(BcProgressSPtr progress);

    // Prepares the jobs of one level for the whole-image build.
    void setLevel(int level);
    BcTiledImage *image() const { return m_image; }
    bool anyThreadRunning() const;

protected:
    std::atomic<int> m_jobCounter{0};
    // Set by the driver between levels, read by the workers.
    std::atomic<int> m_lastColumn{-1};
    std::atomic<int> m_lastRow{-1};
    std::atomic<int> m_level{0};
    int m_total = 0;
    BcTiledImage *m_image = nullptr;
    QList<BcBuildPyramidThread *> m_threads;

    friend class BcTiledImage;
};

class BcBuildPyramidTaskQueue : public BcBuildPyramidTask
{
public:
    // Counts, for every tile above level 0, how many children it waits for.
    explicit BcBuildPyramidTaskQueue(BcTiledImage *image);
    ~BcBuildPyramidTaskQueue() override;

    bool nextJob(int &level, int &column, int &row) override;
    bool enqueueTile(int index) override;
    void cancelJobs() override;
    int progressValue() override;
    bool tileDone(int index) override;

    bool enqueueTileLow(int index);
    // Readers call these once a tile or band of level 0 is complete (state 5).
    bool notifyTile(int index);
    bool notifyTileAt(int x, int y);
    bool notifyTileRow(int y);
    // The reader is done: no tile it has not notified will come. The workers build what
    // the notified tiles make possible and then end; a damaged file whose reader stopped
    // early leaves tiles that never come, and their parents are never built.
    void endInput();

private:
    std::deque<int> m_lowPriority;
    std::vector<std::unique_ptr<std::atomic<int>>> m_childCounters;
    std::deque<int> m_ready;
    QMutex m_mutex;
    QSemaphore m_semaphore{0};
    int m_firstCountedTile = 0;
};

class BcBuildPyramidThread : public QThread
{
    Q_OBJECT
public:
    BcBuildPyramidThread(BcTiledImage *image, BcBuildPyramidTask *task);

protected:
    void run() override;

private:
    BcTiledImage *m_image;
    BcBuildPyramidTask *m_task;
};
