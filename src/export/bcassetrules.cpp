/*
 * Judges asset paths in their resolved form: the constructor resolves both folder lists once, and
 * refusal() and isOutsideProject() resolve the path they are given before comparing. refusal()
 * runs its tests in a fixed order and returns the text of the first that fails, while
 * isOutsideProject() refuses nothing and only reports.
 */
#include "export/bcassetrules.h"

#include "common/boundary/bcbasefolder.h"
#include "common/boundary/bcownfolders.h"
#include "project/bcproject.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace bcassetrules {

QStringList resolvedAll(const QStringList &paths)
{
    QStringList resolved;
    for (const QString &path : paths) {
        if (!path.isEmpty())
            resolved << BcOwnFolders::resolvedPath(path);
    }
    // Duplicates go after resolving, since two spellings may lead to one folder.
    resolved.removeDuplicates();
    return resolved;
}

QString refused(const QString &path, const QString &why)
{
    // Both values go into a single arg() call, so a "%2" within a path is not taken for a
    // placeholder.
    return QCoreApplication::translate("Export", "Refused the asset '%1': %2").arg(QDir::toNativeSeparators(QDir::cleanPath(path)), why);
}

} // namespace bcassetrules

BcAssetRules::BcAssetRules(const QStringList &projectFolders, const QStringList &outputFolders)
    : m_projectFolders(bcassetrules::resolvedAll(projectFolders))
    , m_outputFolders(bcassetrules::resolvedAll(outputFolders))
{
}

QStringList BcAssetRules::projectFolders(const BcProject &project)
{
    // A project without a file name has no folder: isOutsideProject() is then true for every path.
    if (project.fileName().isEmpty())
        return {};
    return {QFileInfo(project.fileName()).absolutePath()};
}

bool BcAssetRules::isLeftOut(const QString &fileName)
{
    return BcOwnFolders::isKeptApart(fileName);
}

bool BcAssetRules::isOutsideProject(const QString &path) const
{
    const QString resolved = BcOwnFolders::resolvedPath(path);
    for (const QString &folder : m_projectFolders) {
        if (BcOwnFolders::isAtOrBelow(resolved, folder))
            return false;
    }
    return true;
}

QString BcAssetRules::outsideNote(const QString &path)
{
    return QCoreApplication::translate("Export", "Copied from outside the project's folder: %1").arg(QDir::toNativeSeparators(path));
}

QString BcAssetRules::refusal(const QString &path) const
{
    using namespace bcassetrules;
    const QString resolved = BcOwnFolders::resolvedPath(path);
    // A path that does not exist is no folder, so it is judged as a file and skips the output
    // folder tests.
    const bool folder = QFileInfo(resolved).isDir();
    const QString own = folder ? BcOwnFolders::meeting(resolved) : BcOwnFolders::holding(resolved);
    if (!own.isEmpty())
        return refused(path, QCoreApplication::translate("Export", "it reaches the program's own folder '%1'")
                                 .arg(QDir::toNativeSeparators(own)));
    // A name beginning with a dot is kept apart by its user: within the project, the part
    // below the project's folder counts; elsewhere the whole path does.
    QString within;
    for (const QString &projectFolder : m_projectFolders) {
        if (BcOwnFolders::isAtOrBelow(resolved, projectFolder)) {
            // Dots above the project's folder do not count: with the project in /home/u/.work/p,
            // the asset /home/u/.work/p/img passes this test.
            within = projectFolder;
            break;
        }
    }
    const QString hidden = BcBaseFolder::hiddenPart(resolved, within);
    if (!hidden.isEmpty())
        return refused(path, QCoreApplication::translate("Export", "'%1' begins with a dot").arg(hidden));
    // A single file cannot hold an output or copy it into itself, so one lying in an output folder
    // is accepted.
    if (!folder)
        return QString();
    for (const QString &output : m_outputFolders) {
        // Equality is tested first to give the more exact message. With the output /p/out, the
        // asset /p/out/img is refused by the second test and /p by the third.
        if (resolved == output)
            return refused(path, QCoreApplication::translate("Export", "it is the output folder"));
        if (BcOwnFolders::isAtOrBelow(resolved, output))
            return refused(path, QCoreApplication::translate("Export", "it lies in the output folder '%1'")
                                     .arg(QDir::toNativeSeparators(output)));
        if (BcOwnFolders::isAtOrBelow(output, resolved))
            return refused(path, QCoreApplication::translate("Export", "it holds the output folder '%1'")
                                     .arg(QDir::toNativeSeparators(output)));
    }
    return QString();
}
