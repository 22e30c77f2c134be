#include "common/boundary/bccontainedpath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace BcContainedPathImpl {

QString refuse(QString *errorText, const char *reason, const QString &name)
{
    if (errorText)
        *errorText = QCoreApplication::translate("BcContainedPath", reason).arg(name);
    return QString();
}

bool isInside(const QString &path, const QString &folder)
{
    if (path == folder)
        return true;
    const QString prefix = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    return path.startsWith(prefix);
}

bool looksAbsolute(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')))
        return true;
    // A drive letter, with or without a separator after it.
    return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).isLetter() && name.at(0).unicode() < 128;
}

} // namespace BcContainedPathImpl

QString containedPath(const QString &folder, const QString &relativeName, QString *errorText)
{
    using namespace BcContainedPathImpl;

    if (folder.isEmpty())
        return refuse(errorText, "No folder was given for \"%1\".", relativeName);
    if (relativeName.isEmpty())
        return refuse(errorText, "An empty file name was given.", relativeName);
    if (relativeName.contains(QChar(0)))
        return refuse(errorText, "The file name \"%1\" holds a NUL character.", relativeName);

    QString name = relativeName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (looksAbsolute(name))
        return refuse(errorText, "The file name \"%1\" is not relative.", relativeName);

    QStringList components;
    for (const QString &component : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (component == QLatin1String("."))
            continue;
        if (component == QLatin1String(".."))
            return refuse(errorText, "The file name \"%1\" leads out of its folder.", relativeName);
        components.append(component);
    }
    if (components.isEmpty())
        return refuse(errorText, "The file name \"%1\" names no file.", relativeName);

    const QString base = QDir::cleanPath(QDir(folder).absolutePath());
    const QString result = QDir::cleanPath(base + QLatin1Char('/') + components.join(QLatin1Char('/')));

    // Lexically the result is inside; on disk a link may still lead elsewhere.
    const QString canonicalBase = QFileInfo(base).canonicalFilePath();
    if (canonicalBase.isEmpty())
        return result;
    QString current = canonicalBase;
    for (const QString &component : std::as_const(components)) {
        const QString next = current + (current.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + component;
        const QFileInfo info(next);
        if (info.isSymbolicLink()) {
            const QString target = info.canonicalFilePath();
            if (target.isEmpty())
                return refuse(errorText, "The file name \"%1\" leads through a broken link.", relativeName);
            if (!isInside(target, canonicalBase))
                return refuse(errorText, "The file name \"%1\" leads out of its folder through a link.", relativeName);
            current = target;
        } else if (info.exists()) {
            current = next;
        } else {
            // The rest does not exist yet; the writer creates it inside.
            break;
        }
    }
    return result;
}
