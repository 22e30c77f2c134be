// Image worker jobs: operations that touch every pixel of large images spread the rows of
// their target over jobs on one process-wide pool reserved for image work. The caller
// owns its jobs and joins them: runImageJobs returns only when every job has ended.
#pragma once

#include "image/bcimage.h"

#include <QRunnable>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class QSemaphore;

// The pool every image job runs on. Its thread count bounds the number of jobs an
// operation is split into.
QThreadPool *imageThreadPool();

class BcWorkerFault;

class BcImageThread : public QRunnable
{
public:
    BcImageThread();
    ~BcImageThread() override;
    BcImageThread(const BcImageThread &) = delete;
    BcImageThread &operator=(const BcImageThread &) = delete;

    // The job's work over its rows: every count-th target row from index to lastRow.
    virtual void work() = 0;
    void run() final;
    void trimCaches();

    BcFilterKernel kernel = nullptr;
    float kernelRadius = 0.0f;
    std::atomic<int> rowsDone{0};
    int index = 0;
    int lastRow = 0;
    int count = 1;
    std::atomic<bool> canceled{false};
    BcImage *source = nullptr;
    BcImage *target = nullptr;

private:
    friend bool runImageJobs(BcImage *, BcImage *, BcProgressSPtr,
                             const std::function<std::unique_ptr<BcImageThread>()> &);
    QSemaphore *m_done = nullptr;
    // Where the job's exception is kept for the caller, who throws it again.
    BcWorkerFault *m_fault = nullptr;
};

// Splits the rows of target over jobs made by makeJob (as many as the image pool has
// threads), runs them on the pool and, every 10 ms until the last has ended, mirrors
// their rows into the progress and passes a cancel on to them. Returns only when every
// job has ended: false after a cancel. An exception a job threw (an allocation that
// failed) stops the others and is thrown again here once all have ended.
bool runImageJobs(BcImage *source, BcImage *target, BcProgressSPtr progress,
                  const std::function<std::unique_ptr<BcImageThread>()> &makeJob);

// Makes target half the size of an 8-bit source, rounded up: every pixel the mean of its
// 2 x 2 block (fewer at the odd last column and row) in linear light, weighted by alpha.
// False after a cancel or a failure.
bool halveImage(const BcImageSPtr &source, BcImage *target, BcProgressSPtr progress);

// One row of that halving: out (RGBA, (sourceWidth + 1) / 2 pixels) from the contiguous
// 8-bit RGBA rows first and second, or first alone at an odd last row (second null).
void halveRows(const uchar *first, const uchar *second, int sourceWidth, uchar *out);

// Whether halveRows takes opaque blocks through the processor's vector units (512-bit,
// with byte permutes), and halveRows without them, as it runs on processors that lack
// them: both give the same bytes.
bool halvingHasVectorUnits();
void halveRowsPortable(const uchar *first, const uchar *second, int sourceWidth, uchar *out);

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
};

// Two separable passes through a float intermediate image.
class ScaleImageThread : public BcImageThread
{
public:
    void work() override;
    BcImage *intermediate = nullptr;
};

// 2 x 2 block means of an 8-bit source.
class HalveThread : public BcImageThread
{
public:
    void work() override;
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
