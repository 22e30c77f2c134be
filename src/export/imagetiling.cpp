#include "export/imagetiling.h"

#include "common/bcappsettings.h"
#include "common/bcplatformhelpers.h"
#include "common/bcfilehash.h"
#include "common/bclogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "common/bctextutils.h"
#include "common/bcworkerfault.h"
#include "common/outputfilelist.h"
#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"
#include "image/bcimagereaderwriter.h"
#include "image/bcimagereaderwriterjpeg.h"
#include "image/bcimagethread.h"
#include "image/bcphotocheck.h"
#include "image/bcpixelconvert.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace imagetiling {

cmsUInt32Number pixelFormat(int depth)
{
    switch (depth) {
    case 2: return TYPE_RGBA_16;
    case 4: return TYPE_RGBA_FLT;
    default: return TYPE_RGBA_8;
    }
}

// Runs sync on a thread of its own each time it is asked to, one run at a time: asks made
// while it runs are answered by one more run after it. Destroyed, it waits for the run in
// progress and starts no other.
class BackgroundSync
{
public:
    explicit BackgroundSync(std::function<void()> sync)
        : m_sync(std::move(sync))
        , m_thread([this] { run(); })
    {
    }
    ~BackgroundSync()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }
    BackgroundSync(const BackgroundSync &) = delete;
    BackgroundSync &operator=(const BackgroundSync &) = delete;

    void request()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_wanted = true;
        }
        m_wake.notify_one();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_wanted || m_stop; });
            if (m_stop)
                return;
            m_wanted = false;
            lock.unlock();
            m_sync();
            lock.lock();
        }
    }

    std::function<void()> m_sync;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_wanted = false;
    bool m_stop = false;
    // Last, so that it starts once the rest is there.
    std::thread m_thread;
};

} // namespace imagetiling

ImageTiling::ImageTiling()
    : convertToSrgb(BcAppSettings::convertToSrgb.value())
    , halveLevels(!BcAppSettings::resamplingFilter.isStored())
{
}

ImageTiling::~ImageTiling()
{
    releaseTransform();
}

QList<ImageTile> ImageTiling::tileGrid(const QSize &level, int tileSize, int overlap)
{
    QList<ImageTile> tiles;
    if (tileSize <= 0 || level.isEmpty())
        return tiles;
    const int tilesX = (level.width() + tileSize - 1) / tileSize;
    const int tilesY = (level.height() + tileSize - 1) / tileSize;
    for (int y = 0; y < tilesY; ++y) {
        for (int x = 0; x < tilesX; ++x) {
            ImageTile tile;
            tile.x = x;
            tile.y = y;
            const int w = qMin(level.width() - x * tileSize, tileSize);
            const int h = qMin(level.height() - y * tileSize, tileSize);
            tile.covered = QRect(x * tileSize, y * tileSize, w, h);
            tile.fileSize = QSize(w + 2 * overlap, h + 2 * overlap);
            tiles << tile;
        }
    }
    return tiles;
}

QMap<QChar, QVariant> ImageTiling::levelVariables(int imageNumber, int level) const
{
    QMap<QChar, QVariant> variables;
    variables.insert(QLatin1Char('c'), imageNumber);
    variables.insert(QLatin1Char('s'), imageNumber);
    variables.insert(QLatin1Char('r'), level);
    variables.insert(QLatin1Char('l'), int(levels.size()) - 1 - level);
    return variables;
}

QString ImageTiling::expand(QMap<QChar, QVariant> variables, const QString &pattern, int x, int y)
{
    variables.insert(QLatin1Char('x'), x);
    variables.insert(QLatin1Char('y'), y);
    QString text = pattern;
    replacePlaceholders(variables, text);
    return text;
}

void ImageTiling::forEachTileFile(int imageNumber, const std::function<void(const QString &, const QString &)> &visit) const
{
    for (int level = 0; level < levels.size(); ++level) {
        const QMap<QChar, QVariant> variables = levelVariables(imageNumber, level);
        const QList<ImageTile> tiles = tileGrid(levels.at(level), tileSize, overlap);
        for (const ImageTile &tile : tiles)
            visit(expand(variables, tileFilePattern, tile.x, tile.y), expand(variables, groupPattern, tile.x, tile.y));
    }
}

void ImageTiling::registerTileFiles(int imageNumber)
{
    if (fileList)
        forEachTileFile(imageNumber, [this](const QString &file, const QString &group) { fileList->addFile(file, group); });
}

bool ImageTiling::vouchForTiles(int imageNumber)
{
    bool own = !outputGate->isUsersFile(manifestPath(imageNumber));
    forEachTileFile(imageNumber, [this, &own](const QString &file, const QString &) {
        own = own && !outputGate->isUsersFile(file);
    });
    if (!own)
        return false;
    forEachTileFile(imageNumber, [this](const QString &file, const QString &) { outputGate->vouchFor(file); });
    outputGate->vouchFor(manifestPath(imageNumber));
    return true;
}

bool ImageTiling::isTileOf(int imageNumber, const QString &file) const
{
    const QString wanted = QFileInfo(file).absoluteFilePath();
    for (int level = 0; level < levels.size(); ++level) {
        const QMap<QChar, QVariant> variables = levelVariables(imageNumber, level);
        const QList<ImageTile> tiles = tileGrid(levels.at(level), tileSize, overlap);
        for (const ImageTile &tile : tiles) {
            if (QFileInfo(expand(variables, tileFilePattern, tile.x, tile.y)).absoluteFilePath() == wanted)
                return true;
        }
    }
    return false;
}

void ImageTiling::removeLeftovers(int imageNumber, QSet<QString> *swept) const
{
    QStringList folders{QFileInfo(manifestPath(imageNumber)).absolutePath()};
    QString suffix;
    for (int level = 0; level < levels.size(); ++level) {
        const QFileInfo first(expand(levelVariables(imageNumber, level), tileFilePattern, 0, 0));
        folders << first.absolutePath();
        suffix = QLatin1Char('.') + first.suffix();
    }
    for (const QString &folder : std::as_const(folders)) {
        if (swept->contains(folder))
            continue;
        swept->insert(folder);
        // Opened beneath the output folder: a link in a tile folder's place leads to
        // nothing to remove.
        const BcBeneathPlace place = outputGate->placeOf(folder);
        const BcBeneathFolder opened = place.root().folder(place.relative);
        if (!opened.isOpen())
            continue;
        if (const int removed = BcFileBatch::removeLeftovers(opened, {suffix, QStringLiteral(".source")}))
            qCDebug(lcExport).noquote() << "Removed" << removed << "temporary files an export left in" << folder;
    }
}

QByteArray ImageTiling::sourceManifest(const QString &source, const QByteArray &processing) const
{
    const QFileInfo info(source);
    QStringList sizes;
    for (const QSize &level : levels)
        sizes << QStringLiteral("%1x%2").arg(level.width()).arg(level.height());
    QByteArray text;
    text += "size=" + QByteArray::number(info.size()) + '\n';
    text += "modified=" + QByteArray::number(info.lastModified().toMSecsSinceEpoch()) + '\n';
    text += "processing=" + processing.toHex() + '\n';
    text += "levels=" + sizes.join(QLatin1Char(',')).toLatin1() + '\n';
    text += "tilesize=" + QByteArray::number(tileSize) + '\n';
    text += "overlap=" + QByteArray::number(overlap) + '\n';
    text += "quality=" + QByteArray::number(quality) + '\n';
    text += "srgb=" + QByteArray::number(convertToSrgb ? 1 : 0) + '\n';
    return text;
}

QString ImageTiling::manifestPath(int imageNumber) const
{
    // Beside the tile folder, not in it: the tile folder holds tiles only.
    const QFileInfo first(expand(levelVariables(imageNumber, 0), tileFilePattern, 0, 0));
    return QFileInfo(first.absolutePath()).absolutePath() + QStringLiteral("/.tilesources/") + first.completeBaseName()
           + QStringLiteral(".source");
}

QByteArray ImageTiling::tileRecord(int imageNumber) const
{
    // Tile names are kept relative to the folder that holds the record's folder, so the
    // record stays true when the output moves.
    const QDir outputFolder(QFileInfo(QFileInfo(manifestPath(imageNumber)).absolutePath()).absolutePath());
    QByteArray record;
    for (int level = 0; level < levels.size(); ++level) {
        const QMap<QChar, QVariant> variables = levelVariables(imageNumber, level);
        const QList<ImageTile> tiles = tileGrid(levels.at(level), tileSize, overlap);
        for (const ImageTile &tile : tiles) {
            const QString file = expand(variables, tileFilePattern, tile.x, tile.y);
            // As the tile will be once the batch's files (or the export's staged ones) are
            // in place.
            const qint64 size = outputGate->sizeAsWritten(file, m_batch);
            if (size < 0) {
                qCDebug(lcExport).noquote() << "Tile missing: " << file;
                return QByteArray();
            }
            record += "tile=" + QByteArray::number(size) + ' '
                      + outputFolder.relativeFilePath(QFileInfo(file).absoluteFilePath()).toUtf8() + '\n';
        }
    }
    return record;
}

bool ImageTiling::tilesUpToDate(int imageNumber)
{
    if (levels.isEmpty() || manifest.isEmpty() || source.isEmpty())
        return false;
    // The record lies in the output folder, which anybody may have filled.
    const QString recordPath = manifestPath(imageNumber);
    QByteArray record;
    QString refusal;
    if (!BcOutsideFile::read(recordPath, BcOutsideFile::TileRecord, &record, &refusal)) {
        // A photo not yet tiled has no record: nothing to say.
        if (QFileInfo::exists(recordPath))
            qCWarning(lcExport) << refusal;
        return false;
    }
    // Times alone say little: a renamed, swapped or restored photo can be older than
    // the tiles it replaces. The cheap part of the record is compared first; the source
    // is read for its hash only when that matches.
    if (!record.startsWith(manifest)) {
        qCDebug(lcExport) << "Tile source changed";
        return false;
    }
    const QByteArray hashLine = "hash=" + fileContentHash(source) + '\n';
    if (hashLine.size() <= 6 || record.mid(manifest.size(), hashLine.size()) != hashLine) {
        qCDebug(lcExport) << "Tile source content changed";
        return false;
    }
    // Every tile, not only a few: a missing or cut short tile anywhere is cut again.
    const QByteArray tiles = tileRecord(imageNumber);
    if (tiles.isEmpty() || record.mid(manifest.size() + hashLine.size()) != tiles) {
        qCDebug(lcExport) << "Tiles missing or changed";
        return false;
    }
    return true;
}

BcImageSPtr ImageTiling::cutTile(const BcImageSPtr &level, const ImageTile &tile, int tileSize, int overlap, bool inMemory)
{
    return cutTile(level, 0, level->size(), tile, tileSize, overlap, inMemory);
}

BcImageSPtr ImageTiling::cutTile(const BcImageSPtr &band, int bandTop, const QSize &levelSize, const ImageTile &tile,
                                 int tileSize, int overlap, bool inMemory)
{
    const int w = tile.fileSize.width();
    const int h = tile.fileSize.height();
    BcImageSPtr image = inMemory ? BcImageSPtr(new BcImage) : BcImageSPtr(new BcTiledImage);
    // The wanted rectangle in level pixels, clipped to the level.
    const QRect wanted(tile.x * tileSize - overlap, tile.y * tileSize - overlap, w, h);
    const QRect clipped = wanted.intersected(QRect(QPoint(0, 0), levelSize));
    // The copy and the repeated edges write every pixel of a tile whose overlap is at
    // most one pixel; anything else shows red where nothing was copied.
    const bool written = !clipped.isEmpty() && overlap <= 1;
    if (!image->allocate(w, h, band->depth(), written ? kBcNoFill : BcRgbaF(1, 0, 0, 1)))
        return BcImageSPtr();
    if (!written)
        image->fill(BcRgbaF(1, 0, 0, 1));
    if (clipped.isEmpty())
        return image;
    const int dx = clipped.x() - wanted.x();
    const int dy = clipped.y() - wanted.y();
    const int top = clipped.y() - bandTop;
    image->copyRowsFrom(band, clipped.x(), top, clipped.width(), clipped.height(), dx, dy);
    // Repeat the edges where the overlap reaches outside the level.
    if (dx > 0) {
        for (int y = dy; y < dy + clipped.height(); ++y)
            image->setPixelF(0, y, band->pixelF(0, top + y - dy));
    }
    if (dx + clipped.width() < w) {
        const int lastColumn = levelSize.width() - 1;
        for (int y = dy; y < dy + clipped.height(); ++y)
            image->setPixelF(w - 1, y, band->pixelF(lastColumn, top + y - dy));
    }
    if (dy > 0) {
        for (int x = 0; x < w; ++x)
            image->setPixelF(x, 0, image->pixelF(x, 1));
    }
    if (dy + clipped.height() < h && h >= 2) {
        for (int x = 0; x < w; ++x)
            image->setPixelF(x, h - 1, image->pixelF(x, h - 2));
    }
    return image;
}

void ImageTiling::releaseTransform()
{
    if (transform)
        cmsDeleteTransform(static_cast<cmsHTRANSFORM>(transform));
    if (inputProfile)
        cmsCloseProfile(static_cast<cmsHPROFILE>(inputProfile));
    if (outputProfile)
        cmsCloseProfile(static_cast<cmsHPROFILE>(outputProfile));
    transform = inputProfile = outputProfile = nullptr;
}

bool ImageTiling::setupTransform(const BcImage &image)
{
    releaseTransform();
    const QByteArray icc = image.iccProfile();
    cmsHPROFILE in = icc.isEmpty() ? cmsCreate_sRGBProfile()
                                   : cmsOpenProfileFromMem(icc.constData(), cmsUInt32Number(icc.size()));
    if (!in) {
        qCDebug(lcExport).noquote() << "error in input color profile " << image.iccProfileDescription();
        return false;
    }
    cmsHPROFILE out = cmsCreate_sRGBProfile();
    if (!out) {
        cmsCloseProfile(in);
        qCDebug(lcExport) << "error in output color profile";
        return false;
    }
    inputProfile = in;
    outputProfile = out;
    const cmsUInt32Number format = imagetiling::pixelFormat(image.depth());
    transform = cmsCreateTransform(in, format, out, format, INTENT_PERCEPTUAL, 0);
    if (!transform)
        qCDebug(lcExport) << "Error: failed to create Transform from cmsCreateTransform";
    srgbProfile = iccProfileBytes(out);
    return transform != nullptr;
}

// ---- levels in bands of rows ---------------------------------------------------------------------

// Every level but a whole level 0 lives as a band of its rows: enough for one row of tiles
// with their overlap and the row a halving still pairs. A row handed to a level is halved
// into the next level as soon as its pair is there, and a row of tiles is written as soon
// as its last row is; the band then drops what no tile or halving needs any more. Memory
// is a few rows of tiles per level, whatever the size of the photo.
class ImageTiling::Bands
{
public:
    struct Level
    {
        QSize size;
        BcImageSPtr band;
        bool whole = false;
        int top = 0;
        int filled = 0;
        int tileRow = 0;
        int tilesDown = 0;
        QList<ImageTile> tiles;
        QMap<QChar, QVariant> variables;
    };

    Bands(ImageTiling &tiling, BcProgressSPtr progress, bool convert) : m_tiling(tiling), m_progress(progress), m_convert(convert) {}

    bool setUp(const BcImage &metadata, const BcImageSPtr &whole, int imageNumber)
    {
        const int rows = m_tiling.tileSize + 2 * m_tiling.overlap + 1;
        m_levels.resize(size_t(m_tiling.levels.size()));
        for (size_t k = 0; k < m_levels.size(); ++k) {
            Level &level = m_levels[k];
            level.size = m_tiling.levels.at(int(k));
            level.tiles = tileGrid(level.size, m_tiling.tileSize, m_tiling.overlap);
            level.tilesDown = (level.size.height() + m_tiling.tileSize - 1) / m_tiling.tileSize;
            level.variables = m_tiling.levelVariables(imageNumber, int(k));
            if (k == 0 && whole) {
                level.band = whole;
                level.whole = true;
                continue;
            }
            const int height = std::min(level.size.height(), rows);
            level.whole = height == level.size.height();
            level.band = BcImageSPtr(new BcImage);
            if (!level.band->allocate(level.size.width(), height, 1, kBcNoFill))
                return false;
            // Tiles take their profile from the rows they are cut from.
            level.band->iccProfileData = metadata.iccProfileData;
        }
        return true;
    }

    // Where the next row of level k goes.
    uchar *nextRow(int k)
    {
        Level &level = m_levels[size_t(k)];
        if (!level.whole && level.filled - level.top == level.band->height()) {
            // Full: keep the rows the pending row of tiles and the next halving still need.
            const int keep = std::max(level.top, std::min(level.tileRow * m_tiling.tileSize - m_tiling.overlap, level.filled - 1));
            const int kept = level.filled - keep;
            const qsizetype bytes = qsizetype(level.size.width()) * 4;
            for (int i = 0; i < kept; ++i)
                std::memmove(level.band->pixelPointer(0, i, true), level.band->pixelPointer(0, keep - level.top + i, false), size_t(bytes));
            level.top = keep;
        }
        return level.band->pixelPointer(0, level.filled - level.top, true);
    }

    // Row filled of level k is there: halves it into the next level with its pair and
    // writes the row of tiles it completes. False on a failed tile or a cancel.
    bool rowDone(int k)
    {
        Level &level = m_levels[size_t(k)];
        ++level.filled;
        if (size_t(k) + 1 < m_levels.size()) {
            const bool pair = level.filled % 2 == 0;
            if (pair || level.filled == level.size.height()) {
                const uchar *first = row(level, pair ? level.filled - 2 : level.filled - 1);
                const uchar *second = pair ? row(level, level.filled - 1) : nullptr;
                halveRows(first, second, level.size.width(), nextRow(k + 1));
                if (!rowDone(k + 1))
                    return false;
            }
        }
        const int tileSize = m_tiling.tileSize;
        while (level.tileRow < level.tilesDown
               && level.filled >= std::min(level.size.height(), (level.tileRow + 1) * tileSize + m_tiling.overlap)) {
            if (m_tiling.cancelled(m_progress))
                return false;
            const int across = (level.size.width() + tileSize - 1) / tileSize;
            for (int i = level.tileRow * across; i < (level.tileRow + 1) * across; ++i) {
                const ImageTile &tile = level.tiles.at(i);
                const QString file = expand(level.variables, m_tiling.tileFilePattern, tile.x, tile.y);
                if (!m_tiling.writeTile(level.band, level.top, level.size, tile, file, m_convert))
                    return false;
            }
            ++level.tileRow;
        }
        return true;
    }

private:
    const uchar *row(Level &level, int y) { return level.band->pixelPointer(0, y - level.top, false); }

    ImageTiling &m_tiling;
    BcProgressSPtr m_progress;
    bool m_convert = false;
    std::vector<Level> m_levels;
};

// ---- idle workers helping the photos still tiled ---------------------------------------------

// Where the workers of a batch that find no photo left to start offer their cores to the
// photos still being tiled, so that the batch does not end on one core: a photo hands a
// waiting helper a share of its work (see Streams), the photo with the most rows left first.
class ImageTiling::HelpDesk
{
public:
    // What a photo being tiled shows the desk: the rows it has left to read, while it can
    // still give a share away.
    struct Offer
    {
        std::atomic<int> rowsLeft{0};
        std::atomic<bool> canShare{true};
    };

    // Around each photo a worker tiles: helpers wait while photos are in progress.
    void photoStarted()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        ++m_inProgress;
    }
    void photoDone()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            --m_inProgress;
        }
        m_changed.notify_all();
    }
    // A photo that can give shares, from its start to its end.
    void enter(const Offer *offer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_offers.push_back(offer);
    }
    void leave(const Offer *offer)
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_offers.erase(std::remove(m_offers.begin(), m_offers.end(), offer), m_offers.end());
    }
    // Whether a helper waits for a share: asked by each photo at each row, so it costs a load.
    bool wanted() const { return m_unserved.load(std::memory_order_relaxed) > 0; }
    // Gives the share make() makes to a waiting helper when offer has the most rows left of
    // the photos that can share; make is not called otherwise. The share is run to its end
    // by the helper that takes it.
    void give(const Offer *offer, const std::function<std::function<void()>()> &make)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (m_waiting <= int(m_shares.size()))
                return;
            const int left = offer->rowsLeft.load(std::memory_order_relaxed);
            for (const Offer *other : m_offers) {
                if (other != offer && other->canShare.load(std::memory_order_relaxed)
                    && other->rowsLeft.load(std::memory_order_relaxed) > left)
                    return;
            }
            m_shares.push_back(make());
            countUnserved();
        }
        m_changed.notify_all();
    }
    // Run by a worker with no photo left to start: runs the shares it is given until no
    // photo is in progress any more.
    void help()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            if (!m_shares.empty()) {
                const std::function<void()> share = std::move(m_shares.front());
                m_shares.erase(m_shares.begin());
                lock.unlock();
                share();
                lock.lock();
                continue;
            }
            if (m_inProgress == 0)
                return;
            ++m_waiting;
            countUnserved();
            m_changed.wait(lock, [this] { return !m_shares.empty() || m_inProgress == 0; });
            --m_waiting;
            countUnserved();
        }
    }

private:
    // What wanted() reads without the lock, from what the lock guards.
    void countUnserved() { m_unserved.store(m_waiting - int(m_shares.size()), std::memory_order_relaxed); }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_inProgress = 0;
    // Helpers waiting, and the shares given that none has taken yet: never more of those
    // than of these, so that every share given is run.
    int m_waiting = 0;
    std::vector<std::function<void()>> m_shares;
    std::atomic<int> m_unserved{0};
    std::vector<const Offer *> m_offers;
};

// ---- levels streamed into their tiles ----------------------------------------------------------

// The levels of a photo read from its file a row at a time, each tile encoded as its rows
// come: a level holds the two rows a halving pairs and, for the rows of tiles in progress,
// an encoder per tile with the bytes it has made so far, instead of a band of rows as tall
// as a tile. The tiles are those Bands writes, byte for byte: each gets the same rows, with
// its edges repeated the same way, in the same order. For opaque 8-bit rows, JPEG tiles of
// the sizes tiles are made in memory, and overlaps of at most one pixel (see streams()).
//
// A photo of a batch can share its work with the batch's idle workers (see HelpDesk): a
// helper takes over the encoders of part of the tile columns of level 0, the photo's largest,
// and feeds them the rows the photo's own worker reads, from a ring of level 0's last rows.
// The worker keeps reading, the other columns and the smaller levels, and gives away half
// of its columns each time a helper waits, as long as enough rows are left to be worth it.
// Each encoder still gets the same rows in the same order: the tiles stay byte for byte.
class ImageTiling::Streams
{
public:
    struct TileRow
    {
        int row = 0;
        int next = 0;
        int height = 0;
        // One encoder per column of the Columns that holds it, from its first.
        std::vector<std::unique_ptr<BcJpegRowWriter>> writers;
    };
    // The tile columns [first, last) of a level, with their rows of tiles in progress and
    // the row an edge tile's pixels are put together in.
    struct Columns
    {
        int first = 0;
        int last = 0;
        int nextTileRow = 0;
        // At most two: a row of tiles begins in the overlap of the one before.
        std::vector<TileRow> active;
        std::vector<uchar> row;
    };
    struct Level
    {
        QSize size;
        // The level's last rows, the next one at filled % ring: the two a halving pairs, or
        // once level 0 shares, as many as its helpers may still need.
        std::vector<uchar> rows;
        int ring = 2;
        int filled = 0;
        int across = 0;
        int tilesDown = 0;
        QList<ImageTile> tiles;
        QMap<QChar, QVariant> variables;
        // The columns this worker encodes: all of them, but those of level 0 it shared.
        Columns columns;
    };
    // The columns of level 0 a helper encodes, and the first row it has not fed them yet.
    struct Share
    {
        Columns columns;
        int next = 0;
        bool done = false;
    };

    Streams(ImageTiling &tiling, const BcImage &metadata, int imageNumber)
        : m_tiling(tiling)
        , m_convert(tiling.prepareConversion(metadata))
        , m_desk(tiling.m_help)
    {
        m_tileMetadata.iccProfileData = m_convert ? tiling.srgbProfile : metadata.iccProfileData;
        m_tileMetadata.properties.insert(QStringLiteral("q"), QString::number(tiling.quality));
        m_tileMetadata.options.insert("quality", tiling.quality);
        m_tileMetadata.options.insert("nometadata", true);
        m_levels.resize(size_t(tiling.levels.size()));
        for (size_t k = 0; k < m_levels.size(); ++k) {
            Level &level = m_levels[k];
            level.size = tiling.levels.at(int(k));
            level.tiles = tileGrid(level.size, tiling.tileSize, tiling.overlap);
            level.across = (level.size.width() + tiling.tileSize - 1) / tiling.tileSize;
            level.tilesDown = (level.size.height() + tiling.tileSize - 1) / tiling.tileSize;
            level.variables = tiling.levelVariables(imageNumber, int(k));
            level.rows.resize(size_t(level.ring) * rowBytes(level));
            level.columns.last = level.across;
            level.columns.row.resize(size_t(tiling.tileSize + 2 * tiling.overlap) * 4);
        }
        if (m_desk && !m_levels.empty()) {
            m_offer.rowsLeft.store(m_levels.front().size.height(), std::memory_order_relaxed);
            m_desk->enter(&m_offer);
        }
    }
    ~Streams()
    {
        // Helpers still at work stop, and are waited for: they use this.
        endShares(true);
    }
    Streams(const Streams &) = delete;
    Streams &operator=(const Streams &) = delete;

    // Where the next row of level k goes.
    uchar *nextRow(int k)
    {
        Level &level = m_levels[size_t(k)];
        if (k == 0 && !m_shares.empty())
            waitForRing(level);
        return rowAt(level, level.filled);
    }

    // Row filled of level k is there: goes to the tiles it belongs to and, with its pair,
    // is halved into the next level. False on a failed tile or a cancel.
    bool rowDone(int k)
    {
        Level &level = m_levels[size_t(k)];
        // A helper's failed tile stops the photo as one of this worker's would.
        if (k == 0 && m_shareFailed.load(std::memory_order_relaxed))
            return false;
        const int y = level.filled++;
        if (!toTiles(level, level.columns, rowAt(level, y), y))
            return false;
        if (k == 0 && m_desk)
            shareRows(level);
        if (size_t(k) + 1 < m_levels.size()) {
            const bool pair = level.filled % 2 == 0;
            if (pair || level.filled == level.size.height()) {
                const uchar *first = rowAt(level, pair ? level.filled - 2 : level.filled - 1);
                const uchar *second = pair ? rowAt(level, level.filled - 1) : nullptr;
                halveRows(first, second, level.size.width(), nextRow(k + 1));
                if (!rowDone(k + 1))
                    return false;
            }
        }
        return true;
    }

    // Waits for the helpers to feed their columns every row and write their tiles; false
    // when one of them failed (the tile is named as any other).
    bool finish() { return endShares(false); }

private:
    // Rows of level 0 kept for the helpers: they take what is there in one go, so the ring
    // is what lets this worker read ahead of the slowest of them.
    static constexpr int shareRing = 64;
    // Rows handed to the helpers at once; fewer would wake them for too little work.
    static constexpr int shareBatch = 8;
    // A share of fewer rows than this is not worth a helper's start.
    static constexpr int shareLeast = 128;

    static size_t rowBytes(const Level &level) { return size_t(level.size.width()) * 4; }
    uchar *rowAt(Level &level, int y) { return level.rows.data() + size_t(y % level.ring) * rowBytes(level); }

    // The level row that row r of the tiles of tile row t shows: the overlap reaching
    // outside the level repeats its edge row.
    int levelRow(const Level &level, int t, int r) const
    {
        return std::clamp(t * m_tiling.tileSize - m_tiling.overlap + r, 0, level.size.height() - 1);
    }

    bool failed(const Level &level, const ImageTile &tile)
    {
        QMutexLocker lock(&m_tiling.m_transformMutex);
        if (m_tiling.m_failedTile.isEmpty())
            m_tiling.m_failedTile = expand(level.variables, m_tiling.tileFilePattern, tile.x, tile.y);
        return false;
    }

    // Row y of level (at source) goes to the tiles of columns it belongs to.
    bool toTiles(const Level &level, Columns &columns, const uchar *source, int y)
    {
        while (columns.nextTileRow < level.tilesDown && levelRow(level, columns.nextTileRow, 0) == y) {
            if (m_tiling.cancelled(BcProgressSPtr()))
                return false;
            TileRow started;
            started.row = columns.nextTileRow++;
            const int first = started.row * level.across;
            started.height = level.tiles.at(first).fileSize.height();
            for (int x = columns.first; x < columns.last; ++x) {
                const ImageTile &tile = level.tiles.at(first + x);
                started.writers.push_back(std::make_unique<BcJpegRowWriter>());
                if (!started.writers.back()->start(&m_tileMetadata, tile.fileSize.width(), tile.fileSize.height()))
                    return failed(level, tile);
            }
            columns.active.push_back(std::move(started));
        }
        const int width = level.size.width();
        for (TileRow &row : columns.active) {
            for (; row.next < row.height && levelRow(level, row.row, row.next) == y; ++row.next) {
                for (int x = columns.first; x < columns.last; ++x) {
                    const ImageTile &tile = level.tiles.at(row.row * level.across + x);
                    BcJpegRowWriter &writer = *row.writers[size_t(x - columns.first)];
                    const int w = tile.fileSize.width();
                    const int left = tile.x * m_tiling.tileSize - m_tiling.overlap;
                    const int from = std::max(left, 0);
                    const int to = std::min(left + w, width);
                    // A row inside the level, to be written as it is, goes to the encoder
                    // from the level's own row.
                    if (from == left && to == left + w && !m_convert) {
                        if (!writer.writeRow(source + size_t(from) * 4))
                            return failed(level, tile);
                        continue;
                    }
                    uchar *out = columns.row.data();
                    std::memcpy(out + size_t(from - left) * 4, source + size_t(from) * 4, size_t(to - from) * 4);
                    for (int c = 0; c < from - left; ++c)
                        std::memcpy(out + size_t(c) * 4, source, 4);
                    for (int c = to - left; c < w; ++c)
                        std::memcpy(out + size_t(c) * 4, source + size_t(width - 1) * 4, 4);
                    if (m_convert) {
                        QMutexLocker lock(&m_tiling.m_transformMutex);
                        cmsDoTransform(static_cast<cmsHTRANSFORM>(m_tiling.transform), out, out, cmsUInt32Number(w));
                    }
                    if (!writer.writeRow(out))
                        return failed(level, tile);
                }
            }
        }
        while (!columns.active.empty() && columns.active.front().next == columns.active.front().height) {
            TileRow &done = columns.active.front();
            for (int x = columns.first; x < columns.last; ++x) {
                const ImageTile &tile = level.tiles.at(done.row * level.across + x);
                QByteArray bytes;
                std::unique_ptr<BcJpegRowWriter> &writer = done.writers[size_t(x - columns.first)];
                if (!writer->finish(&bytes))
                    return failed(level, tile);
                writer.reset();
                const QString file = expand(level.variables, m_tiling.tileFilePattern, tile.x, tile.y);
                auto write = [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); };
                if (!m_tiling.writeThroughGate(file, write))
                    return failed(level, tile);
            }
            columns.active.erase(columns.active.begin());
        }
        return true;
    }

    // After each row of level 0: the helpers get the rows read so far, a batch at a time,
    // and a helper that waits for work gets a share of the columns when enough rows are left.
    void shareRows(Level &level)
    {
        const int left = level.size.height() - level.filled;
        m_offer.rowsLeft.store(left, std::memory_order_relaxed);
        if (!m_shares.empty() && (level.filled % shareBatch == 0 || left == 0)) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_read = level.filled;
            }
            m_changed.notify_all();
        }
        if (!m_desk->wanted())
            return;
        const int count = level.columns.last - level.columns.first;
        if (count < 2 || left < shareLeast) {
            m_offer.canShare.store(false, std::memory_order_relaxed);
            return;
        }
        m_desk->give(&m_offer, [&] {
            if (level.ring < shareRing) {
                // The rows a halving may still pair move to their places in the ring.
                std::vector<uchar> ring(size_t(shareRing) * rowBytes(level));
                for (int y = std::max(level.filled - level.ring, 0); y < level.filled; ++y)
                    std::memcpy(ring.data() + size_t(y % shareRing) * rowBytes(level), rowAt(level, y), rowBytes(level));
                level.rows.swap(ring);
                level.ring = shareRing;
            }
            // The later half of the columns, with their encoders as they are: the helper goes
            // on from the next row.
            const int split = level.columns.first + count / 2;
            Share share;
            share.columns.first = split;
            share.columns.last = level.columns.last;
            share.columns.nextTileRow = level.columns.nextTileRow;
            share.columns.row.resize(level.columns.row.size());
            for (TileRow &row : level.columns.active) {
                TileRow part;
                part.row = row.row;
                part.next = row.next;
                part.height = row.height;
                for (size_t x = size_t(split - level.columns.first); x < row.writers.size(); ++x)
                    part.writers.push_back(std::move(row.writers[x]));
                row.writers.resize(size_t(split - level.columns.first));
                share.columns.active.push_back(std::move(part));
            }
            qCDebug(lcExport) << "Tile columns" << split << "to" << level.columns.last - 1 << "shared from row" << level.filled;
            level.columns.last = split;
            share.next = level.filled;
            Share *given = nullptr;
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_shares.push_back(std::move(share));
                given = &m_shares.back();
                // The helper starts from the rows read so far.
                m_read = level.filled;
            }
            return std::function<void()>([this, given] { runShare(*given); });
        });
    }

    // Run by a helper: feeds the share's columns each row of level 0 as it is read, until
    // the last, or until this worker stops.
    void runShare(Share &share)
    {
        Level &level = m_levels.front();
        std::unique_lock<std::mutex> lock(m_mutex);
        bool ok = true;
        while (ok && share.next < level.size.height()) {
            m_changed.wait(lock, [&] { return m_read > share.next || m_stopShares; });
            if (m_stopShares)
                break;
            const int read = m_read;
            lock.unlock();
            int y = share.next;
            try {
                for (; ok && y < read; ++y)
                    ok = toTiles(level, share.columns, rowAt(level, y), y);
            } catch (...) {
                ok = false;
                const std::lock_guard<std::mutex> faultLock(m_mutex);
                if (!m_fault)
                    m_fault = std::current_exception();
            }
            lock.lock();
            share.next = y;
            if (!ok)
                m_shareFailed.store(true, std::memory_order_relaxed);
            m_changed.notify_all();
        }
        share.done = true;
        // Its encoders go with the helper's work: a stopped share holds unfinished tiles.
        share.columns.active.clear();
        m_changed.notify_all();
    }

    // Before this worker reads a row into the ring: the helpers are past the row it replaces.
    void waitForRing(const Level &level)
    {
        const int replaced = level.filled - level.ring;
        if (replaced < m_ringFree)
            return;
        std::unique_lock<std::mutex> lock(m_mutex);
        // Rows not handed yet are handed now, or a helper at the end of what it has would
        // wait for this worker as it waits for the helper.
        m_read = level.filled;
        m_changed.notify_all();
        m_changed.wait(lock, [&] {
            int least = level.size.height();
            for (const Share &share : m_shares)
                least = share.done ? least : std::min(least, share.next);
            m_ringFree = least;
            return least > replaced || m_stopShares;
        });
    }

    // Ends the shares: waits for the helpers to be done with them, or first stops them.
    // False when one failed; the first fault of a helper is thrown here, on this worker.
    bool endShares(bool stop)
    {
        if (m_desk && !m_left) {
            m_left = true;
            m_offer.canShare.store(false, std::memory_order_relaxed);
            m_desk->leave(&m_offer);
        }
        if (m_shares.empty())
            return true;
        std::exception_ptr fault;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // Rows that will not come (a photo cut short, a failed tile) are waited for by no one.
            const Level &first = m_levels.front();
            if (stop || m_shareFailed.load(std::memory_order_relaxed) || first.filled < first.size.height())
                m_stopShares = true;
            else
                m_read = first.filled;
            m_changed.notify_all();
            m_changed.wait(lock, [&] {
                return std::all_of(m_shares.begin(), m_shares.end(), [](const Share &share) { return share.done; });
            });
            fault = std::exchange(m_fault, nullptr);
        }
        const bool ok = !m_shareFailed.load(std::memory_order_relaxed);
        m_shares.clear();
        if (fault && !stop)
            std::rethrow_exception(fault);
        return ok;
    }

    ImageTiling &m_tiling;
    bool m_convert = false;
    BcImage m_tileMetadata;
    std::vector<Level> m_levels;
    HelpDesk *m_desk = nullptr;
    HelpDesk::Offer m_offer;
    bool m_left = false;
    // The shares given (a list: each stays where its helper holds it), and what they share
    // with this worker under the mutex: the rows of level 0 read so far, whether they stop,
    // and a helper's exception.
    std::list<Share> m_shares;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_read = 0;
    bool m_stopShares = false;
    std::exception_ptr m_fault;
    std::atomic<bool> m_shareFailed{false};
    // The least row every helper still needs, as last seen: rows before it can be replaced.
    int m_ringFree = 0;
};

bool ImageTiling::writeThroughGate(const QString &file, const std::function<bool(QIODevice *)> &write)
{
    QString error;
    if (m_batch ? outputGate->writeInBatch(*m_batch, file, write, &error) : outputGate->write(file, write, &error))
        return true;
    // Why the first tile could not be written (a full disk) is named with it.
    QMutexLocker lock(&m_transformMutex);
    if (m_failedReason.isEmpty())
        m_failedReason = error;
    return false;
}

QString ImageTiling::linkRefusal(const QString &file) const
{
    const BcBeneathPlace place = outputGate->placeOf(file);
    const QString link = place.root().linkOnTheWay(place.relative);
    if (link.isEmpty())
        return QString();
    return QCoreApplication::translate("Export", "Refused to write '%1': '%2' is a link, which is not followed")
        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(link));
}

bool ImageTiling::streams() const
{
    return tileSize < 2000 && overlap <= 1
           && jpegSuffixes().contains(QFileInfo(tileFilePattern).suffix(), Qt::CaseInsensitive);
}

bool ImageTiling::cancelled(const BcProgressSPtr &progress) const
{
    return (cancel && cancel->load(std::memory_order_relaxed)) || (progress && progress->isCanceled());
}

bool ImageTiling::recordTiles(int imageNumber, const std::function<bool(bool &complete)> &make)
{
    m_failedTile.clear();
    m_failedReason.clear();
    m_recordHead.clear();
    // Tiles half rewritten belong to no source until all of them are written.
    const QString manifestFile = manifestPath(imageNumber);
    if (!outputGate->isUsersFile(manifestFile))
        outputGate->remove(manifestFile);
    // Size and time in the manifest were taken before the photo was read, so a photo
    // changed since then leaves a record the next export finds stale.
    const QByteArray hash = manifest.isEmpty() ? QByteArray() : fileContentHash(source);
    // A photo tiled on its own brings its tiles to the disk when they are all written; a
    // batch of photos does so once for all of them.
    BcFileBatch ownBatch;
    const bool own = !m_batch;
    if (own)
        m_batch = &ownBatch;
    bool complete = true;
    const bool made = make(complete);
    if (own) {
        m_batch = nullptr;
        // The tiles written so far replace the old ones, as a stopped export leaves them.
        QString failed;
        QString why;
        if (!ownBatch.commit(&why, &failed) && m_failedTile.isEmpty()) {
            m_failedTile = failed;
            m_failedReason = why;
        }
    }
    if (!made || !m_failedTile.isEmpty())
        return false;
    if (manifest.isEmpty() || !complete || hash.isEmpty())
        return true;
    m_recordHead = manifest + "hash=" + hash + '\n';
    if (!own)
        return true;
    // Only tiles on the disk are recorded: a record never vouches for tiles a crash lost.
    const QByteArray record = recordOf(imageNumber, std::exchange(m_recordHead, {}));
    if (!record.isEmpty() && !outputGate->writeWhole(manifestFile, record, &m_failedReason)) {
        m_failedTile = manifestFile;
        return false;
    }
    return true;
}

QByteArray ImageTiling::recordOf(int imageNumber, const QByteArray &head) const
{
    const QByteArray tiles = tileRecord(imageNumber);
    return tiles.isEmpty() ? QByteArray() : head + tiles;
}

bool ImageTiling::makeTiles(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber)
{
    return recordTiles(imageNumber, [&](bool &complete) {
        if (!makeLevels(image, levelProgress, tileProgress, imageNumber))
            return false;
        complete = !cancelled(levelProgress) && !cancelled(tileProgress);
        return true;
    });
}

bool ImageTiling::makeLevels(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber)
{
    if (!image->isTiled() && halvesInBands(image->size(), image->depth())) {
        if (levelProgress)
            levelProgress->increment();
        // The photo is level 0 whole; the smaller levels pass through bands of rows.
        return makeBands(*image, image, imageNumber, tileProgress, [&](Bands &bands) {
            for (int y = 0; y < image->height(); ++y) {
                if (!bands.rowDone(0))
                    return false;
            }
            return true;
        });
    }
    BcImageSPtr current = image;
    for (int level = 0; level < levels.size() && current; ++level) {
        if (levelProgress) {
            levelProgress->increment();
            if (levelProgress->isCanceled())
                return true;
        }
        const QSize size = levels.at(level);
        if (current->width() != size.width()) {
            BcImageSPtr scaled(new BcTiledImage);
            const bool half = halveLevels && current->depth() == 1
                              && size == QSize((current->width() + 1) / 2, (current->height() + 1) / 2);
            if (!(half ? halveImage(current, scaled.data(), tileProgress)
                       : scaled->scaled(current, tileProgress, size.width(), size.height()))) {
                if (tileProgress && tileProgress->isCanceled())
                    return true;
                m_failedTile = expand(levelVariables(imageNumber, level), tileFilePattern, 0, 0);
                return false;
            }
            scaled->iccProfileData = current->iccProfileData;
            current = scaled;
        }
        if (!saveLevel(current, level, imageNumber, tileProgress))
            return false;
    }
    return true;
}

bool ImageTiling::prepareConversion(const BcImage &image)
{
    const bool convert = convertToSrgb && !image.iccProfile().isEmpty()
                         && !image.iccProfileDescription().startsWith(QLatin1String("sRGB"));
    return convert && setupTransform(image);
}

bool ImageTiling::writeTile(const BcImageSPtr &band, int bandTop, const QSize &levelSize, const ImageTile &tile,
                            const QString &file, bool convert)
{
    const bool inMemory = tileSize < 2000 || convert;
    BcImageSPtr tileImage = cutTile(band, bandTop, levelSize, tile, tileSize, overlap, inMemory);
    bool written = false;
    if (tileImage) {
        if (convert) {
            QMutexLocker lock(&m_transformMutex);
            for (int y = 0; y < tileImage->height(); ++y) {
                uchar *row = tileImage->pixelPointer(0, y, true);
                cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), row, row, cmsUInt32Number(tileImage->width()));
            }
            tileImage->iccProfileData = srgbProfile;
        }
        tileImage->properties.insert(QStringLiteral("q"), QString::number(quality));
        tileImage->options.insert("quality", quality);
        tileImage->options.insert("nometadata", true);
        written = saveImageThrough(tileImage.data(), file, BcProgressSPtr(),
                                   [this](const QString &path, const std::function<bool(QIODevice *)> &write) {
                                       return writeThroughGate(path, write);
                                   });
    }
    if (!written) {
        // One named file says enough; the other tiles are not attempted.
        QMutexLocker lock(&m_transformMutex);
        if (m_failedTile.isEmpty())
            m_failedTile = file;
    }
    return written;
}

bool ImageTiling::saveLevel(const BcImageSPtr &image, int level, int imageNumber, BcProgressSPtr tileProgress)
{
    const bool convert = prepareConversion(*image);
    QList<ImageTile> tiles = tileGrid(image->size(), tileSize, overlap);
    if (tileProgress) {
        tileProgress->start();
        tileProgress->setLabel(QCoreApplication::translate("Tiling", "Saving Level %1").arg(level));
        tileProgress->setMaximum(int(tiles.size()));
    }
    const QMap<QChar, QVariant> variables = levelVariables(imageNumber, level);
    std::atomic<bool> canceled{false};
    std::atomic<int> finished{0};
    auto job = [&, image](const ImageTile &tile) {
        if (!canceled.load() && !cancelled(BcProgressSPtr())) {
            const QString file = expand(variables, tileFilePattern, tile.x, tile.y);
            if (!writeTile(image, 0, image->size(), tile, file, convert))
                canceled.store(true);
        }
        finished.fetch_add(1);
    };
    if (!writeInParallel) {
        for (const ImageTile &tile : std::as_const(tiles)) {
            job(tile);
            if (tileProgress)
                tileProgress->setValue(finished.load());
        }
        if (tileProgress)
            tileProgress->stop();
        return m_failedTile.isEmpty();
    }
    QFuture<void> future = QtConcurrent::map(QThreadPool::globalInstance(), tiles, job);
    // The GUI stays responsive while the pool saves; the timer carries progress and the
    // cancel request across.
    QFutureWatcher<void> watcher;
    QEventLoop loop;
    QTimer timer;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        if (!tileProgress)
            return;
        tileProgress->setValue(finished.load());
        if (tileProgress->isCanceled())
            canceled.store(true);
    });
    watcher.setFuture(future);
    timer.start(50);
    if (!future.isFinished())
        loop.exec();
    future.waitForFinished();
    if (tileProgress)
        tileProgress->stop();
    return m_failedTile.isEmpty();
}

bool ImageTiling::halvesInBands(const QSize &size, int depth) const
{
    if (!halveLevels || depth != 1 || levels.isEmpty() || levels.first() != size || tileSize <= 0 || overlap < 0)
        return false;
    for (int k = 1; k < levels.size(); ++k) {
        const QSize &above = levels.at(k - 1);
        if (levels.at(k) != QSize((above.width() + 1) / 2, (above.height() + 1) / 2))
            return false;
    }
    return true;
}

bool ImageTiling::makeBands(const BcImage &metadata, const BcImageSPtr &whole, int imageNumber, BcProgressSPtr progress,
                            const std::function<bool(Bands &)> &feed)
{
    Bands bands(*this, progress, prepareConversion(metadata));
    if (!bands.setUp(metadata, whole, imageNumber)) {
        m_failedTile = expand(levelVariables(imageNumber, 0), tileFilePattern, 0, 0);
        return false;
    }
    // A cancel stops the feed without a failure.
    return feed(bands) || m_failedTile.isEmpty();
}

bool ImageTiling::makeTilesFromFile(const QString &file, int imageNumber, bool *read, QString *readError)
{
    *read = false;
    const QString suffix = QFileInfo(file).suffix().toLower();
    if (suffix != QLatin1String("jpg") && suffix != QLatin1String("jpeg"))
        return false;
    BcJpegRowReader reader;
    if (!reader.open(file) || !halvesInBands(QSize(reader.width(), reader.height()), 1))
        return false;
    BcImage metadata;
    reader.copyMetadataTo(&metadata);
    // The rows of a JPEG photo are opaque: its tiles can be encoded as the rows come.
    auto feed = [&](auto &levels) {
        for (int y = 0; y < reader.height(); ++y) {
            if (!reader.readRows(levels.nextRow(0), 0, 1) || !levels.rowDone(0))
                return false;
        }
        *read = reader.finish();
        return true;
    };
    recordTiles(imageNumber, [&](bool &complete) {
        bool made = false;
        if (streams()) {
            Streams levels(*this, metadata, imageNumber);
            made = feed(levels) || m_failedTile.isEmpty();
            // What helpers encode is written before the tiles are recorded.
            made = levels.finish() && made;
        } else {
            made = makeBands(metadata, BcImageSPtr(), imageNumber, BcProgressSPtr(), feed);
        }
        // A photo damaged on the way keeps no record: its tiles are cut again next time.
        complete = *read && !cancelled(BcProgressSPtr());
        return made;
    });
    if (!*read && !cancelled(BcProgressSPtr()) && m_failedTile.isEmpty()) {
        qCWarning(lcExport).noquote() << file << reader.errorString();
        if (readError)
            *readError = reader.errorString();
    }
    return true;
}

// ---- many photos -------------------------------------------------------------------------------

std::vector<TilePhotoOutcome> ImageTiling::makeTilesOfPhotos(const std::vector<TilePhoto> &photos,
                                                             const std::function<void(ImageTiling &)> &setUp,
                                                             const PhotoLoader &load, BcProgressSPtr progress,
                                                             int workers)
{
    std::vector<TilePhotoOutcome> outcomes(photos.size());
    if (photos.empty())
        return outcomes;
    std::atomic<size_t> next{0};
    std::atomic<int> done{0};
    std::atomic<int> running{0};
    std::atomic<bool> stop{false};
    std::atomic<bool> finished{false};
    QSemaphore wholePhotos(2);
    // Workers with no photo left to start help the photos still being tiled.
    HelpDesk desk;
    // Every photo's tiles reach the disk together at the end, in one sync: a sync per
    // tile kept the workers waiting on the disk most of the time.
    BcFileBatch tiles;
    // The record of each photo's tiles, made by the worker that tiled it; empty where none
    // is to be written.
    std::vector<QByteArray> records(photos.size());
    // Run by the last worker, off the GUI thread: the tiles are placed, then the records
    // that vouch for them are written, so no record names a tile the disk may not have.
    auto finish = [&] {
        QString failed;
        QString why;
        ImageTiling tiling;
        setUp(tiling);
        if (!tiles.commit(&why, &failed)) {
            // The tile is named with its own photo, whichever photo failed before it.
            size_t blamed = 0;
            while (blamed < photos.size() && !tiling.isTileOf(photos[blamed].imageNumber, failed))
                ++blamed;
            if (blamed == photos.size()) {
                blamed = size_t(std::find_if(outcomes.begin(), outcomes.end(),
                                             [](const TilePhotoOutcome &outcome) { return outcome.failedTile.isEmpty(); })
                                - outcomes.begin());
            }
            if (blamed < outcomes.size()) {
                outcomes[blamed].failedTile = failed;
                outcomes[blamed].failure = why;
            }
            return;
        }
        BcFileBatch recorded;
        std::vector<QString> recordFiles(photos.size());
        for (size_t i = 0; i < photos.size(); ++i) {
            const QByteArray &record = records[i];
            if (record.isEmpty() || !outcomes[i].failedTile.isEmpty())
                continue;
            recordFiles[i] = tiling.manifestPath(photos[i].imageNumber);
            if (!tiling.outputGate->writeInBatch(recorded, recordFiles[i],
                                                 [&record](QIODevice *device) { return device->write(record) == record.size(); },
                                                 &outcomes[i].failure))
                outcomes[i].failedTile = recordFiles[i];
        }
        if (!recorded.commit(&why, &failed)) {
            const auto blamed = std::find(recordFiles.begin(), recordFiles.end(), failed);
            if (blamed != recordFiles.end()) {
                outcomes[size_t(blamed - recordFiles.begin())].failedTile = failed;
                outcomes[size_t(blamed - recordFiles.begin())].failure = why;
            }
        }
    };
    // A photo whose work throws (an allocation that failed) stops the others; the
    // exception is thrown again once every worker has been joined.
    BcWorkerFault fault;
    auto tilePhoto = [&](size_t i) {
        const TilePhoto &photo = photos[i];
        TilePhotoOutcome &outcome = outcomes[i];
        ImageTiling tiling;
        setUp(tiling);
        tiling.source = photo.source;
        tiling.manifest = photo.manifest;
        tiling.writeInParallel = false;
        tiling.cancel = &stop;
        tiling.m_batch = &tiles;
        tiling.m_help = &desk;
        bool read = false;
        if (photo.asStored && tiling.makeTilesFromFile(photo.source, photo.imageNumber, &read, &outcome.readError)) {
            outcome.read = read;
            if (read)
                outcome.fileTime = QFileInfo(photo.source).lastModified();
        } else {
            // Photos processed whole are held whole: no more of them at once than the
            // one being tiled and the one read beside it, whatever the number of cores.
            wholePhotos.acquire();
            const QSemaphoreReleaser held(&wholePhotos);
            if (const BcImageSPtr image = load(photo, &outcome.fileTime); image && image->isValid()) {
                outcome.read = true;
                tiling.makeTiles(image, BcProgressSPtr(), BcProgressSPtr(), photo.imageNumber);
            } else {
                outcome.readError = BcPhotoCheck::damageReason(photo.source);
            }
        }
        outcome.failedTile = tiling.failedTile();
        outcome.failure = tiling.failureReason();
        // The record takes the tiles' sizes as they will be once placed: it is made here,
        // beside the other workers, and written by the last one once they are placed.
        if (!tiling.m_recordHead.isEmpty() && outcome.failedTile.isEmpty())
            records[i] = tiling.recordOf(photo.imageNumber, tiling.m_recordHead);
    };
    // The tiles written so far go to the disk while the workers go on, so that the sync
    // that places them at the end has little more than the last photo's left to wait for:
    // one sync at a time, asked for each time a photo is done while others remain.
    imagetiling::BackgroundSync written([&] {
        ImageTiling tiling;
        setUp(tiling);
        tiling.outputGate->syncWritten(tiles);
    });
    QEventLoop loop;
    auto work = [&] {
        for (size_t i = next++; i < photos.size() && !stop.load(); i = next++) {
            desk.photoStarted();
            if (!fault.run([&] { tilePhoto(i); }))
                stop.store(true);
            desk.photoDone();
            if (size_t(done.fetch_add(1)) + 1 < photos.size() && !stop.load())
                written.request();
        }
        if (!stop.load())
            desk.help();
        if (running.fetch_sub(1) == 1) {
            if (!fault.failed())
                fault.run(finish);
            finished.store(true);
            // The GUI thread leaves its loop now rather than at its next poll.
            QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
        }
    };
    // Temporary files of an export that was killed before it placed its tiles go before
    // any worker writes beside them.
    {
        ImageTiling tiling;
        setUp(tiling);
        QSet<QString> swept;
        for (const TilePhoto &photo : photos)
            tiling.removeLeftovers(photo.imageNumber, &swept);
    }
    if (workers <= 0)
        workers = idealThreadCount();
    workers = int(std::min<size_t>(size_t(workers), photos.size()));
    running.store(workers);
    std::vector<std::thread> threads;
    for (int w = 0; w < workers; ++w)
        threads.emplace_back(work);
    // The GUI stays responsive while the workers tile; the timer carries progress and
    // the cancel request across.
    QTimer timer;
    int reported = 0;
    auto poll = [&] {
        for (const int now = done.load(); reported < now; ++reported) {
            if (progress)
                progress->increment();
        }
        if (progress && progress->isCanceled())
            stop.store(true);
        if (finished.load())
            loop.quit();
    };
    QObject::connect(&timer, &QTimer::timeout, &loop, poll);
    timer.start(20);
    if (!finished.load())
        loop.exec();
    for (std::thread &thread : threads)
        thread.join();
    poll();
    fault.rethrow();
    ImageTiling tiling;
    setUp(tiling);
    for (TilePhotoOutcome &outcome : outcomes) {
        if (!outcome.failedTile.isEmpty())
            outcome.refusal = tiling.linkRefusal(outcome.failedTile);
    }
    return outcomes;
}
