#include "webserver/bchttpfilecache.h"

#include <sys/stat.h>

bool BcHttpFileCache::Identity::operator==(const Identity &other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
        && changedNs == other.changedNs;
}

QString BcHttpFileCache::keyOf(const QString &folder, const QString &name)
{
    // No folder path and no requested name holds a NUL character.
    return folder + QChar(0) + name;
}

const BcHttpFileCache::Entry *BcHttpFileCache::find(const QString &folder, const QString &name) const
{
    const auto it = m_entries.constFind(keyOf(folder, name));
    return it == m_entries.cend() ? nullptr : &it.value();
}

void BcHttpFileCache::remember(const QString &folder, const QString &name, const Entry &entry)
{
    // A full table starts again: the files asked for now come back soon.
    if (m_entries.size() >= m_maxEntries)
        m_entries.clear();
    m_entries.insert(keyOf(folder, name), entry);
}

bool BcHttpFileCache::identify(int fd, Identity *identity)
{
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    identity->device = status.st_dev;
    identity->inode = status.st_ino;
    identity->size = qint64(status.st_size);
    identity->modifiedNs = qint64(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    identity->changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    return true;
}
