#include "webserver/bchttpfilecache.h"

#include <sys/stat.h>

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
    // A full table starts again: the files asked for now come back soon.
    if (m_count >= m_maxEntries) {
        m_entries.clear();
        m_count = 0;
    }
    QHash<QString, Entry> &names = m_entries[folder];
    const qsizetype before = names.size();
    names.insert(name, entry);
    m_count += int(names.size() - before);
}

QByteArray *BcHttpFileCache::memberHeads(quint64 package, int member)
{
    const QPair<quint64, int> key(package, member);
    if (m_memberHeads.size() >= m_maxEntries && !m_memberHeads.contains(key))
        m_memberHeads.clear();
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
    // A full table starts again, as the file table does.
    if (m_known.size() >= m_maxEntries)
        m_known.clear();
    known.target = target.toByteArray();
    m_known.insert(qHash(target), std::make_shared<const Known>(std::move(known)));
    return true;
}

void BcHttpFileCache::forgetKnown(QByteArrayView target)
{
    if (known(target))
        m_known.remove(qHash(target));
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
