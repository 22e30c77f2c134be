#include "webserver/bchttpfilecache.h"

#include <sys/stat.h>

namespace bchttpfilecache {

// What an entry costs besides its texts: its node, its hash slot, the headers written for
// it later.
const qint64 entryOverheadBytes = 1024;
// What each part of a checked name costs besides its characters.
const qint64 namePartBytes = 96;

qint64 textBytes(const QString &text)
{
    return 2 * qint64(text.size());
}

qint64 bytesOf(const QString &folder, const QString &name, const BcHttpFileCache::Entry &entry)
{
    return entryOverheadBytes + textBytes(folder) + textBytes(name) + textBytes(entry.path) + textBytes(entry.contentType)
        + textBytes(entry.lastModified) + textBytes(entry.entityTag);
}

qint64 bytesOf(const BcHttpFileCache::Known &known)
{
    return entryOverheadBytes + known.target.size() + known.host.size() + textBytes(known.base) + textBytes(known.rest)
        + known.heads[0].size() + known.heads[1].size() + textBytes(known.logTail)
        // The checked name: its parts as text and encoded, and joined.
        + textBytes(known.rest) + 2 * qint64(known.rest.size()) + namePartBytes * (known.rest.count(QLatin1Char('/')) + 1);
}

} // namespace bchttpfilecache

bool BcHttpFileCache::Identity::operator==(const Identity &other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
        && changedNs == other.changedNs;
}

const BcHttpFileCache::Entry *BcHttpFileCache::find(const QString &folder, const QString &name) const
{
    const auto names = m_entries.constFind(folder);
    if (names == m_entries.cend())
        return nullptr;
    const auto it = names->constFind(name);
    return it == names->cend() ? nullptr : &it.value();
}

void BcHttpFileCache::remember(const QString &folder, const QString &name, const Entry &entry)
{
    const qint64 bytes = bchttpfilecache::bytesOf(folder, name, entry);
    if (bytes > m_maxBytes)
        return;
    // A full table starts again: the files asked for now come back soon.
    if (m_count >= m_maxEntries || m_entryBytes + bytes > m_maxBytes) {
        m_entries.clear();
        m_count = 0;
        m_entryBytes = 0;
    }
    QHash<QString, Entry> &names = m_entries[folder];
    const auto kept = names.constFind(name);
    if (kept != names.cend())
        m_entryBytes -= bchttpfilecache::bytesOf(folder, name, kept.value());
    const qsizetype before = names.size();
    names.insert(name, entry);
    m_count += int(names.size() - before);
    m_entryBytes += bytes;
}

qint64 BcHttpFileCache::memberHeadsBytes() const
{
    return qint64(m_memberHeads.size()) * bchttpfilecache::entryOverheadBytes;
}

qint64 BcHttpFileCache::bytes() const
{
    return m_entryBytes + m_knownBytes + memberHeadsBytes();
}

QByteArray *BcHttpFileCache::memberHeads(quint64 package, int member)
{
    using namespace bchttpfilecache;
    const QPair<quint64, int> key(package, member);
    // The headers are written into the entry later; they name no path, so they stay
    // within the overhead counted for them.
    if (!m_memberHeads.contains(key)) {
        if (m_memberHeads.size() >= m_maxEntries || memberHeadsBytes() + entryOverheadBytes > m_maxBytes)
            m_memberHeads.clear();
    }
    return m_memberHeads[key].data();
}

const BcHttpFileCache::Known *BcHttpFileCache::known(QByteArrayView target) const
{
    const auto it = m_known.constFind(qHash(target));
    // Two targets of one hash: the one kept answers only itself.
    return it == m_known.cend() || it.value()->target != target ? nullptr : it.value().get();
}

bool BcHttpFileCache::rememberKnown(QByteArrayView target, Known known)
{
    if (!known.held)
        return false;
    if (!known.held->isPackage()) {
        known.name = BcBeneathFolder::name(known.rest);
        if (!known.name.isValid())
            return false;
    }
    known.target = target.toByteArray();
    const qint64 bytes = bchttpfilecache::bytesOf(known);
    if (bytes > m_maxBytes)
        return false;
    // A full table starts again, as the file table does.
    if (m_known.size() >= m_maxEntries || m_knownBytes + bytes > m_maxBytes) {
        m_known.clear();
        m_knownBytes = 0;
    }
    // An answer kept under the same hash goes; its bytes go with it.
    const auto it = m_known.constFind(qHash(target));
    if (it != m_known.cend())
        m_knownBytes -= it.value()->keptBytes;
    known.keptBytes = bytes;
    m_knownBytes += bytes;
    m_known.insert(qHash(target), std::make_shared<const Known>(std::move(known)));
    return true;
}

void BcHttpFileCache::forgetKnown(QByteArrayView target)
{
    if (const Known *kept = known(target)) {
        m_knownBytes -= kept->keptBytes;
        m_known.remove(qHash(target));
    }
}

bool BcHttpFileCache::identify(int fd, Identity *identity)
{
    struct stat status {};
    return fd >= 0 && ::fstat(fd, &status) == 0 && identify(status, identity);
}

bool BcHttpFileCache::identify(const struct stat &status, Identity *identity)
{
    if (!S_ISREG(status.st_mode))
        return false;
    identity->device = status.st_dev;
    identity->inode = status.st_ino;
    identity->size = qint64(status.st_size);
    identity->modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity->changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return true;
}
