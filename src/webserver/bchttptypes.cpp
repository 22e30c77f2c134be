#include "webserver/bchttptypes.h"

#include "webserver/bchttpresponse.h"

#include <QRegularExpression>
#include <QSet>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <mutex>

namespace bchttptypes {

// The database's globs as they decide a name's type.
struct Globs
{
    // Whole names, lower case.
    QSet<QString> literals;
    // What follows the star of "*<suffix>" globs: as written, and in lower case (with the
    // hashes of those, to look names up without a string each).
    QSet<QString> suffixes;
    QSet<QString> lowerSuffixes;
    QSet<size_t> lowerSuffixHashes;
    qsizetype longestSuffix = 0;
    // Any other glob, one expression for all, matched without regard to case.
    QRegularExpression others;
};

bool hasWildcard(QStringView text)
{
    return text.contains(QLatin1Char('*')) || text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('['));
}

Globs readGlobs()
{
    Globs globs;
    QStringList others;
    for (const QMimeType &type : QMimeDatabase().allMimeTypes()) {
        for (const QString &glob : type.globPatterns()) {
            const QStringView rest = QStringView(glob).mid(1);
            if (!hasWildcard(glob)) {
                globs.literals.insert(glob.toLower());
            } else if (glob.startsWith(QLatin1Char('*')) && !rest.isEmpty() && !hasWildcard(rest)) {
                const QString lower = rest.toString().toLower();
                globs.suffixes.insert(rest.toString());
                globs.lowerSuffixes.insert(lower);
                globs.lowerSuffixHashes.insert(qHash(QStringView(lower)));
                globs.longestSuffix = std::max(globs.longestSuffix, rest.size());
            } else {
                others << QStringLiteral("(?:%1)").arg(QRegularExpression::wildcardToRegularExpression(glob));
            }
        }
    }
    // With none, an expression that matches nothing.
    globs.others = QRegularExpression(others.isEmpty() ? QStringLiteral("(?!)") : others.join(QLatin1Char('|')),
                                      QRegularExpression::CaseInsensitiveOption);
    globs.others.optimize();
    return globs;
}

// Read once, on a thread of their own: the database reads every type's definition for
// its globs, some tens of milliseconds that no serving loop should wait for.
std::atomic<const Globs *> readyGlobs{nullptr};
std::once_flag reading;

const Globs *globs()
{
    const Globs *ready = readyGlobs.load(std::memory_order_acquire);
    if (!ready)
        BcHttpTypes::prepare();
    return ready;
}

} // namespace bchttptypes

void BcHttpTypes::prepare()
{
    std::call_once(bchttptypes::reading, [] {
        QThreadPool::globalInstance()->start([] {
            // Kept for the rest of the process, as the database keeps what it read.
            static const bchttptypes::Globs read = bchttptypes::readGlobs();
            bchttptypes::readyGlobs.store(&read, std::memory_order_release);
        });
    });
}

QString BcHttpTypes::nameKey(const QString &fileName)
{
    const bchttptypes::Globs *read = bchttptypes::globs();
    // Until the globs are read, every name is typed as a whole.
    if (!read)
        return QString();
    const bchttptypes::Globs &globs = *read;
    const QString name = fileName.mid(fileName.lastIndexOf(QLatin1Char('/')) + 1);
    const QString lower = name.toLower();
    // An expression that could not be made stands for globs that may match any name.
    if (name.isEmpty() || globs.literals.contains(lower) || !globs.others.isValid() || globs.others.match(name).hasMatch())
        return QString();
    // The longest suffix, in any case, decides; it keys the name only where the name ends
    // in it as the glob writes it, so that the database matches it however it treats case.
    for (qsizetype length = std::min(globs.longestSuffix, lower.size()); length > 0; --length) {
        const QStringView end = QStringView(lower).right(length);
        if (!globs.lowerSuffixHashes.contains(qHash(end)))
            continue;
        const QString suffix = end.toString();
        if (!globs.lowerSuffixes.contains(suffix))
            continue;
        return name.endsWith(suffix) && globs.suffixes.contains(suffix) ? suffix : QString();
    }
    return QString();
}

bool BcHttpTypes::find(const QString &key, Type *type) const
{
    if (key.isEmpty())
        return false;
    QMutexLocker lock(&m_mutex);
    const auto kept = m_decided.constFind(key);
    if (kept == m_decided.cend())
        return false;
    *type = kept.value();
    return true;
}

void BcHttpTypes::keep(const QString &key, const Type &type)
{
    if (key.isEmpty())
        return;
    QMutexLocker lock(&m_mutex);
    m_decided.insert(key, type);
}

BcHttpTypes::Type BcHttpTypes::byName(const QString &fileName, const QMimeDatabase &database)
{
    const QString key = nameKey(fileName);
    if (!key.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        const auto kept = m_byName.constFind(key);
        if (kept != m_byName.cend())
            return kept.value();
    }
    const QMimeType mime = database.mimeTypeForFile(fileName, QMimeDatabase::MatchExtension);
    const Type type{mime, BcHttpResponse::contentTypeOf(mime)};
    if (!key.isEmpty()) {
        QMutexLocker lock(&m_mutex);
        m_byName.insert(key, type);
    }
    return type;
}
