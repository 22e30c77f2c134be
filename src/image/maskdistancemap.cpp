/*
 * Computes, for each pixel of a seed image, the distance to the nearest seed and then blends a
 * colour by that distance. The work is split by axis: columns first give a vertical distance per
 * pixel, and each row then combines those into the full distance. Calls go in the order
 * setSeedImage, compute, paint, since all three share the size and the distance array.
 */
#include "image/maskdistancemap.h"

#include "common/bclogging.h"

#include <QDebug>
#include <QElapsedTimer>

#include <cmath>

namespace maskdistancemap {

// Marks a column in which no seed has been met yet; its squares exceed 32 bits, so
// every sum below is formed in 64 bits.
constexpr qint64 noSeed = 100000;

inline qint64 square(qint64 v)
{
    return v * v;
}

} // namespace maskdistancemap

void MaskDistanceMap::setSeedImage(const QImage &image)
{
    // A null image gives a size of 0, on which compute and paint return at once. The distances
    // start as 0, which paint takes for "on a line", so compute has to run in between.
    seedImage = image;
    width = std::max(0, image.width());
    height = std::max(0, image.height());
    const size_t count = size_t(width) * size_t(height);
    columnDistances.assign(count, 0);
    distances.assign(count, 0.0f);
}

void MaskDistanceMap::compute()
{
    QElapsedTimer timer;
    timer.start();
    if (width <= 0 || height <= 0)
        return;
    using maskdistancemap::noSeed;
    using maskdistancemap::square;
    const size_t w = size_t(width);
    // Colour index per pixel works for every one-bit and indexed format; other formats
    // count any pixel that is not black (a grey image's bytes are read as they are).
    const bool indexed = seedImage.format() == QImage::Format_Mono || seedImage.format() == QImage::Format_MonoLSB
                         || seedImage.format() == QImage::Format_Indexed8;
    const bool grey = seedImage.format() == QImage::Format_Grayscale8;
    auto isSeed = [&](int x, int y) {
        return indexed ? seedImage.pixelIndex(x, y) != 0 : (seedImage.pixel(x, y) & 0xffffff) != 0;
    };

    // Phase 1: vertical distance to the nearest seed of the same column.
    std::vector<uchar> seeds(w * size_t(height));
    for (int y = 0; y < height; ++y) {
        uchar *seedRow = seeds.data() + size_t(y) * w;
        if (grey) {
            const uchar *line = seedImage.constScanLine(y);
            for (int x = 0; x < width; ++x)
                seedRow[x] = line[x] != 0 ? 1 : 0;
        } else {
            for (int x = 0; x < width; ++x)
                seedRow[x] = isSeed(x, y) ? 1 : 0;
        }
    }
    // Downwards each pixel counts from the seed above, then upwards from the one below if that is
    // nearer. Five rows with a seed in row 2 hold 100000, 100001, 0, 1, 2 after the first pass and
    // 2, 1, 0, 1, 2 after the second.
    for (int x = 0; x < width; ++x) {
        qint32 *g = columnDistances.data() + x;
        g[0] = seeds[size_t(x)] ? 0 : qint32(noSeed);
        for (int y = 1; y < height; ++y)
            g[size_t(y) * w] = seeds[size_t(x) + size_t(y) * w] ? 0 : g[size_t(y - 1) * w] + 1;
        for (int y = height - 2; y >= 0; --y) {
            if (g[size_t(y + 1) * w] < g[size_t(y) * w])
                g[size_t(y) * w] = g[size_t(y + 1) * w] + 1;
        }
    }

    // Phase 2: lower envelope of the parabolas of each row.
    std::vector<int> s(w), t(w);
    // Entry q says that column s[q] is the nearest source from column t[q] on, up to the next
    // entry's start. With seeds in columns 0 and 4 of a five-pixel row and none elsewhere, columns
    // 1 to 3 start beyond the width and are dropped; column 4 starts at 1 + 16 / 8 = 3. The
    // distances become 0, 1, 2, 1, 0.
    for (int y = 0; y < height; ++y) {
        const qint32 *g = columnDistances.data() + size_t(y) * w;
        auto f = [g](int x, int i) { return square(x - i) + square(g[i]); };
        int q = 0;
        s[0] = 0;
        t[0] = 0;
        for (int u = 1; u < width; ++u) {
            // Entries that column u already beats at their own start can never be nearest again.
            // What remains starts no later than the crossing, so the starts in t keep rising.
            while (q >= 0 && f(t[size_t(q)], s[size_t(q)]) > f(t[size_t(q)], u))
                --q;
            if (q < 0) {
                q = 0;
                s[0] = u;
            } else {
                const qint64 sq = s[size_t(q)];
                const qint64 sep = 1 + (square(u) - square(sq) + square(g[u]) - square(g[sq])) / (2 * (u - sq));
                if (sep < width) {
                    ++q;
                    s[size_t(q)] = u;
                    t[size_t(q)] = int(sep);
                }
            }
        }
        float *out = distances.data() + size_t(y) * w;
        // Read from the right, stepping to the previous entry once its successor's start is
        // reached. t[0] stays 0, so q drops below 0 only after the last pixel.
        for (int u = width - 1; u >= 0; --u) {
            out[u] = std::sqrt(float(f(u, s[size_t(q)])));
            if (u == t[size_t(q)])
                --q;
        }
    }
    qCDebug(lcImage).nospace() << "dist map time: " << timer.elapsed() << " ms" << " Threads:" << 0;
}

void MaskDistanceMap::paint(BcImageSPtr target, float feather, const BcRgbaF &colour) const
{
    QElapsedTimer timer;
    timer.start();
    if (!target || width <= 0 || height <= 0 || distances.empty())
        return;
    const int rows = std::min(height, target->height());
    const int columns = std::min(width, target->width());
    for (int y = 0; y < rows; ++y) {
        const float *row = distances.data() + size_t(y) * size_t(width);
        for (int x = 0; x < columns; ++x) {
            const float d = row[x];
            if (!(feather >= d))
                continue;
            // A line pixel is replaced, alpha included, instead of blended; this also holds for a
            // feather of 0.
            if (d == 0.0f) {
                target->setPixelF(x, y, colour);
                continue;
            }
            if (!(feather > 0.0f))
                continue;
            const BcRgbaF p = target->pixelF(x, y);
            // With feather 10, distance 2.5 and alpha 0.8 the coverage m is 0.8 * 0.75 = 0.6. Over
            // an opaque pixel k is then 0.4 and the resulting alpha 1.
            const float m = colour.a * float(1.0 - double(d / feather));
            const float k = (1.0f - m) * p.a;
            float r = p.r * k + colour.r * m;
            float g = p.g * k + colour.g * m;
            float b = p.b * k + colour.b * m;
            const float a = k + m;
            // The sums are weighted by alpha and are divided by it again here; a fully transparent
            // result skips the division by 0.
            if (a > 0.0f) {
                const float inv = 1.0f / a;
                r *= inv;
                g *= inv;
                b *= inv;
            }
            target->setPixelF(x, y, r, g, b, a);
        }
    }
    qCDebug(lcImage).nospace() << "mask image time: " << timer.elapsed() << " ms";
}
