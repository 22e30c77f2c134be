// Images and pictures read from and written to paths.
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPixmap>

namespace planted {

// Images and pixmaps go from a path to memory or back, with the Qt class opening the file by
// itself, so no QFile appears. The path arrives in a constructor, a setter, or a load or save
// call. A failed read shows as a null image or false.
QImage imageReaderFromAPath(const QString &path)
{
    QImageReader reader(path);
    return reader.read();
}

QImage imageReaderGivenAPathLater(const QString &path)
{
    QImageReader reader;
    reader.setFileName(path);
    return reader.read();
}

QImage imageConstructedFromAPath(const QString &path)
{
    return QImage(path);
}

bool imageLoadedFromAPath(QImage &image, const QString &path)
{
    return image.load(path);
}

QPixmap pixmapConstructedFromAPath(const QString &path)
{
    return QPixmap(path);
}

bool pixmapLoadedFromAPath(QPixmap &pixmap, const QString &path)
{
    return pixmap.load(path);
}

bool imageWriterToAPath(const QImage &image, const QString &path)
{
    QImageWriter writer(path);
    return writer.write(image);
}

bool imageSavedToAPath(const QImage &image, const QString &path)
{
    return image.save(path);
}

bool pixmapSavedToAPath(const QPixmap &pixmap, const QString &path)
{
    return pixmap.save(path, "PNG");
}

QImage imageFromAPathWithAResourceNameAtItsEnd(const QString &folder)
{
    // Only a name that begins with a colon is a resource: the folder /tmp gives
    // /tmp:/icons/plain.png, an ordinary path.
    return QImage(folder + QStringLiteral(":/icons/plain.png"));
}

QImage imageFromAResourceOrAPath(bool builtIn, const QString &path)
{
    // Only a false builtIn leads to the caller's path, so one literal resource name does not
    // settle the whole expression.
    return QImage(builtIn ? QStringLiteral(":/icons/plain.png") : path);
}

} // namespace planted
