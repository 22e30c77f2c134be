// Functions named as the gate check's exceptions are, in another file or with other
// parameters: an exception names one function of one file, so these stay ways around.
#include <QFile>
#include <QImage>
#include <QString>

namespace {

QImage iconThumbnailReadImage(const QString &path)
{
    return QImage(path);
}

} // namespace

QByteArray listingPage(const QString &path, int)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QImage namesakesUsed(const QString &path)
{
    return iconThumbnailReadImage(path);
}
