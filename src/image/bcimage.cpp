/*
 * Holds a picture as one block of four-channel pixels, 1, 2 or 4 bytes per channel, which several
 * images can share by reference count. allocate() sets size and depth and takes the memory; large
 * blocks come from a process-wide pool and return to it through freePixels() when the last owner
 * lets go. Releasing also clears the gamma table pointer, so code that installs another buffer
 * must call buildLinearTable() afterwards. Tile locking does nothing here, so callers can treat
 * plain and tiled images alike. The row conversions work on the caller's memory and take only the
 * depth from the image.
 */
#include "image/bcimage.h"

#include "common/bcappsettings.h"
#include "image/bcresamplingfilter.h"

#include <QDomDocument>
#include <QMutexLocker>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include <sys/mman.h>

namespace BcImageModel {

// The gamma-decoding tables are the same for every image of a depth, so one process-wide
// copy of each serves all images.
const float *linearTable8()
{
    // Built at the first call; C++ runs the initializer of a local static once, even with several
    // threads calling. The factor is 1/255, so entry 0 is 0, entry 128 about 0.22 and entry 255
    // about 1.
    static const std::vector<float> table = [] {
        std::vector<float> t(256);
        for (int i = 0; i < 256; ++i)
            t[i] = powf(static_cast<float>(i * 0.00392156862745098), 2.2f);
        return t;
    }();
    return table.data();
}

const float *linearTable16()
{
    // One entry for each 16-bit value, so a quint16 sample can index the table without a range
    // check.
    static const std::vector<float> table = [] {
        std::vector<float> t(65536);
        for (int i = 0; i < 65536; ++i)
            t[i] = powf(static_cast<float>(i * (1.0 / 65535.0)), 2.2f);
        return t;
    }();
    return table.data();
}

} // namespace BcImageModel

// ---- construction -----------------------------------------------------------------------

void BcImage::initCommon()
{
    // Each constructor runs this first, so an image has its own metadata record from the start.
    // The filter comes from the default of the setting, not from its current value.
    metadata = BcImageMetadataSPtr(new BcImageMetadata);
    const BcResamplingFilter filter = selectFilter(BcAppSettings::resamplingFilter.defaultValue());
    kernel = filter.kernel;
    kernelRadius = filter.radius;
}

BcImage::BcImage()
{
    initCommon();
    buffer = new BcImagePixelBuffer;
}

BcImage::BcImage(TiledTag)
{
    // No pixel buffer is made for a tiled image. Code that reads the buffer directly must
    // therefore check it for null.
    initCommon();
    m_tiled = true;
}

BcImage::BcImage(int width, int height, int depth, const BcRgbaF &fillColour)
{
    initCommon();
    allocate(width, height, depth, fillColour);
}

BcImage::BcImage(const QImage &image)
{
    initCommon();
    buffer = new BcImagePixelBuffer;
    fromQImage(image, 1);
}

BcImage::BcImage(const BcImage &other) : QObject(), QEnableSharedFromThis<BcImage>()
{
    // The copy shares the pixels but starts with a fresh metadata record, and the ICC profile is
    // not taken over. Nothing here separates the pixels again, so a write through pixelPointer()
    // of one image shows in the other.
    initCommon();
    buffer = other.buffer;
    if (buffer)
        buffer->refCount.fetch_add(1);
    m_width = other.m_width;
    m_height = other.m_height;
    m_depth = other.m_depth;
    format = other.format;
    fileName = other.fileName;
    buildLinearTable();
}

BcImage::~BcImage()
{
    // Set before anything is torn down, so that code polling isValid() sees the end coming before
    // size and pixels go.
    destroyed.store(true);
    m_width = 0;
    m_height = 0;
    iccProfileData.clear();
    BcImage::freePixels();
}

// ---- buffer management ----------------------------------------------------------------------

namespace BcImageBuffers {

// Whole-photo buffers come from the system in 2 MB aligned runs marked for huge pages.
// With 4 KB pages the first touch of every page faults, and on a virtual machine a
// 24-megapixel picture then spends over a second in the kernel before a pixel is
// decoded; huge pages take one fault per 2 MB. Mapped memory comes zeroed.
constexpr size_t kHugePage = size_t(2) << 20;

// Rounds up to whole huge pages: 96,000,000 bytes, a 6000 x 4000 image at depth 1, become 46 pages
// or 96,468,992 bytes. Mapping and unmapping must both use this, or part of the run would stay
// mapped.
size_t mappedLength(qint64 bytes)
{
    return (size_t(bytes) + kHugePage - 1) & ~(kHugePage - 1);
}

uchar *mapPixels(qint64 bytes)
{
    const size_t length = mappedLength(bytes);
    // One huge page more than needed, so that an aligned run of length fits; the
    // unaligned head and the rest of the tail go back at once.
    void *raw = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<uintptr_t>(raw);
    // For a length of 4 MB, 6 MB are mapped. If they start at 3 MB, the aligned run is 4 to 8 MB,
    // and 1 MB goes back at each end.
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        munmap(raw, aligned - start);
    const size_t tail = start + length + kHugePage - (aligned + length);
    if (tail > 0)
        munmap(reinterpret_cast<void *>(aligned + length), tail);
#ifdef MADV_HUGEPAGE
    // Only a hint: the result is ignored, and the memory works with ordinary pages too.
    madvise(reinterpret_cast<void *>(aligned), length, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<uchar *>(aligned);
}

void unmapPixels(uchar *data, qint64 bytes)
{
    munmap(data, mappedLength(bytes));
}

// Pixel memory of whole photos, kept for the next image of the same size. Fresh memory
// costs a page fault at the first touch of every page, which for a 24-megapixel image
// takes longer than decoding it; photos of a run (an export, a batch) have one size, so
// the buffer of the last one serves the next. A few buffers at most are kept.
class Recycler
{
public:
    static Recycler &instance()
    {
        static Recycler recycler;
        return recycler;
    }

    // A buffer of bytes: a kept one when one has that size (zeroed when asked), else new.
    uchar *take(qint64 bytes, bool zeroed)
    {
        // Only an exact size match is reused. Without the zeroed flag a kept buffer still holds
        // the pixels of its last image, so the caller must overwrite all of it.
        if (bytes >= kSmallest) {
            QMutexLocker lock(&m_mutex);
            for (auto it = m_kept.begin(); it != m_kept.end(); ++it) {
                if (it->second == bytes) {
                    uchar *data = it->first;
                    m_kept.erase(it);
                    // Noted as handed out again, because give() recognises mapped buffers by this
                    // list.
                    m_sizes.emplace_back(data, bytes);
                    // Clearing a large buffer takes time; it already belongs to this caller, so
                    // other threads need not wait for it.
                    lock.unlock();
                    if (zeroed)
                        std::memset(data, 0, size_t(bytes));
                    return data;
                }
            }
        }
        if (bytes < kSmallest)
            return static_cast<uchar *>(zeroed ? std::calloc(size_t(bytes), 1) : std::malloc(size_t(bytes)));
        uchar *data = mapPixels(bytes);
        if (data) {
            QMutexLocker lock(&m_mutex);
            m_sizes.emplace_back(data, bytes);
        }
        return data;
    }

    // Frees data or keeps it for take.
    void give(uchar *data)
    {
        if (!data)
            return;
        // The list tells the two kinds of memory apart. Mapped buffers are found in it and kept or
        // unmapped; anything else came from malloc or calloc and goes to free(), which must not be
        // given a mapping.
        QMutexLocker lock(&m_mutex);
        for (auto it = m_sizes.begin(); it != m_sizes.end(); ++it) {
            if (it->first == data) {
                m_kept.push_back(*it);
                m_sizes.erase(it);
                // The oldest buffer goes first: with A and B kept, giving back C unmaps A.
                if (m_kept.size() > kKept) {
                    unmapPixels(m_kept.front().first, m_kept.front().second);
                    m_kept.erase(m_kept.begin());
                }
                return;
            }
        }
        lock.unlock();
        std::free(data);
    }

private:
    // 16 MB, which a 2048 x 2048 image at depth 1 just reaches. Smaller buffers bypass the lists
    // and use the ordinary heap.
    static constexpr qint64 kSmallest = qint64(16) << 20;
    static constexpr size_t kKept = 2;
    QMutex m_mutex;
    // Large buffers handed out, and those kept, with their sizes.
    std::vector<std::pair<uchar *, qint64>> m_sizes;
    std::vector<std::pair<uchar *, qint64>> m_kept;
};

} // namespace BcImageBuffers

// Zero stands for both an empty size and one too large to address, and allocate() takes no memory
// for it. The product of two ints fits in 64 bits, so only the step to bytes needs the division
// test. 6000 x 4000 at depth 2 gives 192,000,000.
qint64 BcImage::bufferBytes(int width, int height, int depth)
{
    if (width <= 0 || height <= 0 || depth <= 0)
        return 0;
    const qint64 pixels = qint64(width) * qint64(height);
    const qint64 perPixel = qint64(depth) * 4;
    if (pixels > std::numeric_limits<qint64>::max() / perPixel)
        return 0;
    const qint64 bytes = pixels * perPixel;
    if (quint64(bytes) > quint64(std::numeric_limits<size_t>::max()))
        return 0;
    return bytes;
}

qint64 BcImage::rowBytes() const
{
    return bufferBytes(m_width, 1, m_depth);
}

void BcImage::freePixels()
{
    if (buffer) {
        // fetch_sub returns the count before the call, so 1 means that this was the last owner.
        // The others only drop their pointer.
        if (buffer->refCount.fetch_sub(1) == 1) {
            BcImageBuffers::Recycler::instance().give(buffer->data);
            delete buffer;
        }
        buffer = nullptr;
    }
    if (metadata)
        metadata->releaseDirectories();
    // The table is shared by the whole process, so it is just let go and not freed.
    linearTable = nullptr;
}

bool BcImage::reset()
{
    // A size of zero gets no pixel memory, so BcImage::allocate() returns false here although the
    // image was emptied as asked.
    return allocate(0, 0, 1, BcRgbaF(0, 0, 0, 0));
}

bool BcImage::allocate(int width, int height, int depth, const BcRgbaF &fillColour)
{
    if (depth != 1 && depth != 2 && depth != 4)
        depth = 1;
    m_width = width;
    m_height = height;
    m_depth = depth;
    if (width == 0)
        loadState = 0;
    // The profile is dropped with the old pixels, so callers that want to keep one must set it
    // after allocate(), as rotate() does.
    iccProfileData.clear();
    // Letting go of the old pixels first allows take() to hand the same large buffer straight back
    // when the size has not changed.
    freePixels();
    buffer = new BcImagePixelBuffer;
    const qint64 bytes = bufferBytes(width, height, depth);
    // Transparent black is all zero bytes in every depth: zeroed memory from the
    // allocator gives it without a fill pass.
    const bool zeroFill = fillColour == BcRgbaF(0, 0, 0, 0);
    if (bytes > 0)
        buffer->data = BcImageBuffers::Recycler::instance().take(bytes, zeroFill);
    // After a failed allocation the size is zero too, so loops over width and height do not touch
    // missing pixels.
    if (!buffer->data) {
        m_width = 0;
        m_height = 0;
    }
    // A negative alpha asks for no fill at all. The memory may then hold old data, and the caller
    // has to write every pixel.
    if (fillColour.a >= 0.0f && !zeroFill)
        fill(fillColour);
    buildLinearTable();
    return buffer->data != nullptr;
}

// Floating-point images have no table, so check the depth or the pointer before indexing. The
// const_cast only fits the member's type: the tables serve all images and must not be written to.
void BcImage::buildLinearTable()
{
    if (m_depth == 1)
        linearTable = const_cast<float *>(BcImageModel::linearTable8());
    else if (m_depth == 2)
        linearTable = const_cast<float *>(BcImageModel::linearTable16());
    else
        linearTable = nullptr;
}

bool BcImage::isValid() const
{
    return !destroyed.load(std::memory_order_acquire) && !m_failed.load(std::memory_order_acquire);
}

int BcImage::width() const
{
    return m_width;
}

int BcImage::height() const
{
    return m_height;
}

uchar *BcImage::pixelPointer(int x, int y, bool)
{
    if (!buffer || !buffer->data)
        return nullptr;
    // Rows follow each other without padding, and the position is not checked. With width 100 and
    // depth 2, pixel (3, 2) is at (3 + 200) * 8 = 1624. The 64-bit arithmetic keeps large images
    // from overflowing an int.
    return buffer->data + (qint64(x) + qint64(y) * m_width) * (m_depth * 4);
}

uchar *BcImage::scanLine(int y)
{
    return pixelPointer(0, y, false);
}

void BcImage::setFailed(const QString &message)
{
    {
        QMutexLocker locker(&m_failureMutex);
        // The first message is kept, since later failures often follow from the first. It is
        // stored before the flag, so a thread that sees the flag through isValid() also finds the
        // message.
        if (m_failureMessage.isEmpty())
            m_failureMessage = message;
    }
    m_failed.store(true, std::memory_order_release);
}

QString BcImage::failureMessage() const
{
    QMutexLocker locker(&m_failureMutex);
    return m_failureMessage;
}

// ---- dates and preview -------------------------------------------------------------------

QDateTime BcImage::dateTime() const
{
    return modificationTime;
}

QDateTime BcImage::fileTime() const
{
    return m_fileTime;
}

void BcImage::setFileTime(const QDateTime &time)
{
    m_fileTime = time;
}

QImage BcImage::preview() const
{
    return m_preview;
}

void BcImage::setPreview(const QImage &image)
{
    m_preview = image;
}

// ---- tile operations: nothing to do for a plain raster ------------------------------------

void BcImage::lockTileRow(int) {}
void BcImage::unlockTileRow(int) {}
void BcImage::lockTileColumn(int) {}
void BcImage::unlockTileColumn(int) {}
void BcImage::lockTileAt(int, int) {}
void BcImage::unlockTileAt(int, int) {}
void BcImage::lockRegion(int, int, int, int) {}

void BcImage::lockRegion(const ImageJobBlock &block)
{
    // The overloads forward to the version with four coordinates, so a subclass that overrides
    // that one covers them all. QRect::right() and bottom() name the last pixel inside, not the
    // one after it.
    lockRegion(block.left, block.top, block.right, block.bottom);
}

void BcImage::lockRegion(const QRect &rect)
{
    lockRegion(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void BcImage::unlockRegion(int, int, int, int) {}

void BcImage::unlockRegion(const ImageJobBlock &block)
{
    unlockRegion(block.left, block.top, block.right, block.bottom);
}

void BcImage::unlockRegion(const QRect &rect)
{
    unlockRegion(rect.left(), rect.top(), rect.right(), rect.bottom());
}

void BcImage::touchRegions(const ImageJobBlock &, const ImageJobBlock &) {}
void BcImage::stampTileRow(int) {}
void BcImage::stampLevelRow(int, int) {}
void BcImage::setAllTileStates(int) {}
void BcImage::setTileRowState(int, int) {}
void BcImage::dumpTiles() {}

int BcImage::tilesX() const
{
    // Rounds up to tiles of 512 pixels: a width of 512 gives 1, 513 gives 2 and 0 gives 0.
    return (m_width + 511) >> 9;
}

int BcImage::tilesY() const
{
    return (m_height + 511) >> 9;
}

int BcImage::tileCount() const
{
    return tilesX() * tilesY();
}

void BcImage::trimCache() {}

bool BcImage::buildPyramid(BcProgressSPtr progress)
{
    progress.reset();
    return false;
}

bool BcImage::isPyramidReady() const
{
    return false;
}

// ---- sharing --------------------------------------------------------------------------------

void BcImage::shareFrom(BcImageSPtr other)
{
    if (!other || other.data() == this)
        return;
    // assignFrom() does nothing when either image is tiled; the ICC profile is taken over even
    // then.
    assignFrom(other);
    iccProfileData = other->iccProfileData;
}

void BcImage::assignFrom(BcImageSPtr other)
{
    if (!other || other.data() == this || other->m_tiled || m_tiled)
        return;
    BcImagePixelBuffer *shared = other->buffer;
    // The new reference is taken before the old one is dropped. If both images already share a
    // buffer with a count of 2, it goes to 3 and back to 2.
    if (shared)
        shared->refCount.fetch_add(1);
    freePixels();
    buffer = shared;
    m_width = other->m_width;
    m_height = other->m_height;
    m_depth = other->m_depth;
    format = other->format;
    fileName = other->fileName;
    // Needed because freePixels() cleared the pointer and the depth may have changed.
    buildLinearTable();
}

void BcImage::copyIccProfileFrom(BcImageSPtr other)
{
    if (other)
        iccProfileData = other->iccProfileData;
}

void BcImage::copyMetadataFrom(BcImageSPtr other)
{
    // The other record's contents are copied into this image's own record, so later changes to
    // plain fields stay separate. An image given itself is left alone.
    if (!other || other.data() == this)
        return;
    *metadata = *other->metadata;
    modificationTime = other->modificationTime;
}

QByteArray BcImage::xmpDataForWriting(bool includeStored) const
{
    return includeStored ? metadata->xmpData : QByteArray();
}

// ---- quarter turns ----------------------------------------------------------------------------

namespace BcImageModel {

// Copies one pixel of bytesPerPixel bytes.
inline void copyPixel(uchar *dst, const uchar *src, int bytesPerPixel)
{
    std::memcpy(dst, src, size_t(bytesPerPixel));
}

} // namespace BcImageModel

// Goes through pixelPointer() and the tile locks, so it can read tiled images as well; the result
// is a plain raster. Source rows run forwards while the target runs backwards from its last pixel:
// in a 4 x 3 image, (0, 0) lands at (3, 2).
BcImage BcImage::rotated180() const
{
    BcImage *self = const_cast<BcImage *>(this);
    BcImage result(m_width, m_height, m_depth, BcRgbaF(0, 0, 0, 0));
    if (result.isNull())
        return result;
    const int bpp = bytesPerPixel();
    const int w = m_width;
    const int h = m_height;
    for (int y = 0; y < h; ++y) {
        if ((y & 511) == 0)
            self->lockTileRow(y);
        uchar *dst = result.pixelPointer(w - 1, h - 1 - y, true);
        const uchar *src = nullptr;
        for (int x = 0; x < w; ++x) {
            // Neighbouring pixels are adjacent in memory only within a tile, so the source pointer
            // is fetched anew every 512 columns.
            if ((x & 511) == 0)
                src = self->pixelPointer(x, y, false);
            BcImageModel::copyPixel(dst, src, bpp);
            src += bpp;
            dst -= bpp;
        }
        // The second test releases the last tile row when the height is not a multiple of 512.
        if ((y & 511) == 511 || y == h - 1)
            self->unlockTileRow(y);
    }
    return result;
}

BcImage BcImage::clone()
{
    return rotated180();
}

// Odd modes are quarter turns and swap width and height, 2 is a half turn and 0 a plain copy. It
// reads the pixel buffer directly, so an image without one gives a cleared result of the right
// size. A null pointer means that memory for a non-empty image could not be had.
BcImageSPtr BcImage::rotate(int mode, BcProgressSPtr)
{
    BcImageSPtr result(new BcImage);
    const int w = m_width;
    const int h = m_height;
    const bool swap = (mode & 1) != 0;
    if (!result->allocate(swap ? h : w, swap ? w : h, m_depth, BcRgbaF(0, 0, 0, 0)) && !isNull())
        return BcImageSPtr();
    result->iccProfileData = iccProfileData;
    if (isNull() || !buffer || !buffer->data)
        return result;
    const int bpp = bytesPerPixel();
    const uchar *src = buffer->data;
    uchar *dst = result->buffer->data;
    const qint64 total = qint64(w) * h;
    switch (mode) {
    case 0:
        std::memcpy(dst, src, size_t(total * bpp));
        break;
    case 1:
        // Source (x, y) goes to (h - 1 - y, x) of a result h pixels wide.
        for (int y = 0; y < h; ++y) {
            const uchar *s = src + qint64(y) * w * bpp;
            // Each source row fills one column of the result, so a step to the right in the source
            // is a step of h pixels here. With w = 3 and h = 2, source row 0 fills column 1 from
            // top to bottom.
            uchar *d = dst + qint64(h - 1 - y) * bpp;
            for (int x = 0; x < w; ++x, s += bpp, d += qint64(h) * bpp)
                BcImageModel::copyPixel(d, s, bpp);
        }
        break;
    case 2:
        for (qint64 i = 0; i < total; ++i)
            BcImageModel::copyPixel(dst + (total - 1 - i) * bpp, src + i * bpp, bpp);
        break;
    case 3:
        // Source (x, y) goes to (y, w - 1 - x).
        for (int y = 0; y < h; ++y) {
            const uchar *s = src + qint64(y) * w * bpp;
            // Fills a column from the bottom up: with w = 3 and h = 2, source (0, 0) goes to index
            // 2 * 2 + 0 = 4, the start of the last row.
            for (int x = 0; x < w; ++x, s += bpp)
                BcImageModel::copyPixel(dst + (qint64(w - 1 - x) * h + y) * bpp, s, bpp);
        }
        break;
    default:
        break;
    }
    return result;
}

// ---- row conversions ----------------------------------------------------------------------------

void BcImage::swapChannelBytes(void *buffer, int count) const
{
    const qint64 values = qint64(count) * 4;
    if (m_depth == 2) {
        auto *p = static_cast<quint16 *>(buffer);
        for (qint64 i = 0; i < values; ++i)
            p[i] = quint16((p[i] >> 8) | (p[i] << 8));
    } else if (m_depth == 4) {
        // Floats are swapped as plain 32-bit integers, since a swapped pattern need not be a
        // meaningful float. 0x11223344 becomes 0x44332211.
        auto *p = static_cast<quint32 *>(buffer);
        for (qint64 i = 0; i < values; ++i) {
            const quint32 v = p[i];
            p[i] = (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
        }
    }
}

void BcImage::invertAlpha(void *buffer, int count) const
{
    if (m_depth == 1) {
        auto *p = static_cast<uchar *>(buffer);
        for (int i = 0; i < count; ++i)
            p[i * 4 + 3] = uchar(255 - p[i * 4 + 3]);
    } else if (m_depth == 2) {
        auto *p = static_cast<quint16 *>(buffer);
        for (int i = 0; i < count; ++i)
            p[i * 4 + 3] = quint16(65535 - p[i * 4 + 3]);
    } else if (m_depth == 4) {
        auto *p = static_cast<float *>(buffer);
        for (int i = 0; i < count; ++i)
            p[i * 4 + 3] = 1.0f - p[i * 4 + 3];
    }
}

namespace BcImageModel {

// Divides colour by alpha, rounding down: with Max 255, colour 100 at alpha 200 gives 127. Colour
// above alpha would exceed the range and is capped, and alpha 0 gives black instead of a division
// by zero.
template<typename T, int Max>
void unpremultiplyInt(T *p, int count)
{
    for (int i = 0; i < count; ++i, p += 4) {
        const quint32 a = p[3];
        if (a == Max)
            continue;
        if (a == 0) {
            p[0] = p[1] = p[2] = 0;
            continue;
        }
        for (int c = 0; c < 3; ++c)
            p[c] = T(std::min<quint64>(quint64(p[c]) * Max / a, Max));
    }
}

// Rounds down, so a round trip can lose a step: 100 at alpha 200 becomes 127 and comes back as 99.
// The pixel is read into px before anything is written, so source and target may be the same row.
// With three output channels alpha is used but not stored.
template<typename T, int Max>
void premultiplyInt(const T *s, int count, T *d, int outChannels)
{
    for (int i = 0; i < count; ++i, s += 4, d += outChannels) {
        const quint32 a = s[3];
        T px[4] = {s[0], s[1], s[2], s[3]};
        if (a != Max) {
            for (int c = 0; c < 3; ++c)
                px[c] = T(quint64(px[c]) * a / Max);
        }
        for (int c = 0; c < outChannels; ++c)
            d[c] = px[c];
    }
}

inline void premultiplyFloat(const float *s, int count, float *d, int outChannels)
{
    for (int i = 0; i < count; ++i, s += 4, d += outChannels) {
        const float a = s[3];
        const float px[4] = {s[0] * a, s[1] * a, s[2] * a, a};
        for (int c = 0; c < outChannels; ++c)
            d[c] = px[c];
    }
}

} // namespace BcImageModel

void BcImage::unpremultiply(void *buffer, int count) const
{
    if (m_depth == 1) {
        BcImageModel::unpremultiplyInt<uchar, 255>(static_cast<uchar *>(buffer), count);
    } else if (m_depth == 2) {
        BcImageModel::unpremultiplyInt<quint16, 65535>(static_cast<quint16 *>(buffer), count);
    } else if (m_depth == 4) {
        auto *p = static_cast<float *>(buffer);
        for (int i = 0; i < count; ++i, p += 4) {
            const float a = p[3];
            // Skipping opaque pixels leaves them bit for bit the same. Unlike the integer
            // versions, the division below does not cap its results, so values above 1 remain.
            if (a == 1.0f)
                continue;
            if (a == 0.0f) {
                p[0] = p[1] = p[2] = 0.0f;
                continue;
            }
            p[0] /= a;
            p[1] /= a;
            p[2] /= a;
        }
    }
}

void BcImage::premultiply(void *source, int count, void *destination) const
{
    // A null destination means that the row is converted in place.
    void *dst = destination ? destination : source;
    if (m_depth == 1)
        BcImageModel::premultiplyInt<uchar, 255>(static_cast<const uchar *>(source), count, static_cast<uchar *>(dst), 4);
    else if (m_depth == 2)
        BcImageModel::premultiplyInt<quint16, 65535>(static_cast<const quint16 *>(source), count,
                                                      static_cast<quint16 *>(dst), 4);
    else if (m_depth == 4)
        BcImageModel::premultiplyFloat(static_cast<const float *>(source), count, static_cast<float *>(dst), 4);
}

void BcImage::premultiplyToRgb(const void *source, int count, void *destination) const
{
    if (m_depth == 1)
        BcImageModel::premultiplyInt<uchar, 255>(static_cast<const uchar *>(source), count,
                                                  static_cast<uchar *>(destination), 3);
    else if (m_depth == 2)
        BcImageModel::premultiplyInt<quint16, 65535>(static_cast<const quint16 *>(source), count,
                                                      static_cast<quint16 *>(destination), 3);
    else if (m_depth == 4)
        BcImageModel::premultiplyFloat(static_cast<const float *>(source), count, static_cast<float *>(destination), 3);
}

// Closes the gaps left by alpha, front to back, so no pixel is overwritten before it has been
// moved. Source and target can overlap, hence memmove: at depth 1, pixel 1 moves from bytes 4 to 6
// to bytes 3 to 5.
void BcImage::packRgb(void *buffer, int count) const
{
    auto *p = static_cast<uchar *>(buffer);
    const int c = m_depth;
    for (int i = 0; i < count; ++i)
        std::memmove(p + qint64(i) * 3 * c, p + qint64(i) * 4 * c, size_t(3 * c));
}

// The buffer must have room for count four-channel pixels. It works from the end because the row
// grows: at depth 1 with 3 pixels, pixel 2 moves from bytes 6 to 8 to bytes 8 to 10, clear of
// pixel 1 at 3 to 5. Front to back, pixel 1 would overwrite the start of pixel 2. The new alpha is
// fully opaque.
void BcImage::expandRgb(void *buffer, int count) const
{
    auto *p = static_cast<uchar *>(buffer);
    const int c = m_depth;
    for (int i = count - 1; i >= 0; --i) {
        uchar *d = p + qint64(i) * 4 * c;
        std::memmove(d, p + qint64(i) * 3 * c, size_t(3 * c));
        if (c == 1) {
            d[3] = 255;
        } else if (c == 2) {
            const quint16 a = 65535;
            std::memcpy(d + 6, &a, 2);
        } else {
            const float a = 1.0f;
            std::memcpy(d + 12, &a, 4);
        }
    }
}

// ---- BcImageMeta ----------------------------------------------------------------------------------

BcImageMeta::BcImageMeta() = default;

// Records size and depth without taking pixel memory and still returns true, so a zero return from
// pixelPointer() is the normal case for this class. Pixels left from before are released and
// replaced by an empty buffer object.
bool BcImageMeta::allocate(int width, int height, int depth, const BcRgbaF &)
{
    m_width = width;
    m_height = height;
    m_depth = depth;
    if (width == 0)
        loadState = 0;
    iccProfileData.clear();
    if (buffer && buffer->data) {
        freePixels();
        buffer = new BcImagePixelBuffer;
    }
    return true;
}

uchar *BcImageMeta::pixelPointer(int, int, bool)
{
    return nullptr;
}
