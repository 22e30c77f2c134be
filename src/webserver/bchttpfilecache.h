// What a serving loop remembers of the files it served: for a folder and a requested name,
// the file that name led to inside the folder, with its content type and time stamp. A
// remembered file is used only while the file opened under its path is the very same one
// (device, inode, size, modification and change times): a file written again, replaced,
// or reached through a changed link is looked up in full again. One per loop, so it needs
// no lock.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QMimeType>
#include <QString>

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
    };

    explicit BcHttpFileCache(int maxEntries = 16384)
        : m_maxEntries(maxEntries)
    {
    }

    // The file remembered for name under folder, or null.
    const Entry *find(const QString &folder, const QString &name) const;
    void remember(const QString &folder, const QString &name, const Entry &entry);
    int size() const { return int(m_entries.size()); }

    // Reads the identity of an open file; false when the descriptor tells nothing.
    static bool identify(int fd, Identity *identity);

private:
    static QString keyOf(const QString &folder, const QString &name);

    QHash<QString, Entry> m_entries;
    const int m_maxEntries;
};
