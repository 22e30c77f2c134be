/*
 * Gathers the folders that belong to the program and judges whether a path falls among them or
 * passes through a part whose name begins with a dot. Both questions rest on one step: a path is
 * made absolute and its links are followed, even if its end does not exist yet, and it is then
 * compared as text. The folder list is built anew for each question, so a changed environment
 * shows at once. Refusals come back as text or as the folder or part concerned, and an empty
 * string means there is nothing to object to.
 */
#include "common/boundary/bcownfolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace bcownfolders {

// The organisation folder every own folder of the program lies in.
const QString organisation = QStringLiteral("BrambleCrestSoftware");

// The user's base folder of a kind as the environment names it, the way the export key
// and every other process of this user find it, whatever mode the caller runs in.
QString environmentBase(const char *variable, const QString &fallback)
{
    const QString named = qEnvironmentVariable(variable);
    // A relative value counts as unset. The fallback must begin with a slash, as it is joined
    // straight to the home path.
    return named.isEmpty() || QDir::isRelativePath(named) ? QDir::homePath() + fallback : named;
}

// Stores the resolved form, so two spellings or a link to the same folder make one entry, which
// keeps the kind it was first added with.
void add(QList<BcOwnFolders::Folder> *folders, const QString &kind, const QString &path)
{
    if (path.isEmpty() || QDir::isRelativePath(path))
        return;
    const QString resolved = BcOwnFolders::resolvedPath(path);
    for (const BcOwnFolders::Folder &known : std::as_const(*folders)) {
        if (known.path == resolved)
            return;
    }
    folders->append({kind, resolved});
}

} // namespace bcownfolders

// Climbs until a part exists, resolves that and puts the missing rest back. With /p/link pointing
// to /data, /p/link/new/a.txt gives head /p/link, rest new/a.txt and the result /data/new/a.txt.
QString BcOwnFolders::resolvedPath(const QString &path)
{
    const QString clean = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString head = clean;
    QString rest;
    for (;;) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        // Cleaning matters when only the root exists: "/" joined to "a/b" would otherwise keep two
        // slashes and match no folder.
        if (!canonical.isEmpty())
            return rest.isEmpty() ? canonical : QDir::cleanPath(canonical + QLatin1Char('/') + rest);
        const qsizetype slash = head.lastIndexOf(QLatin1Char('/'));
        if (slash < 0)
            return clean;
        rest = rest.isEmpty() ? head.mid(slash + 1) : head.mid(slash + 1) + QLatin1Char('/') + rest;
        head = slash == 0 ? QStringLiteral("/") : head.left(slash);
    }
}

QList<BcOwnFolders::Folder> BcOwnFolders::folders()
{
    using namespace bcownfolders;
    const QString data = QStringLiteral("data");
    const QString settings = QStringLiteral("settings");
    const QString cache = QStringLiteral("cache");
    QList<Folder> found;
    // As the environment names them (the export key's folder among them) and as Qt
    // finds them, which differs while tests run.
    add(&found, data, environmentBase("XDG_DATA_HOME", QStringLiteral("/.local/share")) + QLatin1Char('/') + organisation);
    add(&found, settings, environmentBase("XDG_CONFIG_HOME", QStringLiteral("/.config")) + QLatin1Char('/') + organisation);
    add(&found, cache, environmentBase("XDG_CACHE_HOME", QStringLiteral("/.cache")) + QLatin1Char('/') + organisation);
    const auto located = [](QStandardPaths::StandardLocation location) {
        return QStandardPaths::writableLocation(location);
    };
    add(&found, data, located(QStandardPaths::GenericDataLocation) + QLatin1Char('/') + organisation);
    add(&found, settings, located(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') + organisation);
    add(&found, cache, located(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + organisation);
    // Without an organisation name these would be folders shared with other programs.
    if (!QCoreApplication::organizationName().isEmpty()) {
        add(&found, data, located(QStandardPaths::AppDataLocation));
        add(&found, settings, located(QStandardPaths::AppConfigLocation));
        add(&found, cache, located(QStandardPaths::CacheLocation));
    }
    return found;
}

// Compares text only, so both sides must be in the same form. The added slash keeps /a/bc from
// counting as below /a/b; the root already ends with one.
bool BcOwnFolders::isAtOrBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/'));
}

bool BcOwnFolders::isKeptApart(const QString &name)
{
    return name.startsWith(QLatin1Char('.'));
}

// Dotted parts of the root itself do not count: below root /u/.work, the path /u/.work/a/.git/x
// yields ".git". Outside all roots the whole path is judged.
QString BcOwnFolders::keptApartPart(const QString &path, const QStringList &roots)
{
    if (path.startsWith(QLatin1Char(':')))
        return QString();
    const auto firstBelow = [&roots](const QString &place, bool real) {
        QString outermost;
        for (const QString &root : roots) {
            if (root.isEmpty())
                continue;
            const QString folder = real ? resolvedPath(root) : QDir::cleanPath(QFileInfo(root).absoluteFilePath());
            // The outermost root wins, so a root nested inside a dotted folder of another does not
            // hide that folder.
            if (isAtOrBelow(place, folder) && (outermost.isEmpty() || folder.size() < outermost.size()))
                outermost = folder;
        }
        const QString named = outermost.isEmpty() ? place : QDir(outermost).relativeFilePath(place);
        for (const QString &part : named.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            // A path equal to its root comes out as ".", which is no dotted name.
            if (isKeptApart(part) && part != QLatin1String("."))
                return part;
        }
        return QString();
    };
    // The second pass finds a plain-looking link whose target lies in a dotted folder.
    const QString named = firstBelow(QDir::cleanPath(QFileInfo(path).absoluteFilePath()), false);
    return named.isEmpty() ? firstBelow(resolvedPath(path), true) : named;
}

QString BcOwnFolders::keptApartRefusal(const QString &path, const QStringList &roots)
{
    const QString part = keptApartPart(path, roots);
    if (part.isEmpty())
        return QString();
    return QCoreApplication::translate("Export", "Refused '%1': '%2' begins with a dot")
        .arg(QDir::toNativeSeparators(QDir::cleanPath(path)), part);
}

QString BcOwnFolders::holding(const QString &path)
{
    const QString resolved = resolvedPath(path);
    for (const Folder &folder : folders()) {
        if (isAtOrBelow(resolved, folder.path))
            return folder.path;
    }
    return QString();
}

// Unlike holding, this also answers for a path that contains an own folder, such as a parent of
// it.
QString BcOwnFolders::meeting(const QString &path)
{
    const QString resolved = resolvedPath(path);
    for (const Folder &folder : folders()) {
        if (isAtOrBelow(resolved, folder.path) || isAtOrBelow(folder.path, resolved))
            return folder.path;
    }
    return QString();
}

QString BcOwnFolders::refusalMessage(const QString &path, const QString &folder)
{
    return QCoreApplication::translate("Export", "Refused to write '%1': it lies in the program's own folder '%2'")
        .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(folder));
}
