// BcTiledImage: the out-of-core variant of BcImage. Pixels live in 512 x 512 tiles that
// hold memory only while in use; otherwise a tile is empty, stored in the image-cache
// file, or delivered again by a reader that stays attached (the tile source). Besides
// level 0 the image keeps a pyramid of half-size levels down to a single tile.
//
// Every access to pixels goes through tile locks: a locked tile keeps its pixels and is
// never released by the cache. Code that walks pixels locks a level-0 tile row at every
// row y with y & 511 == 0, unlocks it at y & 511 == 511, and fetches the pixel address
// anew at every x with x & 511 == 0.
#pragma once

#include "image/bcimage.h"

#include <QMutex>
#include <QSharedPointer>

#include <atomic>
#include <vector>

class BcImageReaderWriter;
class BcTiledImage;

// Tile states.
enum BcTileState {
    BcTileEmpty = 0,      // never written, or contents discarded
    BcTileLazy = 1,       // delivered by the tile source; fetched again after release
    BcTileWriting = 2,    // being written (a reader's band, a pyramid job); never released
    BcTileStored = 3,     // in memory and equal to its cache slot
    BcTileParked = 4,     // only in the cache file
    BcTileModified = 5,   // in memory and changed since last stored
    BcTileLazyEach = 6    // delivered by the tile source, asked again on every acquire
};

constexpr int kTileSize = 512;
constexpr int kTileShift = 9;
constexpr int kTileMask = 511;

class BcImageTile
{
public:
    BcImageTile(BcTiledImage *owner, int index, int depth);
    ~BcImageTile();
    BcImageTile(const BcImageTile &) = delete;
    BcImageTile &operator=(const BcImageTile &) = delete;

    bool allocatePixels();
    void releasePixels();
    bool hasPixels() const { return pixels.load(std::memory_order_acquire) != nullptr; }
    uchar *data() const { return pixels.load(std::memory_order_acquire); }

    // Lock count + 1.
    void addReference() { lockCount.fetch_add(1, std::memory_order_acq_rel); }
    // The unlock rule: a modified tile with pixels goes to state 5 and is stamped; then
    // the lock count drops by one.
    void unlock();
    void setState(int s) { state.store(s, std::memory_order_release); }
    int getState() const { return state.load(std::memory_order_acquire); }
    QSharedPointer<QMutex> tileMutex() const { return mutex; }
    // Both stamps to the next counter value.
    void stamp();
    // Marks the tile written: state 5 unless it is 2 or 5, modified set.
    void markModified();

    void fillWith(const BcRgbaF &colour);
    // Copies column x & 511 into the columns to its right (row y & 511 into the rows below).
    void replicateColumn(int x);
    void replicateRow(int y);

    int depth() const { return m_depth; }
    qint64 byteSize() const { return qint64(m_depth) << 20; }

    std::atomic<int> state{BcTileEmpty};
    std::atomic<bool> modified{false};
    QSharedPointer<QMutex> mutex;
    std::atomic<int> lockCount{0};
    std::atomic<uchar *> pixels{nullptr};
    int index = -1;
    std::atomic<int> loadCount{0};
    qint64 cacheSlot = -1;
    std::atomic<quint64> useStamp{0};
    std::atomic<quint64> modificationStamp{0};
    BcTiledImage *owner = nullptr;
    // The pixels are the cache's emergency memory (no memory could be had).
    std::atomic<bool> emergency{false};

private:
    int m_depth = 1;
};

using BcImageTileSPtr = QSharedPointer<BcImageTile>;

struct BcTiledImageLevel
{
    int width = 0;
    int height = 0;
    int tilesAcross = 0;
    int tilesDown = 0;
    int firstTile = 0;
    int tileCount() const { return tilesAcross * tilesDown; }
};

class BcTiledImage : public BcImage
{
    Q_OBJECT
public:
    BcTiledImage();
    BcTiledImage(int width, int height, int depth, const BcRgbaF &fillColour);
    ~BcTiledImage() override;

    // ---- overrides of BcImage --------------------------------------------------------------
    void freePixels() override;
    bool allocate(int width, int height, int depth, const BcRgbaF &fillColour) override;
    uchar *pixelPointer(int x, int y, bool forWrite) override;
    bool load(const QString &fileName, BcProgressSPtr progress) override;
    void setPreview(const QImage &image) override;
    void histogram(int counts[4][256]) override;
    void fromQImage(const QImage &image, int depth) override;
    QImage toQImage() override;
    void fill(const BcRgbaF &colour) override;
    quint32 pixelArgb(int x, int y) override;
    BcRgbaF pixelF(int x, int y) override;
    void setPixelF(int x, int y, float r, float g, float b, float a) override;
    void setPixelLinearF(int x, int y, float r, float g, float b, float a) override;
    BcRgbaF pixelLinearF(int x, int y) override;
    QRect validRect() override;
    BcImageSPtr rotate(int mode, BcProgressSPtr progress) override;
    bool buildPyramid(BcProgressSPtr progress) override;
    bool isPyramidReady() const override;

    void lockTileRow(int y) override;
    void unlockTileRow(int y) override;
    void lockTileColumn(int x) override;
    void unlockTileColumn(int x) override;
    void lockTileAt(int x, int y) override;
    void unlockTileAt(int x, int y) override;
    void lockRegion(int left, int top, int right, int bottom) override;
    void unlockRegion(int left, int top, int right, int bottom) override;
    using BcImage::lockRegion;
    using BcImage::unlockRegion;
    void touchRegions(const ImageJobBlock &oldRegion, const ImageJobBlock &newRegion) override;
    void stampTileRow(int y) override;
    void stampLevelRow(int level, int y) override;
    void setAllTileStates(int state) override;
    void setTileRowState(int y, int state) override;
    void dumpTiles() override;
    int tilesX() const override;
    int tilesY() const override;
    int tileCount() const override;
    void trimCache() override;

    // ---- tiles ------------------------------------------------------------------------------
    int tileIndexOf(const BcImageTile *tile) const { return tile ? tile->index : -1; }
    int tileIndexAt(int x, int y) const { return (y >> kTileShift) * m_tilesAcross + (x >> kTileShift); }
    BcImageTile *tileAt(int x, int y) const { return tile(tileIndexAt(x, y)); }
    BcImageTile *tile(int index) const;
    BcImageTileSPtr tileRefAt(int x, int y) const { return tileRef(tileIndexAt(x, y)); }
    BcImageTileSPtr tileRef(int index) const;
    // Tiles of all levels together.
    int totalTileCount() const { return m_tileCount; }
    qint64 tileByteSize() const { return qint64(m_depth) << 20; }
    BcRgbaF fillColour() const { return m_fillColour; }

    // Makes the tile's pixels present; with addReference it stays locked. With
    // keepMutexLocked the caller unlocks the tile's mutex after its write.
    void acquireTile(BcImageTile *tile, bool addReference, bool keepMutexLocked);
    // Gives the tile pixel memory, trimming and waiting when memory is short. When none
    // can be had the tile gets scratch memory and the image is marked failed.
    void allocateTileMemory(BcImageTile *tile);
    // Releases the pixels of an unlocked tile as its state says. The caller holds the
    // tile's mutex or knows nobody else uses the tile.
    void evictTile(BcImageTile *tile);
    static void releaseTile(BcImageTile *tile);

    // ---- levels ----------------------------------------------------------------------------------
    const std::vector<BcTiledImageLevel> &levels() const { return m_levels; }
    int levelCount() const { return int(m_levels.size()); }
    const BcTiledImageLevel *levelOfTile(int index, int *column = nullptr, int *row = nullptr,
                                         int *level = nullptr) const;
    uchar *levelPixelPointer(int x, int y, int level, bool forWrite);
    void lockLevelRow(int level, int y);
    void unlockLevelRow(int level, int y);
    QImage levelImage(int level);
    void setPreviewFromQImage(const QImage &image);
    void refreshPreview();
    void setPyramidReady(bool ready) { m_pyramidReady.store(ready); }

    // ---- the tile source (a reader that stays attached) ---------------------------------
    void setTileSource(QSharedPointer<BcImageReaderWriter> source);
    QSharedPointer<BcImageReaderWriter> tileSource() const { return m_tileSource; }

    void freeAllTiles();

    // For the cache: the mutexes it takes while releasing this image's tiles.
    QMutex &evictionMutex() { return m_evictionMutex; }
    QMutex &imageMutex() { return m_imageMutex; }

private:
    void lockTileRange(int firstColumn, int lastColumn, int firstRow, int lastRow, bool lock);
    void tileRangeOf(const ImageJobBlock &block, int range[4]) const;
    void loadTileFromSource(BcImageTile *tile, QMutex *tileMutex);

    BcRgbaF m_fillColour;
    int m_tilesAcross = 0;
    int m_tilesDown = 0;
    std::atomic<bool> m_pyramidReady{false};
    int m_tileCount = 0;
    QMutex m_imageMutex;
    std::vector<BcImageTile *> m_tiles;
    std::vector<BcImageTileSPtr> m_tileOwners;
    QMutex m_lazyLoadMutex;
    QMutex m_evictionMutex;
    QSharedPointer<BcImageReaderWriter> m_tileSource;
    std::vector<BcTiledImageLevel> m_levels;
};

using BcTiledImageSPtr = QSharedPointer<BcTiledImage>;
