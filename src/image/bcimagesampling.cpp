// Weighted sampling in linear light with alpha weighting (the reading side of every filter
// and resampling kernel) and the nearest-pixel rescale.
#include "image/bcimage.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimagethread.h"
#include "image/bcpixelconvert.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <vector>

namespace BcSampling {

// Running totals of a window, kept in double so that many small float products add up with little
// rounding. The colours are weighted by v times alpha, a sums those same products and w sums v
// alone. So r / a is the mean colour without the alpha, and a / w the mean alpha.
struct Sums
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double a = 0.0;
    double w = 0.0;
};

// Adds the weighted, alpha-weighted linear colour of one pixel.
inline void accumulate(Sums &s, const uchar *p, int depth, const float *table, float v)
{
    float m;
    float c0;
    float c1;
    float c2;
    if (depth == 1) {
        // An opaque pixel takes v itself, so rounding in the scaling by 1/255 cannot disturb its
        // weight.
        m = p[3] == 255 ? v : float(p[3] * v * 0.00392156862745098);
        c0 = table[p[0]];
        c1 = table[p[1]];
        c2 = table[p[2]];
    } else if (depth == 2) {
        const auto *q = reinterpret_cast<const quint16 *>(p);
        m = float(q[3] * v * (1.0 / 65535.0));
        c0 = table[q[0]];
        c1 = table[q[1]];
        c2 = table[q[2]];
    } else {
        // Float samples are taken as linear already, so the table is not read here.
        const auto *f = reinterpret_cast<const float *>(p);
        m = v * f[3];
        c0 = f[0];
        c1 = f[1];
        c2 = f[2];
    }
    s.r += double(m * c0);
    s.g += double(m * c1);
    s.b += double(m * c2);
    s.a += double(m);
    s.w += double(v);
}

} // namespace BcSampling

// The weights are a full w x h matrix, row after row, and the part of the window outside the image
// is skipped. Unlike sampleWeighted, this method takes no region lock itself and leaves its result
// unclamped.
BcRgbaF BcImage::averageRect(int x, int y, int w, int h, const float *weights)
{
    const int x0 = std::max(x, 0);
    const int x1 = std::min(x + w, m_width) - 1;
    const int y0 = std::max(y, 0);
    const int y1 = std::min(y + h, m_height) - 1;
    BcSampling::Sums s;
    const int bpp = bytesPerPixel();
    for (int py = y0; py <= y1; ++py) {
        // Shifted by -x so that image columns index it directly: with x = -2 the first visible
        // column, px = 0, reads the row's third weight.
        const float *rowWeights = weights + qint64(py - y) * w - x;
        const uchar *p = nullptr;
        for (int px = x0; px <= x1; ++px) {
            // A tiled image keeps a row in runs of 512 pixels, so the pointer holds only up to the
            // next multiple of 512.
            if (px == x0 || (px & 511) == 0)
                p = pixelPointer(px, py, false);
            const float v = rowWeights[px];
            if (v != 0.0f)
                BcSampling::accumulate(s, p, m_depth, linearTable, v);
            // The pointer moves on even where a zero weight skipped the pixel; otherwise the later
            // columns would read the wrong samples.
            p += bpp;
        }
    }
    if (s.a == 0.0)
        return BcRgbaF();
    const double n = s.w > 0.0 ? 1.0 / s.w : 0.0;
    return BcRgbaF(float(s.r / s.a), float(s.g / s.a), float(s.b / s.a), float(s.a * n));
}

BcRgbaF BcImage::sampleWeighted(int x, int y, int w, int h, const float *weightsX, const float *weightsY,
                                bool normaliseByWindow, ImageJobBlock *region)
{
    // A window wholly outside the image returns before any lock is taken.
    if (x + w <= 0 || x >= m_width || y + h <= 0 || y >= m_height)
        return BcRgbaF();
    double sumY = 0.0;
    for (int j = 0; j < h; ++j)
        sumY += weightsY[j];
    // Summed before the window is clipped, so it includes the weights that fall outside the image.
    double total = 0.0;
    for (int i = 0; i < w; ++i)
        total += sumY * weightsX[i];
    // Clipping drops the leading weights with their columns: x = -3 and w = 8 become x = 0 and w =
    // 5, starting at the fourth weight.
    if (x < 0) {
        weightsX += -x;
        w += x;
        x = 0;
    }
    w = std::min(w, m_width - x);
    if (y < 0) {
        weightsY += -y;
        h += y;
        y = 0;
    }
    h = std::min(h, m_height - y);
    ImageJobBlock window;
    makeImageJobBlock(window, x, y, x + w - 1, y + h - 1);
    // With a region, the block held from the previous call is handed over together with the new
    // window, which is then remembered for the next call. Nothing is unlocked here in that case,
    // so the final release is the caller's.
    if (region) {
        touchRegions(*region, window);
        *region = window;
    } else {
        lockRegion(window);
    }
    BcSampling::Sums s;
    const int bpp = bytesPerPixel();
    for (int j = 0; j < h; ++j) {
        const float wy = weightsY[j];
        if (wy == 0.0f)
            continue;
        const uchar *p = nullptr;
        for (int i = 0; i < w; ++i) {
            const int px = x + i;
            if (i == 0 || (px & 511) == 0)
                p = pixelPointer(px, y + j, false);
            const float v = wy * weightsX[i];
            if (v != 0.0f)
                BcSampling::accumulate(s, p, m_depth, linearTable, v);
            p += bpp;
        }
    }
    if (!region)
        unlockRegion(window);
    // Written as a negation so that NaN is caught along with zero and the negative sums that
    // kernels with negative lobes can give.
    if (!(s.a > 0.0))
        return BcRgbaF();
    double n;
    // Dividing by the whole window lets alpha fade at the border: an opaque image covering half of
    // the total weight gives 0.5. Dividing by the weights inside the image gives 1.
    if (normaliseByWindow)
        n = total > 0.0 ? 1.0 / total : 0.0;
    else
        n = s.w > 0.0 ? 1.0 / s.w : 0.0;
    BcRgbaF result(float(std::max(s.r, 0.0) / s.a), float(std::max(s.g, 0.0) / s.a),
                   float(std::max(s.b, 0.0) / s.a), float(s.a * n));
    result.a = std::min(result.a, 1.0f);
    // Float images keep colours above 1; for the other depths an overshoot of the kernel is cut
    // off.
    if (m_depth != 4) {
        result.r = std::min(result.r, 1.0f);
        result.g = std::min(result.g, 1.0f);
        result.b = std::min(result.b, 1.0f);
    }
    return result;
}

BcRgbaF BcImage::filterWeights(float x, float y, bool normaliseByWindow)
{
    // With a radius of 2 and x = 10.3, k is 2 and x0 is 9, so columns 9 to 12 are weighted at
    // distances 1.3, 0.3, -0.7 and -1.7.
    const int k = int(std::ceil(kernelRadius));
    const int n = 2 * k;
    const int x0 = int(std::ceil(x)) - k;
    const int y0 = int(std::ceil(y)) - k;
    std::vector<float> wx(static_cast<size_t>(std::max(n, 1)));
    std::vector<float> wy(static_cast<size_t>(std::max(n, 1)));
    for (int i = 0; i < n; ++i) {
        wx[size_t(i)] = kernel(x - float(x0 + i), kernelRadius);
        wy[size_t(i)] = kernel(y - float(y0 + i), kernelRadius);
    }
    return sampleWeighted(x0, y0, n, n, wx.data(), wy.data(), normaliseByWindow, nullptr);
}

// ---- nearest-pixel rescale -----------------------------------------------------------------------

void FastScaleThread::work()
{
    const int sw = source->width();
    const int sh = source->height();
    const int dw = target->width();
    const int dh = target->height();
    const int sd = source->depth();
    const int td = target->depth();
    int lockedSource = -1;
    int lockedTarget = -1;
    // Jobs interleave their rows: each starts at its own index and steps by count, so no two write
    // the same row.
    for (int r = index; r <= lastRow; r += count) {
        if (canceled.load(std::memory_order_relaxed))
            break;
        // The 64-bit product cannot overflow, and as r < dh the result stays below sh: row 299 of
        // 300 reads row 996 of 1000.
        const int sr = int(qint64(sh) * r / dh);
        // Locks are kept while the rows stay in one band of 512, and the old band is released
        // before the next is locked.
        if ((sr >> 9) != (lockedSource >> 9) || lockedSource < 0) {
            if (lockedSource >= 0)
                source->unlockTileRow(lockedSource);
            source->lockTileRow(sr);
            lockedSource = sr;
        }
        if ((r >> 9) != (lockedTarget >> 9) || lockedTarget < 0) {
            if (lockedTarget >= 0)
                target->unlockTileRow(lockedTarget);
            target->lockTileRow(r);
            lockedTarget = r;
        }
        uchar *out = nullptr;
        for (int c = 0; c < dw; ++c) {
            if ((c & 511) == 0)
                out = target->pixelPointer(c, r, true);
            const int sc = int(qint64(c) * sw / dw);
            const BcRgbaF v = BcPixel::readStored(source->pixelPointer(sc, sr, false), sd);
            BcPixel::writeStored(out, td, v.r, v.g, v.b, v.a);
            out += td * 4;
        }
        if (r % 16 == 0)
            trimCaches();
        rowsDone.fetch_add(1, std::memory_order_relaxed);
    }
    // Also reached after a cancel, so the last bands are released; a job that had no rows still
    // holds -1 and unlocks nothing.
    if (lockedSource >= 0)
        source->unlockTileRow(lockedSource);
    if (lockedTarget >= 0)
        target->unlockTileRow(lockedTarget);
}

bool BcImage::fastScaled(BcImageSPtr source, BcProgressSPtr progress, int width, int height)
{
    if (!source || source->width() <= 0 || source->height() <= 0)
        return false;
    // A width of 0 keeps the size this image already has. The depth stays its own too, and the job
    // converts where the source's differs.
    if (width != 0)
        allocate(width, height, m_depth, BcRgbaF(0, 0, 0, 0));
    if (m_width <= 0 || m_height <= 0)
        return false;
    copyIccProfileFrom(source);
    if (progress) {
        progress->start();
        progress->setLabel(tr("Image rescaling..."));
        progress->setMaximum(m_height);
    }
    QElapsedTimer timer;
    timer.start();
    qCDebug(lcImage) << "Start fast image scaling";
    const bool canceled = !runImageJobs(source.data(), this, progress, [] { return std::make_unique<FastScaleThread>(); });
    qCDebug(lcImage) << "Scaling time " << timer.elapsed() << " ms";
    if (progress)
        progress->stop();
    return imageJobsSucceeded(source.data(), this, progress) && !canceled;
}
