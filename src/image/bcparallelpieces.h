// Decoding and encoding in independent pieces (row blocks, strips, tiles) on Qt's global
// thread pool. The calling thread works through the pieces too, so a caller that itself
// runs on a pool thread never waits for workers that cannot start; between its pieces it
// processes events, mirrors the work done into the progress and takes over a cancel.
#pragma once

#include <QMutex>
#include <QSharedPointer>

#include <atomic>
#include <functional>
#include <vector>

class BcImageReaderWriter;
class BcProgress;
using BcProgressSPtr = QSharedPointer<BcProgress>;

class BcParallelPieces
{
public:
    explicit BcParallelPieces(BcProgressSPtr progress);

    // Runs work(i) for every i in 0 .. count - 1, each exactly once unless a cancel came
    // first; work returns the progress units it completed (rows, tiles). At most as many
    // threads as the global pool allows take part, the calling thread included: with a
    // pool of one thread everything runs on the caller. Returns false after a cancel.
    bool run(int count, const std::function<qint64(int)> &work);

    bool isCancelled() const { return m_cancelled.load(std::memory_order_acquire); }
    void cancel() { m_cancelled.store(true, std::memory_order_release); }
    BcProgressSPtr progress() const { return m_progress; }

private:
    void poll();

    BcProgressSPtr m_progress;
    std::atomic<bool> m_cancelled{false};
    std::atomic<qint64> m_done{0};
};

// Collects rows filled in any order and hands complete bands of 512 rows to the
// pyramid builder strictly from top to bottom, each once: the builder may rely on
// every band above being in.
class BcBandTracker
{
public:
    BcBandTracker(BcImageReaderWriter *readerWriter, int height);

    // Rows first .. last (inclusive) are in the image.
    void rowsFinished(int first, int last);

private:
    BcImageReaderWriter *m_readerWriter;
    int m_height;
    QMutex m_mutex;
    std::vector<bool> m_finished;
    int m_nextRow = 0;
};
