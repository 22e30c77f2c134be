/*
 * Decides whether a base folder may be used, answering with a translated reason or an empty text.
 * Both folders are resolved first, since the comparisons work on real paths; then the project's
 * own folder passes at once, before the program's own folders and dot names are looked at. The
 * first test that fails gives the reason.
 */
#include "common/boundary/bcbasefolder.h"

#include "common/boundary/bcownfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString BcBaseFolder::hiddenPart(const QString &path, const QString &within)
{
    return BcOwnFolders::keptApartPart(path, within.isEmpty() ? QStringList() : QStringList{within});
}

QString BcBaseFolder::refusal(const QString &baseFolder, const QString &projectFile)
{
    if (baseFolder.isEmpty())
        return QString();
    const QString resolved = BcOwnFolders::resolvedPath(baseFolder);
    // Stays empty for an untitled project; hiddenPart then gets no folder to leave out and judges
    // the whole path.
    const QString projectFolder =
        projectFile.isEmpty() ? QString() : BcOwnFolders::resolvedPath(QFileInfo(projectFile).absolutePath());
    // The folder the user opened the project from is the project's own, wherever it is.
    if (resolved == projectFolder)
        return QString();
    const auto refused = [&](const QString &why) {
        return QCoreApplication::translate("Export", "Refused the base folder '%1': %2")
            .arg(QDir::toNativeSeparators(QDir::cleanPath(baseFolder)), why);
    };
    const QString own = BcOwnFolders::meeting(resolved);
    if (!own.isEmpty())
        return refused(QCoreApplication::translate("Export", "it reaches the program's own folder '%1'")
                           .arg(QDir::toNativeSeparators(own)));
    const QString hidden = hiddenPart(resolved, projectFolder);
    if (!hidden.isEmpty())
        return refused(QCoreApplication::translate("Export", "'%1' begins with a dot").arg(hidden));
    return QString();
}
