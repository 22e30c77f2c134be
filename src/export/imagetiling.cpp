#include "export/imagetiling.h"

#include "common/bcappsettings.h"
#include "common/bcfilehash.h"
#include "common/bclogging.h"
#include "common/bcsavefile.h"
#include "common/bctextutils.h"
#include "common/outputfilelist.h"
#include "image/bcimage.h"
#include "image/bcimagethread.h"
#include "image/bcpixelconvert.h"
#include "image/bctiledimage.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent>

#include <lcms2.h>

#include <atomic>

namespace imagetiling {

cmsUInt32Number pixelFormat(int depth)
{
    switch (depth) {
    case 2: return TYPE_RGBA_16;
    case 4: return TYPE_RGBA_FLT;
    default: return TYPE_RGBA_8;
    }
}

QByteArray profileBytes(cmsHPROFILE profile)
{
    cmsUInt32Number size = 0;
    if (!cmsSaveProfileToMem(profile, nullptr, &size) || size == 0)
        return QByteArray();
    QByteArray bytes(int(size), Qt::Uninitialized);
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
        return QByteArray();
    return bytes;
}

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

void ImageTiling::registerTileFiles(int imageNumber)
{
    if (!fileList)
        return;
    for (int level = 0; level < levels.size(); ++level) {
        const QMap<QChar, QVariant> variables = levelVariables(imageNumber, level);
        const QList<ImageTile> tiles = tileGrid(levels.at(level), tileSize, overlap);
        for (const ImageTile &tile : tiles)
            fileList->addFile(expand(variables, tileFilePattern, tile.x, tile.y), expand(variables, groupPattern, tile.x, tile.y));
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
            const QFileInfo info(file);
            if (!info.isFile()) {
                qCDebug(lcExport).noquote() << "Tile missing: " << file;
                return QByteArray();
            }
            record += "tile=" + QByteArray::number(info.size()) + ' '
                      + outputFolder.relativeFilePath(info.absoluteFilePath()).toUtf8() + '\n';
        }
    }
    return record;
}

bool ImageTiling::tilesUpToDate(int imageNumber)
{
    if (levels.isEmpty() || manifest.isEmpty() || source.isEmpty())
        return false;
    QFile stored(manifestPath(imageNumber));
    if (!stored.open(QIODevice::ReadOnly))
        return false;
    const QByteArray record = stored.readAll();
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
    const int w = tile.fileSize.width();
    const int h = tile.fileSize.height();
    BcImageSPtr image = inMemory ? BcImageSPtr(new BcImage) : BcImageSPtr(new BcTiledImage);
    // The wanted rectangle in level pixels, clipped to the level.
    const QRect wanted(tile.x * tileSize - overlap, tile.y * tileSize - overlap, w, h);
    const QRect clipped = wanted.intersected(QRect(QPoint(0, 0), level->size()));
    // The copy and the repeated edges write every pixel of a tile whose overlap is at
    // most one pixel; anything else shows red where nothing was copied.
    const bool written = !clipped.isEmpty() && overlap <= 1;
    if (!image->allocate(w, h, level->depth(), written ? kBcNoFill : BcRgbaF(1, 0, 0, 1)))
        return BcImageSPtr();
    if (!written)
        image->fill(BcRgbaF(1, 0, 0, 1));
    if (clipped.isEmpty())
        return image;
    const int dx = clipped.x() - wanted.x();
    const int dy = clipped.y() - wanted.y();
    image->copyRowsFrom(level, clipped.x(), clipped.y(), clipped.width(), clipped.height(), dx, dy);
    // Repeat the edges where the overlap reaches outside the level.
    if (dx > 0) {
        for (int y = dy; y < dy + clipped.height(); ++y)
            image->setPixelF(0, y, level->pixelF(0, clipped.y() + y - dy));
    }
    if (dx + clipped.width() < w) {
        const int lastColumn = level->width() - 1;
        for (int y = dy; y < dy + clipped.height(); ++y)
            image->setPixelF(w - 1, y, level->pixelF(lastColumn, clipped.y() + y - dy));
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
    srgbProfile = imagetiling::profileBytes(out);
    return transform != nullptr;
}

bool ImageTiling::makeTiles(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber)
{
    m_failedTile.clear();
    // Tiles half rewritten belong to no source until all of them are written.
    const QString manifestFile = manifestPath(imageNumber);
    QFile::remove(manifestFile);
    // Size and time in the manifest were taken before the photo was read, so a photo
    // changed since then leaves a record the next export finds stale.
    const QByteArray hash = manifest.isEmpty() ? QByteArray() : fileContentHash(source);
    if (!makeLevels(image, levelProgress, tileProgress, imageNumber))
        return false;
    if (manifest.isEmpty() || (levelProgress && levelProgress->isCanceled()) || (tileProgress && tileProgress->isCanceled()))
        return true;
    const QByteArray tiles = tileRecord(imageNumber);
    if (hash.isEmpty() || tiles.isEmpty())
        return true;
    if (!writeFileWhole(manifestFile, manifest + "hash=" + hash + '\n' + tiles)) {
        m_failedTile = manifestFile;
        return false;
    }
    return true;
}

bool ImageTiling::makeLevels(BcImageSPtr image, BcProgressSPtr levelProgress, BcProgressSPtr tileProgress, int imageNumber)
{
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

bool ImageTiling::saveLevel(const BcImageSPtr &image, int level, int imageNumber, BcProgressSPtr tileProgress)
{
    bool convert = convertToSrgb && !image->iccProfile().isEmpty()
                   && !image->iccProfileDescription().startsWith(QLatin1String("sRGB"));
    if (convert)
        convert = setupTransform(*image);
    QList<ImageTile> tiles = tileGrid(image->size(), tileSize, overlap);
    if (tileProgress) {
        tileProgress->start();
        tileProgress->setLabel(QCoreApplication::translate("Tiling", "Saving Level %1").arg(level));
        tileProgress->setMaximum(int(tiles.size()));
    }
    const QMap<QChar, QVariant> variables = levelVariables(imageNumber, level);
    QMutex transformMutex;
    std::atomic<bool> canceled{false};
    std::atomic<int> finished{0};
    QMutex failureMutex;
    const bool inMemory = tileSize < 2000 || convert;
    auto job = [&, image](const ImageTile &tile) {
        if (!canceled.load()) {
            const QString file = expand(variables, tileFilePattern, tile.x, tile.y);
            BcImageSPtr tileImage = cutTile(image, tile, tileSize, overlap, inMemory);
            bool written = false;
            if (tileImage) {
                if (convert) {
                    QMutexLocker lock(&transformMutex);
                    for (int y = 0; y < tileImage->height(); ++y) {
                        uchar *row = tileImage->pixelPointer(0, y, true);
                        cmsDoTransform(static_cast<cmsHTRANSFORM>(transform), row, row, cmsUInt32Number(tileImage->width()));
                    }
                    tileImage->iccProfileData = srgbProfile;
                }
                QDir().mkpath(QFileInfo(file).absolutePath());
                tileImage->properties.insert(QStringLiteral("q"), QString::number(quality));
                tileImage->options.insert("quality", quality);
                tileImage->options.insert("nometadata", true);
                written = tileImage->save(file, BcProgressSPtr());
            }
            if (!written) {
                // One named file says enough; the other tiles are not attempted.
                QMutexLocker lock(&failureMutex);
                if (m_failedTile.isEmpty())
                    m_failedTile = file;
                canceled.store(true);
            }
        }
        finished.fetch_add(1);
    };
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
