// The pixel operations of BcImage that move, convert and combine pixels without
// filtering. They work for plain and tiled images alike: tile rows are locked around each
// piece of work (no-ops on plain images) and pixel addresses are fetched anew wherever a
// run crosses a 512-pixel tile column.
#include "image/bcimagepixelops.h"

#include "common/bclogging.h"
#include "common/bcprogress.h"
#include "image/bcimage.h"
#include "image/bcparallelpieces.h"
#include "image/bcpixelconvert.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>

#include <cmath>
#include <algorithm>
#include <cstring>
#include <array>
#include <vector>

namespace bcimagepixelops {

// The masks with tileSize - 1 below stand for a division remainder, which holds only while this is
// a power of two.
constexpr int tileSize = 512;

// Longest run from (x) that stays inside one tile column.
inline int runLength(int x, int remaining)
{
    // The mask gives the offset of x inside its tile. With x = 500 and 100 pixels remaining the
    // run is min(100, 512 - 500) = 12; the next call, at x = 512, can take up to a whole tile.
    return std::min(remaining, tileSize - (x & (tileSize - 1)));
}

// Copies w pixels of row sy (from sx) of the source into row dy (from dx) of the target,
// split at the tile columns of both images.
void copyRun(BcImage *target, int dx, int dy, BcImage *source, int sx, int sy, int w)
{
    // The target's pixel size is used for both images, so the two must have the same depth;
    // nothing here converts.
    const int bpp = target->bytesPerPixel();
    if (!target->isTiled() && !source->isTiled()) {
        uchar *d = target->pixelPointer(dx, dy, true);
        uchar *s = source->pixelPointer(sx, sy, false);
        // memmove rather than memcpy, because source and target may be the same plain image with
        // overlapping runs in one row.
        if (d && s)
            std::memmove(d, s, size_t(w) * size_t(bpp));
        return;
    }
    while (w > 0) {
        // A run ends at whichever tile edge comes first in either image. With sx = 500, dx = 0 and
        // w = 600 the pieces are 12, 500, 12 and 76 pixels long, the cuts falling at source
        // columns 512 and 1024 and at target column 512.
        const int n = std::min(runLength(sx, w), runLength(dx, w));
        uchar *d = target->pixelPointer(dx, dy, true);
        uchar *s = source->pixelPointer(sx, sy, false);
        // A missing pixel address ends the row here; the pieces already copied stay.
        if (!d || !s)
            return;
        std::memcpy(d, s, size_t(n) * size_t(bpp));
        sx += n;
        dx += n;
        w -= n;
    }
}

// Copies one pixel at a time, for mirrored rows.
void copyPixel(BcImage *target, int dx, int dy, BcImage *source, int sx, int sy)
{
    uchar *d = target->pixelPointer(dx, dy, true);
    uchar *s = source->pixelPointer(sx, sy, false);
    if (d && s)
        std::memcpy(d, s, size_t(target->bytesPerPixel()));
}

// Copies one row with both tile rows locked; reversed rows go pixel by pixel. The
// caches are trimmed at the first row of every source tile row.
void copyRowLocked(BcImage *target, int dx, int ty, BcImage *source, int sx, int sy, int w, bool reverse)
{
    // Both tile rows must be locked before any pixel address is fetched, and they stay locked
    // until the copy is finished. They are released in the opposite order.
    target->lockTileRow(ty);
    source->lockTileRow(sy);
    if (!reverse) {
        copyRun(target, dx, ty, source, sx, sy, w);
    } else {
        // The target is filled left to right while the source is read right to left: with sx = 10
        // and w = 4 the source columns are 13, 12, 11, 10.
        for (int j = 0; j < w; ++j)
            copyPixel(target, dx + j, ty, source, sx + w - 1 - j, sy);
    }
    // The test looks at the source row, so a copy that starts at source row 100 trims for the
    // first time at row 512. Both tile rows are still locked at that point.
    if ((sy & (tileSize - 1)) == 0) {
        source->trimCache();
        target->trimCache();
    }
    source->unlockTileRow(sy);
    target->unlockTileRow(ty);
}

// The stored bytes of one colour at the given depth; fill truncates where setPixelF rounds.
void encodeColour(const BcRgbaF &c, int depth, uchar *out)
{
    // Writes 4 * depth bytes, so the caller's buffer must hold 16 bytes to cover float pixels.
    const float v[4] = {c.r, c.g, c.b, c.a};
    for (int i = 0; i < 4; ++i) {
        if (depth == 1) {
            // The factor is 256, not 255: 0.5 becomes 128, and 1.0 becomes 256, which the clamp
            // brings down to 255.
            out[i] = uchar(std::clamp(int(std::floor(v[i] * 256.0f)), 0, 255));
        } else if (depth == 2) {
            // Here too the clamp is what makes full brightness fit: 1.0 gives 65536 and is stored
            // as 65535.
            const quint16 s = quint16(std::clamp(int(std::floor(v[i] * 65536.0f)), 0, 65535));
            std::memcpy(out + 2 * i, &s, 2);
        } else {
            // Float channels keep their exact value, including values below 0 or above 1.
            std::memcpy(out + 4 * i, &v[i], 4);
        }
    }
}

inline int displayByte(float c)
{
    // Gamma encodes the linear value before scaling it to the 0 to 255 range of a histogram index.
    const float v = std::pow(c, kGammaEncode) * 255.0f;
    // Written as a negation so that NaN is caught as well: pow gives NaN for a negative base with
    // a fractional exponent, and converting that to int would be undefined. Both cases end up at
    // level 0.
    if (!(v > 0.0f))
        return 0;
    if (v >= 255.0f)
        return 255;
    return int(std::floor(v + 0.5f));
}

// Walks every row of an image with its tile row locked, handing out runs inside one tile.
template <typename Run>
void forEachRun(BcImage *image, bool forWrite, Run run)
{
    // The callback receives the address of the first pixel, its x and y, and the number of pixels
    // that follow one another in memory. It must not step beyond that number, since the next tile
    // column lies elsewhere.
    const int w = image->width();
    const int h = image->height();
    for (int y = 0; y < h; ++y) {
        // One lock serves a whole band of 512 rows. For a height of 600 locks are taken at rows 0
        // and 512 and released at rows 511 and 599, the last row closing the shorter band.
        if ((y & (tileSize - 1)) == 0)
            image->lockTileRow(y);
        for (int x = 0; x < w;) {
            const int n = image->isTiled() ? runLength(x, w - x) : w;
            uchar *p = image->pixelPointer(x, y, forWrite);
            // This leaves only the loop over the columns, so the unlock at the end of the band is
            // still reached.
            if (!p)
                break;
            run(p, x, y, n);
            x += n;
        }
        // The cache is trimmed after the unlock, once the band is no longer needed by this walk.
        if ((y & (tileSize - 1)) == tileSize - 1 || y == h - 1) {
            image->unlockTileRow(y);
            image->trimCache();
        }
    }
}

} // namespace bcimagepixelops



BcImageSPtr BcImage::copy(const QRect &rect)
{
    // Parts of the rectangle that lie outside the image come out as transparent black.
    return copy(rect.x(), rect.y(), rect.width(), rect.height(), BcRgbaF(0, 0, 0, 0));
}

BcImageSPtr BcImage::copy(int x, int y, int w, int h, const BcRgbaF &fillColour)
{
    BcImageSPtr result(new BcImage);
    // Where the rectangle lies inside this image every pixel is copied over the fill.
    const bool inside = x >= 0 && y >= 0 && x + w <= width() && y + h <= height();
    // When the rectangle lies wholly inside, filling first would be wasted work because every
    // pixel is overwritten by the copy.
    result->allocate(w, h, m_depth, inside ? kBcNoFill : fillColour);
    // Clips the rectangle to this image and moves the target start by what was cut off. With x =
    // -10, w = 50 and an image 100 wide, sx is 0, dx is 10 and cw is min(40, 100) - 0 = 40, so the
    // first ten columns keep the fill colour.
    const int sx = std::max(x, 0);
    const int sy = std::max(y, 0);
    const int dx = std::max(-x, 0);
    const int dy = std::max(-y, 0);
    // Goes negative when the rectangle misses the image: x = 200 in an image 100 wide gives 100 -
    // 200 = -100. The result then holds nothing but the fill.
    const int cw = std::min(x + w, width()) - sx;
    const int ch = std::min(y + h, height()) - sy;
    if (cw > 0 && ch > 0 && !result->isNull()) {
        for (int i = 0; i < ch; ++i)
            bcimagepixelops::copyRowLocked(result.data(), dx, dy + i, this, sx, sy + i, cw, false);
    }
    // The pixel values are copied without conversion, so the colour profile that describes them
    // has to go along.
    result->iccProfileData = iccProfileData;
    return result;
}

void BcImage::fromQImage(const QImage &image, int depth)
{
    // ARGB32 stores colour not multiplied by alpha, which is what the channel reads below expect.
    // A picture already in that format is only shared, not copied.
    const QImage picture = image.format() == QImage::Format_ARGB32
                               ? image
                               : image.convertToFormat(QImage::Format_ARGB32);
    // Pixels shared with another image (a whole-picture crop shares its source's) are
    // never written through: the new picture gets a buffer of its own.
    const bool shared = buffer && buffer->refCount.load() > 1;
    if (shared || width() != picture.width() || height() != picture.height() || m_depth != depth)
        allocate(picture.width(), picture.height(), depth, BcRgbaF(0, 0, 0, 0));
    if (isNull())
        return;
    const int rows = std::min(height(), picture.height());
    const int cols = std::min(width(), picture.width());
    for (int y = 0; y < rows; ++y) {
        if ((y & (bcimagepixelops::tileSize - 1)) == 0)
            lockTileRow(y);
        // constScanLine reads without detaching, so a picture that shares its data with the
        // caller's image is not duplicated.
        const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(y));
        for (int x = 0; x < cols;) {
            const int n = bcimagepixelops::runLength(x, cols - x);
            uchar *p = pixelPointer(x, y, true);
            if (!p)
                break;
            for (int i = 0; i < n; ++i) {
                const QRgb v = line[x + i];
                const int c[4] = {qRed(v), qGreen(v), qBlue(v), qAlpha(v)};
                if (m_depth == 1) {
                    for (int k = 0; k < 4; ++k)
                        p[4 * i + k] = uchar(c[k]);
                } else if (m_depth == 2) {
                    // Times 256 puts the byte into the high half: 255 becomes 65280, and shifting
                    // right by 8, as the histogram does, gives back 255.
                    quint16 *q = reinterpret_cast<quint16 *>(p) + 4 * i;
                    for (int k = 0; k < 4; ++k)
                        q[k] = quint16(c[k] * 256);
                } else {
                    // Dividing by 255 maps the byte range onto 0 to 1: 51 becomes 0.2 and 255
                    // becomes 1.0.
                    float *f = reinterpret_cast<float *>(p) + 4 * i;
                    for (int k = 0; k < 4; ++k)
                        f[k] = float(c[k] / 255.0);
                }
            }
            x += n;
        }
        if ((y & (bcimagepixelops::tileSize - 1)) == bcimagepixelops::tileSize - 1 || y == rows - 1) {
            unlockTileRow(y);
            trimCache();
        }
    }
}

void BcImage::drawImage(int x, int y, BcImageSPtr source, bool rotate180, bool mirror)
{
    if (!source)
        return;
    // Finds the source columns and rows that land inside this image. A source 100 wide drawn at x
    // = -20 into an image 60 wide uses columns 20 to min(100, 80) - 1 = 79, which are 60 columns
    // starting at target column 0.
    const int firstCol = std::max(-x, 0);
    const int lastCol = std::min(source->width(), width() - x) - 1;
    const int firstRow = std::max(-y, 0);
    const int lastRow = std::min(source->height(), height() - y) - 1;
    // Nothing of the source lands on this image.
    if (lastCol < firstCol || lastRow < firstRow)
        return;
    const int dx = std::max(x, 0);
    const int dy = std::max(y, 0);
    const int w = lastCol - firstCol + 1;
    // A half turn reverses both rows and columns, and a mirror reverses columns. Asked for
    // together, the two column reversals cancel and only the row order is turned, which is a
    // vertical flip.
    const bool reverseColumns = mirror != rotate180;
    for (int i = 0; i <= lastRow - firstRow; ++i) {
        const int sy = rotate180 ? lastRow - i : firstRow + i;
        bcimagepixelops::copyRowLocked(this, dx, dy + i, source.data(), firstCol, sy, w, reverseColumns);
    }
}

void BcImage::fill(const BcRgbaF &colour)
{
    // Room for the largest pixel, four channels of four bytes.
    uchar pixel[16];
    bcimagepixelops::encodeColour(colour, m_depth, pixel);
    const size_t bpp = size_t(bytesPerPixel());
    // Fills run over whole images: one memset when the
    // pixel's bytes are all alike (transparent black, opaque white), else the run doubles
    // itself from its first pixel.
    const bool uniform = std::all_of(pixel, pixel + bpp, [&](uchar b) { return b == pixel[0]; });
    bcimagepixelops::forEachRun(this, true, [&](uchar *p, int, int, int n) {
        const size_t bytes = size_t(n) * bpp;
        if (bytes == 0)
            return;
        if (uniform) {
            std::memset(p, pixel[0], bytes);
            return;
        }
        std::memcpy(p, pixel, bpp);
        // Each pass copies what is already filled, so the filled part doubles. Ten pixels of 4
        // bytes grow as 4, 8, 16, 32 and then the remaining 8 bytes. A chunk is never longer than
        // the filled part, so memcpy never sees overlapping ranges.
        for (size_t done = bpp; done < bytes;) {
            const size_t chunk = std::min(done, bytes - done);
            std::memcpy(p + done, p, chunk);
            done += chunk;
        }
    });
}

void BcImage::copyFrom(BcImageSPtr source, int x, int y, int w, int h, bool rotate180, bool mirror)
{
    if (!source)
        return;
    // -1 asks for the full width or height of the source. The rectangle is not clipped, unlike in
    // copy(), so the caller has to keep it inside the source.
    if (w == -1)
        w = source->width();
    if (h == -1)
        h = source->height();
    // A buffer that already has the right size and depth is reused, since the rows below overwrite
    // all of it.
    if (width() != w || height() != h || m_depth != source->depth())
        allocate(w, h, source->depth(), BcRgbaF(0, 0, 0, 0));
    if (isNull())
        return;
    const bool reverseColumns = mirror != rotate180;
    for (int i = 0; i < h; ++i) {
        // A half turn reads the rows from the bottom up: y = 10 and h = 5 gives source rows 14
        // down to 10. The columns follow the same rule as in drawImage.
        const int sy = rotate180 ? y + h - 1 - i : y + i;
        bcimagepixelops::copyRowLocked(this, 0, i, source.data(), x, sy, w, reverseColumns);
    }
    iccProfileData = source->iccProfileData;
    loadState = 3;
}

void BcImage::copyRowsFrom(BcImageSPtr source, int sx, int sy, int w, int h, int dx, int dy)
{
    if (!source)
        return;
    if (w == -1)
        w = source->width();
    if (h == -1)
        h = source->height();
    // Unlike copyFrom, this neither allocates nor clips: the target must already have the source's
    // depth and be large enough for the region at (dx, dy).
    for (int i = 0; i < h; ++i)
        bcimagepixelops::copyRowLocked(this, dx, dy + i, source.data(), sx, sy + i, w, false);
    iccProfileData = source->iccProfileData;
}

void BcImage::blendPixelF(int x, int y, float r, float g, float b, float factor)
{
    // A linear mix in which factor 0 keeps the pixel and factor 1 replaces it: 0.2 mixed with 0.6
    // at factor 0.25 gives 0.15 + 0.15 = 0.3. Alpha stays as it was.
    const BcRgbaF p = pixelF(x, y);
    setPixelF(x, y, (1 - factor) * p.r + factor * r, (1 - factor) * p.g + factor * g,
              (1 - factor) * p.b + factor * b, p.a);
}

void BcImage::blendPixelF(int x, int y, double r, double g, double b, double factor)
{
    blendPixelF(x, y, float(r), float(g), float(b), float(factor));
}

namespace bcimagepixelops {

// The 8-bit level of channel c of the pixel at p.
template <int Depth>
inline int channelLevel(const uchar *p, int c)
{
    // The depth is a template argument, so the choice is made at compile time and the counting
    // loop carries no branch for it.
    if constexpr (Depth == 1)
        return p[c];
    else if constexpr (Depth == 2)
        return reinterpret_cast<const quint16 *>(p)[c] >> 8;
    else
        return displayByte(reinterpret_cast<const float *>(p)[c]);
}

// Counts n pixels into two sets of four channel tables, even and odd pixels apart: a
// channel that keeps one value (an opaque alpha, a flat background) would otherwise make
// every increment wait for the one before it.
template <int Depth>
void countRow(const uchar *p, int n, int (*tables)[256])
{
    constexpr int bpp = 4 * Depth;
    int i = 0;
    // Takes pixels in pairs, the even one into tables 0 to 3 and the odd one into tables 4 to 7.
    // With n = 5 the pairs are 0-1 and 2-3, and pixel 4 is left for the step after the loop.
    for (; i + 1 < n; i += 2, p += 2 * bpp) {
        for (int c = 0; c < 4; ++c) {
            ++tables[c][channelLevel<Depth>(p, c)];
            ++tables[4 + c][channelLevel<Depth>(p + bpp, c)];
        }
    }
    if (i < n) {
        for (int c = 0; c < 4; ++c)
            ++tables[c][channelLevel<Depth>(p, c)];
    }
}

} // namespace bcimagepixelops

void BcImage::histogram(int counts[4][256])
{
    // Earlier contents of the caller's tables are discarded; the counts do not add up over several
    // calls.
    for (int c = 0; c < 4; ++c)
        std::fill(counts[c], counts[c] + 256, 0);
    const int depth = m_depth;
    // Tiled images take the single-threaded walk, which does the locking of tile rows. The
    // parallel path below takes no locks and reads each row as one unbroken run, which holds for
    // plain images only.
    if (isTiled()) {
        bcimagepixelops::forEachRun(this, false, [&](uchar *p, int, int, int n) {
            for (int i = 0; i < n; ++i) {
                for (int c = 0; c < 4; ++c) {
                    int v;
                    if (depth == 1)
                        v = p[4 * i + c];
                    else if (depth == 2)
                        v = reinterpret_cast<const quint16 *>(p)[4 * i + c] >> 8;
                    else
                        v = bcimagepixelops::displayByte(reinterpret_cast<const float *>(p)[4 * i + c]);
                    ++counts[c][v];
                }
            }
        });
        return;
    }
    // The levels panel asks for this on the GUI thread at every change of the shown
    // image: bands of rows are counted on the pool, each into tables of its own.
    constexpr int bandRows = 64;
    const int w = width();
    const int h = height();
    // Rounds up so that a short last band is counted too: 130 rows make 3 bands, of 64, 64 and 2
    // rows.
    const int bands = (h + bandRows - 1) / bandRows;
    // Eight tables of 256 for each band, two sets of four channels as countRow needs them. As no
    // two bands share a table, the workers need no locking.
    std::vector<std::array<int, 8 * 256>> partial(size_t(std::max(bands, 0)));
    BcParallelPieces pieces{BcProgressSPtr()};
    pieces.run(bands, [&](int band) -> qint64 {
        std::array<int, 8 * 256> &own = partial[size_t(band)];
        own.fill(0);
        // Views the flat array as eight rows of 256 counters.
        auto *tables = reinterpret_cast<int(*)[256]>(own.data());
        const int last = std::min(h, (band + 1) * bandRows);
        for (int y = band * bandRows; y < last; ++y) {
            const uchar *row = pixelPointer(0, y, false);
            if (!row)
                continue;
            if (depth == 1)
                bcimagepixelops::countRow<1>(row, w, tables);
            else if (depth == 2)
                bcimagepixelops::countRow<2>(row, w, tables);
            else
                bcimagepixelops::countRow<4>(row, w, tables);
        }
        // Reports the number of rows this band covered.
        return last - band * bandRows;
    });
    // Adds both sets of every band. Blue, channel 2, at level v collects the entries 512 + v and
    // 1536 + v.
    for (const std::array<int, 8 * 256> &own : partial)
        for (int c = 0; c < 4; ++c)
            for (int v = 0; v < 256; ++v)
                counts[c][v] += own[size_t(c * 256 + v)] + own[size_t((4 + c) * 256 + v)];
}

QRect BcImage::validRect()
{
    return QRect(0, 0, width(), height());
}

bool BcImage::combineImages(const QList<BcImageSPtr> &sources, BcProgressSPtr progress)
{
    if (sources.isEmpty()) {
        qCDebug(lcImage) << "Combine Images:No source images!";
        return false;
    }
    const BcImageSPtr first = sources.first();
    for (const BcImageSPtr &s : sources) {
        // The tile loop below uses one size for all sources, so a single null or differing image
        // rejects the whole merge before anything is written.
        if (!s || s->width() != first->width() || s->height() != first->height()
            || s->depth() != first->depth()) {
            qCDebug(lcImage) << "Combine Images:Source sizes don't match!";
            return false;
        }
    }
    // An output that already has pixels must match the sources; an empty one is allocated to their
    // size and depth.
    if (width() != 0 && height() != 0) {
        if (width() != first->width() || height() != first->height() || m_depth != first->depth()) {
            qCDebug(lcImage) << "Combine Images: Output image doesn't match source size!";
            return false;
        }
    } else {
        allocate(first->width(), first->height(), first->depth(), BcRgbaF(0, 0, 0, 0));
    }
    QElapsedTimer timer;
    timer.start();
    if (progress) {
        progress->setLabel(QCoreApplication::translate("BcImage", "Merging images..."));
        progress->setMaximum(tilesY() * tilesX());
        progress->start();
    }
    // One tile of float sums serves the whole merge, so the extra memory does not grow with the
    // picture or the number of sources.
    BcImage accumulator(bcimagepixelops::tileSize, bcimagepixelops::tileSize, 4, BcRgbaF(0, 0, 0, 0));
    const int n = int(sources.size());
    const float scale = float(1.0 / n);
    bool cancelled = false;
    for (int ty = 0; ty < height() && !cancelled; ty += bcimagepixelops::tileSize) {
        for (int tx = 0; tx < width(); tx += bcimagepixelops::tileSize) {
            lockTileAt(tx, ty);
            if (progress) {
                progress->increment();
                // Cancelling is checked once for each output tile. The tile just locked must be
                // released first, and the flag is needed because break leaves only the loop over
                // the columns.
                if (progress->isCanceled()) {
                    unlockTileAt(tx, ty);
                    cancelled = true;
                    break;
                }
            }
            const int w = std::min(bcimagepixelops::tileSize, width() - tx);
            const int h = std::min(bcimagepixelops::tileSize, height() - ty);
            for (int j = 0; j < n; ++j) {
                BcImage *source = sources.at(j).data();
                source->lockTileAt(tx, ty);
                for (int y = 0; y < h; ++y) {
                    for (int x = 0; x < w; ++x) {
                        // Sums linear values, so the mean is one of light and not of gamma-coded
                        // levels.
                        BcRgbaF s = source->pixelLinearF(tx + x, ty + y);
                        // The first source overwrites the accumulator, so it needs no clearing
                        // between tiles.
                        if (j > 0) {
                            const BcRgbaF a = accumulator.pixelF(x, y);
                            s = BcRgbaF(s.r + a.r, s.g + a.g, s.b + a.b, s.a + a.a);
                        }
                        // The last source skips the accumulator and writes the scaled sum straight
                        // to the output. Three sources with 0.2, 0.4 and 0.6 leave 0.6 after two
                        // rounds, and the third stores 1.2 / 3 = 0.4. With a single source the
                        // accumulator is never used.
                        if (j < n - 1)
                            accumulator.setPixelF(x, y, s);
                        else
                            setPixelLinearF(tx + x, ty + y, s.r * scale, s.g * scale, s.b * scale,
                                            s.a * scale);
                    }
                }
                source->unlockTileAt(tx, ty);
            }
            unlockTileAt(tx, ty);
        }
    }
    qCDebug(lcImage) << "Combine time " << timer.elapsed() << " ms";
    if (progress)
        progress->stop();
    // A cancelled merge leaves a half-written image: it must not count as done.
    return !cancelled;
}

void BcImage::applyChannelGains(BcImageSPtr target, int blackPoint, float gamma, int whitePoint,
                                const float neutral[3])
{
    // The work is done through lookup tables, which float pixels cannot index. The other tests
    // keep the divisions below away from zero and negative divisors.
    if (!target || m_depth == 4 || whitePoint <= 0 || blackPoint >= 256 || gamma <= 0.0f)
        return;
    // Black point and white point are given on a scale of 256. Black point 64 and white point 128
    // give g = 0.25 and h = 256/192 * 2 = 2.667, so with gamma 1 and gain 1 the 8-bit level 128
    // becomes (0.5 - 0.25) * 2.667 = 0.667 and is stored as 171.
    const float h = float(256.0 / (256.0 - blackPoint)) * float(256.0 / whitePoint);
    const float g = float(blackPoint * 0.00390625);
    const float p = float(1.0 / gamma);
    float gains[3] = {1.0f, 1.0f, 1.0f};
    const float s = neutral[0] + neutral[1] + neutral[2];
    // Each gain is the mean of the neutral colour divided by its channel, which turns that colour
    // into grey: (0.5, 1, 1.5) gives gains of 2, 1 and 0.667. A zero channel gets gain 0 instead
    // of a division by zero, and a sum that is not positive leaves all gains at 1.
    if (s > 0) {
        const float f = float(3.0 / s);
        for (int c = 0; c < 3; ++c)
            gains[c] = neutral[c] != 0.0f ? 1.0f / (f * neutral[c]) : 0.0f;
    }
    // One entry for each possible stored value, so every pixel costs three lookups instead of
    // three calls of pow.
    const int levels = m_depth == 1 ? 256 : 65536;
    const double unit = m_depth == 1 ? 0.00390625 : 1.0 / 65536.0;
    const double scale = m_depth == 1 ? 256.0 : 65536.0;
    const int top = levels - 1;
    std::vector<quint16> tables[3];
    for (int c = 0; c < 3; ++c) {
        tables[c].resize(size_t(levels));
        for (int i = 0; i < levels; ++i) {
            const double base = (i * unit - g) * h;
            // Levels below the black point become 0. Testing before pow also keeps a negative
            // base, and with it NaN, out of the table.
            if (base < 0) {
                tables[c][size_t(i)] = 0;
                continue;
            }
            const float v = float(std::pow(base, double(p)));
            const double out = std::floor(double(v) * gains[c] * scale + 0.5);
            // Clamped while still a double, because a value beyond the range of quint16 must not
            // reach the cast. With black point 0, white point 256, gamma 1 and gain 1 every entry
            // equals its index.
            tables[c][size_t(i)] = quint16(std::clamp(out, 0.0, double(top)));
        }
    }
    // The loop uses one position, run length and depth for both images, so a target that differs
    // is left untouched.
    if (target->width() != width() || target->height() != height() || target->depth() != m_depth)
        return;
    const int depth = m_depth;
    BcImage *out = target.data();
    const int w = width();
    const int rows = height();
    for (int y = 0; y < rows; ++y) {
        if ((y & (bcimagepixelops::tileSize - 1)) == 0) {
            lockTileRow(y);
            // The target may be this image itself; its tile row is then locked, and later
            // released, only once.
            if (out != this)
                out->lockTileRow(y);
        }
        for (int x = 0; x < w;) {
            // If either image is tiled, runs stop at tile edges for both.
            const int n = (isTiled() || out->isTiled()) ? bcimagepixelops::runLength(x, w - x) : w;
            const uchar *src = pixelPointer(x, y, false);
            uchar *dst = out->pixelPointer(x, y, true);
            if (!src || !dst)
                break;
            if (depth == 1) {
                for (int i = 0; i < n; ++i) {
                    const uchar *sp = src + 4 * i;
                    uchar *dp = dst + 4 * i;
                    dp[0] = uchar(tables[0][sp[0]]);
                    dp[1] = uchar(tables[1][sp[1]]);
                    dp[2] = uchar(tables[2][sp[2]]);
                    // Alpha is passed through; the tables exist for the three colour channels
                    // only.
                    dp[3] = sp[3];
                }
            } else {
                const quint16 *sp = reinterpret_cast<const quint16 *>(src);
                quint16 *dp = reinterpret_cast<quint16 *>(dst);
                for (int i = 0; i < n; ++i) {
                    dp[4 * i] = tables[0][sp[4 * i]];
                    dp[4 * i + 1] = tables[1][sp[4 * i + 1]];
                    dp[4 * i + 2] = tables[2][sp[4 * i + 2]];
                    dp[4 * i + 3] = sp[4 * i + 3];
                }
            }
            x += n;
        }
        if ((y & (bcimagepixelops::tileSize - 1)) == bcimagepixelops::tileSize - 1 || y == rows - 1) {
            if (out != this) {
                out->unlockTileRow(y);
                out->trimCache();
            }
            unlockTileRow(y);
            trimCache();
        }
    }
}

float whiteBalanceGains(float neutral[3], float temperature, float tint)
{
    // Temperature 1 and tint 0 give (0.5, 1, 2) with mean 1.167, scaled to about (0.43, 0.86,
    // 1.71), and 1.71 is returned. Temperature 0 and tint 0 give (1, 1, 1).
    neutral[0] = powf(0.5f, temperature);
    neutral[1] = powf(0.5f, tint);
    neutral[2] = powf(2.0f, temperature);
    const float m = (neutral[0] + neutral[1] + neutral[2]) / 3.0f;
    if (m > 0) {
        for (int i = 0; i < 3; ++i)
            neutral[i] /= m;
    }
    return neutral[2];
}
