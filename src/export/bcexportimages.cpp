/*
 * Settles three things for the export steps: how large the output images are, how a photo that
 * cannot be read is reported, and what plain image files and the program itself are called. The
 * size and the explanation of its absence walk the project's cells in the same order and stop at
 * the same cell, so the message names the very photo the size was sought from. No state is kept
 * between calls, and the callers get sizes and texts back.
 */
#include "export/bcexportimages.h"

#include "config/tscconfigobject.h"
#include "image/bcimage.h"
#include "image/bcphotocheck.h"
#include "project/bcobjectproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QSize exportImageSize(const BcObjectProject &project)
{
    // A crop that is on decides alone: its width and height are returned as set, and no cell is
    // looked at.
    TscConfigObject *config = project.configuration();
    if (config && config->imageprocessing && config->imageprocessing->crop && config->imageprocessing->crop->enable()) {
        const TscConfigObjectCrop *crop = config->imageprocessing->crop;
        return QSize(crop->width(), crop->height());
    }
    // The first cell that names a file stands for the size of all.
    for (const BcObjectImageSPtr &cell : project.images) {
        if (!cell || cell->fileName.isEmpty())
            continue;
        // A recorded size spares opening the photo. QSize counts 0 x 0 as valid, hence the second
        // test, which sends such a cell on to its file.
        if (cell->size.isValid() && !cell->size.isEmpty())
            return cell->size;
        const QString file = cell->absoluteFileName();
        if (file.isEmpty() || !QFileInfo(file).isFile())
            return QSize();
        BcImageMeta meta;
        if (meta.loadMetadata(file) && meta.width() > 0 && meta.height() > 0)
            return QSize(meta.width(), meta.height());
        // The search ends here even on failure. Trying the next cell would give a size that
        // exportImageSizeProblem could not match to its photo.
        return QSize();
    }
    return QSize();
}

QString exportImageSizeProblem(const BcObjectProject &project)
{
    const QSize size = exportImageSize(project);
    if (size.width() > 0 && size.height() > 0)
        return QString();
    for (const BcObjectImageSPtr &cell : project.images) {
        if (!cell || cell->fileName.isEmpty())
            continue;
        const QString file = cell->absoluteFileName();
        QString reason = BcImage::unreadableReason(file);
        if (reason.isEmpty())
            reason = QCoreApplication::translate("Export", "Its size cannot be read.");
        return QCoreApplication::translate("Export", "The size of the project's images is unknown: cannot read '%1' "
                                                     "(column %2, row %3): %4")
            .arg(QDir::toNativeSeparators(file))
            .arg(cell->column())
            .arg(cell->row())
            .arg(reason);
    }
    return QCoreApplication::translate("Export", "The size of the project's images is unknown: no cell names a photo.");
}

QString unreadablePhotoMessage(const QString &file, int column, int row, const QString &readerReason)
{
    // The photo is examined again only when the reader gave no reason. If that finds nothing
    // either, the message ends after the place, without a colon.
    const QString reason = readerReason.isEmpty() ? BcPhotoCheck::damageReason(file) : readerReason;
    const QString where = QCoreApplication::translate("Export", "Can not read from file '%1' (column %2, row %3)")
                              .arg(QDir::toNativeSeparators(file))
                              .arg(column)
                              .arg(row);
    return reason.isEmpty() ? where : where + QStringLiteral(": ") + reason;
}

QString outputImageExtension(int imageFormat)
{
    switch (imageFormat) {
    case 0: return QStringLiteral("png");
    case 1: return QStringLiteral("jpg");
    case 2: return QStringLiteral("webp");
    default: return QString();
    }
}

QString plainOutputImageName(const QString &folder, int column, int row, int state, int animation,
                             const QString &extension)
{
    // The folder is filled in last, so a "%1" inside its name is not taken for a place marker.
    // Folder "out", column 5, row 2, state 0 gives "out/img_0_2_5", and animation 3 makes it
    // "out/img_0_2_5_3".
    QString name = QStringLiteral("%4/img_%1_%2_%3").arg(state).arg(row).arg(column).arg(folder);
    if (animation > 0)
        name += QStringLiteral("_%1").arg(animation);
    return name + QLatin1Char('.') + extension;
}

QString exportProductVersion()
{
    QString name = QCoreApplication::applicationName();
    if (name.isEmpty())
        name = QStringLiteral("Turnscope");
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? name : name + QLatin1Char(' ') + version;
}

QString exportBuildNumber()
{
    // The application object publishes its build number as a property; without one
    // (tests, tools) the build is unnumbered.
    const QVariant number = QCoreApplication::instance() ? QCoreApplication::instance()->property("buildNumber") : QVariant();
    return number.isValid() ? number.toString() : QStringLiteral("0");
}
