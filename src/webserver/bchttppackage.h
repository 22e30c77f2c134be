// A package (.bcpkg or .zip, a ZIP archive) as the preview server serves it: its central
// directory read once into an index that finds a member by name without regard to case,
// and members served from where their bytes lie in the package, stored ones straight from
// the file and deflated ones unpacked into memory. The index belongs to one state of the
// file (BcHttpFileCache::Identity): a package written again is read again.
//
// Packages come from outside: a member whose name leads out of the package (an absolute
// name, a ".." component) is not indexed, a member whose bytes do not match its checksum
// or lie outside the file is refused, and a central directory is read only within limits
// of size and count.
#pragma once

#include "webserver/bchttpfilecache.h"

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QMimeType>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

class QMimeDatabase;

class BcHttpPackage
{
public:
    struct Member
    {
        QString name;
        quint64 localHeaderOffset = 0;
        quint64 compressedSize = 0;
        quint64 size = 0;
        quint32 crc = 0;
        // 0: stored, 8: deflated; no other method is indexed.
        quint16 method = 0;
        // Indexes into the package's time stamps and content types, which members share.
        int stamp = 0;
        int type = 0;
    };
    struct Stamp
    {
        // In UTC, and as the Last-Modified header writes it.
        QDateTime modified;
        QString lastModified;
    };
    struct Type
    {
        QMimeType type;
        QString contentType;
    };

    // Limits on what a central directory may make the server hold.
    static constexpr qint64 maxDirectoryBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 maxMembers = 1000000;
    // A deflated member is unpacked whole into memory; larger ones are not served.
    static constexpr qint64 maxInflatedBytes = qint64(256) * 1024 * 1024;

    // Reads the index of the package open as fd, whose identity is given; on failure a
    // package that holds no member and says why in error(). Null, without reading it, when
    // the central directory is larger than directoryLimit bytes (at most maxDirectoryBytes).
    static std::shared_ptr<BcHttpPackage> read(int fd, const BcHttpFileCache::Identity &identity,
                                               const QMimeDatabase &mimeDatabase,
                                               qint64 directoryLimit = maxDirectoryBytes);

    const BcHttpFileCache::Identity &identity() const { return m_identity; }
    // Empty when the package was read; else why it could not be.
    const QString &error() const { return m_error; }
    // Tells one state of one package from every other while the program runs.
    quint64 serial() const { return m_serial; }

    int memberCount() const { return int(m_members.size()); }
    // The member of that name, compared without regard to case; -1 when none.
    int find(const QString &name) const;
    const Member &member(int index) const { return m_members[size_t(index)]; }
    const Stamp &stamp(const Member &member) const { return m_stamps[size_t(member.stamp)]; }
    const Type &type(const Member &member) const { return m_types[size_t(member.type)]; }

    // Whether the member's bytes were found intact before, so dataOffset reads nothing.
    bool isChecked(int index) const { return m_dataOffsets[size_t(index)].load(std::memory_order_acquire) > 0; }
    // Where a stored member's bytes begin in the package open as fd (the same file),
    // after its local header, its place in the file and, the first time, its checksum
    // were found right; -1 when they are not.
    qint64 storedDataOffset(int fd, int index) const;
    // A deflated member unpacked; false when its bytes are damaged or too large.
    bool inflate(int fd, int index, QByteArray *bytes) const;

private:
    BcHttpPackage() = default;
    // False with error() set when the package cannot be read; true with nothing read when
    // its directory is larger than directoryLimit (*tooLarge).
    bool readDirectory(int fd, const QMimeDatabase &mimeDatabase, qint64 directoryLimit, bool *tooLarge);
    // Checks the local header: the offset of the member's bytes, or -1.
    qint64 locateData(int fd, const Member &member) const;

    BcHttpFileCache::Identity m_identity;
    QString m_error;
    quint64 m_serial = 0;
    std::vector<Member> m_members;
    // Case-folded name -> member; the first of equal names wins.
    QHash<QString, int> m_index;
    std::vector<Stamp> m_stamps;
    std::vector<Type> m_types;
    // Per member: 0 not looked at yet, -1 damaged, else where its bytes begin.
    std::unique_ptr<std::atomic<qint64>[]> m_dataOffsets;
};

// The packages a server has read, and the deflated members it unpacked lately; shared by
// its serving loops and connection threads.
class BcHttpPackageShelf
{
public:
    // The index of the package at path in the state identity, or null.
    std::shared_ptr<const BcHttpPackage> find(const QString &path, const BcHttpFileCache::Identity &identity) const;
    // The same, reading the package open as fd when it was not read in this state. One
    // package is read at a time, so that the many first requests for a package read it
    // once; without mayWait, null when another reading goes on for long. Null when its
    // central directory is larger than directoryLimit.
    std::shared_ptr<const BcHttpPackage> read(const QString &path, int fd, const BcHttpFileCache::Identity &identity,
                                              const QMimeDatabase &mimeDatabase, qint64 directoryLimit, bool mayWait);

    // An unpacked member kept before; false when none.
    bool unpacked(const BcHttpPackage &package, int index, QByteArray *bytes) const;
    void keepUnpacked(const BcHttpPackage &package, int index, const QByteArray &bytes);

    // Unpacked members kept at most, in bytes, and the largest kept.
    static constexpr qsizetype unpackedBytes = 32 * 1024 * 1024;
    static constexpr qsizetype largestUnpacked = 4 * 1024 * 1024;

private:
    void keep(const QString &path, const std::shared_ptr<const BcHttpPackage> &package);

    QMutex m_reading;
    mutable QMutex m_mutex;
    QHash<QString, std::shared_ptr<const BcHttpPackage>> m_packages;
    mutable QCache<QPair<quint64, int>, QByteArray> m_unpacked{unpackedBytes};
};
