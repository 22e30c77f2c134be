// The tile pyramid of one object image in an HTML5 output: every level cut into square
// tiles (optionally overlapping by one pixel), converted to sRGB when asked, written in
// parallel; tiles of an earlier export that are still valid are kept.
#pragma once

#include "common/bcprogress.h"
#include "config/tscconfigobjectoutputitem.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QRect>
#include <QSharedPointer>
#include <QSize>
#include <QString>
#include <QVariant>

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

class ImageTiling
{
public:
    ImageTiling();
    virtual ~ImageTiling();

    ImageTiling(const ImageTiling &) = delete;
    ImageTiling &operator=(const ImageTiling &) = delete;

    void registerTileFiles(int imageNumber);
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

    // The tiles of a level of size w x h, row by row.
    static QList<ImageTile> tileGrid(const QSize &level, int tileSize, int overlap);
    // The tile file image of one tile: the covered pixels with their overlap, edges
    // repeated where the overlap reaches outside the level.
    static BcImageSPtr cutTile(const BcImageSPtr &level, const ImageTile &tile, int tileSize, int overlap, bool inMemory);

    bool convertToSrgb = true;
    // Each level made from the one above by 2 x 2 means where it is half its size,
    // unless the user chose a resampling filter.
    bool halveLevels = true;
    QString tileFilePattern;
    OutputFileList *fileList = nullptr;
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

private:
    QMap<QChar, QVariant> levelVariables(int imageNumber, int level) const;
    static QString expand(QMap<QChar, QVariant> variables, const QString &pattern, int x, int y);
    bool setupTransform(const BcImage &image);
    void releaseTransform();
    QString manifestPath(int imageNumber) const;
    // One line per tile of every level, "tile=<bytes> <path below the output folder>",
    // as the files are now; empty when one of them is missing.
    QByteArray tileRecord(int imageNumber) const;
    bool makeLevels(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber);
    bool saveLevel(const BcImageSPtr &image, int level, int imageNumber, BcProgressSPtr tileProgress);

    void *inputProfile = nullptr;
    void *outputProfile = nullptr;
    void *transform = nullptr;
    QString m_failedTile;
};
