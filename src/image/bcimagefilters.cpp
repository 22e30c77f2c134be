// Filters of an image into a target: Gaussian blur, 3 x 3 sharpen, the unsharp masks and
// the circular cover. All read in linear light with alpha weighting and write back
// through the gamma encoder.
#include "image/bcimage.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimagethread.h"
#include "image/bcpixelconvert.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <vector>

namespace BcFilters {

constexpr double kPi = 3.14159265358979323846;

// Square Gaussian kernel of size n × n for a radius; n odd, centre c = n / 2.
std::vector<float> squareKernel(float r, int &n, int &c)
{
    // The width grows with the radius and is forced odd so that one cell is the centre: r = 2
    // gives ceil(4) + 1 = 5 and c = 2, while r = 1.5 gives 3 + 1 = 4, raised to 5. With sigma at
    // half the radius, the window for r = 2 reaches two sigmas to each side.
    n = int(std::ceil(2.0f * r) + 1.0f);
    if (n % 2 == 0)
        ++n;
    n = std::max(n, 1);
    c = n / 2;
    const float sigma = float(r * 0.5);
    std::vector<float> k(static_cast<size_t>(n) * size_t(n));
    float sum = 0.0f;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            // The squared distance from the centre, measured in sigmas.
            const float e = powf(float(j - c) / sigma, 2.0f) + powf(float(i - c) / sigma, 2.0f);
            const float w = float(std::exp(-0.5 * double(e)) / (2.0 * kPi * double(sigma) * double(sigma)));
            k[size_t(i * n + j)] = w;
            sum += w;
        }
    }
    // Makes the weights add up to 1, so the part of the curve cut off at the window's border does
    // not darken a flat area.
    if (sum > 0.0f) {
        for (float &w : k)
            w /= sum;
    }
    return k;
}

// Writes a linear colour through the pixel address; the caller holds the tile row.
inline void writeLinearAt(BcImage *image, int x, int y, const BcRgbaF &v)
{
    uchar *p = image->pixelPointer(x, y, true);
    // A null address leaves the pixel unwritten.
    if (p)
        BcPixel::writeLinear(p, image->depth(), v.r, v.g, v.b, v.a);
}

// Keeps the rows a window of n rows centred at y reads locked (the whole width), moving
// the band as y advances, and the target's tile row of y.
class BandLocks
{
public:
    BandLocks(BcImage *source, BcImage *target) : m_source(source), m_target(target) {}
    ~BandLocks() { release(); }
    // Call it before reading or writing row y. The window is clamped to the image, so at y = 0 a
    // request for rows -2 to 2 covers 0 to 2. touchRegions gets the old band and the new one
    // together, which is why m_band is replaced only afterwards.
    void moveTo(int y, int top, int bottom)
    {
        ImageJobBlock window;
        makeImageJobBlock(window, 0, std::max(0, top), m_source->width() - 1,
                          std::min(m_source->height() - 1, bottom));
        m_source->touchRegions(m_band, window);
        m_band = window;
        // The shift by 9 groups rows by 512: rows 0 to 511 share one lock and row 512 takes the
        // next. The old tile row is unlocked before the new one is locked, and the source's cache
        // is trimmed once per such step rather than on each row.
        if (m_targetRow < 0 || (y >> 9) != (m_targetRow >> 9)) {
            if (m_targetRow >= 0)
                m_target->unlockTileRow(m_targetRow);
            m_target->lockTileRow(y);
            m_targetRow = y;
            m_source->trimCache();
        }
    }
    // May be called early and again by the destructor: the first call resets the band and the row,
    // so the second has no target row left to unlock.
    void release()
    {
        m_source->touchRegions(m_band, ImageJobBlock());
        m_band = ImageJobBlock();
        if (m_targetRow >= 0)
            m_target->unlockTileRow(m_targetRow);
        m_targetRow = -1;
    }

private:
    BcImage *m_source;
    BcImage *m_target;
    ImageJobBlock m_band;
    // A pixel row inside the locked tile row, not a tile index; -1 while none is locked.
    int m_targetRow = -1;
};

// b is the blurred colour and o the original. The mean channel difference times amount has to
// exceed the threshold, otherwise o comes back unchanged, which keeps faint noise from being
// sharpened. With b = 0.4 and o = 0.5 in each channel, amount 2 and threshold 0.1, 0.2 passes and
// the channels become 0.5 + 0.1 * 2 = 0.7. Alpha stays that of o, and the result is not clamped
// here.
inline BcRgbaF unsharpDecision(const BcRgbaF &b, BcRgbaF o, float amount, float threshold)
{
    const float sum = std::fabs(b.g - o.g) + std::fabs(b.r - o.r) + std::fabs(b.b - o.b);
    if ((double(sum) / 3.0) * double(amount) > double(threshold)) {
        o.r = o.r + (o.r - b.r) * amount;
        o.g = o.g + (o.g - b.g) * amount;
        o.b = o.b + (o.b - b.b) * amount;
    }
    return o;
}

} // namespace BcFilters

// Averages the full n x n window for each pixel, so the cost grows with the square of the radius.
// The target has to be another image than the source, because later rows still read the unblurred
// neighbours. It is not resized here.
void BcImage::gaussianBlur(BcImageSPtr target, float radius, BcProgressSPtr progress)
{
    if (!target || isNull())
        return;
    if (progress) {
        progress->setLabel(tr("Apply gaussian blur"));
        progress->setValue(0);
        progress->setMaximum(m_height);
        progress->start();
    }
    QElapsedTimer timer;
    timer.start();
    int n = 0;
    int c = 0;
    const std::vector<float> kernelWeights = BcFilters::squareKernel(radius, n, c);
    BcFilters::BandLocks locks(this, target.data());
    for (int y = 0; y < m_height; ++y) {
        // The same rows that averageRect reads below: with n = 5 and c = 2, row 10 needs rows 8 to
        // 12.
        locks.moveTo(y, y - c, y - c + n - 1);
        for (int x = 0; x < m_width; ++x)
            BcFilters::writeLinearAt(target.data(), x, y, averageRect(x - c, y - c, n, n, kernelWeights.data()));
        if (progress) {
            progress->increment();
            // Cancelling keeps the rows already written and leaves those below as they were in the
            // target; the caller gets no return value to tell the two apart.
            if (progress->isCanceled())
                break;
        }
    }
    locks.release();
    if (progress)
        progress->stop();
    qCDebug(lcImage, "Time to GaussianBlur: %d ms", int(timer.elapsed()));
}

void BcImage::sharpen(BcImageSPtr target, float amount)
{
    if (!target || isNull())
        return;
    float k[9];
    const float corner = float(-amount / 12.0);
    const float edge = float(-amount / 6.0);
    // Four corners of -amount / 12 and four edges of -amount / 6 take away exactly the amount
    // added to the centre, so the sum is 1. For amount 1.2 that is -0.4 - 0.8 + 2.2 = 1, and the
    // division below merely removes rounding error.
    const float values[9] = {corner, edge, corner, edge, amount + 1.0f, edge, corner, edge, corner};
    float sum = 0.0f;
    for (int i = 0; i < 9; ++i) {
        k[i] = values[i];
        sum += values[i];
    }
    if (sum > 0.0f) {
        for (float &w : k)
            w /= sum;
    }
    BcFilters::BandLocks locks(this, target.data());
    for (int y = 0; y < m_height; ++y) {
        locks.moveTo(y, y - 1, y + 1);
        for (int x = 0; x < m_width; ++x)
            BcFilters::writeLinearAt(target.data(), x, y, averageRect(x - 1, y - 1, 3, 3, k));
    }
}

// The direct form: each pixel is blurred with the whole square kernel and compared with its own
// original at once, in one thread. Both colours come from the source, so rows already written do
// not influence later ones.
void BcImage::unsharpMaskSingle(BcImageSPtr target, float amount, float radius, float threshold)
{
    if (!target || isNull())
        return;
    QElapsedTimer timer;
    timer.start();
    int n = 0;
    int c = 0;
    const std::vector<float> kernelWeights = BcFilters::squareKernel(radius, n, c);
    BcFilters::BandLocks locks(this, target.data());
    for (int y = 0; y < m_height; ++y) {
        locks.moveTo(y, y - c, y - c + n - 1);
        for (int x = 0; x < m_width; ++x) {
            const BcRgbaF b = averageRect(x - c, y - c, n, n, kernelWeights.data());
            BcFilters::writeLinearAt(target.data(), x, y,
                                     BcFilters::unsharpDecision(b, pixelLinearF(x, y), amount, threshold));
        }
    }
    qCDebug(lcImage, "Time to UnsharpMask: %d ms", int(timer.elapsed()));
}

void BcImage::unsharpMask(BcImageSPtr target, float amount, float radius, float threshold)
{
    if (!target || isNull())
        return;
    QElapsedTimer timer;
    timer.start();
    const float rr = radius + 1.0f;
    // One more than an even number, so the line has a centre at h. Radius 2 gives rr = 3, m = 7
    // lowered to 6, length 7 and h = 3.
    int m = int(std::ceil(2.0f * rr) + 1.0f);
    if (m % 2 == 1)
        --m;
    const int length = m + 1;
    const int h = m / 2;
    std::vector<float> line(static_cast<size_t>(length));
    line[size_t(h)] = 1.0f;
    for (int i = 1; i <= h; ++i) {
        // Sigma is a third of rr here, unlike in squareKernel. For rr = 3 the neighbour at i = 1
        // weighs about 0.61 and the last one at i = 3 about 0.011.
        const float w = float(std::exp(-0.5 * std::pow(3.0 * i / rr, 2.0)));
        line[size_t(h + i)] = w;
        line[size_t(h - i)] = w;
    }
    float sum = 0.0f;
    for (float w : line)
        sum += w;
    if (sum > 0.0f) {
        for (float &w : line)
            w /= sum;
    }
    qCDebug(lcImage) << "start UnsharpMask";
    runImageJobs(this, target.data(), BcProgressSPtr(), [&] {
        auto job = std::make_unique<UnsharpMaskThread>();
        job->kernelLength = length;
        // A bare pointer into the local vector: no job may still be running when this function
        // returns.
        job->weights = line.data();
        job->amount = amount;
        job->threshold = threshold;
        return job;
    });
    qCDebug(lcImage) << "UnsharpMask time " << timer.elapsed() << " ms";
}

// Fills the ellipse inscribed in the image with colours smeared inwards from its rim. The rim is
// sampled once into a ring, the ring is halved repeatedly into coarser ones, and each pixel
// averages a stretch of a ring around its own direction: a few samples near the rim, a whole ring
// at the centre.
void BcImage::circularCover(BcImageSPtr target, BcProgressSPtr progress)
{
    if (!target || isNull())
        return;
    if (target->width() != m_width || target->height() != m_height || target->depth() != m_depth)
        target->allocate(m_width, m_height, m_depth, BcRgbaF(0, 0, 0, 0));
    if (progress) {
        progress->setLabel(tr("Create circular cover"));
        progress->setValue(0);
        progress->setMaximum(m_height);
        progress->start();
    }
    QElapsedTimer timer;
    timer.start();
    const double d = double(m_width / 2);
    const double e = double(m_height / 2);
    const float p = float((e - 5.0) / e);
    const float q = float((d - 5.0) / d);
    // The relative radius where fading begins, about 5 pixels inside the rim. For 100 x 100, p and
    // q are 45 / 50 = 0.9, so fade is 0.9 and k is 10.
    const float fade = std::sqrt((p * p + q * q) * 0.5f);
    const float k = 1.0f / (1.0f - fade);

    std::vector<std::vector<BcRgbaF>> rings;
    {
        // About two samples per rim pixel of a circle: 100 x 100 gives 628. Sample 0 lies at the
        // top and the angle runs clockwise; the 0.5 taken off the radii keeps column and row
        // inside the image.
        const int count0 = int(std::floor(double(m_width + m_height) * BcFilters::kPi));
        std::vector<BcRgbaF> ring0(static_cast<size_t>(std::max(count0, 1)));
        for (int s = 0; s < count0; ++s) {
            const double angle = (2.0 * BcFilters::kPi / count0) * s;
            const int col = int(std::floor(std::sin(angle) * (d - 0.5) + d));
            const int row = int(std::floor(e - std::cos(angle) * (e - 0.5)));
            ring0[size_t(s)] = pixelLinearF(col, row);
        }
        if (count0 < 1)
            ring0.assign(1, BcRgbaF());
        rings.push_back(std::move(ring0));
    }
    // Halves until fewer than 20 samples are left: 628, 314, 157, 79, 40, 20, 10. An odd ring
    // repeats its last sample so that each one has a partner.
    while (rings.back().size() >= 20) {
        std::vector<BcRgbaF> last = rings.back();
        if (last.size() % 2 == 1)
            last.push_back(last.back());
        std::vector<BcRgbaF> next(last.size() / 2);
        for (size_t i = 0; i < next.size(); ++i) {
            const BcRgbaF &P = last[2 * i];
            const BcRgbaF &Q = last[2 * i + 1];
            // Lays Q at half its opacity over P, then divides the alpha weighting out again. Two
            // opaque samples give their mean; if Q is fully transparent, P is kept unchanged, so
            // hidden colour does not bleed in.
            const float z = Q.a * 0.5f;
            const float u = (1.0f - z) * P.a;
            BcRgbaF c(Q.r * z + P.r * u, Q.g * z + P.g * u, Q.b * z + P.b * u, u + z);
            if (c.a > 0.0f) {
                c.r /= c.a;
                c.g /= c.a;
                c.b /= c.a;
            }
            next[i] = c;
        }
        rings.push_back(std::move(next));
    }

    BcFilters::BandLocks locks(this, target.data());
    for (int y = 0; y < m_height; ++y) {
        locks.moveTo(y, y, y);
        for (int x = 0; x < m_width; ++x) {
            const double yn = (y - e) / e;
            const double xn = (x - d) / d;
            const double rho = std::sqrt(xn * xn + yn * yn);
            // Written explicitly, because a target that already had the right size was not cleared
            // above.
            if (rho >= 1.0) {
                BcFilters::writeLinearAt(target.data(), x, y, BcRgbaF());
                continue;
            }
            const double theta = std::atan2(yn, xn);
            const double mm = std::pow(1.0 - rho, 4.0);
            size_t ringIndex = 0;
            int L = int(rings[0].size());
            int N = int(std::floor(L * mm + 1.0) * 3.0);
            // Moves to coarser rings until at most 200 samples are needed. With 628 samples, rho =
            // 0.5 gives mm = 0.0625 and N = 120, so ring 0 serves; at the centre N falls from 1887
            // to 314 and then to 157, the whole third ring.
            while (N > 200 && ringIndex + 1 < rings.size()) {
                ++ringIndex;
                L = int(rings[ringIndex].size());
                N = std::min(int(std::floor(L * mm + 1.0) * 3.0), L);
            }
            const std::vector<BcRgbaF> &ring = rings[ringIndex];
            const double pos = theta / (2.0 * BcFilters::kPi) * L;
            const double o = std::floor(pos);
            const double f = pos - o;
            const int n = std::max(N, 2);
            // atan2 counts from the right and the ring from the top, hence the quarter turn L / 4.
            // The extra L offsets negative angles; a window wider than a very short ring can still
            // go below zero, which the next test corrects.
            int start = int((qint64(L) + L / 4 + qint64(o) + 2 - n / 2) % L);
            if (start < 0)
                start += L;
            const double g = std::sqrt(std::sqrt(rho));
            const double half = n * 0.5;
            BcRgbaF colour;
            double weightSum = 0.0;
            for (int t = 0; t < n; ++t) {
                // At the centre g is 0 and all samples weigh 1.1, a plain mean. Towards the rim
                // the weight falls from 1.1 in the middle to about 0.43 at the ends. Subtracting f
                // slides the window between samples, which avoids visible steps from one angle to
                // the next.
                const double w = 1.1 - std::fabs((t + 1 - f - half) * (2.0 / 3.0) * g / half);
                if (w > 0.0) {
                    const BcRgbaF &s = ring[size_t((start + t) % L)];
                    colour.r += s.r * float(w);
                    colour.g += s.g * float(w);
                    colour.b += s.b * float(w);
                    weightSum += w;
                }
            }
            if (weightSum > 0.0) {
                colour.r = float(colour.r / weightSum);
                colour.g = float(colour.g / weightSum);
                colour.b = float(colour.b / weightSum);
            }
            // Opacity depends on the distance alone: with fade 0.9 and k = 10, rho = 0.95 gives
            // 0.5.
            colour.a = rho >= fade ? float(std::clamp(1.0 - (rho - fade) * k, 0.0, 1.0)) : 1.0f;
            BcFilters::writeLinearAt(target.data(), x, y, colour);
        }
        if (progress) {
            progress->increment();
            if (progress->isCanceled())
                break;
        }
    }
    locks.release();
    if (progress)
        progress->stop();
    qCDebug(lcImage, "Time to Circle Patch Blur: %d ms", int(timer.elapsed()));
}
