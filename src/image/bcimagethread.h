// Image worker jobs: operations that touch every pixel of large images spread their rows
// over jobs on one process-wide pool reserved for image work; the calling thread polls
// them every 10 ms and forwards progress and cancellation.
#pragma once

#include "image/bcimage.h"

#include <QList>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <QTransform>

#include <atomic>
#include <vector>

class BcTiledImage;

// The pool every image job runs on.
QThreadPool *imageThreadPool();

class BcImageThread : public QRunnable
{
public:
    BcImageThread();
    ~BcImageThread() override;
    BcImageThread(const BcImageThread &) = delete;
    BcImageThread &operator=(const BcImageThread &) = delete;

    // The job's work; run() wraps it and reports the end to the driver.
    virtual void work() = 0;
    void run() final;
    virtual void trimCaches();

    // Gives the job its share of the target's rows (every count-th band from index) and
    // the references that keep both images alive while it may still run.
    void assignRows(int jobIndex, int jobCount, const BcImageSPtr &sourceImage, BcImage *targetImage);

    BcFilterKernel kernel = nullptr;
    float kernelRadius = 0.0f;
    std::atomic<int> rowsDone{0};
    int index = 0;
    int lastRow = 0;
    int count = 1;
    std::atomic<bool> canceled{false};
    BcImage *source = nullptr;
    BcImage *target = nullptr;
    // References that keep the images alive while the job may still run.
    BcImageSPtr sourceRef;
    BcImageSPtr targetRef;

private:
    friend int waitForJobs(QList<BcImageThread *> &jobs, BcProgressSPtr progress);
    friend void startImageJobs(QList<BcImageThread *> &jobs);
    // 0 running, 1 finished, 2 given up by the driver (the job deletes itself at its end).
    std::atomic<int> m_lifetime{0};
    QSharedPointer<QSemaphore> m_doneRef;
};

// Starts the jobs on the image pool with priority 2.
void startImageJobs(QList<BcImageThread *> &jobs);
// Polls until the jobs end: −1 when cancelled, 0 otherwise. Jobs that still run when the
// wait after a cancel ends are kept alive until they end (they delete themselves when
// they hold references to their images; otherwise the wait goes on). The list is emptied.
int waitForJobs(QList<BcImageThread *> &jobs, BcProgressSPtr progress);

// After the jobs of an operation: false, with the reason logged to the progress, when the
// source or the target failed (tile memory, image-cache file) while they ran.
bool imageJobsSucceeded(const BcImage *source, const BcImage *target, BcProgressSPtr progress);

// Nearest-pixel rescale.
class FastScaleThread : public BcImageThread
{
public:
    void work() override;
};

// One-pass rescale: every target pixel a weighted sum over a window of source pixels.
class ScaleThread : public BcImageThread
{
public:
    void work() override;
    ImageJobBlock region;
};

// Two separable passes through a float intermediate image.
class ScaleImageThread : public BcImageThread
{
public:
    void work() override;
    BcImageSPtr intermediate;
    bool skipHorizontal = false;
    bool skipVertical = false;
};

class TransformationThread : public BcImageThread
{
public:
    void work() override;
    ImageJobBlock region;
    bool resample = true;
    float matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
};

class UnsharpMaskThread : public BcImageThread
{
public:
    void work() override;
    int kernelLength = 0;
    const float *weights = nullptr;
    float amount = 0.0f;
    float threshold = 0.0f;
};
