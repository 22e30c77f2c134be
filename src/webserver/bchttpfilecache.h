// What a serving loop remembers of the files it served: for a folder and a requested name,
// the file that name led to inside the folder, with its content type and time stamp. A
// remembered file is used only while the file opened under its path is the very same one
// (device, inode, size, modification and change times): a file written again, replaced,
// or reached through a changed link is looked up in full again. Each table is bounded by count
// and by bytes, as names and targets are as long as a request may be. One per loop, so it
// needs no lock.
#pragma once

#include "common/boundary/bcbeneathfolder.h"
#include "webserver/bchttpheld.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QMimeType>
#include <QPair>
#include <QString>

#include <array>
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
        // The bytes it takes, as the cache counts them.
        qint64 keptBytes = 0;
    };

    // Each of the file table and the table of answers holds at most maxEntries entries
    // and about maxBytes bytes; a full one starts again.
    explicit BcHttpFileCache(int maxEntries = 16384, qint64 maxBytes = 16 * 1024 * 1024)
        : m_maxEntries(maxEntries)
        , m_maxBytes(maxBytes)
    {
    }

    // The file remembered for name under folder, or null.
    const Entry *find(const QString &folder, const QString &name) const;
    void remember(const QString &folder, const QString &name, const Entry &entry);
    int size() const { return m_count; }
    // The bytes the tables take by their own count.
    qint64 bytes() const;
    qint64 maxBytes() const { return m_maxBytes; }

    // The status line and headers of a package member's whole answer, as wholeHeads of an
    // entry, for one state of a package (its serial); empty until they are written.
    QByteArray *memberHeads(quint64 package, int member);

    // The answer kept for target, or null.
    const Known *known(QByteArrayView target) const;
    // Fills in the name of known (held, base and rest set) and keeps it; false when it
    // holds nothing to answer from.
    bool rememberKnown(QByteArrayView target, Known known);
    void forgetKnown(QByteArrayView target);

    // Reads the identity of an open file; false when the descriptor tells nothing.
    static bool identify(int fd, Identity *identity);
    // The same from what fstat said of it; false when it is no regular file.
    static bool identify(const struct stat &status, Identity *identity);

private:
    // Per folder, per requested name.
    QHash<QString, QHash<QString, Entry>> m_entries;
    int m_count = 0;
    const int m_maxEntries;
    const qint64 m_maxBytes;
    qint64 m_entryBytes = 0;
    qint64 m_knownBytes = 0;
    // By the hash of the target, behind pointers: a look-up probes small nodes without
    // comparing strings, and compares the one target it finds.
    QHash<size_t, std::shared_ptr<const Known>> m_known;
    QHash<QPair<quint64, int>, std::array<QByteArray, 2>> m_memberHeads;
    // Each within the overhead counted for an entry.
    qint64 memberHeadsBytes() const;
};
