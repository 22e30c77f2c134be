/*
 * Finds a movie's pixel size by parsing the start of the file and taking the first track header
 * with a positive width, and builds the dialog filters from one suffix list, so a suffix added
 * there reaches each filter.
 */
#include "common/bcvideofile.h"

#include "common/quicktimefile.h"

#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcVideoFile, "turnscope.common.videofile", QtWarningMsg)

BcVideoFile::BcVideoFile(const QString &fileName)
    : fileName(fileName)
{
}

QSize BcVideoFile::videoSize() const
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix != QLatin1String("mov") && suffix != QLatin1String("mp4") && suffix != QLatin1String("m4v"))
        return QSize();
    QuickTimeFile movie;
    if (movie.parse(fileName, headerBytes) != 0)
        return QSize();
    for (QTAtomTrackContainer *track : std::as_const(movie.tracks)) {
        const QTTrackHeaderAtom *header = movie.findTrackHeader(track);
        if (!header)
            continue;
        qCDebug(lcVideoFile).noquote()
            << QStringLiteral("Track header: %1 %2,%3").arg(header->trackId()).arg(header->width()).arg(header->height());
        // Sound tracks carry a width of zero in their header, so the loop passes over them to the
        // picture.
        if (header->width() > 0)
            return QSize(int(header->width()), int(header->height()));
    }
    return QSize();
}

QStringList videoFileSuffixes()
{
    return {QStringLiteral("m4v"), QStringLiteral("mp4"), QStringLiteral("mov"), QStringLiteral("webm"),
            QStringLiteral("mpg"), QStringLiteral("mpeg"), QStringLiteral("avi")};
}

QString videoFileWildcards()
{
    // join() puts "*." only between suffixes, so the first needs its own: "*.m4v *.mp4 *.mov" and
    // so on.
    return QStringLiteral("*.") + videoFileSuffixes().join(QStringLiteral(" *."));
}

QString videoFileFilter()
{
    return BcVideoFile::tr("Videos (%1)").arg(videoFileWildcards());
}

QString videoFileDialogFilter()
{
    return videoFileFilter() + QStringLiteral(";; All Files(*.*)");
}
