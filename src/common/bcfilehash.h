// A fast content fingerprint of a file: enough to tell a swapped photo from the one a
// tile or a copy was made from, where size and time say nothing (a copy that keeps the
// time, an archive extracted over the old files). Not for security.
#pragma once

#include <QByteArray>
#include <QString>

#include <unordered_map>

// 64 bits of the file's bytes as 16 hex digits, or an empty array when the file cannot
// be read whole.
QByteArray fileContentHash(const QString &path);

// The hashes of the files one piece of work asks about, each file read once while it
// stays the same: an export whose thousands of elements name one clip hashes the clip
// (and its earlier copy) once, not once for each element. A file is known by its identity
// on disk (device, inode, size, modification and change time); anything that rewrites it
// moves its change time, so a changed file is read again. A file changed within the
// clock's tick of its hash would keep its times: it is not kept until its change time
// lies well before the hash began, and read again until then.
class BcFileHashCache
{
public:
    // As fileContentHash(path).
    QByteArray hash(const QString &path);
    // How many times a file was read whole.
    int filesRead() const { return m_filesRead; }

private:
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // nanoseconds
        qint64 changed = 0; // nanoseconds
        bool operator==(const Identity &other) const;
    };
    struct IdentityHash
    {
        size_t operator()(const Identity &identity) const;
    };

    std::unordered_map<Identity, QByteArray, IdentityHash> m_hashes;
    int m_filesRead = 0;
};
