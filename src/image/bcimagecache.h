// The process-wide tile memory budget and the image-cache file. All tiled images share
// one budget; unlocked tiles are released least recently used first when usage grows,
// changed tiles are stored in slots of one cache file and read back bit-exact.
#pragma once

#include <QByteArray>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <unordered_set>
#include <vector>

class BcImageTile;
class BcTiledImage;
class QTemporaryFile;

class BcImageCache
{
public:
    static BcImageCache &instance();

    // BcAppSettings::imageCacheFileTemplate, or "<temp>/bcimage_temp.<pid>_XXXXXXXXX".
    static QString imageCacheFileTemplate();

    // Creates and opens the cache file (once); false when it cannot be created.
    bool open();
    // Creates the cache file from the template when there is none yet.
    void createFile(const QString &fileTemplate);
    QString fileName() const;
    bool isOpen() const;
    // Removes the cache file now, for a process that ends without destroying its statics:
    // nothing may be stored in it or read from it afterwards.
    void removeFile();

    // Removes cache files of earlier runs from the template's folder: only regular files
    // whose names have exactly the generated shape and that no running process holds.
    // Returns the removed paths.
    static QStringList removeStaleCacheFiles(const QString &fileTemplate = QString());

    // ---- budget -------------------------------------------------------------------------
    // The memory hint is the image memory budget, in units of 1 MiB: what the tiles of all
    // images may hold before the least used go to the cache file, and the most that one
    // picture may claim when it is read. It starts as a share of the machine's physical
    // memory, so that a file claiming a huge size is refused before it can take the
    // machine's memory, and is halved when memory runs out.
    int memoryHint() const { return m_memoryHint.load(); }
    void setMemoryHint(int units) { m_memoryHint.store(units); }
    int allocatedUnits() const { return m_allocatedUnits.load(); }
    quint64 nextStamp() { return m_stampCounter.fetch_add(1, std::memory_order_relaxed); }
    quint64 currentStamp() const { return m_stampCounter.load(std::memory_order_relaxed); }

    // The share of physical memory, in percent, that the budget starts at: the setting
    // "image/memoryshare" (1 to 90, default 12).
    static int memorySharePercent();
    // The budget in units for a machine of that much physical memory and a share of it in
    // percent; at least 64 units, and 4000 when the physical memory is not known (0).
    static int memoryHintFor(qint64 physicalBytes, int sharePercent);
    // The machine's physical memory in bytes, 0 when it cannot be told.
    static qint64 physicalMemoryBytes();

    // Releases the least recently used unlocked tiles while usage is above two thirds of
    // the memory hint. Never waits for a running trim and never waits for a busy tile.
    void trim();

    // ---- tile memory ----------------------------------------------------------------------
    bool allocatePixels(BcImageTile *tile);
    void releasePixels(BcImageTile *tile);
    // Memory for a tile when none can be had: writes there are thrown away; the image is
    // marked failed by the caller.
    uchar *emergencyPixels();

    // ---- slots ----------------------------------------------------------------------------------
    // Stores the tile's pixels in its slot (assigning one when needed); false on any error.
    bool writeTile(BcImageTile *tile, QString *error);
    bool readTile(BcImageTile *tile, QString *error);
    void releaseSlot(int depth, qint64 offset);
    // The last error of the cache file (a failed write keeps its tile in memory).
    void recordError(const QString &error);
    QString lastError() const;
    void clearError();

    // ---- registry ----------------------------------------------------------------------------
    void registerImage(BcTiledImage *image);
    void unregisterImage(BcTiledImage *image);

    // ---- test hooks -------------------------------------------------------------------------
    enum Fault { NoFault = 0, FailWrite = 1, FailRead = 2, FailAllocate = 4 };
    void setFaults(int faults) { m_faults.store(faults); }
    int faults() const { return m_faults.load(); }
    // Waits of the allocation retries (100 ms, then four times 1000 ms by default).
    void setAllocationRetryDelays(int firstMs, int laterMs);

private:
    BcImageCache();
    ~BcImageCache();
    bool ensureFileLocked();

    std::atomic<int> m_memoryHint;
    std::atomic<int> m_allocatedUnits{0};
    std::atomic<quint64> m_stampCounter{0};
    std::atomic<int> m_faults{0};
    std::atomic<int> m_firstRetryMs{100};
    std::atomic<int> m_laterRetryMs{1000};

    QMutex m_trimMutex;
    QMutex m_registryMutex;
    QSet<BcTiledImage *> m_registry;
    QMutex m_allocationMutex;
    QMutex m_tileSetMutex;
    std::unordered_set<BcImageTile *> m_tileSet;

    mutable QMutex m_errorMutex;
    QString m_lastError;
    mutable QMutex m_slotMutex;
    std::unique_ptr<QTemporaryFile> m_file;
    int m_fd = -1;
    QString m_fileName;
    std::vector<qint64> m_freeSlots[5];
    qint64 m_fileEnd = 0;

    friend class BcTiledImage;
};

// Shorthands used by the application at start.
QStringList removeStaleCacheFiles();
