// The tile pyramid of one object image in an HTML5 output: every level cut into square
// tiles (optionally overlapping by one pixel), converted to sRGB when asked, written in
// parallel; tiles of an earlier export that are still valid are kept.
#pragma once

#include "common/boundary/bcoutputgate.h"
#include "common/bcprogress.h"
#include "config/tscconfigobjectoutputitem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRect>
#include <QSet>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QVariant>

#include <atomic>
#include <functional>
#include <vector>

class BcFileBatch;
class BcImage;
class OutputFileList;
using BcImageSPtr = QSharedPointer<BcImage>;

// One tile of a level: the level pixels it covers and the size of its file image.
struct ImageTile
{
    int x = 0;
    int y = 0;
    QRect covered;
    QSize fileSize;
};

// One photo of a batch of tiles: its file, its record and its image number; asStored
// when the processing leaves it as the file holds it, so that its tiles can be cut from
// the file's rows as they are decoded.
struct TilePhoto
{
    QString source;
    QByteArray manifest;
    int imageNumber = 0;
    bool asStored = false;
};

// What became of one photo of a batch: read says whether it could be read at all;
// failedTile names a tile (or record) that could not be written, and refusal says why
// when a link below the output folder stood in its way.
struct TilePhotoOutcome
{
    bool read = false;
    // The reader's reason where the photo could not be read.
    QString readError;
    QDateTime fileTime;
    QString failedTile;
    QString refusal;
    // Why failedTile could not be written, as the system said it (a full disk), naming it.
    QString failure;
};

class ImageTiling
{
public:
    ImageTiling();
    virtual ~ImageTiling();

    ImageTiling(const ImageTiling &) = delete;
    ImageTiling &operator=(const ImageTiling &) = delete;

    void registerTileFiles(int imageNumber);
    // Tiles the record found up to date are the export's own, though not written again:
    // vouched for, unless one of them (or the record) is no longer the file an export
    // wrote, when nothing is vouched for and false says the photo is to be tiled again.
    bool vouchForTiles(int imageNumber);
    // Whether file is one of the tiles of the image.
    bool isTileOf(int imageNumber, const QString &file) const;
    // The record of the image's tiles, beside their folder.
    QString recordPath(int imageNumber) const { return manifestPath(imageNumber); }
    // Removes what an export ended by a kill left of its temporary files in the folders
    // of the image's tiles and record; folders in swept are skipped, and added.
    void removeLeftovers(int imageNumber, QSet<QString> *swept) const;
    // What the tiles of an image are cut from: the source file's size and time, the
    // processing settings (a fingerprint) and the tiling parameters. Kept beside the
    // tiles, with the source's content hash and every tile's file size; they are reused
    // only while all of it stays the same. No local path is kept: the record travels
    // with the output.
    QByteArray sourceManifest(const QString &source, const QByteArray &processing) const;
    // The record matches manifest, the source still has the recorded content and every
    // tile is there with the size it was written with. The source is hashed only when
    // its size and time match the record.
    bool tilesUpToDate(int imageNumber);
    // False when a tile could not be made or written (failedTile names it); a cancel is
    // no failure.
    bool makeTiles(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber);
    QString failedTile() const { return m_failedTile; }
    // Why it could not be written, naming it; empty when no reason is known.
    QString failureReason() const { return m_failedReason; }
    // The message that names the link below the output folder that kept file from being
    // written; empty when no link stands on its way.
    QString linkRefusal(const QString &file) const;
    // The tiles of a photo decoded a band of rows at a time, never whole: false when the
    // file is not one read this way (nothing written then). read tells whether the file
    // read to its end undamaged; failedTile names a tile that could not be written.
    bool makeTilesFromFile(const QString &file, int imageNumber, bool *read, QString *readError = nullptr);

    // The tiles of many photos, one photo per worker and as many workers as cores: each
    // photo's tiles made as makeTiles makes them (setUp prepares every tiling, load reads
    // and processes a photo that is not asStored; two such photos at most at a time). A
    // worker with no photo left to start helps encode the tiles of a photo read from its
    // rows that is still in progress. Cancelled through progress, which counts the photos.
    // One outcome per photo, in order. workers 0 means one per core.
    using PhotoLoader = std::function<BcImageSPtr(const TilePhoto &photo, QDateTime *fileTime)>;
    static std::vector<TilePhotoOutcome> makeTilesOfPhotos(const std::vector<TilePhoto> &photos,
                                                           const std::function<void(ImageTiling &)> &setUp,
                                                           const PhotoLoader &load, BcProgressSPtr progress,
                                                           int workers = 0);

    // The tiles of a level of size w x h, row by row.
    static QList<ImageTile> tileGrid(const QSize &level, int tileSize, int overlap);
    // The tile file image of one tile: the covered pixels with their overlap, edges
    // repeated where the overlap reaches outside the level.
    static BcImageSPtr cutTile(const BcImageSPtr &level, const ImageTile &tile, int tileSize, int overlap, bool inMemory);
    // The same from a band of the level's rows: band row 0 is level row bandTop, and the
    // level is levelSize (as wide as the band).
    static BcImageSPtr cutTile(const BcImageSPtr &band, int bandTop, const QSize &levelSize, const ImageTile &tile,
                               int tileSize, int overlap, bool inMemory);

    bool convertToSrgb = true;
    // Each level made from the one above by 2 x 2 means where it is half its size,
    // unless the user chose a resampling filter.
    bool halveLevels = true;
    QString tileFilePattern;
    OutputFileList *fileList = nullptr;
    // Tiles and their records are written through it.
    BcOutputGate *outputGate = &BcOutputGate::unrecorded();
    QString groupPattern;
    QList<QSize> levels;
    int embeddedLevels = 0;
    int tileSize = TscConfigObjectOutputItem::LevelTileSize.fallback();
    int quality = 90;
    int overlap = 1;
    QByteArray srgbProfile;
    // The source manifest of the image in hand (see sourceManifest); written beside the
    // tiles, with the tiles' sizes, once all of them were made.
    QByteArray manifest;
    // The file the tiles are cut from; its content hash completes the record.
    QString source;
    // Levels tiled one after another on the calling thread, not on the pool: for workers
    // that each have a photo of their own.
    bool writeInParallel = true;
    // Stops the tiles when set (the workers of a batch).
    const std::atomic<bool> *cancel = nullptr;

private:
    class Bands;
    class Streams;
    class HelpDesk;
    // Whether the tiles of a photo read a row at a time can be encoded as its rows come.
    bool streams() const;
    // Whether the levels of an image of size and depth are each the halving of the one
    // before, built a band of rows at a time.
    bool halvesInBands(const QSize &size, int depth) const;
    // Tiles every level from rows of level 0 that feed hands to the bands: whole is level 0
    // when it is in memory (null when its rows are decoded into the bands), metadata gives
    // the profile. False when a tile could not be written.
    bool makeBands(const BcImage &metadata, const BcImageSPtr &whole, int imageNumber, BcProgressSPtr progress,
                   const std::function<bool(Bands &)> &feed);
    bool recordTiles(int imageNumber, const std::function<bool(bool &complete)> &make);
    // The record of the tiles of an image: head (the source's manifest and hash) and the
    // tiles as they are now; empty when a tile is missing.
    QByteArray recordOf(int imageNumber, const QByteArray &head) const;
    bool writeTile(const BcImageSPtr &band, int bandTop, const QSize &levelSize, const ImageTile &tile,
                   const QString &file, bool convert);
    bool prepareConversion(const BcImage &image);
    // Writes a tile through the gate, into the batch when there is one.
    bool writeThroughGate(const QString &file, const std::function<bool(QIODevice *)> &write);
    bool cancelled(const BcProgressSPtr &progress) const;
    QMap<QChar, QVariant> levelVariables(int imageNumber, int level) const;
    static QString expand(QMap<QChar, QVariant> variables, const QString &pattern, int x, int y);
    bool setupTransform(const BcImage &image);
    void releaseTransform();
    QString manifestPath(int imageNumber) const;
    // Calls visit with each tile file of the image and its group.
    void forEachTileFile(int imageNumber, const std::function<void(const QString &, const QString &)> &visit) const;
    // One line per tile of every level, "tile=<bytes> <path below the output folder>",
    // as the files are now; empty when one of them is missing.
    QByteArray tileRecord(int imageNumber) const;
    bool makeLevels(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber);
    bool saveLevel(const BcImageSPtr &image, int level, int imageNumber, BcProgressSPtr tileProgress);

    void *inputProfile = nullptr;
    void *outputProfile = nullptr;
    void *transform = nullptr;
    QString m_failedTile;
    QString m_failedReason;
    QMutex m_transformMutex;
    // Where the tiles go; they reach the disk when it is committed (by recordTiles for a
    // photo of its own, by the batch for many photos).
    BcFileBatch *m_batch = nullptr;
    // The head of the record of the tiles just made, written once they reached the disk;
    // empty when they are not to be recorded.
    QByteArray m_recordHead;
    // Where the idle workers of a batch wait to help with this photo (see HelpDesk); none
    // for a photo tiled on its own.
    HelpDesk *m_help = nullptr;
};
