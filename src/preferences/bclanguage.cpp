/*
 * Chooses the folder that holds the translation files and keeps the code of the installed language
 * behind a mutex, so threads may read it while it is set.
 */
#include "preferences/bclanguage.h"

#include "common/bcappsettings.h"
#include "common/bclogging.h"
#include "common/bcplatformhelpers.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QMutex>

namespace {

QMutex languageLock;
QString installedLanguage = QStringLiteral("en");

} // namespace

bool holdsTranslations(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists() && !dir.entryList({QStringLiteral("turnscope_*.qm")}, QDir::Files).isEmpty();
}

QString translationsFolder()
{
    QString found = QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
    if (!holdsTranslations(found)) {
        const QString alternative =
            specialFolderPath().absolutePath() + QStringLiteral("/BrambleCrestSoftware/translations");
        qCDebug(lcCommon).noquote() << QString(QLatin1String("Alternative language dir '") + alternative + "'");
        found = holdsTranslations(alternative) ? alternative : QStringLiteral(":/translations");
    }
    // The folder found above is only the fallback; the path returned here is not checked for
    // translations again.
    return BcAppSettings::languageFolder.value(found);
}

QString currentLanguage()
{
    QMutexLocker locker(&languageLock);
    // Copied while the lock is held, so the caller works on its own string.
    return installedLanguage;
}

void setCurrentLanguage(const QString &code)
{
    QMutexLocker locker(&languageLock);
    installedLanguage = code;
}
