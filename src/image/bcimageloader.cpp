// The entry of the image core for files and byte arrays: BcImage::load, loadFromData,
// loadMetadata, save, isFileModified and hasPreview.
#include "common/bcprogress.h"
#include "common/bclogging.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "image/bcimage.h"
#include "image/bcimagecache.h"
#include "image/bcimagereaderwriter.h"
#include "image/bctiledimage.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

namespace bcimageloader {

// Qt refuses images above 128 MB by default, which a 50-megapixel photo exceeds in
// ARGB32. The readers of this program check sizes themselves, so Qt's cap is raised to
// the same limits deliberately: the pixel limit and the image memory budget.
void raiseQtAllocationLimit()
{
    static const bool once = [] {
        const qint64 pixelLimitMb = kMaxImagePixels * 4 / (1024 * 1024);
        QImageReader::setAllocationLimit(
            int(std::min<qint64>({pixelLimitMb, qint64(BcImageCache::instance().memoryHint()), 1 << 20})));
        return true;
    }();
    Q_UNUSED(once);
}

// Photos come from folders a user or a shared archive fills: a FIFO there would hold the
// reader until something wrote to it, a device would never end. Only regular files (or
// links to them) are read; resources are the program's own.
bool isReadablePhotoFile(const QFileInfo &info)
{
    // A missing file is left to the reader, which names it as such.
    if (info.filePath().startsWith(QLatin1Char(':')) || info.isFile() || !info.exists())
        return true;
    qCWarning(lcImage).noquote() << "Cannot read" << info.absoluteFilePath() << ": not a regular file";
    return false;
}

} // namespace bcimageloader

bool BcImage::load(const QString &fileName, BcProgressSPtr progress)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    destroyed.store(false);
    modificationTime = info.lastModified();
    const QString path = info.absoluteFilePath();
    qCDebug(lcImage).noquote() << "Loading image " << path;
    if (!bcimageloader::isReadablePhotoFile(info))
        return false;
    QElapsedTimer timer;
    timer.start();
    if (progress)
        progress->start();

    bool result = false;
    std::unique_ptr<BcImageReaderWriter> reader = createImageReaderWriter(this, suffix);
    if (reader) {
        this->fileName = path;
        format = suffix;
        result = reader->load(path, progress);
        // A lazy reader that became the tiled image's tile source belongs to the image now.
        auto *tiled = dynamic_cast<BcTiledImage *>(this);
        if (reader->isLazy() && tiled && tiled->tileSource().data() == reader.get())
            reader.release();
    } else {
        bcimageloader::raiseQtAllocationLimit();
        QImageReader qtReader(path);
        QImage picture;
        result = qtReader.read(&picture);
        if (!result)
            qCWarning(lcImage).noquote() << "Cannot read" << path << ":" << qtReader.errorString();
        if (picture.width() > 0 && picture.height() > 0)
            fromQImage(picture, 1);
    }
    if (!linearTable)
        buildLinearTable();
    if (progress)
        progress->stop();
    qCDebug(lcImage).noquote() << "Loading time " << timer.elapsed() << " ms";
    if (result)
        loadState = 3;
    return result;
}

bool BcImage::loadFromData(const QByteArray &bytes, BcProgressSPtr progress)
{
    if (progress)
        progress->start();
    QElapsedTimer timer;
    timer.start();
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    bool result = false;
    if (std::unique_ptr<BcImageReaderWriter> reader = createImageReaderWriterForData(this, bytes)) {
        result = reader->read(&buffer, progress);
    } else {
        bcimageloader::raiseQtAllocationLimit();
        QImage picture;
        result = picture.loadFromData(bytes);
        fromQImage(picture, 1);
    }
    if (progress)
        progress->stop();
    buffer.close();
    qCDebug(lcImage).noquote() << "Load from data time " << timer.elapsed() << " ms";
    return result;
}

bool BcImage::loadMetadata(const QString &fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    const QString path = info.absoluteFilePath();
    qCDebug(lcImage).noquote() << "Loading metadata " << path;
    modificationTime = info.lastModified();
    if (!bcimageloader::isReadablePhotoFile(info))
        return false;
    std::unique_ptr<BcImageReaderWriter> reader = createImageReaderWriter(this, suffix);
    if (!reader)
        return false;
    this->fileName = path;
    format = suffix;
    return reader->canRead(path);
}

QString BcImage::unreadableReason(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (info.exists() && !info.isFile())
        return QCoreApplication::translate("BcImage", "It is not a regular file.");
    // A file that cannot be opened is named in the system's words: one the user may not
    // read is no "file without a JPEG image", and one in a folder the user may not enter
    // is not missing.
    // Through the gate, which refuses a FIFO put in its place before an open that would
    // wait on it; the system's words come from asking for the same read again.
    QFile file;
    const BcOutsideFile::Status opened = BcOutsideFile::openRegular(&file, info.absoluteFilePath());
    if (opened == BcOutsideFile::NotRegular)
        return QCoreApplication::translate("BcImage", "It is not a regular file.");
    if (opened != BcOutsideFile::Read) {
        if (::access(QFile::encodeName(info.absoluteFilePath()).constData(), R_OK) != 0)
            return QString::fromLocal8Bit(std::strerror(errno));
        return QCoreApplication::translate("BcImage", "The file cannot be opened.");
    }
    file.close();
    if (info.size() == 0)
        return QCoreApplication::translate("BcImage", "The file is empty.");
    BcImage probe;
    if (std::unique_ptr<BcImageReaderWriter> reader = createImageReaderWriter(&probe, info.suffix().toLower())) {
        if (reader->canRead(info.absoluteFilePath()))
            return QString();
        if (!reader->errorString().isEmpty())
            return reader->errorString();
        const QString kind = reader->formatName().isEmpty() ? info.suffix().toUpper() : reader->formatName();
        return QCoreApplication::translate("BcImage", "The file does not hold a %1 image.").arg(kind);
    }
    QImageReader qtReader(info.absoluteFilePath());
    return qtReader.canRead() ? QString() : qtReader.errorString();
}

bool BcImage::save(const QString &fileName, BcProgressSPtr progress)
{
    return saveImageThrough(this, fileName, progress, [](const QString &path, const std::function<bool(QIODevice *)> &write) {
        return writeFileSafely(path, write);
    });
}

bool saveImageThrough(BcImage *image, const QString &fileName, BcProgressSPtr progress, const BcFileWriter &writeFile)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix().toLower();
    const QString path = info.absoluteFilePath();
    QDir().mkpath(info.absolutePath());
    QElapsedTimer timer;
    timer.start();
    if (progress)
        progress->start();
    bool result = false;
    if (std::unique_ptr<BcImageReaderWriter> writer = createImageReaderWriter(image, suffix)) {
        result = writer->saveThrough(path, progress, writeFile);
    } else {
        const QImage picture = image->toQImage();
        result = writeFile(path, [&](QIODevice *device) {
            QImageWriter qtWriter(device, suffix.toLatin1());
            qtWriter.setQuality(image->options.value("quality", 90).toInt());
            if (suffix == QLatin1String("png"))
                qtWriter.setCompression(1);
            if (!image->options.value("subsampling", true).toBool())
                qtWriter.setCompression(1);
            const bool ok = qtWriter.write(picture);
            if (!ok)
                qCWarning(lcImage).noquote() << "Cannot write" << path << ":" << qtWriter.errorString();
            return ok;
        });
    }
    if (progress)
        progress->stop();
    const qint64 ms = timer.elapsed();
    if (ms > 499)
        qCDebug(lcImage).noquote() << "Save image time " << ms << " ms";
    return result;
}

bool BcImage::isFileModified() const
{
    if (fileName.isEmpty())
        return false;
    return dateTime() < QFileInfo(fileName).lastModified();
}

bool BcImage::hasPreview() const
{
    const QSize p = metadata ? metadata->previewSize : QSize();
    const QSize s = metadata ? metadata->previewSourceSize : QSize();
    if (p.isEmpty() || s.isEmpty() || p == s || s.width() < 1)
        return false;
    if (s == QSize(m_width, m_height))
        return true;
    return qint64(m_width) * s.height() == qint64(m_height) * s.width();
}
