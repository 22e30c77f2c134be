/*
 * Tests the start of the file first, then decodes it whole into a throwaway image, through the
 * reader chosen by suffix or, without one, the image's own load.
 */
#include "image/bcphotocheck.h"

#include "image/bcimage.h"
#include "image/bcimagereaderwriter.h"

#include <QCoreApplication>
#include <QFileInfo>

QString BcPhotoCheck::damageReason(const QString &fileName)
{
    const QString start = BcImage::unreadableReason(fileName);
    if (!start.isEmpty())
        return start;
    const QFileInfo info(fileName);
    // Declared before the reader, which is given its address, so it is destroyed after it.
    BcImage probe;
    std::unique_ptr<BcImageReaderWriter> reader = createImageReaderWriter(&probe, info.suffix().toLower());
    const bool read = reader ? reader->load(info.absoluteFilePath(), BcProgressSPtr())
                             : probe.load(info.absoluteFilePath(), BcProgressSPtr());
    if (read && probe.isValid())
        return QString();
    if (reader && !reader->errorString().isEmpty())
        return reader->errorString();
    // Last resort when no reader explained the failure.
    const QString kind = reader && !reader->formatName().isEmpty() ? reader->formatName() : info.suffix().toUpper();
    return QCoreApplication::translate("BcImage", "The %1 image data cannot be read.").arg(kind);
}
