// What a serving loop remembers of the files it served: for a folder and a requested name,
// the file that name led to inside the folder, with its content type and time stamp. A
// remembered file is used only while the file opened under its path is the very same one
// (device, inode, size, modification and change times): a file written again, replaced,
// or reached through a changed link is looked up in full again. The tables together are
// bounded by bytes, each by count, as names and targets are as long as a request may be;
// when full they give up the least recently used entry, one at a time. One per loop, so
// it needs no lock.
#pragma once

#include "common/boundary/bcbeneathfolder.h"
#include "webserver/bchttpheld.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QMimeType>
#include <QString>

#include <array>
#include <limits>
#include <list>
#include <memory>

#include <sys/types.h>

class BcHttpFileCache
{
public:
    // Who a file is, as its open descriptor says.
    struct Identity
    {
        dev_t device = 0;
        ino_t inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Identity &other) const;
    };
    struct Entry
    {
        QString path;
        Identity identity;
        QMimeType type;
        QString contentType;
        // In UTC, and as the Last-Modified header writes it.
        QDateTime modified;
        QString lastModified;
        // As the ETag header writes it, from the identity; empty for a built-in file.
        QString entityTag;
        // The status line and headers of the whole file's answer (200, no range, nothing
        // added by the admission), written the first time: [0] closes the connection, [1]
        // keeps it. They depend on nothing but the entry.
        mutable QByteArray wholeHeads[2];
    };

    // The whole answer the loop gave a plain request (BcHttpRequest::Plain) of this
    // machine for a file of a registered folder or a stored member of a registered
    // package, kept by the request's target: while the
    // server's tables are as they were (routing), the Host is the one admitted, and the
    // file the folder opens under the name is the very same one, the loop gives the same
    // answer again without routing the request anew.
    struct Known
    {
        // The request target it answers.
        QByteArray target;
        quint64 routing = 0;
        QByteArray host;
        // The registered folder and the name below it of the file the bytes come from, or
        // the registered package.
        QString base;
        QString rest;
        // What the prefix held when it was answered, served while its path still leads to
        // it, and the name checked and encoded once.
        std::shared_ptr<const BcHttpHeld> held;
        BcBeneathFolder::Name name;
        // The count of the program's own folders the file was checked against.
        quint64 ownGeneration = 0;
        // A file of a registered folder: the serving rule is asked again, so that an
        // output folder's file is answered only while its export's record lists it.
        bool listed = false;
        Identity identity;
        // Where the answer's bytes lie in that file.
        qint64 offset = 0;
        qint64 length = 0;
        std::array<QByteArray, 2> heads;
        // The request log's line after the peer.
        QString logTail;
    };

    // Room for the answers of an output of 100,000 tiles (some 2 kB each as they are
    // kept), with the files and package members they were first looked up as, each of
    // which goes as soon as its answer is kept.
    static constexpr qint64 defaultMaxBytes = qint64(256) * 1024 * 1024;
    static constexpr int defaultMaxEntries = 262144;
    // What the loops of one server keep together, shared out among them.
    static constexpr qint64 serverMaxBytes = qint64(512) * 1024 * 1024;

    // Each table holds at most maxEntries entries, and the tables together hold at most
    // maxBytes bytes as the heap gives them out: a new entry that finds no room takes the
    // place of the least recently used ones, one at a time, as many as it needs.
    explicit BcHttpFileCache(int maxEntries = defaultMaxEntries, qint64 maxBytes = defaultMaxBytes)
        : m_maxEntries(maxEntries)
        , m_maxBytes(maxBytes)
    {
    }

    // The file remembered for name under folder, or null. It stays until the next entry
    // of the file table is looked up or kept.
    const Entry *find(const QString &folder, const QString &name);
    // Keeps entry and gives it as kept (as find would), or null when there is no room.
    const Entry *remember(const QString &folder, const QString &name, const Entry &entry);
    // The files remembered.
    int size() const { return m_files.size(); }
    // The bytes the tables take, as the heap gives them out.
    qint64 bytes() const;
    qint64 maxBytes() const { return m_maxBytes; }

    // The status line and headers of a package member's whole answer, as wholeHeads of an
    // entry, for one state of a package (its serial); empty until they are written. Null
    // when there is no room for them. They stay until the next member's are asked for.
    QByteArray *memberHeads(quint64 package, int member);

    // The answer kept for target, or null.
    const Known *known(QByteArrayView target);
    // Fills in the name of known (held, base and rest set) and keeps it; false when it
    // holds nothing to answer from or finds no room.
    bool rememberKnown(QByteArrayView target, Known known);
    void forgetKnown(QByteArrayView target);

    // Reads the identity of an open file; false when the descriptor tells nothing.
    static bool identify(int fd, Identity *identity);
    // The same from what fstat said of it; false when it is no regular file.
    static bool identify(const struct stat &status, Identity *identity);

private:
    // Values by the hash of their key (a value holds its key, to tell two keys of one hash
    // apart: the newer takes the older's place), the most recently used first. A value
    // stays where it is until it goes, so what points at it holds until then. Behind
    // the hash lie small nodes: a look-up probes them without comparing strings.
    template <typename Value>
    class Table
    {
    public:
        struct Node
        {
            size_t key = 0;
            Value value;
            // What the node and all it holds take, its place in the hash included.
            qint64 bytes = 0;
            // When it was last used, on the cache's clock.
            quint64 used = 0;
        };

        Node *find(size_t key, quint64 now)
        {
            const auto it = m_index.constFind(key);
            if (it == m_index.cend())
                return nullptr;
            const Iterator node = it.value();
            node->used = now;
            m_order.splice(m_order.begin(), m_order, node);
            return &*node;
        }
        Node *insert(Node node, quint64 now)
        {
            node.used = now;
            m_order.push_front(std::move(node));
            m_index.insert(m_order.front().key, m_order.begin());
            return &m_order.front();
        }
        // The bytes it gave back.
        qint64 remove(size_t key)
        {
            const auto it = m_index.constFind(key);
            if (it == m_index.cend())
                return 0;
            const qint64 bytes = it.value()->bytes;
            m_order.erase(it.value());
            m_index.erase(it);
            return bytes;
        }
        qint64 removeOldest() { return remove(m_order.back().key); }
        // The last use of the least recently used node that may go: the most recent one
        // stays, as its caller may still hold it.
        quint64 oldestUse() const
        {
            return m_order.size() > 1 ? m_order.back().used : std::numeric_limits<quint64>::max();
        }
        int size() const { return int(m_index.size()); }
        Node *newest() { return m_order.empty() ? nullptr : &m_order.front(); }
        const Node *newest() const { return m_order.empty() ? nullptr : &m_order.front(); }

    private:
        using Iterator = typename std::list<Node>::iterator;
        std::list<Node> m_order;
        QHash<size_t, Iterator> m_index;
    };

    struct KeptFile
    {
        QString folder;
        QString name;
        Entry entry;
    };
    struct KeptHeads
    {
        quint64 package = 0;
        int member = 0;
        std::array<QByteArray, 2> heads;
    };

    static qint64 heldBytes(const KeptFile &file);
    static qint64 heldBytes(const KeptHeads &heads);
    static qint64 heldBytes(const Known &known);
    // What a node takes with all it holds.
    template <typename Node>
    static qint64 reckoned(const Node &node);
    // What the newest file and member heads take now beyond what was reckoned: their
    // headers are written after they are handed out.
    qint64 unsettledBytes() const;
    void settle();
    // Gives up the least recently used entries, one at a time and the newest of each
    // table kept, until bytes more fit; false when they cannot.
    bool makeRoom(qint64 bytes);
    // Keeps value under key in table, in place of what the table kept under it; null
    // when there is no room for it.
    template <typename Value>
    typename Table<Value>::Node *keep(Table<Value> &table, size_t key, Value value);

    const int m_maxEntries;
    const qint64 m_maxBytes;
    // What the tables take, as last reckoned.
    qint64 m_bytes = 0;
    quint64 m_clock = 0;
    Table<KeptFile> m_files;
    Table<Known> m_known;
    Table<KeptHeads> m_heads;
};
