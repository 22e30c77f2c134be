// Image processing: kernel values, filters and scalers that keep a constant image
// constant, the one-pass scaler against its window definition, cancellation, colour
// profiles against Little CMS's own transicc, and pyramids built while streaming or
// afterwards.
#include "common/bcappsettings.h"
#include "common/bcprogress.h"
#include "image/bcbuildpyramidtask.h"
#include "image/bcimage.h"
#include "image/bcimagecache.h"
#include "image/bcimagethread.h"
#include "image/bcpixelconvert.h"
#include "image/bcresamplingfilter.h"
#include "image/bctiledimage.h"
#include "testsupport/testsupport.h"

#include <QRandomGenerator>
#include <QSettings>
#include <QtTest>

#include <lcms2.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

namespace {

// Builds a plain or tiled image filled with one colour. Allocation clears it to transparent and
// the colour then goes in through setPixelF, so what is stored is what the image's own encoding
// makes of the colour.
BcImageSPtr makeImage(bool tiled, int w, int h, int depth, const BcRgbaF &fill)
{
    BcImageSPtr image(tiled ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
    image->allocate(w, h, depth, BcRgbaF(0, 0, 0, 0));
    for (int y = 0; y < h; ++y) {
        // Pixels are touched only between lockTileRow and unlockTileRow, so that the same loop
        // serves both kinds of image. Keep the two calls paired for every row.
        image->lockTileRow(y);
        for (int x = 0; x < w; ++x)
            image->setPixelF(x, y, fill);
        image->unlockTileRow(y);
    }
    return image;
}

// Draws four random channels in 0 to 1 for each pixel of a plain image; the result is never tiled.
// C++ leaves the order in which the arguments are evaluated to the compiler, so derive expected
// values from the returned image, not from numbers recorded elsewhere.
BcImageSPtr randomImage(int w, int h, int depth, quint32 seed)
{
    BcImageSPtr image(new BcImage(w, h, depth, BcRgbaF(0, 0, 0, 0)));
    QRandomGenerator random(seed);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image->setPixelF(x, y, float(random.generateDouble()), float(random.generateDouble()),
                             float(random.generateDouble()), float(random.generateDouble()));
    return image;
}

// Largest difference of the stored values (in units of the last bit) from the colour,
// over the pixels where the mask says so.
int largestDeviation(BcImage &image, const BcRgbaF &colour, const std::function<bool(int, int)> &consider)
{
    // One unit is 1/256 for 8 bit, 1/65536 for 16 bit, and again 1/256 for float images, which
    // have no last bit to count in. A channel off by 0.004 in an 8 bit image gives 1.024 and
    // counts as 1; anything below half a unit rounds to 0.
    const float scale = image.depth() == 1 ? 256.0f : (image.depth() == 2 ? 65536.0f : 256.0f);
    int worst = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (!consider(x, y))
                continue;
            const BcRgbaF v = image.pixelF(x, y);
            // Alpha is compared like the colours, so a pixel nobody wrote in a transparent target
            // shows up as a deviation of 256 units against an opaque colour at 8 bit.
            const float d[4] = {v.r - colour.r, v.g - colour.g, v.b - colour.b, v.a - colour.a};
            for (float c : d)
                worst = std::max(worst, int(std::lround(std::fabs(c) * scale)));
        }
    }
    return worst;
}

// Lets a job start and run up to its first progress report, then cancels it from inside that
// report. This reaches the cancellation checks within a running job, which a progress object
// cancelled beforehand might not.
class CancelOnFirstValue : public BcProgress
{
public:
    void setValue(int value) override
    {
        BcProgress::setValue(value);
        setCanceled(true);
    }
};

// Removes the filter setting at the end of the scope. QVERIFY and QCOMPARE return from the test
// when they fail, so a plain call at the end would be skipped and the chosen filter would leak
// into later tests. It removes the key and does not put back a value stored earlier.
struct FilterSettingGuard
{
    ~FilterSettingGuard() { QSettings().remove(BcAppSettings::resamplingFilter.key()); }
};

// Returns a deep copy of one tile's memory. The copy has to be made between acquireTile and
// releaseTile, and because QByteArray copies the bytes it stays valid once the tile has been let
// go.
QByteArray tileBytes(BcTiledImage &image, int index)
{
    BcImageTile *tile = image.tile(index);
    image.acquireTile(tile, true, false);
    const QByteArray bytes(reinterpret_cast<const char *>(tile->data()), int(tile->byteSize()));
    BcTiledImage::releaseTile(tile);
    return bytes;
}

// Fills level zero with random pixels, one band of 512 rows at a time. The numbers are drawn in
// pixel order and do not depend on the queue, so equal seed, size and depth give equal pixels with
// or without a pyramid being built alongside.
void writeLevelZero(BcTiledImage &image, quint32 seed, BcBuildPyramidTaskQueue *queue)
{
    QRandomGenerator random(seed);
    const int bpp = image.depth() * 4;
    for (int y = 0; y < image.height(); ++y) {
        // True on the first row of a band (0, 512, 1024 and so on). The band is locked once here
        // and stays locked for all its rows, marked as being written.
        if ((y & 511) == 0) {
            image.lockTileRow(y);
            image.setTileRowState(y, BcTileWriting);
        }
        for (int x = 0; x < image.width(); ++x) {
            uchar *p = image.pixelPointer(x, y, true);
            // Float channels are drawn as numbers in 0 to 1 because random bytes could form
            // infinities or NaNs, which would spoil the averages. At the integer depths every byte
            // pattern is a valid value, so bytes are drawn directly.
            if (image.depth() == 4) {
                auto *f = reinterpret_cast<float *>(p);
                for (int c = 0; c < 4; ++c)
                    f[c] = float(random.generateDouble());
            } else {
                for (int b = 0; b < bpp; ++b)
                    p[b] = uchar(random.bounded(256));
            }
        }
        // Closes a band on its last row or on the last row of the image. With 513 rows, row 511
        // closes the first band, and row 512 both opens and closes the second.
        if ((y & 511) == 511 || y == image.height() - 1) {
            // The order matters: the band is marked modified before the queue hears of it, and the
            // notification comes while the band is still locked. Only after the unlock is the
            // cache trimmed, since a locked band is still in use.
            image.setTileRowState(y, BcTileModified);
            if (queue)
                queue->notifyTileRow(y);
            image.unlockTileRow(y);
            image.trimCache();
        }
    }
}


// Restores the thread count of the image pool when a test has changed it.
struct ImagePoolThreadsGuard
{
    // Read when the guard is constructed, so the guard must be declared before the test calls
    // setMaxThreadCount; otherwise it would save the changed count.
    int saved = imageThreadPool()->maxThreadCount();
    ~ImagePoolThreadsGuard() { imageThreadPool()->setMaxThreadCount(saved); }
};

// The stored pixels of an image, row by row.
QByteArray storedPixels(BcImage &image)
{
    QByteArray bytes;
    const int rowBytes = image.width() * image.depth() * 4;
    for (int y = 0; y < image.height(); ++y) {
        image.lockTileRow(y);
        // A row is read in runs of 512 pixels, asking for a new pointer each time, because in a
        // tiled image the next pixel after a tile's edge is stored in another tile. A width of 600
        // gives a run of 512 and one of 88 pixels.
        for (int x = 0; x < image.width(); x += 512) {
            const int run = std::min(512, image.width() - x) * image.depth() * 4;
            bytes.append(reinterpret_cast<const char *>(image.pixelPointer(x, y, false)), run);
        }
        image.unlockTileRow(y);
    }
    Q_ASSERT(bytes.size() == rowBytes * image.height());
    return bytes;
}

// Runs one image operation of the jobs on a random source into a new target.
BcImageSPtr runOperation(const QString &operation, const BcImageSPtr &source, bool tiled)
{
    // The target starts without a size. The scaling calls are given one, while transform and
    // unsharpMask work into an image that is already there, so their branches allocate it first.
    BcImageSPtr target(tiled ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
    bool ok = true;
    if (operation == QLatin1String("scaled"))
        ok = target->scaled(source, BcProgressSPtr(), 190, 170);
    else if (operation == QLatin1String("scaleImage"))
        ok = target->scaleImage(source, BcProgressSPtr(), 190, 170);
    else if (operation == QLatin1String("fastScaled"))
        ok = target->fastScaled(source, BcProgressSPtr(), 190, 170);
    else if (operation == QLatin1String("transform")) {
        // The 560 rows take the target past the 512-row tile boundary. The matrix leads from
        // target to source and turns by 7 degrees, so some pixels fall outside the source: target
        // (0, 559) lands at x = -1.1 * 559 * sin 7°, about -75.
        target->allocate(300, 560, source->depth(), BcRgbaF(0, 0, 0, 0));
        QTransform matrix;
        matrix.rotate(7);
        matrix.scale(0.9, 1.1);
        ok = target->transform(source, matrix, BcProgressSPtr(), 1);
    } else {
        // Any name not matched above ends up here as the unsharp mask. Its outcome is not reported
        // through ok, so this branch hands back the target in every case.
        target->allocate(source->width(), source->height(), source->depth(), BcRgbaF(0, 0, 0, 0));
        source->unsharpMask(target, 0.7f, 1.5f, 0.0f);
    }
    // A null pointer stands for a refused or failed operation; callers must test for it before
    // using the image.
    return ok ? target : BcImageSPtr();
}

// Each way of halving: the processor's vector units where it has them, and the portable
// code every processor runs.
void addHalvingColumn()
{
    // Adds a single bool column. QtTest matches row values to columns by position, so the call has
    // to come where the rows put this value: first in one table, third in the other.
    QTest::addColumn<bool>("portable");
}

} // namespace

// QtTest runs each private slot as a test; a slot whose name ends in _data fills the table from
// which the slot of the same name is run once per row.
class TestImageProcessing : public QObject
{
    Q_OBJECT

private slots:
    void kernelValues_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<float>("x");
        QTest::addColumn<double>("weight");
        // The box is half open: it counts -0.5 and leaves out 0.5. A sample lying exactly between
        // two neighbouring windows is thus taken by one of them and not by both.
        QTest::newRow("box at -0.5") << 1 << -0.5f << 1.0;
        QTest::newRow("box at 0.5") << 1 << 0.5f << 0.0;
        QTest::newRow("triangle at 0.25") << 2 << 0.25f << 0.75;
        QTest::newRow("hermite at 0.5") << 3 << 0.5f << 0.5;
        QTest::newRow("hanning at 0.5") << 4 << 0.5f << 0.5;
        QTest::newRow("hamming at 1") << 5 << 1.0f << 0.08;
        QTest::newRow("blackman at 0") << 6 << 0.0f << 1.0;
        QTest::newRow("wide gaussian at 0") << 7 << 0.0f << std::sqrt(2.0 / M_PI);
        QTest::newRow("narrow gaussian at 0") << 8 << 0.0f << 1.0 / std::sqrt(2.0 * M_PI);
        QTest::newRow("quadratic at 0") << 9 << 0.0f << 0.75;
        // The values at 0 and 1 belong together: on whole-pixel distances the weights are 1/6 +
        // 2/3 + 1/6 = 1, which keeps a constant image constant. The Mitchell rows do the same with
        // 1/18 + 8/9 + 1/18.
        QTest::newRow("cubic B-spline at 0") << 10 << 0.0f << 2.0 / 3.0;
        QTest::newRow("cubic B-spline at 1") << 10 << 1.0f << 1.0 / 6.0;
        QTest::newRow("Catmull-Rom at 0") << 11 << 0.0f << 1.0;
        QTest::newRow("Catmull-Rom at 1") << 11 << 1.0f << 0.0;
        QTest::newRow("Catmull-Rom at -2") << 11 << -2.0f << 0.0;
        QTest::newRow("Mitchell at 0") << 12 << 0.0f << 8.0 / 9.0;
        QTest::newRow("Mitchell at 1") << 12 << 1.0f << 1.0 / 18.0;
        QTest::newRow("Mitchell at -1") << 12 << -1.0f << 1.0 / 18.0;
        QTest::newRow("Mitchell at 2") << 12 << 2.0f << 0.0;
        QTest::newRow("Lanczos2 at 1") << 13 << 1.0f << 0.0;
        QTest::newRow("Lanczos3 at 3") << 14 << 3.0f << 0.0;
        // Lanczos3 is sinc(x) times sinc(x / 3). At 0.5 this is 0.6366 * 0.9549, about 0.608, a
        // point where both factors count; at whole distances other than 0 the first factor alone
        // makes the result 0.
        QTest::newRow("Lanczos3 at 0.5") << 14 << 0.5f << (std::sin(M_PI / 2) / (M_PI / 2)) * (std::sin(M_PI / 6) / (M_PI / 6));
        // At 0 the quotients behind the Bessel and sinc kernels become 0/0, so these two rows
        // check that the kernel returns the limit there instead of a NaN.
        QTest::newRow("Blackman/Bessel at 0") << 15 << 0.0f << M_PI / 4;
        QTest::newRow("Blackman/sinc at 0") << 16 << 0.0f << 1.0;
    }

    void kernelValues()
    {
        QFETCH(int, filter);
        QFETCH(float, x);
        QFETCH(double, weight);
        const BcResamplingFilter f = selectFilter(filter);
        // The kernel is handed its own radius, which the windowed kinds need to place their
        // window. The tolerance leaves room for float rounding, and nine digits in the message are
        // enough to identify the float that was returned.
        QVERIFY2(std::fabs(f.kernel(x, f.radius) - weight) < 1e-6,
                 qPrintable(QString::number(f.kernel(x, f.radius), 'g', 9)));
    }

    void selectorFallsBackToCubic_data()
    {
        QTest::addColumn<int>("filter");
        // 0 and 17 lie just outside the range 1 to 16 of valid filter numbers, one on each side.
        // Row 10 asks for the fallback filter by its own number, so all three rows must give the
        // same result.
        QTest::newRow("zero") << 0;
        QTest::newRow("ten itself") << 10;
        QTest::newRow("seventeen") << 17;
    }

    void selectorFallsBackToCubic()
    {
        QFETCH(int, filter);
        const BcResamplingFilter f = selectFilter(filter);
        // Compares the function's address, so a different kernel that happened to give the same
        // values would not pass.
        QVERIFY(f.kernel == &BcKernels::cubicBSpline);
        QCOMPARE(f.radius, 2.0f);
        QCOMPARE(selectFilter(15).radius, 3.2383f);
        QCOMPARE(resamplingFilterLabels().size(), 16);
    }

    void everyFilterKeepsAConstantImageConstant_data()
    {
        QTest::addColumn<int>("filter");
        QTest::addColumn<int>("depth");
        // Sixteen filters at two depths make 32 rows. A new filter number needs this bound raised,
        // along with the label count and the out-of-range row of the selector test.
        for (int f = 1; f <= 16; ++f) {
            QTest::addRow("filter %d, 8 bit", f) << f << 1;
            QTest::addRow("filter %d, 16 bit", f) << f << 2;
        }
    }

    void everyFilterKeepsAConstantImageConstant()
    {
        QFETCH(int, filter);
        QFETCH(int, depth);
        FilterSettingGuard guard;
        // The scalers take no filter argument; the setting is how the choice reaches them. The
        // guard is declared first so that the key is removed again whichever check below fails.
        QSettings().setValue(BcAppSettings::resamplingFilter.key(), filter);
        const BcRgbaF colour(0.3f, 0.55f, 0.8f, 1.0f);
        BcImageSPtr source = makeImage(false, 97, 61, depth, colour);
        auto everywhere = [](int, int) { return true; };
        // From 97 x 61, the first size shrinks in both directions and the second enlarges in both,
        // so each filter runs with windows widened for shrinking and with windows at their natural
        // width.
        for (const QSize size : {QSize(31, 20), QSize(150, 130)}) {
            BcImageSPtr one(new BcImage);
            QVERIFY(one->scaled(source, BcProgressSPtr(), size));
            // The one-pass taps are centred half a source pixel off; when enlarging, the
            // window of the last target pixels can lie beyond the source's last pixel
            // centre and come out transparent. Only pixels within the source count.
            auto withinSource = [size](int x, int y) {
                // Maps the target pixel back to the source and drops the last few. At width 150,
                // column 147 lands at 95.06 and counts, while column 148 lands at 95.71 and does
                // not. At 31 x 20 the last column lands at 93.87 and the last row at 57.95, so
                // every pixel counts.
                return float(x) * 97.0f / float(size.width()) <= 95.5f
                       && float(y) * 61.0f / float(size.height()) <= 59.5f;
            };
            QVERIFY(largestDeviation(*one, colour, withinSource) <= 1);
            BcImageSPtr two(new BcImage(1, 1, depth, BcRgbaF(0, 0, 0, 0)));
            QVERIFY(two->scaleImage(source, BcProgressSPtr(), size.width(), size.height()));
            QVERIFY(largestDeviation(*two, colour, everywhere) <= 1);
            BcImageSPtr three(new BcImage(1, 1, depth, BcRgbaF(0, 0, 0, 0)));
            QVERIFY(three->scaledNoThread(source, BcProgressSPtr(), size.width(), size.height()));
            QVERIFY(largestDeviation(*three, colour, everywhere) <= 1);
        }
        BcImageSPtr turned(new BcImage(80, 50, depth, BcRgbaF(0, 0, 0, 0)));
        // The matrix maps target pixels to source positions. Column 79 goes to 79 * 1.1 + 8 = 94.9
        // and row 49 to 49 * 0.9 + 5 = 49.1, both inside 97 x 61. No target pixel falls outside
        // the source, which is why all of them can be checked; a larger target or scale would
        // break that.
        QTransform matrix;
        matrix.translate(8, 5);
        matrix.scale(1.1, 0.9);
        QVERIFY(turned->transform(source, matrix, BcProgressSPtr(), 1));
        QVERIFY(largestDeviation(*turned, colour, everywhere) <= 1);
    }

    void filtersKeepAConstantImageConstant_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<bool>("tiled");
        for (const char *name : {"blur", "sharpen", "unsharp", "unsharp single", "circular cover"}) {
            QTest::addRow("%s, plain", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, tiled", name) << QString::fromLatin1(name) << true;
        }
    }

    void filtersKeepAConstantImageConstant()
    {
        QFETCH(QString, filter);
        QFETCH(bool, tiled);
        const BcRgbaF colour(0.25f, 0.5f, 0.75f, 1.0f);
        // Tall enough that windows cross the tile rows of tiled images.
        BcImageSPtr source = makeImage(tiled, 60, 530, 1, colour);
        // The target starts transparent, so a filter that skips pixels, for example at the seam
        // after row 511, cannot pass by leaving them as they were.
        BcImageSPtr target = makeImage(tiled, 60, 530, 1, BcRgbaF(0, 0, 0, 0));
        auto everywhere = [](int, int) { return true; };
        std::function<bool(int, int)> consider = everywhere;
        if (filter == QLatin1String("blur"))
            source->gaussianBlur(target, 2.5f, BcProgressSPtr());
        else if (filter == QLatin1String("sharpen"))
            source->sharpen(target, 0.8f);
        else if (filter == QLatin1String("unsharp"))
            source->unsharpMask(target, 0.6f, 1.2f, 0.0f);
        else if (filter == QLatin1String("unsharp single"))
            source->unsharpMaskSingle(target, 0.6f, 1.2f, 0.0f);
        else {
            source->circularCover(target, BcProgressSPtr());
            // Inside the opaque disc, away from the fading rim.
            consider = [](int x, int y) {
                // The cover is an ellipse over the whole image, here scaled to a unit circle about
                // (30, 265). On the middle row, x = 53 gives (23/30)² = 0.588 and is checked; x =
                // 54 gives 0.64 and is left out.
                const double xn = (x - 30) / 30.0;
                const double yn = (y - 265) / 265.0;
                return xn * xn + yn * yn < 0.6;
            };
        }
        QVERIFY(largestDeviation(*target, colour, consider) <= 1);
    }

    void unsharpMaskWithHighThresholdChangesNothing()
    {
        BcImageSPtr source = randomImage(40, 30, 1, 5);
        BcImageSPtr target(new BcImage(40, 30, 1, BcRgbaF(0, 0, 0, 0)));
        // Channel values of an 8 bit image lie within 0 to 1, so no difference from the blurred
        // picture can reach a threshold of 10 and the sharpening never applies. One level of
        // tolerance remains for pixels that are decoded and encoded again on the way.
        source->unsharpMask(target, 0.5f, 1.0f, 10.0f);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x)
                for (int c = 0; c < 4; ++c) {
                    const int a = int(reinterpret_cast<uchar *>(source->pixelPointer(x, y, false))[c]);
                    const int b = int(reinterpret_cast<uchar *>(target->pixelPointer(x, y, false))[c]);
                    QVERIFY(std::abs(a - b) <= 1);
                }
    }

    void onePassScalingMatchesItsWindowDefinition()
    {
        // Every target pixel of `scaled` is the weighted window sum of sampleWeighted with
        // the half-pixel tap centres; the separable evaluation must give the same values.
        BcImageSPtr source = randomImage(83, 57, 1, 9);
        BcImageSPtr target(new BcImage);
        // No filter is set here, while the expected values use filter 12, so the test relies on 12
        // being the filter in effect. A setting left behind by another test would make it fail.
        QVERIFY(target->scaled(source, BcProgressSPtr(), 29, 40));
        const BcResamplingFilter f = selectFilter(12);
        const int sw = 83, sh = 57, dw = 29, dh = 40;
        // Half the window, in source pixels. With a radius of 2, shrinking 83 to 29 columns gives
        // floor(5.72) = 5 and 57 to 40 rows gives floor(2.85) = 2, hence windows of 12 by 6 taps.
        const int sx = int(std::floor(f.radius * float(sw) / float(dw)));
        const int sy = int(std::floor(f.radius * float(sh) / float(dh)));
        const int tx = 2 * sx + 2, ty = 2 * sy + 2;
        // Turns a distance in source pixels into one in target pixels, the unit the kernel works
        // in when shrinking. A source column counts for 29/83, about 0.35.
        const float fx = float(dw) / float(sw);
        const float fy = float(dh) / float(sh);
        int worst = 0;
        for (int t = 0; t < dh; ++t) {
            // Worked through for t = 1: v = 57/40 = 1.425, and tap 0 reads source row ceil(1.425 -
            // 2) = 0. Its distance is 0 - 1.425 - 0.5 = -1.925, times 40/57 gives -1.351, the
            // kernel's argument.
            const float v = float(t) * float(sh) / float(dh);
            std::vector<float> wy(static_cast<size_t>(ty));
            for (int j = 0; j < ty; ++j)
                wy[size_t(j)] = f.kernel((std::ceil(float(j) + v - float(sy)) - v - 0.5f) * fy, f.radius);
            for (int i = 0; i < dw; ++i) {
                const float u = float(i) * float(sw) / float(dw);
                std::vector<float> wx(static_cast<size_t>(tx));
                for (int j = 0; j < tx; ++j)
                    wx[size_t(j)] = f.kernel((std::ceil(float(j) + u - float(sx)) - u - 0.5f) * fx, f.radius);
                // The first column and row use the same ceil as the weights above, so weight j
                // meets the pixel it was computed for. Change one only together with the other.
                const BcRgbaF e = source->sampleWeighted(int(std::ceil(u - float(sx))), int(std::ceil(v - float(sy))),
                                                         tx, ty, wx.data(), wy.data(), false, nullptr);
                // sampleWeighted returns linear light. Storing the result in a one-pixel image
                // encodes and rounds it as image pixels are stored, so bytes are compared with
                // bytes.
                BcImage one(1, 1, 1, BcRgbaF(0, 0, 0, 0));
                one.setPixelLinearF(0, 0, e.r, e.g, e.b, e.a);
                const uchar *a = one.pixelPointer(0, 0, false);
                const uchar *b = target->pixelPointer(i, t, false);
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(int(a[c]) - int(b[c])));
            }
        }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    void samplingEdgeCases()
    {
        // 128/256 is stored as the byte 128 at this depth, so the average below can be compared
        // with entry 128 of the lookup table without a tolerance.
        BcImageSPtr image = makeImage(false, 10, 10, 1, BcRgbaF(128.0f / 256.0f, 0, 0, 1));
        const float ones[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        // Windows that lie wholly outside, here from column 20 of a 10-pixel image and from -10 to
        // -7 below, have nothing to average and must yield the empty colour.
        QCOMPARE(image->sampleWeighted(20, 0, 4, 4, ones, ones, true, nullptr), BcRgbaF());
        QCOMPARE(image->averageRect(-10, -10, 4, 4, ones), BcRgbaF());
        const BcRgbaF average = image->averageRect(2, 2, 4, 4, ones);
        QCOMPARE(average.r, image->linearLookup()[128]);
        QCOMPARE(average.a, 1.0f);
        // Columns -2 to 1 put 8 of the 16 taps outside the image. With the flag true the missing
        // taps still count in the divisor, giving alpha 8/16 = 0.5; with false only the taps
        // inside count and alpha stays 1.
        QCOMPARE(image->sampleWeighted(-2, 0, 4, 4, ones, ones, true, nullptr).a, 0.5f);
        QCOMPARE(image->sampleWeighted(-2, 0, 4, 4, ones, ones, false, nullptr).a, 1.0f);
        // Colours are weighted by alpha, so in a fully transparent window the weights sum to
        // nothing. The result must be the empty colour, not a division by zero, and the stored 0.9
        // must not show through.
        BcImageSPtr transparent = makeImage(false, 4, 4, 1, BcRgbaF(0.9f, 0.9f, 0.9f, 0));
        QCOMPARE(transparent->sampleWeighted(0, 0, 4, 4, ones, ones, false, nullptr), BcRgbaF());
        // Float images may hold values above 1, and averaging must not clip them.
        BcImageSPtr bright = makeImage(false, 4, 4, 4, BcRgbaF(2.0f, 2.0f, 2.0f, 1));
        QCOMPARE(bright->sampleWeighted(0, 0, 4, 4, ones, ones, false, nullptr).r, 2.0f);
    }

    void fastScalingTakesNearestColumns()
    {
        BcImageSPtr source(new BcImage(3, 1, 1, BcRgbaF(0, 0, 0, 1)));
        source->setPixelF(0, 0, 1, 0, 0, 1);
        source->setPixelF(1, 0, 0, 1, 0, 1);
        source->setPixelF(2, 0, 0, 0, 1, 1);
        BcImageSPtr target(new BcImage(1, 1, 2, BcRgbaF(0, 0, 0, 0)));
        // Target column 1 of 2 corresponds to source position 1 * 3 / 2 = 1.5 and must take column
        // 1, green; rounding up would give blue. The target was made with 16 bit and has to keep
        // that depth although the source has 8.
        QVERIFY(target->fastScaled(source, BcProgressSPtr(), 2, 1));
        QCOMPARE(target->depth(), 2);
        QCOMPARE(target->pixelArgb(0, 0), 0xffff0000u);
        QCOMPARE(target->pixelArgb(1, 0), 0xff00ff00u);
    }

    void emptySourcesAreRefused()
    {
        BcImageSPtr empty(new BcImage);
        BcImageSPtr target(new BcImage(5, 5, 1, BcRgbaF(0, 0, 0, 0)));
        QVERIFY(!target->scaled(empty, BcProgressSPtr(), 3, 3));
        QVERIFY(!target->scaleImage(empty, BcProgressSPtr(), 3, 3));
        QVERIFY(!target->fastScaled(empty, BcProgressSPtr(), 3, 3));
        QVERIFY(!target->transform(empty, QTransform(), BcProgressSPtr(), 1));
        // Checked after four refusals in a row: a refused call must return before it resizes or
        // clears its target.
        QCOMPARE(target->width(), 5);
        QVERIFY(!target->scaledNoThread(empty, BcProgressSPtr(), 3, 3));
        BcImageSPtr source = makeImage(false, 4, 4, 1, BcRgbaF(1, 1, 1, 1));
        BcImageSPtr nothing(new BcImage);
        // Here the source is fine and the requested size is empty, which must be refused as well.
        QVERIFY(!nothing->scaled(source, BcProgressSPtr(), 0, 0));
    }

    void threadedAndUnthreadedRunsAgree_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("tiled");
        for (const char *name : {"scaled", "scaleImage", "fastScaled", "transform", "unsharp"}) {
            QTest::addRow("%s, 8 bit", name) << QString::fromLatin1(name) << 1 << false;
            QTest::addRow("%s, 16 bit, tiled", name) << QString::fromLatin1(name) << 2 << true;
        }
    }

    void threadedAndUnthreadedRunsAgree()
    {
        QFETCH(QString, operation);
        QFETCH(int, depth);
        QFETCH(bool, tiled);
        // Taller than a tile row, so the jobs' rows cross tile rows of tiled images.
        const BcImageSPtr source = randomImage(310, 590, depth, 17);
        ImagePoolThreadsGuard guard;
        // At least four threads, so that the work is really split on a machine with one or two
        // cores as well. The second run gets a single thread and therefore takes the jobs one
        // after another.
        imageThreadPool()->setMaxThreadCount(std::max(4, guard.saved));
        const BcImageSPtr threaded = runOperation(operation, source, tiled);
        imageThreadPool()->setMaxThreadCount(1);
        const BcImageSPtr unthreaded = runOperation(operation, source, tiled);
        QVERIFY(threaded && unthreaded);
        QCOMPARE(threaded->size(), unthreaded->size());
        // Byte for byte, without tolerance: how the rows are divided among jobs must not influence
        // a single pixel.
        QVERIFY(storedPixels(*threaded) == storedPixels(*unthreaded));
    }

    void oneThreadScalingGivesTheThreadedBytes_data()
    {
        QTest::addColumn<int>("depth");
        QTest::addColumn<bool>("tiled");
        QTest::addColumn<QSize>("size");
        QTest::newRow("8 bit, thumbnail of a reduced photo") << 1 << false << QSize(256, 170);
        QTest::newRow("16 bit, tiled, enlarged across") << 2 << true << QSize(600, 90);
        QTest::newRow("float, plain") << 4 << false << QSize(31, 20);
    }

    void oneThreadScalingGivesTheThreadedBytes()
    {
        QFETCH(int, depth);
        QFETCH(bool, tiled);
        QFETCH(QSize, size);
        // Wider than a tile, so that the passes' runs of 512 columns meet inside a row.
        const BcImageSPtr source = randomImage(750, 500, depth, 23);
        ImagePoolThreadsGuard guard;
        imageThreadPool()->setMaxThreadCount(std::max(4, guard.saved));
        // Makes a fresh target for each run, so neither sees the other's pixels. The plain target
        // already carries the source's depth; the tiled one starts with neither size nor depth.
        auto target = [tiled, depth] {
            return BcImageSPtr(tiled ? static_cast<BcImage *>(new BcTiledImage)
                                     : new BcImage(1, 1, depth, BcRgbaF(0, 0, 0, 0)));
        };
        const BcImageSPtr threaded = target();
        QVERIFY(threaded->scaleImage(source, BcProgressSPtr(), size.width(), size.height()));
        const BcImageSPtr single = target();
        QVERIFY(single->scaledNoThread(source, BcProgressSPtr(), size.width(), size.height()));
        QCOMPARE(single->size(), size);
        QVERIFY(storedPixels(*threaded) == storedPixels(*single));
    }

    void halvedIsTheLinearMeanOfEachBlock_data()
    {
        QTest::addColumn<bool>("tiled");
        QTest::addRow("plain") << false;
        QTest::addRow("tiled, odd sizes across tile rows") << true;
    }

    void halvedIsTheLinearMeanOfEachBlock()
    {
        QFETCH(bool, tiled);
        // Odd sizes leave a last column and row without a partner. 1031 x 1027 halves to 516 x
        // 514, so the result too passes the tile edge at 512 in both directions; 9 x 7 halves to 5
        // x 4.
        const int w = tiled ? 1031 : 9;
        const int h = tiled ? 1027 : 7;
        const BcImageSPtr random = randomImage(w, h, 1, 23);
        BcImageSPtr source = random;
        if (tiled) {
            // The same pixels are copied into a tiled image, four bytes per 8 bit pixel. The plain
            // original remains the reference, which the checks below can read without locking
            // rows.
            source = makeImage(true, w, h, 1, BcRgbaF(0, 0, 0, 0));
            for (int y = 0; y < h; ++y) {
                source->lockTileRow(y);
                for (int x = 0; x < w; ++x)
                    std::memcpy(source->pixelPointer(x, y, true), random->pixelPointer(x, y, false), 4);
                source->unlockTileRow(y);
            }
        }
        BcImageSPtr half(tiled ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
        QVERIFY(halveImage(source, half.data(), BcProgressSPtr()));
        QCOMPARE(half->size(), QSize((w + 1) / 2, (h + 1) / 2));
        const float *table = random->linearLookup();
        // The mean in linear light, weighted by alpha, rounded as the scalers round; the
        // table-driven encoding may differ by one at a rounding threshold.
        int worst = 0;
        for (int ty = 0; ty < half->height(); ++ty) {
            half->lockTileRow(ty);
            for (int tx = 0; tx < half->width(); ++tx) {
                double sum[4] = {0, 0, 0, 0};
                int n = 0;
                // The upper bounds cut blocks at the image's edge. In the tiled case, column 515
                // of the result covers only source column 1030, so n is 2, or 1 in the corner.
                for (int y = 2 * ty; y <= std::min(2 * ty + 1, h - 1); ++y) {
                    for (int x = 2 * tx; x <= std::min(2 * tx + 1, w - 1); ++x) {
                        const uchar *p = random->pixelPointer(x, y, false);
                        const double a = p[3] == 255 ? 1.0 : p[3] / 255.0;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += a * table[p[c]];
                        // Colours are divided by the summed alpha but alpha by the pixel count.
                        // One opaque pixel among three transparent ones gives that pixel's colour
                        // unchanged at alpha 0.25. A block without any alpha stays all zero.
                        sum[3] += a;
                        ++n;
                    }
                }
                uchar expected[4] = {0, 0, 0, 0};
                if (sum[3] > 0)
                    BcPixel::writeLinear(expected, 1, float(sum[0] / sum[3]), float(sum[1] / sum[3]),
                                         float(sum[2] / sum[3]), float(sum[3] / n));
                const uchar *got = half->pixelPointer(tx, ty, false);
                for (int c = 0; c < 4; ++c)
                    worst = std::max(worst, std::abs(int(got[c]) - int(expected[c])));
            }
            half->unlockTileRow(ty);
        }
        QVERIFY2(worst <= 1, qPrintable(QString::number(worst)));
    }

    // Opaque 2 x 2 means are stored as the number of rounding thresholds (x^(1/2.2) · 255
    // reaching v + 0.5, worked out in double precision) at or below them: the lookup by
    // the float's bits settles every mean exactly, the darkest, the lightest, each value
    // whole and random blocks alike.
    void halvedOpaqueMeansRoundAtTheThresholds_data()
    {
        addHalvingColumn();
        QTest::newRow("vector units") << false;
        QTest::newRow("portable") << true;
    }

    void halvedOpaqueMeansRoundAtTheThresholds()
    {
        QFETCH(bool, portable);
        if (!portable && !halvingHasVectorUnits())
            QSKIP("This processor has none of the vector units the halving can use");
        // 255 thresholds separate 256 values. The first is (0.5/255)^2.2, about 1.1e-6, below
        // which a mean is stored as 0; the last is about 0.9957, from which on it is stored as
        // 255.
        float thresholds[255];
        for (int v = 0; v < 255; ++v)
            thresholds[v] = float(std::pow((v + 0.5) / 255.0, 1.0 / double(kGammaEncode)));
        // The image serves only to hand out the table and is destroyed at the end of this
        // statement, so the table must not be owned by it.
        const float *table = randomImage(1, 1, 1, 1)->linearLookup();
        QRandomGenerator random(57);
        std::vector<uchar> first;
        std::vector<uchar> second;
        // Appends one 2 x 2 block, a and b to the first row, c and d to the second. Green carries
        // 255 - value, so every block also tests the mirrored mean.
        auto block = [&](uchar a, uchar b, uchar c, uchar d) {
            for (const auto &[row, left, right] : {std::tuple{&first, a, b}, std::tuple{&second, c, d}}) {
                for (const uchar value : {left, right})
                    row->insert(row->end(), {value, uchar(255 - value), value, 255});
            }
        };
        // For each value, one block is uniform and must come back unchanged, and one has a single
        // pixel a level higher, which puts the mean just above the value. With the random blocks
        // below that makes 100512 blocks.
        for (int v = 0; v < 256; ++v) {
            block(uchar(v), uchar(v), uchar(v), uchar(v));
            block(uchar(v), uchar(std::min(v + 1, 255)), uchar(v), uchar(v));
        }
        for (int i = 0; i < 100000; ++i)
            block(uchar(random.bounded(256)), uchar(random.bounded(256)), uchar(random.bounded(256)),
                  uchar(random.bounded(256)));
        const int width = int(first.size() / 4);
        std::vector<uchar> out(size_t(width / 2) * 4);
        (portable ? halveRowsPortable : halveRows)(first.data(), second.data(), width, out.data());
        for (int i = 0; i < width / 2; ++i) {
            for (int c = 0; c < 3; ++c) {
                // Added in float and in this order: first row left, right, then second row. Float
                // addition is not associative, and another order could move a mean across a
                // threshold. upper_bound then counts the thresholds not above the mean, so a mean
                // equal to one takes the higher value.
                float sum = table[first[8 * size_t(i) + c]];
                sum += table[first[8 * size_t(i) + 4 + c]];
                sum += table[second[8 * size_t(i) + c]];
                sum += table[second[8 * size_t(i) + 4 + c]];
                const float mean = sum * 0.25f;
                const int expected = int(std::upper_bound(thresholds, thresholds + 255, mean) - thresholds);
                if (out[4 * size_t(i) + c] != expected)
                    QFAIL(qPrintable(QStringLiteral("block %1, channel %2: mean %3 stored as %4, not %5")
                                         .arg(i).arg(c).arg(double(mean), 0, 'g', 9).arg(out[4 * size_t(i) + c]).arg(expected)));
            }
            QCOMPARE(int(out[4 * size_t(i) + 3]), 255);
        }
    }

    // Every halved pixel, whichever path makes it (opaque pairs several at a time, pixels
    // of any alpha, the odd last column, the last row alone), is the block's mean as the
    // formula gives it: colours times alpha summed in linear light in the order the
    // pixels come (first row left, right, then the second row), divided by the alpha's
    // sum and stored at the count of rounding thresholds at or below it; alpha the mean,
    // quantised. Bit for bit, over generated rows of every kind and width.
    // The vector units estimate each mean's stored value and settle by the thresholds
    // only the means that lie near one: every opaque block of values there is (each set
    // of four values, in one order) stores what the portable code stores.
    void halvedOpaqueBlocksOfEveryValueMatchThePortableCode()
    {
        if (!halvingHasVectorUnits())
            QSKIP("This processor has none of the vector units the halving can use");
        // Work is done in batches of 4096 blocks. A block takes 8 bytes in each row and 4 in the
        // output, and its three colour channels hold three separate sets of values, so one batch
        // settles 12288 sets.
        constexpr int blocks = 4096;
        std::vector<uchar> rows[2] = {std::vector<uchar>(size_t(blocks) * 8), std::vector<uchar>(size_t(blocks) * 8)};
        std::vector<uchar> vector(size_t(blocks) * 4);
        std::vector<uchar> portable(size_t(blocks) * 4);
        qint64 sets = 0;
        int block = 0;
        int channel = 0;
        // Halves the first count blocks both ways and compares them, searching for the differing
        // byte only when memcmp finds one. The message is returned, empty when all is well,
        // because QFAIL returns from the function it stands in and must therefore be used by the
        // test itself.
        auto flush = [&](int count) {
            halveRows(rows[0].data(), rows[1].data(), 2 * count, vector.data());
            halveRowsPortable(rows[0].data(), rows[1].data(), 2 * count, portable.data());
            if (std::memcmp(vector.data(), portable.data(), 4 * size_t(count)) == 0)
                return QString();
            for (int i = 0; i < 4 * count; ++i) {
                if (vector[size_t(i)] != portable[size_t(i)]) {
                    const uchar *a = rows[0].data() + 8 * size_t(i / 4);
                    const uchar *c = rows[1].data() + 8 * size_t(i / 4);
                    const int k = i % 4;
                    return QString::asprintf("values %d %d %d %d stored as %d, not %d", a[k], a[k + 4], c[k], c[k + 4],
                                             vector[size_t(i)], portable[size_t(i)]);
                }
            }
            return QString();
        };
        // Starting each loop at the one before keeps a <= b <= c <= d, so each set of four values
        // appears once instead of in up to 24 orders.
        for (int a = 0; a < 256; ++a) {
            for (int b = a; b < 256; ++b) {
                for (int c = b; c < 256; ++c) {
                    for (int d = c; d < 256; ++d) {
                        uchar *top = rows[0].data() + 8 * size_t(block);
                        uchar *bottom = rows[1].data() + 8 * size_t(block);
                        top[channel] = uchar(a);
                        top[channel + 4] = uchar(b);
                        bottom[channel] = uchar(c);
                        bottom[channel + 4] = uchar(d);
                        ++sets;
                        // The next set goes into the next channel of the same block; only when all
                        // three are filled does the block get its opaque alpha and the index move
                        // on.
                        if (++channel < 3)
                            continue;
                        channel = 0;
                        for (uchar *alpha : {top + 3, top + 7, bottom + 3, bottom + 7})
                            *alpha = 255;
                        if (++block == blocks) {
                            const QString fault = flush(blocks);
                            if (!fault.isEmpty())
                                QFAIL(qPrintable(fault));
                            block = 0;
                        }
                    }
                }
            }
        }
        // The last block, whose other channels keep values already checked.
        for (const int k : {3, 7})
            rows[0][8 * size_t(block) + k] = rows[1][8 * size_t(block) + k] = 255;
        // The number of sets leaves a remainder of 2 when divided by 3, so the loops end inside a
        // block: its third channel is not new, and its alpha had not been set yet. Index block is
        // that unfinished block, hence block + 1 to include it.
        const QString fault = flush(block + 1);
        if (!fault.isEmpty())
            QFAIL(qPrintable(fault));
        // The number of ways to choose four values out of 256 with repetition, 259 * 258 * 257 *
        // 256 / 24 = 183181376. It proves that the loops left none out.
        QCOMPARE(sets, qint64(256) * 257 * 258 * 259 / 24);
    }

    void halvedRowsFollowTheFormulaBitForBit_data()
    {
        QTest::addColumn<int>("translucentPercent");
        QTest::addColumn<bool>("secondRow");
        addHalvingColumn();
        for (const bool portable : {false, true}) {
            const char *way = portable ? "portable" : "vector units";
            for (const bool secondRow : {true, false}) {
                const char *rows = secondRow ? "two rows" : "last row alone";
                QTest::addRow("opaque, %s, %s", rows, way) << 0 << secondRow << portable;
                QTest::addRow("opaque with a translucent pixel here and there, %s, %s", rows, way)
                    << 2 << secondRow << portable;
                QTest::addRow("half translucent, %s, %s", rows, way) << 50 << secondRow << portable;
                QTest::addRow("all translucent, %s, %s", rows, way) << 100 << secondRow << portable;
            }
        }
    }

    void halvedRowsFollowTheFormulaBitForBit()
    {
        QFETCH(int, translucentPercent);
        QFETCH(bool, secondRow);
        QFETCH(bool, portable);
        if (!portable && !halvingHasVectorUnits())
            QSKIP("This processor has none of the vector units the halving can use");
        float thresholds[255];
        for (int v = 0; v < 255; ++v)
            thresholds[v] = float(std::pow((v + 0.5) / 255.0, 1.0 / double(kGammaEncode)));
        const float *table = randomImage(1, 1, 1, 1)->linearLookup();
        // Values at or below zero are stored as 0 without a search; others as the number of
        // thresholds they reach.
        auto stored = [&](float c) {
            return c > 0.0f ? int(std::upper_bound(thresholds, thresholds + 255, c) - thresholds) : 0;
        };
        // The seed depends on the share of translucent pixels and on the number of rows but not on
        // the way of halving, so the vector and the portable run get identical pictures.
        QRandomGenerator random(quint32(91 + translucentPercent + (secondRow ? 1000 : 0)));
        for (int round = 0; round < 300; ++round) {
            // The first 40 rounds take widths 1 to 40, which covers the odd last column and the
            // leftovers after whole vector steps. Later rounds draw from 1 to 699, as the upper
            // bound is excluded.
            const int width = round < 40 ? round + 1 : int(random.bounded(1, 700));
            std::vector<uchar> rows[2];
            for (std::vector<uchar> &row : rows) {
                for (int x = 0; x < width; ++x) {
                    // With 0 percent this is never true, with 100 always. A translucent alpha is
                    // drawn below 255, so it cannot turn out opaque by chance, and one in eight is
                    // forced to 0.
                    const bool translucent = int(random.bounded(100)) < translucentPercent;
                    // Translucent pixels include the fully transparent, whose block may weigh nothing.
                    const uchar alpha = translucent ? uchar(random.bounded(8) == 0 ? 0 : random.bounded(255)) : 255;
                    const quint32 colour = random.generate();
                    row.insert(row.end(), {uchar(colour), uchar(colour >> 8), uchar(colour >> 16), alpha});
                }
            }
            const int outWidth = (width + 1) / 2;
            // A guard pixel past the end shows a write beyond the row.
            std::vector<uchar> out(size_t(outWidth + 1) * 4, uchar(0xA5));
            (portable ? halveRowsPortable : halveRows)(rows[0].data(), secondRow ? rows[1].data() : nullptr, width,
                                                       out.data());
            for (int i = 0; i < outWidth; ++i) {
                float sum[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                int count = 0;
                // With the second row passed as a null pointer, a block consists of one or two
                // pixels of the first row, and count follows, so that the alpha mean is taken over
                // the pixels that exist.
                for (int k = 0; k < (secondRow ? 2 : 1); ++k) {
                    for (int x = 2 * i; x < std::min(2 * i + 2, width); ++x, ++count) {
                        const uchar *p = rows[k].data() + 4 * size_t(x);
                        // The factor is applied in double and rounded once to float, and 255 is
                        // taken as exactly 1. Bit-for-bit agreement needs the same steps here and
                        // in the halving code.
                        const float m = p[3] == 255 ? 1.0f : float(p[3] * 0.00392156862745098);
                        for (int c = 0; c < 3; ++c)
                            sum[c] += m * table[p[c]];
                        sum[3] += m;
                    }
                }
                int expected[4] = {0, 0, 0, 0};
                if (sum[3] > 0.0f) {
                    // The colours are multiplied by the inverse and not divided by the sum: the
                    // two can round differently in the last bit, enough to cross a threshold.
                    const float inverse = 1.0f / sum[3];
                    for (int c = 0; c < 3; ++c)
                        expected[c] = stored(sum[c] * inverse);
                    expected[3] = int(BcPixel::quantise(sum[3] / float(count), 256.0f, 255));
                }
                for (int c = 0; c < 4; ++c) {
                    if (out[4 * size_t(i) + c] != expected[c])
                        QFAIL(qPrintable(QStringLiteral("width %1, pixel %2, channel %3: %4, not %5")
                                             .arg(width).arg(i).arg(c).arg(out[4 * size_t(i) + c]).arg(expected[c])));
                }
            }
            // All four guard bytes must still hold their fill value. Code that writes several
            // pixels at a time could otherwise spill past the end of a row unnoticed.
            for (int c = 0; c < 4; ++c)
                QCOMPARE(int(out[4 * size_t(outWidth) + c]), 0xA5);
        }
    }

    void halvingLooksLikeTheFilterOnSmoothPictures()
    {
        // A smooth photo-like picture: where nothing is finer than a few pixels, the 2 x 2
        // means and the Mitchell filter at half size differ by at most 3 levels.
        BcImageSPtr source(new BcImage(640, 480, 1, BcRgbaF(0, 0, 0, 1)));
        for (int y = 0; y < 480; ++y) {
            uchar *p = source->pixelPointer(0, y, true);
            for (int x = 0; x < 640; ++x, p += 4) {
                // The waves stay between 7.5 and 247.5, so the conversion to uchar neither wraps
                // nor clips. Alpha is left at the opaque value the image was created with.
                p[0] = uchar(127.5 + 120 * std::sin(x * 0.031) * std::cos(y * 0.027));
                p[1] = uchar((x * 255) / 639);
                p[2] = uchar(127.5 + 120 * std::sin((x + y) * 0.019));
            }
        }
        BcImageSPtr half(new BcImage);
        QVERIFY(halveImage(source, half.data(), BcProgressSPtr()));
        BcImageSPtr filtered(new BcImage);
        QVERIFY(filtered->scaled(source, BcProgressSPtr(), 320, 240));
        int worst = 0;
        // The filter's window is cut at the picture's edges: compare the inside.
        for (int y = 2; y < 238; ++y)
            for (int x = 2; x < 318; ++x)
                for (int c = 0; c < 3; ++c)
                    worst = std::max(worst, std::abs(int(half->pixelPointer(x, y, false)[c])
                                                     - int(filtered->pixelPointer(x, y, false)[c])));
        QVERIFY2(worst <= 3, qPrintable(QString::number(worst)));
    }

    void cancellationStopsTheJobs_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("tiled");
        for (const char *name : {"scaled", "scaleImage", "fastScaled", "transform", "pyramid"}) {
            QTest::addRow("%s, plain", name) << QString::fromLatin1(name) << false;
            QTest::addRow("%s, tiled", name) << QString::fromLatin1(name) << true;
        }
    }

    void cancellationStopsTheJobs()
    {
        QFETCH(QString, operation);
        QFETCH(bool, tiled);
        BcProgressSPtr progress(new CancelOnFirstValue);
        if (operation == QLatin1String("pyramid")) {
            // The pyramid case needs a picture of several tiles, here 5 x 4, so that there is a
            // level to build and a progress report to cancel in. No queue is passed, so
            // buildPyramid has all the work to do.
            QSharedPointer<BcTiledImage> image(new BcTiledImage(2100, 1600, 1, BcRgbaF(0.5f, 0.5f, 0.5f, 1)));
            writeLevelZero(*image, 3, nullptr);
            QVERIFY(!image->buildPyramid(progress));
            // A cancelled build must not count as ready, or readers would take unfinished levels
            // for good ones.
            QVERIFY(!image->isPyramidReady());
            return;
        }
        BcImageSPtr source = makeImage(tiled, 900, 700, 1, BcRgbaF(0.5f, 0.5f, 0.5f, 1));
        BcImageSPtr target(tiled ? static_cast<BcImage *>(new BcTiledImage) : new BcImage);
        bool result = true;
        if (operation == QLatin1String("scaled"))
            result = target->scaled(source, progress, 400, 300);
        else if (operation == QLatin1String("scaleImage"))
            result = target->scaleImage(source, progress, 400, 300);
        else if (operation == QLatin1String("fastScaled"))
            result = target->fastScaled(source, progress, 400, 300);
        else {
            target->allocate(400, 300, 1, BcRgbaF(0, 0, 0, 0));
            // Scaling by 2 maps the last target pixel (399, 299) to (798, 598), inside the 900 x
            // 700 source, so the job has real pixels to fetch when it is cancelled.
            result = target->transform(source, QTransform::fromScale(2, 2), progress, 1);
        }
        QVERIFY(!result);
        // Nothing of the jobs may run on once the driver has returned.
        source.reset();
        target.reset();
    }

    void pyramidStreamingEqualsWholeImageBuild_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("depth");
        // The sizes leave narrow remainders: 1025 x 513 needs 3 x 2 tiles, the last column and row
        // of them holding a single line of pixels, and 2049 columns need a fifth tile for one
        // pixel.
        QTest::newRow("1025 x 513, 8 bit") << QSize(1025, 513) << 1;
        QTest::newRow("1500 x 1100, 16 bit") << QSize(1500, 1100) << 2;
        QTest::newRow("700 x 1300, float") << QSize(700, 1300) << 4;
        QTest::newRow("2049 x 600, 8 bit") << QSize(2049, 600) << 1;
    }

    void pyramidStreamingEqualsWholeImageBuild()
    {
        QFETCH(QSize, size);
        QFETCH(int, depth);
        BcTiledImage whole(size.width(), size.height(), depth, BcRgbaF(0.1f, 0.2f, 0.3f, 1));
        writeLevelZero(whole, 42, nullptr);
        QVERIFY(whole.buildPyramid(BcProgressSPtr()));
        QVERIFY(whole.isPyramidReady());

        BcTiledImage streamed(size.width(), size.height(), depth, BcRgbaF(0.1f, 0.2f, 0.3f, 1));
        {
            // The queue works on the streamed image through a bare pointer, so its scope ends
            // before the tiles are compared and before the image goes.
            BcBuildPyramidTaskQueue queue(&streamed);
            // Started before the first row is written, so that levels are built while level zero
            // is still coming in.
            queue.startThreads(2);
            writeLevelZero(streamed, 42, &queue);
            QVERIFY(queue.waitForCompletion(BcProgressSPtr()));
            QCOMPARE(queue.progressValue(), queue.total());
        }
        // The index runs over the tiles of all levels, and equal sizes give both images the same
        // numbering, so tile i is the same tile in each.
        for (int i = 0; i < whole.totalTileCount(); ++i)
            QVERIFY2(tileBytes(whole, i) == tileBytes(streamed, i), qPrintable(QStringLiteral("tile %1").arg(i)));

        // A second build finds every tile up to date and changes nothing.
        const QByteArray top = tileBytes(whole, whole.totalTileCount() - 1);
        QVERIFY(whole.buildPyramid(BcProgressSPtr()));
        QCOMPARE(tileBytes(whole, whole.totalTileCount() - 1), top);
    }

    void pyramidAveragesChildren()
    {
        BcTiledImage image(1024, 1024, 1, BcRgbaF(0, 0, 0, 1));
        image.lockRegion(0, 0, 1023, 1023);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x) {
                uchar *p = image.pixelPointer(x, y, true);
                // The four values are 1, 1, 1 and 2. Their mean must be stored as 1, be it taken
                // over the stored values (1.25) or in linear light (about 1.34).
                p[0] = uchar(x == 1 && y == 1 ? 2 : 1);
            }
        image.unlockRegion(0, 0, 1023, 1023);
        QVERIFY(image.buildPyramid(BcProgressSPtr()));
        image.lockLevelRow(1, 0);
        QCOMPARE(int(image.levelPixelPointer(0, 0, 1, false)[0]), 1);
        image.unlockLevelRow(1, 0);
        // 512 x 300 fits into one tile, so there is nothing to halve. The pyramid must still
        // become ready, and the preview has the image's own size.
        BcTiledImage single(512, 300, 1, BcRgbaF(1, 0, 0, 1));
        QVERIFY(single.buildPyramid(BcProgressSPtr()));
        QVERIFY(single.isPyramidReady());
        QCOMPARE(single.preview().size(), QSize(512, 300));
    }

    void adobeRgbProfileIsStable()
    {
        const QByteArray profile = adobeRgbIccProfile();
        // An ICC profile starts with a header of 128 bytes, so anything not longer holds no tags
        // at all.
        QVERIFY(profile.size() > 128);
        TURNSCOPE_COMPARE_GOLDEN(profile, TestSupport::dataPath(QStringLiteral("colorprofile/adobergb.icc")));
        BcImage image(1, 1, 1, BcRgbaF(0, 0, 0, 1));
        image.iccProfileData = profile;
        QCOMPARE(image.iccProfileDescription(), QStringLiteral("Adobe RGB (1998)"));
    }

    void adobeRgbToSrgbMatchesTransicc_data()
    {
        QTest::addColumn<QColor>("adobe");
        QTest::addColumn<QColor>("srgb");
        // transicc -s -t0 -i adobergb.icc -o *sRGB on the same patches, rounded.
        QTest::newRow("pure red clips to sRGB red") << QColor(255, 0, 0) << QColor(255, 0, 0);
        QTest::newRow("pure green clips to sRGB green") << QColor(0, 255, 0) << QColor(0, 255, 0);
        QTest::newRow("pure blue") << QColor(0, 0, 255) << QColor(0, 0, 255);
        // Grey stays neutral but moves by one level, because Adobe RGB's gamma of about 2.2 and
        // the sRGB curve differ: 128 is about 0.22 in linear light, which sRGB encodes as 129.
        QTest::newRow("mid grey") << QColor(128, 128, 128) << QColor(129, 129, 129);
        QTest::newRow("warm skin tone") << QColor(200, 150, 100) << QColor(217, 151, 97);
        QTest::newRow("dark blue-green") << QColor(30, 60, 90) << QColor(0, 57, 91);
        QTest::newRow("white") << QColor(255, 255, 255) << QColor(255, 255, 255);
        QTest::newRow("dark brown") << QColor(64, 32, 16) << QColor(71, 26, 6);
    }

    void adobeRgbToSrgbMatchesTransicc()
    {
        QFETCH(QColor, adobe);
        QFETCH(QColor, srgb);
        BcImage image(1, 1, 1, BcRgbaF(0, 0, 0, 1));
        uchar *p = image.pixelPointer(0, 0, true);
        p[0] = uchar(adobe.red());
        p[1] = uchar(adobe.green());
        p[2] = uchar(adobe.blue());
        // An alpha that is neither 0 nor 255 shows that the conversion leaves it as it was and
        // does not mix it into the colours.
        p[3] = 200;
        image.iccProfileData = adobeRgbIccProfile();
        QVERIFY(image.applyColorProfile(QByteArray()));
        QVERIFY(!image.iccProfileData.isEmpty());
        // The profile it now carries names no moment: converted twice, the same bytes.
        QCOMPARE(image.iccProfileData.mid(24, 12), QByteArray::fromHex("07d0000100010000" "00000000"));
        const uchar *q = image.pixelPointer(0, 0, false);
        QVERIFY2(std::abs(q[0] - srgb.red()) <= 1 && std::abs(q[1] - srgb.green()) <= 1
                     && std::abs(q[2] - srgb.blue()) <= 1,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(q[0]).arg(q[1]).arg(q[2])));
        QCOMPARE(int(q[3]), 200);
    }

    void refusedConversionsChangeNothing()
    {
        BcImage image(2, 2, 1, BcRgbaF(0.5f, 0.25f, 0.75f, 1));
        // Without a profile of its own the image has no known source colours, so there is nothing
        // to convert from.
        QVERIFY(!image.applyColorProfile(QByteArray()));
        image.iccProfileData = adobeRgbIccProfile();
        QVERIFY(!image.applyColorProfile(QByteArray("not a profile")));
        cmsToneCurve *curve = cmsBuildGamma(nullptr, 2.2);
        cmsHPROFILE gray = cmsCreateGrayProfile(cmsD50_xyY(), curve);
        // Little CMS keeps its own copy of the curve in the profile, so the curve can be freed
        // right after the profile has been made.
        cmsFreeToneCurve(curve);
        cmsUInt32Number size = 0;
        // The first call, without a buffer, only reports the size needed; the second one fills the
        // buffer allocated to that size.
        cmsSaveProfileToMem(gray, nullptr, &size);
        QByteArray grayBytes(int(size), '\0');
        cmsSaveProfileToMem(gray, grayBytes.data(), &size);
        cmsCloseProfile(gray);
        // A grey target profile is valid in itself but does not fit an RGB image. Pixel and
        // profile are compared afterwards, because a conversion refused halfway could have changed
        // either.
        const quint32 before = image.pixelArgb(1, 1);
        QVERIFY(!image.applyColorProfile(grayBytes));
        QCOMPARE(image.iccProfileData, adobeRgbIccProfile());
        QCOMPARE(image.pixelArgb(1, 1), before);
        // An unreadable profile must give an empty description instead of failing.
        image.iccProfileData = QByteArray("damaged");
        QCOMPARE(image.iccProfileDescription(), QString());
    }
};

// The class with Q_OBJECT is declared in a .cpp file, so moc's output has to be included here,
// after the full class definition.
TURNSCOPE_TEST(TestImageProcessing);
#include "tst_imageprocessing.moc"
