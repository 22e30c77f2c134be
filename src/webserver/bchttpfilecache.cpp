#include "webserver/bchttpfilecache.h"

#include "common/bcheapbytes.h"


#include <sys/stat.h>

namespace bchttpfilecache {

// A slot of a hash kept at most half full: the key and the pointer to its node, twice
// over, and the bytes that find them.
const qint64 hashSlotBytes = 2 * (qint64(sizeof(size_t)) + qint64(sizeof(void *))) + 4;

qint64 headsBytes(const QByteArray *heads)
{
    return BcHeapBytes::of(heads[0]) + BcHeapBytes::of(heads[1]);
}

// Headers written into an entry after it is handed out: until then, room for the longest
// a whole answer's headers come to, so that writing them keeps the tables within bounds.
qint64 laterHeadsBytes(const QByteArray *heads)
{
    const qint64 room = 2 * BcHeapBytes::blockOf(BcHeapBytes::arrayHeader + 1024);
    return heads[0].isNull() && heads[1].isNull() ? room : headsBytes(heads);
}

// Text kept as long as it is, with no room to grow; shared text stays shared.
template <typename Text>
void squeeze(Text &text)
{
    if (text.capacity() > text.size() && !text.data_ptr()->isShared())
        text.squeeze();
}

size_t fileKey(const QString &folder, const QString &name)
{
    return qHashMulti(0, folder, name);
}

size_t headsKey(quint64 package, int member)
{
    return qHashMulti(0, package, member);
}

const quint64 never = std::numeric_limits<quint64>::max();

} // namespace bchttpfilecache

bool BcHttpFileCache::Identity::operator==(const Identity &other) const
{
    return device == other.device && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs
        && changedNs == other.changedNs;
}

qint64 BcHttpFileCache::heldBytes(const KeptFile &file)
{
    // The type's data is its own, as the database gives it out for each look-up, but
    // for its name no more than its fields' places (the rest is read only when asked for);
    // the time is kept in place.
    const Entry &entry = file.entry;
    const qint64 typeBytes = BcHeapBytes::blockOf(112) + BcHeapBytes::of(entry.type.name());
    return typeBytes + BcHeapBytes::of(file.folder) + BcHeapBytes::of(file.name) + BcHeapBytes::of(entry.path)
        + BcHeapBytes::of(entry.contentType) + BcHeapBytes::of(entry.lastModified) + BcHeapBytes::of(entry.entityTag)
        + bchttpfilecache::laterHeadsBytes(entry.wholeHeads);
}

qint64 BcHttpFileCache::heldBytes(const KeptHeads &heads)
{
    return bchttpfilecache::laterHeadsBytes(heads.heads.data());
}

qint64 BcHttpFileCache::heldBytes(const Known &known)
{
    // What the prefix holds is the server's, shared by all its answers.
    return BcHeapBytes::of(known.target) + BcHeapBytes::of(known.host) + BcHeapBytes::of(known.base)
        + BcHeapBytes::of(known.rest) + known.name.heapBytes() + bchttpfilecache::headsBytes(known.heads.data())
        + BcHeapBytes::of(known.logTail);
}

template <typename Node>
qint64 BcHttpFileCache::reckoned(const Node &node)
{
    // The node's block with the links of the list, its slot in the hash, and its value's
    // own blocks.
    return BcHeapBytes::blockOf(qint64(sizeof(Node)) + 2 * qint64(sizeof(void *))) + bchttpfilecache::hashSlotBytes
        + heldBytes(node.value);
}

qint64 BcHttpFileCache::unsettledBytes() const
{
    qint64 bytes = 0;
    if (const auto *node = m_files.newest())
        bytes += reckoned(*node) - node->bytes;
    if (const auto *node = m_heads.newest())
        bytes += reckoned(*node) - node->bytes;
    return bytes;
}

void BcHttpFileCache::settle()
{
    if (auto *node = m_files.newest()) {
        m_bytes -= node->bytes;
        node->bytes = reckoned(*node);
        m_bytes += node->bytes;
    }
    if (auto *node = m_heads.newest()) {
        m_bytes -= node->bytes;
        node->bytes = reckoned(*node);
        m_bytes += node->bytes;
    }
}

bool BcHttpFileCache::makeRoom(qint64 bytes)
{
    using bchttpfilecache::never;
    while (m_bytes + bytes > m_maxBytes) {
        const quint64 files = m_files.oldestUse();
        const quint64 known = m_known.oldestUse();
        const quint64 heads = m_heads.oldestUse();
        const quint64 oldest = std::min({files, known, heads});
        if (oldest == never)
            return false;
        if (oldest == files)
            m_bytes -= m_files.removeOldest();
        else if (oldest == known)
            m_bytes -= m_known.removeOldest();
        else
            m_bytes -= m_heads.removeOldest();
    }
    return true;
}

template <typename Value>
typename BcHttpFileCache::Table<Value>::Node *BcHttpFileCache::keep(Table<Value> &table, size_t key, Value value)
{
    using Node = typename Table<Value>::Node;
    settle();
    m_bytes -= table.remove(key);
    if (table.size() >= m_maxEntries && table.oldestUse() != bchttpfilecache::never)
        m_bytes -= table.removeOldest();
    Node node{key, std::move(value), 0, 0};
    node.bytes = reckoned(node);
    if (node.bytes > m_maxBytes || table.size() >= m_maxEntries || !makeRoom(node.bytes))
        return nullptr;
    m_bytes += node.bytes;
    return table.insert(std::move(node), ++m_clock);
}

const BcHttpFileCache::Entry *BcHttpFileCache::find(const QString &folder, const QString &name)
{
    settle();
    const auto *node = m_files.find(bchttpfilecache::fileKey(folder, name), ++m_clock);
    return node && node->value.folder == folder && node->value.name == name ? &node->value.entry : nullptr;
}

const BcHttpFileCache::Entry *BcHttpFileCache::remember(const QString &folder, const QString &name, const Entry &entry)
{
    KeptFile file{folder, name, entry};
    bchttpfilecache::squeeze(file.entry.path);
    const auto *node = keep(m_files, bchttpfilecache::fileKey(folder, name), std::move(file));
    return node ? &node->value.entry : nullptr;
}

qint64 BcHttpFileCache::bytes() const
{
    return m_bytes + unsettledBytes();
}

QByteArray *BcHttpFileCache::memberHeads(quint64 package, int member)
{
    using namespace bchttpfilecache;
    settle();
    const size_t key = headsKey(package, member);
    auto *node = m_heads.find(key, ++m_clock);
    if (node && node->value.package == package && node->value.member == member)
        return node->value.heads.data();
    // Written into the entry later, and reckoned then.
    node = keep(m_heads, key, KeptHeads{package, member, {}});
    return node ? node->value.heads.data() : nullptr;
}

const BcHttpFileCache::Known *BcHttpFileCache::known(QByteArrayView target)
{
    const auto *node = m_known.find(qHash(target), ++m_clock);
    // Two targets of one hash: the one kept answers only itself.
    return node && node->value.target == target ? &node->value : nullptr;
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
    bchttpfilecache::squeeze(known.host);
    bchttpfilecache::squeeze(known.base);
    bchttpfilecache::squeeze(known.rest);
    bchttpfilecache::squeeze(known.logTail);
    return keep(m_known, qHash(target), std::move(known)) != nullptr;
}

void BcHttpFileCache::forgetKnown(QByteArrayView target)
{
    if (known(target))
        m_bytes -= m_known.remove(qHash(target));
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
