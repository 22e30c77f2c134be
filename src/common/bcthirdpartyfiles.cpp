/*
 * Finds a third-party library in the user's template folder or in the built-in resources and
 * copies it beside a script. copyThirdPartyLibrary drives the rest: it asks for the source, makes
 * the target folder and hands both to the tree copy. Files that are up to date are skipped, so
 * running it again is cheap and fills in what failed before. Built-in files are dated by the build
 * time of the program.
 */
#include "common/bcthirdpartyfiles.h"

#include "common/bcappsettings.h"
#include "common/bcplatformhelpers.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

QDateTime programBuildTime()
{
    // Asked once per resource file copied: worked out once.
    static const QDateTime buildTime = [] {
        // The compiler's date text pads single-digit days with a second space.
        QString date = QStringLiteral(__DATE__);
        // Turns "Jan  5" into "Jan 5", the form that the single "d" of the pattern below reads.
        date.replace(QRegularExpression(QStringLiteral(" +")), QStringLiteral(" "));
        // The compiler writes English month names, so the C locale is used whatever the user's
        // language is.
        const QDate day = QLocale::c().toDate(date, QStringLiteral("MMM d yyyy"));
        const QTime time = QTime::fromString(QStringLiteral(__TIME__), QStringLiteral("HH:mm:ss"));
        return QDateTime(day, time);
    }();
    return buildTime;
}

bool copyDirectoryTree(const QDir &source, const QDir &target)
{
    // mkdir makes one level only, so the parent of the target must exist. The recursion meets this
    // by making each folder before its sub-folders.
    if (!target.exists() && !QDir().mkdir(target.absolutePath()))
        return false;
    bool complete = true;
    const QFileInfoList entries = source.entryInfoList({QStringLiteral("*")},
                                                       QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot,
                                                       QDir::Name);
    for (const QFileInfo &entry : entries) {
        // A link to a folder may lead back into the tree (or anywhere): never followed.
        if (entry.isDir() && entry.isSymLink())
            continue;
        if (entry.isDir()) {
            const QString sourcePath = source.canonicalPath().isEmpty() ? source.absolutePath() : source.canonicalPath();
            // The call stands before "&& complete" so that it runs even after an earlier failure.
            // The other way round, one failed file would stop all later copies. The file copy
            // below keeps the same order.
            complete = copyDirectoryTree(QDir(sourcePath + QLatin1Char('/') + entry.fileName()),
                                         QDir(target.absolutePath() + QLatin1Char('/') + entry.fileName()))
                    && complete;
            continue;
        }
        const QString targetFile = target.absolutePath() + QLatin1Char('/') + entry.fileName();
        const QDateTime sourceTime = entry.absoluteFilePath().startsWith(QLatin1String(":/"))
                                         ? programBuildTime()
                                         : entry.lastModified();
        const QFileInfo existing(targetFile);
        // An equal time counts as up to date, since some systems give a copy the time of its
        // source. The size catches a copy that was cut short.
        if (existing.exists() && existing.lastModified() >= sourceTime && existing.size() == entry.size())
            continue;
        if (existing.exists()) {
            // QFile::copy never overwrites, so the old file has to go first, and some systems
            // refuse to delete a read-only file.
            QFile::setPermissions(targetFile, QFile::permissions(targetFile) | QFile::WriteOwner | QFile::ReadOwner);
            QFile::remove(targetFile);
        }
        complete = QFile::copy(entry.absoluteFilePath(), targetFile) && complete;
        // Copies out of the resources come out read-only.
        QFile::setPermissions(targetFile, QFile::permissions(targetFile) | QFile::WriteOwner | QFile::ReadOwner);
    }
    // QFile::copy may write through a temporary file with such a name, which an interrupted run
    // can leave behind. Other files that the source lacks stay in the target.
    const QStringList leftovers = target.entryList({QStringLiteral("qt_temp.*")}, QDir::Files | QDir::Hidden);
    for (const QString &name : leftovers)
        QFile::remove(target.absoluteFilePath(name));
    return complete;
}

QDir htmlTemplateDirectory(const QString &sub)
{
    const QString configured = BcAppSettings::htmlTemplateFolder.value();
    if (!configured.isEmpty()) {
        QDir dir(configured);
        // A folder set in the preferences is used as it is and nothing is created in it. If sub is
        // missing there, the result is the folder itself.
        if (!sub.isEmpty() && dir.exists(sub))
            dir.cd(sub);
        return dir;
    }
    QString path = specialFolderPath().absoluteFilePath(QStringLiteral("BrambleCrestSoftware/Turnscope4/HtmlTemplates"));
    if (!sub.isEmpty())
        path += QLatin1Char('/') + sub;
    QDir().mkpath(path);
    return QDir(path);
}

bool thirdPartyLibrarySource(const QString &name, QDir *source)
{
    *source = htmlTemplateDirectory(QStringLiteral("3rdparty"));
    // A failed cd leaves the directory unchanged, so when this function returns false, source
    // holds the template folder and not a library. Callers must check the result before they use
    // it.
    if (source->cd(name))
        return true;
    // Libraries not installed into the user's folder yet: take the built-in copy.
    const QDir builtIn(QStringLiteral(":/resources/3rdparty/") + name);
    if (!builtIn.exists())
        return false;
    *source = builtIn;
    return true;
}

QDir copyThirdPartyLibrary(const QString &folder, const QString &name)
{
    QDir source;
    const bool found = thirdPartyLibrarySource(name, &source);
    QDir target(folder);
    // Makes all levels at once, which copyDirectoryTree would not do. The folder must exist before
    // the cd below, or target would stay at the parent folder.
    target.mkpath(QStringLiteral("3rdparty/") + name);
    target.cd(QStringLiteral("3rdparty/") + name);
    // A library that exists nowhere leaves its folder empty: the parent folder of all
    // libraries is never copied in its place.
    if (found)
        copyDirectoryTree(source, target);
    return target;
}
