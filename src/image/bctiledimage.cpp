/*
 * Stores an image as square four-channel tiles: level 0 holds the full picture, each further level
 * is half as large, and all tiles sit in one flat list. A caller first locks the tiles it needs,
 * which takes a reference and brings in their pixels by filling, by loading from the tile source
 * or by reading them back from the image cache. Only then may it ask for pixel addresses, and it
 * unlocks the same tiles afterwards. Eviction skips referenced tiles and uses the tile state to
 * decide whether pixels can be dropped or must be written to the cache first. Conversion from a
 * QImage and rotation fill level 0 this way and then build the smaller levels.
 */
#include "image/bctiledimage.h"

#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogress.h"
#include "image/bcimagecache.h"
#include "image/bcpixelconvert.h"

#include "image/bcimagereaderwriter.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentMap>

#include <cmath>
#include <cstring>

// ---- BcImageTile ------------------------------------------------------------------------------------

BcImageTile::BcImageTile(BcTiledImage *tileOwner, int tileIndex, int depth)
    : mutex(new QMutex), index(tileIndex), owner(tileOwner), m_depth(depth)
{
}

BcImageTile::~BcImageTile()
{
    releasePixels();
    // A negative cacheSlot means the tile holds no place in the cache, so there is nothing to give
    // back.
    if (cacheSlot >= 0)
        BcImageCache::instance().releaseSlot(m_depth, cacheSlot);
}

bool BcImageTile::allocatePixels()
{
    return BcImageCache::instance().allocatePixels(this);
}

void BcImageTile::releasePixels()
{
    BcImageCache::instance().releasePixels(this);
}

void BcImageTile::stamp()
{
    // Both stamps get the same number, so a tile that was just changed also counts as just used.
    // acquireTile advances useStamp alone.
    const quint64 s = BcImageCache::instance().nextStamp();
    useStamp.store(s, std::memory_order_relaxed);
    modificationStamp.store(s, std::memory_order_relaxed);
}

void BcImageTile::markModified()
{
    // A tile in state BcTileWriting keeps that state even when it is changed. The modified flag
    // set below remembers the change, and releaseTile later turns it into BcTileModified.
    const int s = state.load(std::memory_order_acquire);
    if (s != BcTileWriting && s != BcTileModified)
        state.store(BcTileModified, std::memory_order_release);
    modified.store(true, std::memory_order_release);
}

void BcImageTile::unlock()
{
    BcTiledImage::releaseTile(this);
}

void BcImageTile::fillWith(const BcRgbaF &colour)
{
    // Neither stamps nor marks the tile: an empty tile filled by acquireTile stays BcTileEmpty, so
    // eviction can drop it without a cache write and the next lock simply fills it again.
    uchar *p = data();
    if (!p)
        return;
    // Sixteen bytes hold the largest pixel, four channels of four bytes each at depth 4.
    uchar pixel[16];
    const float c[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int i = 0; i < 4; ++i) {
        // Scaling by 256 and rounding down gives equal steps: 0.5 becomes 128, while 1.0 would
        // become 256 and is clamped to 255.
        const int byte = std::clamp(int(std::floor(c[i] * 256.0f)), 0, 255);
        if (m_depth == 1) {
            pixel[i] = uchar(byte);
        } else if (m_depth == 2) {
            // Multiplying by 257 spreads a byte over the whole 16-bit range: 0 stays 0, 128
            // becomes 32896 and 255 becomes 65535.
            const quint16 v = quint16(byte * 257);
            std::memcpy(pixel + i * 2, &v, 2);
        } else {
            // Depth 4 keeps the float as given, without the clamping used for the integer depths.
            std::memcpy(pixel + i * 4, &c[i], 4);
        }
    }
    const int bpp = m_depth * 4;
    // Fill one row, then copy it down.
    for (int x = 0; x < kTileSize; ++x)
        std::memcpy(p + x * bpp, pixel, size_t(bpp));
    const size_t row = size_t(bpp) * kTileSize;
    for (int y = 1; y < kTileSize; ++y)
        std::memcpy(p + row * y, p, row);
}

// Pads a tile that the image only partly covers by repeating column x up to the right tile edge. x
// may be an image coordinate, as only its position inside the tile counts: with 256-pixel tiles, x
// = 299 gives column 43, which is copied to columns 44 to 255. The tile must already hold pixels,
// otherwise nothing happens.
void BcImageTile::replicateColumn(int x)
{
    uchar *p = data();
    if (!p)
        return;
    const int c = x & kTileMask;
    const int bpp = m_depth * 4;
    for (int y = 0; y < kTileSize; ++y) {
        uchar *row = p + size_t(y) * kTileSize * bpp;
        for (int k = c + 1; k < kTileSize; ++k)
            std::memcpy(row + k * bpp, row + c * bpp, size_t(bpp));
    }
    // Lazy tiles keep their state, because marking them modified would make eviction write them to
    // the cache instead of dropping them and loading them again.
    const int s = getState();
    if (s != BcTileLazy && s != BcTileLazyEach) {
        stamp();
        markModified();
    }
}

// Repeats row y down to the bottom tile edge. It copies whole tile rows, so columns padded earlier
// by replicateColumn are carried along; call that one first when both edges need padding.
void BcImageTile::replicateRow(int y)
{
    uchar *p = data();
    if (!p)
        return;
    const int r = y & kTileMask;
    const size_t row = size_t(m_depth) * 4 * kTileSize;
    for (int k = r + 1; k < kTileSize; ++k)
        std::memcpy(p + row * k, p + row * r, row);
    const int s = getState();
    if (s != BcTileLazy && s != BcTileLazyEach) {
        stamp();
        markModified();
    }
}

// ---- construction ---------------------------------------------------------------------------------

BcTiledImage::BcTiledImage() : BcImage(TiledTag())
{
    BcImageCache::instance().registerImage(this);
}

BcTiledImage::BcTiledImage(int width, int height, int depth, const BcRgbaF &fillColour) : BcTiledImage()
{
    allocate(width, height, depth, fillColour);
}

BcTiledImage::~BcTiledImage()
{
    // The flag is set and the image is unregistered from the cache before the tiles go. Each
    // tile's destructor still calls into the cache, to hand back its pixels and slot.
    destroyed.store(true);
    BcImageCache::instance().unregisterImage(this);
    freeAllTiles();
    m_tileSource.reset();
}

void BcTiledImage::freePixels()
{
    BcImage::freePixels();
    freeAllTiles();
}

// Sets up the geometry and creates the tile objects for all levels, dropping any earlier tiles and
// the ICC profile. An unsupported depth becomes 1, and a negative width or height makes both 0. An
// empty image has no levels and no tiles but still returns true; false means too many tiles, and
// the image is then left with size 0 by 0.
bool BcTiledImage::allocate(int width, int height, int depth, const BcRgbaF &fillColour)
{
    if (depth != 1 && depth != 2 && depth != 4)
        depth = 1;
    if (width < 0 || height < 0)
        width = height = 0;
    m_width = width;
    m_height = height;
    m_depth = depth;
    if (width == 0)
        loadState = 0;
    iccProfileData.clear();
    // freeAllTiles locks m_imageMutex itself, so it has to run before the block below takes that
    // mutex.
    freeAllTiles();
    {
        QMutexLocker locker(&m_imageMutex);
        // Rounds up so that a partly covered tile counts as a whole one: a width of 600 with
        // 256-pixel tiles gives 855 / 256 = 3 tiles.
        m_tilesAcross = (width + kTileMask) / kTileSize;
        m_tilesDown = (height + kTileMask) / kTileSize;
        if (width == 0 || height == 0)
            m_tilesAcross = m_tilesDown = 0;
        m_levels.clear();
        qint64 count = 0;
        if (m_tilesAcross > 0) {
            BcTiledImageLevel level{width, height, m_tilesAcross, m_tilesDown, 0};
            m_levels.push_back(level);
            count = qint64(m_tilesAcross) * m_tilesDown;
            // Halving stops once a level fits into a single tile, so the last level has exactly
            // one. With 256-pixel tiles, 1000 x 600 gives levels of 1000 x 600, 500 x 300 and 250
            // x 150 with 12, 4 and 1 tiles, starting at tiles 0, 12 and 16. Sizes round up, so a
            // side of 1 stays 1 and does not vanish.
            while (level.width > kTileSize || level.height > kTileSize) {
                BcTiledImageLevel next;
                next.width = (level.width + 1) >> 1;
                next.height = (level.height + 1) >> 1;
                next.tilesAcross = (next.width + kTileMask) >> kTileShift;
                next.tilesDown = (next.height + kTileMask) >> kTileShift;
                next.firstTile = int(count);
                count += qint64(next.tilesAcross) * next.tilesDown;
                m_levels.push_back(next);
                level = next;
            }
        }
        // The tiles are counted in 64 bits so that this test sees the true sum before it is
        // narrowed to the int used for tile indices.
        if (count > std::numeric_limits<int>::max() / 2) {
            m_levels.clear();
            m_tilesAcross = m_tilesDown = 0;
            m_width = m_height = 0;
            return false;
        }
        m_tileCount = int(count);
        m_tiles.reserve(size_t(count) + 10);
        m_tileOwners.reserve(size_t(count) + 10);
        for (int i = 0; i < m_tileCount; ++i) {
            // The two lists run in parallel: m_tileOwners keeps the tile alive, m_tiles gives
            // quick access by raw pointer. Both must be filled and cleared together, and a tile's
            // index must match its position in them.
            BcImageTileSPtr tile(new BcImageTile(this, i, depth));
            m_tiles.push_back(tile.data());
            m_tileOwners.push_back(tile);
        }
    }
    buildLinearTable();
    // No pixels are painted here. acquireTile fills an empty tile with this colour when it is
    // first locked, so even a large image costs little memory at the start.
    m_fillColour = fillColour;
    return true;
}

void BcTiledImage::freeAllTiles()
{
    QMutexLocker locker(&m_imageMutex);
    m_tilesAcross = 0;
    m_tilesDown = 0;
    m_pyramidReady.store(false);
    qint64 loads = 0;
    qint64 locks = 0;
    for (int i = int(m_tiles.size()) - 1; i >= 0; --i) {
        // Tiles handed out through tileRef can outlive this call, so they are set to empty here
        // and do not go on claiming loaded or cached content.
        m_tiles[i]->setState(BcTileEmpty);
        loads += m_tiles[i]->loadCount.load();
        locks += m_tiles[i]->lockCount.load();
    }
    if (!m_tiles.empty() && (loads > 0 || locks > 0))
        qCDebug(lcImage) << "Loaded: " << loads << " - " << float(loads) / float(m_tiles.size()) << " ref: " << locks;
    m_tileCount = 0;
    m_tiles.clear();
    // Drops the image's own references. A tile that nobody else holds is destroyed here and gives
    // back its pixels and its cache slot.
    m_tileOwners.clear();
}

BcImageTile *BcTiledImage::tile(int index) const
{
    if (index < 0 || index >= int(m_tiles.size()))
        return nullptr;
    return m_tiles[size_t(index)];
}

BcImageTileSPtr BcTiledImage::tileRef(int index) const
{
    if (index < 0 || index >= int(m_tileOwners.size()))
        return BcImageTileSPtr();
    return m_tileOwners[size_t(index)];
}

int BcTiledImage::tilesX() const
{
    return m_tilesAcross;
}

int BcTiledImage::tilesY() const
{
    return m_tilesDown;
}

// Counts the tiles of level 0 only, whereas m_tileCount covers all levels. rotate relies on this
// when it hands out one job per target tile.
int BcTiledImage::tileCount() const
{
    return m_tilesAcross * m_tilesDown;
}

bool BcTiledImage::isPyramidReady() const
{
    return m_pyramidReady.load();
}

void BcTiledImage::trimCache()
{
    BcImageCache::instance().trim();
}

// Finds the level of a flat tile index by adding up the tile counts until the sum passes it. With
// levels of 4 x 3, 2 x 2 and 1 x 1 tiles, index 14 lies past the first 12 and below 16, so it is
// level 1, local tile 2, column 0, row 1. Each output pointer may be null. For an index outside
// all levels the result is null and the outputs stay untouched.
const BcTiledImageLevel *BcTiledImage::levelOfTile(int index, int *column, int *row, int *level) const
{
    if (index < 0)
        return nullptr;
    int sum = 0;
    for (size_t l = 0; l < m_levels.size(); ++l) {
        const BcTiledImageLevel &lv = m_levels[l];
        sum += lv.tileCount();
        if (index < sum) {
            const int local = index - lv.firstTile;
            if (column)
                *column = local % lv.tilesAcross;
            if (row)
                *row = local / lv.tilesAcross;
            if (level)
                *level = int(l);
            return &lv;
        }
    }
    return nullptr;
}

// ---- pixel addresses --------------------------------------------------------------------------

uchar *BcTiledImage::pixelPointer(int x, int y, bool forWrite)
{
    // Coordinates are not checked here: they must lie inside the image, and the tile must be
    // locked so that its pixels stay put. Level 0 starts at tile 0, so no offset is added.
    BcImageTile *t = m_tiles[size_t((y >> kTileShift) * m_tilesAcross + (x >> kTileShift))];
    uchar *p = t->data();
    if (!p)
        return nullptr;
    // The mark is set when the address is handed out, because writes through the raw pointer
    // cannot be noticed later.
    if (forWrite)
        t->markModified();
    // The address is good for walking right only up to the tile edge; the next pixel lies in
    // another tile. With 256-pixel tiles at depth 1, x = 300 and y = 10 give tile column 1 and
    // offset (10 * 256 + 44) * 4 = 10416.
    return p + (size_t((y & kTileMask) << kTileShift) + size_t(x & kTileMask)) * size_t(m_depth * 4);
}

uchar *BcTiledImage::levelPixelPointer(int x, int y, int level, bool forWrite)
{
    if (level < 0 || level >= levelCount())
        return nullptr;
    // x and y are pixels of this level, not of the full image, and must lie inside it. The level's
    // first tile index shifts the lookup into its part of the flat list.
    const BcTiledImageLevel &lv = m_levels[size_t(level)];
    BcImageTile *t = m_tiles[size_t(lv.firstTile + (y >> kTileShift) * lv.tilesAcross + (x >> kTileShift))];
    uchar *p = t->data();
    if (!p)
        return nullptr;
    if (forWrite)
        t->markModified();
    return p + (size_t((y & kTileMask) << kTileShift) + size_t(x & kTileMask)) * size_t(m_depth * 4);
}

// ---- acquiring and releasing tiles ----------------------------------------------------------------

void BcTiledImage::allocateTileMemory(BcImageTile *tile)
{
    // Tries ever harder to get memory: at once, after trimming the cache, after a pause and
    // another trim, and then in up to four rounds that also lower the cache's memory hint. Every
    // path ends with pixels on the tile, real or scratch, so callers need no null check
    // afterwards.
    BcImageCache &cache = BcImageCache::instance();
    if (tile->allocatePixels())
        return;
    trimCache();
    if (tile->allocatePixels())
        return;
    sleepMs(cache.m_firstRetryMs.load());
    trimCache();
    if (tile->allocatePixels())
        return;
    for (int round = 0; round < 4 && !tile->hasPixels(); ++round) {
        sleepMs(cache.m_laterRetryMs.load());
        // Halves the hint in each round but not below 1, so a hint of 400 is lowered to 200 in the
        // first round. The hint belongs to the shared cache, so the change affects other images
        // too.
        const int hint = std::max(1, cache.memoryHint() / 2);
        cache.setMemoryHint(hint);
        qCDebug(lcImage) << "reducing memory hint to " << hint << " tiles";
        trimCache();
        tile->allocatePixels();
    }
    if (tile->hasPixels())
        return;
    // The process carries on: the tile gets scratch memory and the image is failed, so
    // the operation that needed it reports an error instead of a wrong picture.
    qCDebug(lcImage) << "Can not allocate memory!!!";
    tile->pixels.store(cache.emergencyPixels(), std::memory_order_release);
    // The flag keeps scratch contents out of the cache: evictTile drops such a tile without
    // writing it, and acquireTile does not read a slot into it.
    tile->emergency.store(true);
    setFailed(tr("Out of memory: the tiles of the image cannot be held in memory."));
}

// Called with the tile's mutex held, and returns with it held on every path, though it may be
// released for a while in between.
void BcTiledImage::loadTileFromSource(BcImageTile *tile, QMutex *tileMutex)
{
    // A local shared pointer keeps the source alive during the load, even if setTileSource
    // replaces it meanwhile.
    QSharedPointer<BcImageReaderWriter> source = m_tileSource;
    if (source) {
        if (source->loadTile(tile))
            return;
        // m_lazyLoadMutex must be taken before any tile mutex. Another thread may hold it while
        // waiting for this very tile as part of its row; keeping the tile mutex here would leave
        // both threads waiting for each other.
        tileMutex->unlock();
        QMutexLocker lazyLocker(&m_lazyLoadMutex);
        tileMutex->lock();
        // While the mutex was free, another thread may have loaded the whole row, this tile
        // included.
        if (tile->hasPixels())
            return;
        allocateTileMemory(tile);
        int column = 0;
        int row = 0;
        int level = 0;
        if (!levelOfTile(tile->index, &column, &row, &level) || level != 0)
            return;
        const BcTiledImageLevel &lv = m_levels[0];
        std::vector<BcImageTile *> others;
        for (int c = 0; c < lv.tilesAcross; ++c) {
            BcImageTile *other = m_tiles[size_t(row * lv.tilesAcross + c)];
            if (other == tile)
                continue;
            // The source delivers complete rows, so all tiles across must have memory before
            // loadRows runs. The reference keeps evictTile away from a neighbour, and its mutex,
            // held until the rows are in, makes other threads wait instead of seeing unfilled
            // pixels.
            other->mutex->lock();
            other->addReference();
            if (!other->hasPixels())
                allocateTileMemory(other);
            others.push_back(other);
        }
        // loadRows gets a pixel row, the first one of this tile row: with 256-pixel tiles, tile
        // row 2 starts at 512.
        source->loadRows(row * kTileSize);
        // BcTileLazy says that the source can deliver these pixels again, so eviction drops them
        // without a cache write.
        tile->setState(BcTileLazy);
        tile->loadCount.fetch_add(1);
        for (BcImageTile *other : others) {
            other->setState(BcTileLazy);
            other->loadCount.fetch_add(1);
            other->mutex->unlock();
            releaseTile(other);
        }
        return;
    }
    // Without a source there is nothing to deliver; give the tile its fill colour rather
    // than leave callers without memory.
    allocateTileMemory(tile);
    tile->fillWith(m_fillColour);
}

// Makes sure the tile has pixels, choosing the way by its state. The tile mutex lets one thread do
// the work while others asking for the same tile wait. With addReference the caller must later
// call releaseTile; without it nothing here stops a later eviction. With keepMutexLocked the
// caller must unlock the tile's mutex itself. A null tile is ignored, and then no mutex is held.
void BcTiledImage::acquireTile(BcImageTile *tile, bool addReference, bool keepMutexLocked)
{
    if (!tile)
        return;
    QMutex *mutex = tile->mutex.data();
    mutex->lock();
    tile->useStamp.store(BcImageCache::instance().nextStamp(), std::memory_order_relaxed);
    // The reference is taken before the pixels arrive, so they cannot be evicted between loading
    // and use.
    if (addReference)
        tile->addReference();
    const int state = tile->getState();
    if (!tile->hasPixels()) {
        switch (state) {
        case BcTileEmpty: {
            allocateTileMemory(tile);
            // A fill alpha that rounds down to 0 gives all-zero pixels, whatever the colour
            // channels say; an alpha of 0.003 gives 0.768 and so counts as 0.
            const int alpha = std::clamp(int(std::floor(m_fillColour.a * 256.0f)), 0, 255);
            if (alpha > 0)
                tile->fillWith(m_fillColour);
            else
                std::memset(tile->data(), 0, size_t(tile->byteSize()));
            break;
        }
        case BcTileLazy:
        case BcTileLazyEach:
            loadTileFromSource(tile, mutex);
            break;
        case BcTileParked: {
            allocateTileMemory(tile);
            QString error;
            if (!tile->emergency.load() && !BcImageCache::instance().readTile(tile, &error)) {
                qCDebug(lcImage) << error;
                // The slot still holds the true pixels; the tile stays "equal to its slot"
                // so they are never overwritten, and the image reports the failure.
                std::memset(tile->data(), 0, size_t(tile->byteSize()));
                setFailed(tr("The image cache file cannot be read: %1").arg(error));
            }
            // BcTileStored means that memory and cache slot hold the same pixels. The next
            // eviction can drop the memory without writing, unless the tile is changed first.
            tile->setState(BcTileStored);
            tile->loadCount.fetch_add(1);
            break;
        }
        default:
            // States 2, 3 and 5 always hold pixels; should one be without, give it memory
            // instead of leaving a null address to the caller.
            allocateTileMemory(tile);
            std::memset(tile->data(), 0, size_t(tile->byteSize()));
            break;
        }
    } else if (state == BcTileLazyEach) {
        // Tiles in this state go to the source at every lock, even when they already hold pixels.
        if (m_tileSource)
            m_tileSource->loadTile(tile);
    }
    if (!keepMutexLocked)
        mutex->unlock();
}

void BcTiledImage::releaseTile(BcImageTile *tile)
{
    if (!tile)
        return;
    // A change made while the tile was in another state, such as BcTileWriting, is known only from
    // the flag and becomes the state here. This has to happen before the count drops, because at
    // zero evictTile may act on the state.
    if (tile->modified.load(std::memory_order_acquire) && tile->hasPixels()
        && tile->getState() != BcTileModified)
        tile->setState(BcTileModified);
    // Any release of a modified tile renews its stamps, even if this particular user only read it.
    if (tile->getState() == BcTileModified)
        tile->stamp();
    // Gives back one reference from acquireTile. There is no check against going below zero, so
    // each release needs its own matching acquire.
    tile->lockCount.fetch_sub(1, std::memory_order_acq_rel);
}

// Frees the pixels of an unreferenced tile if they can be recreated or have been saved. Stored
// tiles already have a copy in their slot, empty and lazy ones are filled or loaded again and keep
// their state, and modified ones are written first.
void BcTiledImage::evictTile(BcImageTile *tile)
{
    if (!tile->hasPixels() || tile->lockCount.load(std::memory_order_acquire) != 0)
        return;
    if (tile->emergency.load()) {
        tile->releasePixels();
        return;
    }
    switch (tile->getState()) {
    case BcTileStored:
        tile->setState(BcTileParked);
        tile->releasePixels();
        break;
    case BcTileEmpty:
    case BcTileLazy:
    case BcTileLazyEach:
        tile->releasePixels();
        break;
    case BcTileModified: {
        QString error;
        if (!BcImageCache::instance().writeTile(tile, &error)) {
            // Nothing is lost: the tile keeps its pixels and stays changed.
            qCDebug(lcImage) << error;
            BcImageCache::instance().recordError(error);
            return;
        }
        // Cleared only after the write succeeded; otherwise the change would be forgotten while
        // the slot still held older pixels.
        tile->modified.store(false, std::memory_order_release);
        tile->setState(BcTileParked);
        tile->releasePixels();
        break;
    }
    // Tiles in the remaining states, BcTileWriting among them, keep their pixels.
    default:
        break;
    }
}

// ---- locks -----------------------------------------------------------------------------------------

void BcTiledImage::lockTileRange(int firstColumn, int lastColumn, int firstRow, int lastRow, bool lock)
{
    // Clamping lets callers pass ranges that reach past the image. Locking and unlocking clamp
    // alike, so equal arguments touch the same tiles as long as the image is not reallocated in
    // between. Level 0 only.
    firstColumn = std::max(firstColumn, 0);
    firstRow = std::max(firstRow, 0);
    lastColumn = std::min(lastColumn, m_tilesAcross - 1);
    lastRow = std::min(lastRow, m_tilesDown - 1);
    for (int r = firstRow; r <= lastRow; ++r) {
        for (int c = firstColumn; c <= lastColumn; ++c) {
            BcImageTile *t = m_tiles[size_t(r * m_tilesAcross + c)];
            if (lock)
                acquireTile(t, true, false);
            else
                releaseTile(t);
        }
    }
}

void BcTiledImage::lockTileRow(int y)
{
    // y is a pixel row, and any y within the same tile row will do: with 256-pixel tiles, locking
    // at 512 and unlocking at 767 match. A y outside the image is ignored by both calls, so pairs
    // stay balanced.
    if (y < 0 || y >= m_height)
        return;
    lockTileRange(0, m_tilesAcross - 1, y >> kTileShift, y >> kTileShift, true);
}

void BcTiledImage::unlockTileRow(int y)
{
    if (y < 0 || y >= m_height)
        return;
    lockTileRange(0, m_tilesAcross - 1, y >> kTileShift, y >> kTileShift, false);
}

void BcTiledImage::lockTileColumn(int x)
{
    if (x < 0 || x >= m_width)
        return;
    lockTileRange(x >> kTileShift, x >> kTileShift, 0, m_tilesDown - 1, true);
}

void BcTiledImage::unlockTileColumn(int x)
{
    if (x < 0 || x >= m_width)
        return;
    lockTileRange(x >> kTileShift, x >> kTileShift, 0, m_tilesDown - 1, false);
}

void BcTiledImage::lockTileAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    acquireTile(tileAt(x, y), true, false);
}

void BcTiledImage::unlockTileAt(int x, int y)
{
    if (x < 0 || y < 0 || x >= m_width || y >= m_height)
        return;
    releaseTile(tileAt(x, y));
}

void BcTiledImage::lockRegion(int left, int top, int right, int bottom)
{
    if (bottom < 0 || top >= m_height)
        return;
    // A right edge left of the left edge stands for the full width. unlockRegion follows the same
    // rule, so it must get the same four values.
    if (right < left)
        lockTileRange(0, m_tilesAcross - 1, top >> kTileShift, bottom >> kTileShift, true);
    else
        lockTileRange(left >> kTileShift, right >> kTileShift, top >> kTileShift, bottom >> kTileShift, true);
}

void BcTiledImage::unlockRegion(int left, int top, int right, int bottom)
{
    if (bottom < 0 || top >= m_height)
        return;
    if (right < left)
        lockTileRange(0, m_tilesAcross - 1, top >> kTileShift, bottom >> kTileShift, false);
    else
        lockTileRange(left >> kTileShift, right >> kTileShift, top >> kTileShift, bottom >> kTileShift, false);
}

// Tile range {first column, last column, first row, last row} of a pixel block, clipped to
// the image; first > last when it is empty.
void BcTiledImage::tileRangeOf(const ImageJobBlock &block, int range[4]) const
{
    range[0] = 0;
    range[1] = -1;
    range[2] = 0;
    range[3] = -1;
    if (block.left == -1 && block.right == -1 && block.top == -1 && block.bottom == -1)
        return;
    if (block.bottom < 0 || block.top >= m_height)
        return;
    if (block.right < block.left) {
        range[0] = 0;
        range[1] = m_tilesAcross - 1;
    } else {
        range[0] = std::max(block.left >> kTileShift, 0);
        range[1] = std::min(block.right >> kTileShift, m_tilesAcross - 1);
    }
    range[2] = std::max(block.top >> kTileShift, 0);
    range[3] = std::min(block.bottom >> kTileShift, m_tilesDown - 1);
    // Every empty result takes the form 0, -1, 0, -1, so callers need to test the columns only.
    if (range[0] > range[1] || range[2] > range[3]) {
        range[0] = range[2] = 0;
        range[1] = range[3] = -1;
    }
}

// Moves the locks from one region to another, touching only tiles that are in one and not in the
// other. Going from columns 0-3 to 2-5 in one tile row releases 0 and 1 and acquires 4 and 5,
// while 2 and 3 stay locked throughout. The old region must really be locked. Passing an empty old
// region locks the new one, and an empty new region unlocks the old one.
void BcTiledImage::touchRegions(const ImageJobBlock &oldRegion, const ImageJobBlock &newRegion)
{
    int o[4];
    int n[4];
    tileRangeOf(oldRegion, o);
    tileRangeOf(newRegion, n);
    const bool oldEmpty = o[0] > o[1];
    const bool newEmpty = n[0] > n[1];
    if ((oldEmpty && newEmpty) || (o[0] == n[0] && o[1] == n[1] && o[2] == n[2] && o[3] == n[3]))
        return;
    auto inside = [](const int r[4], int c, int row) {
        return r[0] <= r[1] && c >= r[0] && c <= r[1] && row >= r[2] && row <= r[3];
    };
    // The loop covers the box around both regions. An empty region is left out, since its 0 and -1
    // would stretch the box to column 0 and row 0 for nothing.
    int box[4];
    if (oldEmpty) {
        std::copy(n, n + 4, box);
    } else if (newEmpty) {
        std::copy(o, o + 4, box);
    } else {
        box[0] = std::min(o[0], n[0]);
        box[1] = std::max(o[1], n[1]);
        box[2] = std::min(o[2], n[2]);
        box[3] = std::max(o[3], n[3]);
    }
    for (int r = box[2]; r <= box[3]; ++r) {
        for (int c = box[0]; c <= box[1]; ++c) {
            const bool inOld = inside(o, c, r);
            const bool inNew = inside(n, c, r);
            if (inOld && !inNew)
                releaseTile(m_tiles[size_t(r * m_tilesAcross + c)]);
            else if (inNew && !inOld)
                acquireTile(m_tiles[size_t(r * m_tilesAcross + c)], true, false);
        }
    }
}

void BcTiledImage::lockLevelRow(int level, int y)
{
    if (level < 0 || level >= levelCount())
        return;
    const BcTiledImageLevel &lv = m_levels[size_t(level)];
    // y counts pixels of the given level. The test is made on the tile row, so a y just below the
    // level's last pixel still counts if it falls into the last tile row.
    const int row = y >> kTileShift;
    if (row < 0 || row >= lv.tilesDown)
        return;
    for (int c = 0; c < lv.tilesAcross; ++c)
        acquireTile(m_tiles[size_t(lv.firstTile + row * lv.tilesAcross + c)], true, false);
}

void BcTiledImage::unlockLevelRow(int level, int y)
{
    if (level < 0 || level >= levelCount())
        return;
    const BcTiledImageLevel &lv = m_levels[size_t(level)];
    const int row = y >> kTileShift;
    if (row < 0 || row >= lv.tilesDown)
        return;
    for (int c = 0; c < lv.tilesAcross; ++c)
        releaseTile(m_tiles[size_t(lv.firstTile + row * lv.tilesAcross + c)]);
}

// ---- states and stamps ------------------------------------------------------------------------------

void BcTiledImage::stampTileRow(int y)
{
    if (y < 0 || y >= m_height)
        return;
    const int row = y >> kTileShift;
    for (int c = 0; c < m_tilesAcross; ++c)
        m_tiles[size_t(row * m_tilesAcross + c)]->stamp();
}

void BcTiledImage::stampLevelRow(int level, int y)
{
    if (level < 0 || level >= levelCount())
        return;
    const BcTiledImageLevel &lv = m_levels[size_t(level)];
    const int row = y >> kTileShift;
    if (row < 0 || row >= lv.tilesDown)
        return;
    for (int c = 0; c < lv.tilesAcross; ++c)
        m_tiles[size_t(lv.firstTile + row * lv.tilesAcross + c)]->stamp();
}

void BcTiledImage::setAllTileStates(int state)
{
    // Covers the tiles of all levels, unlike setTileRowState, which reaches level 0 only. Just the
    // state changes; pixels and the modified flag stay as they are.
    for (BcImageTile *t : m_tiles)
        t->setState(state);
}

void BcTiledImage::setTileRowState(int y, int state)
{
    if (y < 0 || y >= m_height)
        return;
    const int row = y >> kTileShift;
    for (int c = 0; c < m_tilesAcross; ++c)
        m_tiles[size_t(row * m_tilesAcross + c)]->setState(state);
}

void BcTiledImage::dumpTiles()
{
    if (m_tiles.empty())
        return;
    qint64 loads = 0;
    qint64 locks = 0;
    for (BcImageTile *t : m_tiles) {
        loads += t->loadCount.load();
        locks += t->lockCount.load();
    }
    qCDebug(lcImage) << "Loaded: " << float(loads) / float(m_tiles.size()) << " ref: " << locks;
}

void BcTiledImage::setTileSource(QSharedPointer<BcImageReaderWriter> source)
{
    m_tileSource = source;
}

// ---- whole-image operations --------------------------------------------------------------------------

bool BcTiledImage::load(const QString &file, BcProgressSPtr progress)
{
    const bool result = BcImage::load(file, progress);
    // A cancelled load counts as failed, even if the base class has returned true.
    if (progress && progress->isCanceled())
        return false;
    // The levels are built here only if loading has not already left them ready.
    if (result && !isPyramidReady())
        buildPyramid(progress);
    return result;
}

void BcTiledImage::setPreview(const QImage &image)
{
    m_preview = image;
    if (!image.isNull() && loadState != 3 && !isPyramidReady())
        setPreviewFromQImage(image);
}

void BcTiledImage::fill(const BcRgbaF &colour)
{
    // Reallocating at the same size drops all tiles, and the new colour then appears as tiles are
    // locked. The ICC profile is cleared as well.
    allocate(m_width, m_height, m_depth, colour);
}

void BcTiledImage::fromQImage(const QImage &source, int depth)
{
    const QImage image = source.format() == QImage::Format_ARGB32 ? source
                                                                   : source.convertToFormat(QImage::Format_ARGB32);
    // With equal size and depth the existing tiles are reused, as every pixel is overwritten
    // below.
    if (image.width() != m_width || image.height() != m_height || depth != m_depth)
        allocate(image.width(), image.height(), depth, BcRgbaF(0, 0, 0, 0));
    const int w = m_width;
    const int h = m_height;
    for (int y = 0; y < h; ++y) {
        // One whole tile row is locked at its first pixel row and unlocked after its last, so only
        // that row has to stay in memory at a time.
        if ((y & kTileMask) == 0)
            lockTileRow(y);
        const uchar *src = image.constScanLine(y);
        uchar *dst = nullptr;
        for (int x = 0; x < w; ++x, src += 4) {
            // Tiles are separate blocks of memory, so the address has to be fetched again at each
            // tile's left edge.
            if ((x & kTileMask) == 0)
                dst = pixelPointer(x, y, true);
            // ARGB32 lies in memory as B, G, R, A.
            const uchar rgba[4] = {src[2], src[1], src[0], src[3]};
            if (m_depth == 1) {
                std::memcpy(dst, rgba, 4);
                dst += 4;
            } else if (m_depth == 2) {
                auto *q = reinterpret_cast<quint16 *>(dst);
                // Shifting by 8 puts the byte into the high half, so 255 becomes 65280; histogram
                // takes it back out with the opposite shift.
                for (int c = 0; c < 4; ++c)
                    q[c] = quint16(rgba[c] << 8);
                dst += 8;
            } else {
                auto *f = reinterpret_cast<float *>(dst);
                for (int c = 0; c < 4; ++c)
                    f[c] = rgba[c] / 255.0f;
                dst += 16;
            }
        }
        if ((y & kTileMask) == kTileMask)
            unlockTileRow(y);
    }
    // Releases a last tile row that the image covers only in part. With 256-pixel tiles and a
    // height of 600, the loop unlocks at rows 255 and 511, and the tiles of rows 512 to 599 are
    // left for this call. At a height of 512 the loop has released everything.
    if (h > 0 && ((h - 1) & kTileMask) != kTileMask)
        unlockTileRow(h - 1);
    buildPyramid(BcProgressSPtr());
    loadState = 3;
}

void BcTiledImage::histogram(int counts[4][256])
{
    for (int c = 0; c < 4; ++c)
        for (int v = 0; v < 256; ++v)
            counts[c][v] = 0;
    const int w = m_width;
    const int h = m_height;
    const int bpp = m_depth * 4;
    for (int y = 0; y < h; ++y) {
        if ((y & kTileMask) == 0)
            lockTileRow(y);
        const uchar *p = nullptr;
        for (int x = 0; x < w; ++x, p += bpp) {
            if ((x & kTileMask) == 0)
                p = pixelPointer(x, y, false);
            if (m_depth == 1) {
                for (int c = 0; c < 4; ++c)
                    ++counts[c][p[c]];
            } else if (m_depth == 2) {
                // 16-bit values are sorted by their high byte, so 32768 and 33023 both fall into
                // bin 128.
                const auto *q = reinterpret_cast<const quint16 *>(p);
                for (int c = 0; c < 4; ++c)
                    ++counts[c][q[c] >> 8];
            } else {
                const auto *f = reinterpret_cast<const float *>(p);
                for (int c = 0; c < 4; ++c)
                    ++counts[c][BcPixel::displayByte(f[c])];
            }
        }
        if ((y & kTileMask) == kTileMask)
            unlockTileRow(y);
    }
    if (h > 0 && ((h - 1) & kTileMask) != kTileMask)
        unlockTileRow(h - 1);
}

// Works from tile states without looking at pixels, so the result is rounded out to whole tiles
// and then clipped to the image. With 256-pixel tiles and a width of 1000, used columns 2 and 3
// give left 512 and width min(512, 488) = 488. Tiles that merely show the fill colour are still
// empty and do not count; with no used tile the rectangle is null.
QRect BcTiledImage::validRect()
{
    int firstColumn = -1;
    int lastColumn = -1;
    int firstRow = -1;
    int lastRow = -1;
    for (int r = 0; r < m_tilesDown; ++r) {
        for (int c = 0; c < m_tilesAcross; ++c) {
            if (m_tiles[size_t(r * m_tilesAcross + c)]->getState() == BcTileEmpty)
                continue;
            if (firstColumn < 0 || c < firstColumn)
                firstColumn = c;
            if (c > lastColumn)
                lastColumn = c;
            if (firstRow < 0)
                firstRow = r;
            lastRow = r;
        }
    }
    if (firstColumn < 0)
        return QRect();
    const int left = firstColumn * kTileSize;
    const int top = firstRow * kTileSize;
    return QRect(left, top, std::min((lastColumn - firstColumn + 1) * kTileSize, m_width - left),
                 std::min((lastRow - firstRow + 1) * kTileSize, m_height - top));
}

QImage BcTiledImage::toQImage()
{
    return levelImage(0);
}

QImage BcTiledImage::levelImage(int level)
{
    if (level < 0 || level >= levelCount())
        return QImage();
    const BcTiledImageLevel lv = m_levels[size_t(level)];
    QImage image(lv.width, lv.height, QImage::Format_ARGB32);
    if (image.isNull())
        return QImage();
    const int bpp = m_depth * 4;
    // Remembers a tile row that is still locked when the loop ends, which happens if the level's
    // height is no multiple of the tile size.
    int lockedRow = -1;
    for (int i = 0; i < lv.height; ++i) {
        if ((i & kTileMask) == 0) {
            lockLevelRow(level, i);
            lockedRow = i;
        }
        auto *out = reinterpret_cast<quint32 *>(image.scanLine(i));
        const uchar *p = nullptr;
        for (int x = 0; x < lv.width; ++x, p += bpp) {
            if ((x & kTileMask) == 0)
                p = levelPixelPointer(x, i, level, false);
            out[x] = BcPixel::displayArgb(p, m_depth);
        }
        if ((i & kTileMask) == kTileMask) {
            unlockLevelRow(level, i);
            lockedRow = -1;
        }
    }
    if (lockedRow >= 0)
        unlockLevelRow(level, lockedRow);
    // Trimming comes after the last unlock, because evictTile passes over tiles that are still
    // referenced.
    trimCache();
    return image;
}

void BcTiledImage::setPreviewFromQImage(const QImage &source)
{
    if (source.isNull() || m_levels.empty())
        return;
    QImage image = source.convertToFormat(QImage::Format_ARGB32);
    // Previews with a side below 10 or above 2048 pixels are ignored.
    if (image.width() < 10 || image.width() > 2048 || image.height() < 10 || image.height() > 2048)
        return;
    // The last level is a single tile, so one lock covers all the writing below.
    const int last = levelCount() - 1;
    const BcTiledImageLevel &lv = m_levels[size_t(last)];
    // The preview is stretched to the exact level size, without regard to its proportions, so that
    // each pixel of the level has a source pixel.
    if (image.width() != lv.width || image.height() != lv.height)
        image = image.scaled(lv.width, lv.height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32);
    BcImageTile *t = m_tiles[size_t(lv.firstTile)];
    acquireTile(t, true, false);
    for (int i = 0; i < lv.height; ++i) {
        const uchar *src = image.constScanLine(i);
        uchar *dst = levelPixelPointer(0, i, last, true);
        for (int x = 0; x < lv.width; ++x, src += 4) {
            const uchar rgba[4] = {src[2], src[1], src[0], src[3]};
            if (m_depth == 1) {
                std::memcpy(dst + x * 4, rgba, 4);
            } else if (m_depth == 2) {
                auto *q = reinterpret_cast<quint16 *>(dst + x * 8);
                for (int c = 0; c < 4; ++c)
                    q[c] = quint16(rgba[c] << 8);
            } else {
                // Float tiles get the colour channels raised to the power 2.2, so a byte of 128
                // becomes about 0.22. Alpha is only scaled to the range 0 to 1.
                auto *f = reinterpret_cast<float *>(dst + x * 16);
                for (int c = 0; c < 3; ++c)
                    f[c] = powf(rgba[c] / 255.0f, 2.2f);
                f[3] = rgba[3] / 255.0f;
            }
        }
    }
    // The part of the tile beyond the level is padded with its edge pixels. Columns go first, so
    // that the row copies also fill the corner.
    t->replicateColumn(lv.width - 1);
    t->replicateRow(lv.height - 1);
    t->modified.store(true);
    t->setState(BcTileModified);
    t->stamp();
    t->lockCount.fetch_sub(1);
}

void BcTiledImage::refreshPreview()
{
    // As the pyramid is ready, setPreview only keeps the picture and does not write it back into
    // the level it came from.
    if (isValid() && isPyramidReady())
        setPreview(levelImage(levelCount() - 1));
}

// ---- rotation ----------------------------------------------------------------------------------------

namespace BcTiledRotation {

// One job description shared by all workers, which only read it. The raw pointers own nothing, so
// the images and the flag must live until the last worker is done.
struct Job
{
    BcTiledImage *source = nullptr;
    BcTiledImage *target = nullptr;
    int mode = 0;
    BcProgressSPtr progress;
    std::atomic<bool> *cancelled = nullptr;
};

// Fills one target tile of level 0. Each index stands for a different target tile, so workers do
// not write to the same memory, while source tiles may be locked by several of them at once.
void rotateTile(const Job &job, int index)
{
    // The first worker to notice the cancel request sets the shared flag; the tiles still waiting
    // are then skipped, and rotate sees that the result is incomplete.
    if (job.cancelled->load() || (job.progress && job.progress->isCanceled())) {
        job.cancelled->store(true);
        return;
    }
    BcTiledImage *src = job.source;
    BcTiledImage *dst = job.target;
    const int across = dst->tilesX();
    const int column = index % across;
    const int row = index / across;
    const int x0 = column * kTileSize;
    const int y0 = row * kTileSize;
    const int bpp = src->depth() * 4;
    dst->lockTileAt(x0, y0);
    const int w = src->width();
    const int h = src->height();
    // Without rotation both images have the same tile layout, so the tile is copied as one block,
    // edge padding included.
    if (job.mode == 0) {
        src->lockTileAt(x0, y0);
        uchar *d = dst->pixelPointer(x0, y0, true);
        const uchar *s = src->pixelPointer(x0, y0, false);
        if (d && s)
            std::memcpy(d, s, size_t(src->tileByteSize()));
        src->unlockTileAt(x0, y0);
    } else {
        int left = 0;
        int right = 0;
        int top = 0;
        int bottom = 0;
        // Works out which source rectangle this target tile needs, so that it is locked before any
        // pixel is read. For mode 1 with 256-pixel tiles and a source height of 600, the target
        // tile at x0 = 512, y0 = 256 needs columns 256 to 511 and rows -168 to 87, clipped to 0 to
        // 87 below.
        if (job.mode == 1) {
            left = y0;
            right = y0 + kTileMask;
            top = h - x0 - kTileSize;
            bottom = h - x0 - 1;
        } else if (job.mode == 2) {
            left = w - x0 - kTileSize;
            right = w - x0 - 1;
            top = h - y0 - kTileSize;
            bottom = h - y0 - 1;
        } else {
            left = w - y0 - kTileSize;
            right = w - y0 - 1;
            top = x0;
            bottom = x0 + kTileMask;
        }
        left = std::max(left, 0);
        top = std::max(top, 0);
        right = std::min(right, w - 1);
        bottom = std::min(bottom, h - 1);
        src->lockRegion(left, top, right, bottom);
        // Tiles at the right and bottom edge are filled only as far as the target image reaches.
        const int bw = std::min(kTileSize, dst->width() - x0);
        const int bh = std::min(kTileSize, dst->height() - y0);
        for (int j = 0; j < bh; ++j) {
            const int Y = y0 + j;
            uchar *d = dst->pixelPointer(x0, Y, true);
            for (int i = 0; i < bw; ++i, d += bpp) {
                const int X = x0 + i;
                int sx;
                int sy;
                // Mode 1 turns clockwise by 90 degrees: target (0, 0) comes from the source's
                // bottom left pixel (0, h - 1). Mode 2 turns by 180 degrees. The remaining mode 3
                // turns counterclockwise, so target (0, 0) comes from the top right pixel (w - 1,
                // 0). These formulas must agree with the rectangles locked above.
                if (job.mode == 1) {
                    sx = Y;
                    sy = h - 1 - X;
                } else if (job.mode == 2) {
                    sx = w - 1 - X;
                    sy = h - 1 - Y;
                } else {
                    sx = w - 1 - Y;
                    sy = X;
                }
                // The source address is looked up for each pixel, since a step in the target can
                // be a step up or down in the source and may cross into another tile.
                std::memcpy(d, src->pixelPointer(sx, sy, false), size_t(bpp));
            }
        }
        src->unlockRegion(left, top, right, bottom);
    }
    dst->unlockTileAt(x0, y0);
    if (job.progress)
        job.progress->increment();
}

} // namespace BcTiledRotation

BcImageSPtr BcTiledImage::rotate(int mode, BcProgressSPtr progress)
{
    QElapsedTimer timer;
    timer.start();
    // Only the two lowest bits count, so 5 acts as 1 and -1 as 3.
    mode &= 3;
    // Odd modes are quarter turns, which exchange width and height.
    const bool swap = (mode & 1) != 0;
    QSharedPointer<BcTiledImage> result(new BcTiledImage);
    result->allocate(swap ? m_height : m_width, swap ? m_width : m_height, m_depth, BcRgbaF(0, 0, 0, 0));
    result->iccProfileData = iccProfileData;
    const int count = result->tileCount();
    if (progress) {
        progress->setLabel(tr("Rotate Image"));
        progress->setValue(0);
        progress->setMaximum(count);
        progress->start();
    }
    std::atomic<bool> cancelled{false};
    BcTiledRotation::Job job{this, result.data(), mode, progress, &cancelled};
    QList<int> indices;
    indices.reserve(count);
    for (int i = 0; i < count; ++i)
        indices.append(i);
    // blockingMap returns only after all tiles are done, so the workers may safely use the job and
    // the flag from this stack frame.
    QtConcurrent::blockingMap(indices, [&job](int index) { BcTiledRotation::rotateTile(job, index); });
    qCDebug(lcImage, "Rotate: %lld ms", static_cast<long long>(timer.elapsed()));
    // A cancelled or failed rotation gives no half-filled picture.
    if (cancelled.load() || (progress && progress->isCanceled()) || hasFailed() || result->hasFailed())
        return BcImageSPtr();
    // The workers fill level 0 only. The smaller levels are built from the finished picture, and
    // if that fails the caller gets a null pointer as well.
    if (!result->buildPyramid(progress))
        return BcImageSPtr();
    return result;
}
