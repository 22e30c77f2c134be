// Affine transformation of an image into a prepared target, and the unsharp-mask job.
#include "image/bcimage.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimagethread.h"
#include "image/bcpixelconvert.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <vector>

// Works backwards: each target pixel of the job's rows is mapped through matrix to a position in
// the source and its value fetched there, so no target pixel is left unwritten. With resample set,
// a kernel-weighted window is read in linear light; otherwise the one pixel under the position is
// copied in stored scale.
void TransformationThread::work()
{
    const float *a = matrix;
    const float r = kernelRadius;
    // ex and ey bound how far the source position moves for one target step. A reduction widens
    // the kernel by that factor so that skipped source pixels still count; an enlargement is held
    // at 1, or the kernel could fall between source pixels. Halving with radius 2: ex = 2, ux = 4,
    // a window of 10 columns.
    const float ex = std::sqrt(a[0] * a[0] + a[3] * a[3]);
    const float ey = std::sqrt(a[1] * a[1] + a[4] * a[4]);
    const float mx = std::max(1.0f, ex);
    const float my = std::max(1.0f, ey);
    const int ux = int(std::floor(r * mx));
    const int uy = int(std::floor(r * my));
    const int tx = 2 * ux + 2;
    const int ty = 2 * uy + 2;
    std::vector<float> wx(static_cast<size_t>(tx));
    std::vector<float> wy(static_cast<size_t>(ty));
    const int sw = source->width();
    const int sh = source->height();
    const int dw = target->width();
    const int sd = source->depth();
    const int td = target->depth();
    int lockedTargetRow = -1;
    int lockedSourceX = -1;
    int lockedSourceY = -1;
    // Jobs interleave their rows: with count 4, job 1 takes 1, 5, 9 and so on, so no two jobs
    // write the same row.
    for (int y = index; y <= lastRow; y += count) {
        // Leaves the loop rather than the method, because the locks still held are released below
        // it.
        if (canceled.load(std::memory_order_relaxed))
            break;
        // Tiles are 512 rows high, so the lock changes only when y >> 9 does: 511 gives 0, 512
        // gives 1.
        if (lockedTargetRow < 0 || (y >> 9) != (lockedTargetRow >> 9)) {
            if (lockedTargetRow >= 0)
                target->unlockTileRow(lockedTargetRow);
            target->lockTileRow(y);
            lockedTargetRow = y;
        }
        uchar *out = nullptr;
        for (int x = 0; x < dw; ++x) {
            // Pixels are contiguous only within a tile, so the pointer is fetched anew every 512
            // columns and in between advances by four channels of td bytes.
            if ((x & 511) == 0)
                out = target->pixelPointer(x, y, true);
            // The layout is that of QTransform: a[6] and a[7] are the translation. a[2], a[5] and
            // a[8] are not read, so only the affine part takes effect.
            const float sx = a[0] * float(x) + a[3] * float(y) + a[6];
            const float sy = a[1] * float(x) + a[4] * float(y) + a[7];
            if (resample) {
                const int y0 = int(std::ceil(sy - float(uy)));
                const int x0 = int(std::ceil(sx - float(ux)));
                for (int j = 0; j < ty; ++j)
                    wy[size_t(j)] = kernel((float(y0 + j) - sy) / my - 0.5f, r);
                for (int j = 0; j < tx; ++j)
                    wx[size_t(j)] = kernel((float(x0 + j) - sx) / mx - 0.5f, r);
                // region is carried from pixel to pixel and given back after the last row.
                const BcRgbaF v = source->sampleWeighted(x0, y0, tx, ty, wx.data(), wy.data(), false, &region);
                BcPixel::writeLinear(out, td, v.r, v.g, v.b, v.a);
            } else {
                // floor, not a plain cast: -0.3 must become -1 and fail the range check, where
                // truncation would give column 0.
                const int px = int(std::floor(sx));
                const int py = int(std::floor(sy));
                BcRgbaF v;
                if (px >= 0 && px < sw && py >= 0 && py < sh) {
                    // One source tile at most is held at a time, and neighbouring target pixels
                    // mostly reuse it. px is never negative here, so -1 can stand for no lock.
                    if (lockedSourceX < 0 || (px >> 9) != (lockedSourceX >> 9) || (py >> 9) != (lockedSourceY >> 9)) {
                        if (lockedSourceX >= 0)
                            source->unlockTileAt(lockedSourceX, lockedSourceY);
                        source->lockTileAt(px, py);
                        lockedSourceX = px;
                        lockedSourceY = py;
                    }
                    // Stored scale on both sides avoids a gamma round trip: 8-bit 200 reads as
                    // 0.78125 and is written as 200 again, or as 51200 at 16 bits.
                    v = BcPixel::readStored(source->pixelPointer(px, py, false), sd);
                }
                BcPixel::writeStored(out, td, v.r, v.g, v.b, v.a);
            }
            out += td * 4;
        }
        // Relaxed is enough: the waiting loop in runImageJobs only sums these counts for the
        // progress.
        rowsDone.fetch_add(1, std::memory_order_relaxed);
    }
    if (lockedSourceX >= 0)
        source->unlockTileAt(lockedSourceX, lockedSourceY);
    if (lockedTargetRow >= 0)
        target->unlockTileRow(lockedTargetRow);
    // An empty second block lets go of the source area still held in region.
    source->touchRegions(region, ImageJobBlock());
    region = ImageJobBlock();
}

// This image is the prepared target: its size and depth decide the output, and matrix leads from
// target to source coordinates, the inverse of the visible movement.
bool BcImage::transform(BcImageSPtr source, const QTransform &matrix, BcProgressSPtr progress, int resample)
{
    if (!source || source->width() <= 0 || source->height() <= 0 || m_width <= 0 || m_height <= 0)
        return false;
    copyIccProfileFrom(source);
    if (progress) {
        progress->start();
        progress->setLabel(tr("Image transformation..."));
        // One unit per target row, matching the rowsDone that the jobs add up.
        progress->setMaximum(m_height);
    }
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcImage) << "start image transform";
    const float m[9] = {float(matrix.m11()), float(matrix.m12()), float(matrix.m13()),
                        float(matrix.m21()), float(matrix.m22()), float(matrix.m23()),
                        float(matrix.m31()), float(matrix.m32()), float(matrix.m33())};
    // Sets only what is special to this job; runImageJobs fills in rows, images and fault
    // handling. Capturing by reference holds because it returns only after all jobs have ended.
    const bool canceled = !runImageJobs(source.data(), this, progress, [&] {
        auto job = std::make_unique<TransformationThread>();
        job->resample = resample != 0;
        std::copy(m, m + 9, job->matrix);
        return job;
    });
    qCDebug(lcImage) << "Transformation time " << timer.elapsed() << " ms";
    if (progress)
        progress->stop();
    // The failure check stands first so that a failed image is logged even after a cancel.
    return imageJobsSucceeded(source.data(), this, progress) && !canceled;
}

// ---- unsharp mask job -----------------------------------------------------------------------------

void UnsharpMaskThread::work()
{
    // The blur is separable: a vertical pass fills one row of blurred values, a horizontal pass
    // over that row completes the blur, and the source pixel is then pushed away from the result.
    const int w = source->width();
    const int h = source->height();
    const int half = kernelLength / 2;
    const int td = target->depth();
    // Depth 4 stores floats, so the half-finished blur is not rounded or gamma-encoded between the
    // passes.
    BcImage row(w, 1, 4, BcRgbaF(0, 0, 0, 0));
    // The vertical window reaches half a kernel above and below the row, possibly into
    // neighbouring tile rows, so the locked band follows the window.
    ImageJobBlock band;
    int lockedRow = -1;
    for (int y = index; y <= lastRow; y += count) {
        if (lockedRow < 0 || (y >> 9) != (lockedRow >> 9)) {
            if (lockedRow >= 0)
                target->unlockTileRow(lockedRow);
            target->lockTileRow(y);
            lockedRow = y;
        }
        ImageJobBlock window;
        // Cut to the image: with kernelLength 5 and 1000 rows, row 0 needs rows 0 to 2 and row 999
        // needs 997 to 999.
        makeImageJobBlock(window, 0, std::max(0, y - half), w - 1, std::min(h - 1, y - half + kernelLength - 1));
        source->touchRegions(band, window);
        band = window;
        for (int x = 0; x < w; ++x) {
            const BcRgbaF v = source->averageRect(x, y - half, 1, kernelLength, weights);
            BcPixel::writeLinear(row.pixelPointer(x, 0, true), 4, v.r, v.g, v.b, v.a);
        }
        uchar *out = nullptr;
        for (int x = 0; x < w; ++x) {
            if ((x & 511) == 0)
                out = target->pixelPointer(x, y, true);
            const BcRgbaF b = row.averageRect(x - half, 0, kernelLength, 1, weights);
            BcRgbaF o = source->pixelLinearF(x, y);
            // Mean colour difference from the blur, alpha left out. With amount 0.5 and threshold
            // 0.02, a difference of 0.06 gives 0.03 and is sharpened: 0.5 over a blur of 0.44
            // becomes 0.53. Smaller differences leave the pixel as it was, which spares noise in
            // flat areas.
            const double d = double(std::fabs(b.g - o.g) + std::fabs(b.r - o.r) + std::fabs(b.b - o.b)) / 3.0;
            if (d * amount > threshold) {
                o.r = o.r + (o.r - b.r) * amount;
                o.g = o.g + (o.g - b.g) * amount;
                o.b = o.b + (o.b - b.b) * amount;
            }
            BcPixel::writeLinear(out, td, o.r, o.g, o.b, o.a);
            out += td * 4;
        }
        if (y % 16 == 0)
            trimCaches();
    }
    source->touchRegions(band, ImageJobBlock());
    if (lockedRow >= 0)
        target->unlockTileRow(lockedRow);
}
