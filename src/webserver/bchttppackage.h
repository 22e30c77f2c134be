// A package (.bcpkg or .zip, a ZIP archive) as the preview server serves it: its central
// directory read once into an index that finds a member by name without regard to case,
// and members served from where their bytes lie in the package, stored ones straight from
// the file, small deflated ones unpacked into memory and larger ones unpacked a piece at
// a time as they are sent (BcHttpMemberStream). The index belongs to one state of the
// file (BcHttpFileCache::Identity): a package written again is read again.
//
// Packages come from outside: a member whose name leads out of the package (an absolute
// name, a ".." component) is not indexed, a member whose bytes do not match its checksum
// or lie outside the file is refused, a central directory is read only within limits
// of size and count, and the index holds nothing per member that costs more than its
// name: content types are looked up by suffix as members are served.
#pragma once

#include "webserver/bchttpfilecache.h"

#include <QByteArray>
#include <QCache>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QString>

#include <atomic>
#include <memory>
#include <vector>

struct z_stream_s;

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
        // Index into the package's time stamps, which members share.
        int stamp = 0;
    };
    struct Stamp
    {
        // In UTC, and as the Last-Modified header writes it.
        QDateTime modified;
        QString lastModified;
    };

    // Limits on what a central directory may make the server hold.
    static constexpr qint64 maxDirectoryBytes = qint64(64) * 1024 * 1024;
    static constexpr qint64 maxMembers = 1000000;
    // A deflated member up to this size is unpacked whole into memory; a larger one is
    // unpacked a piece at a time as it is sent.
    static constexpr qint64 maxWholeInflateBytes = qint64(4) * 1024 * 1024;
    // Deflate makes at most about 1032 bytes of 1; a member that claims more lies.
    static constexpr qint64 maxDeflateRatio = 1032;

    // Reads the index of the package open as fd, whose identity is given; on failure a
    // package that holds no member and says why in error(). Null, without reading it, when
    // the central directory is larger than directoryLimit bytes (at most maxDirectoryBytes).
    static std::shared_ptr<BcHttpPackage> read(int fd, const BcHttpFileCache::Identity &identity,
                                               qint64 directoryLimit = maxDirectoryBytes);

    const BcHttpFileCache::Identity &identity() const { return m_identity; }
    // Empty when the package was read; else why it could not be.
    const QString &error() const { return m_error; }
    // Whether its central directory asked for more members or bytes than the limits
    // allow (then it holds no member): no package the program writes does.
    bool isBeyondLimits() const { return m_beyondLimits; }
    // Tells one state of one package from every other while the program runs.
    quint64 serial() const { return m_serial; }

    int memberCount() const { return int(m_members.size()); }
    // The member of exactly that name; -1 when none.
    int find(const QString &name) const;
    const Member &member(int index) const { return m_members[size_t(index)]; }
    const Stamp &stamp(const Member &member) const { return m_stamps[size_t(member.stamp)]; }

    // Whether the member's bytes were found intact before, so dataOffset reads nothing.
    bool isChecked(int index) const { return m_dataOffsets[size_t(index)].load(std::memory_order_acquire) > 0; }
    // Where a member's bytes begin in the package open as fd (the same file), after its
    // local header, its place in the file and, the first time, its checksum (of the
    // unpacked bytes, for a deflated member) were found right; -1 when they are not.
    qint64 dataOffset(int fd, int index) const;
    // A deflated member of at most maxWholeInflateBytes unpacked; false when its bytes
    // are damaged or it is larger.
    bool inflate(int fd, int index, QByteArray *bytes) const;

private:
    BcHttpPackage() = default;
    // False with error() set when the package cannot be read; true with nothing read when
    // its directory is larger than directoryLimit (*tooLarge).
    bool readDirectory(int fd, qint64 directoryLimit, bool *tooLarge);
    // Checks the local header: the offset of the member's bytes, or -1.
    qint64 locateData(int fd, const Member &member) const;

    BcHttpFileCache::Identity m_identity;
    QString m_error;
    bool m_beyondLimits = false;
    quint64 m_serial = 0;
    std::vector<Member> m_members;
    // Case-folded name -> member; the first of equal names wins.
    QHash<QString, int> m_index;
    std::vector<Stamp> m_stamps;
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
    // The same, reading the package open as fd when it was not read in this state. Each
    // package is read by one request at a time, so that the many first requests for it
    // read it once, while other packages are read and served meanwhile; without mayWait,
    // null when another reading of this package goes on for long. Null when its central
    // directory is larger than directoryLimit.
    std::shared_ptr<const BcHttpPackage> read(const QString &path, int fd, const BcHttpFileCache::Identity &identity,
                                              qint64 directoryLimit, bool mayWait);

    // An unpacked member kept before; false when none.
    bool unpacked(const BcHttpPackage &package, int index, QByteArray *bytes) const;
    void keepUnpacked(const BcHttpPackage &package, int index, const QByteArray &bytes);

    // Takes bytes of what may be unpacked whole at once over all requests; false when
    // they are not left (the member is then unpacked as it is sent). Given back by
    // releaseInflating.
    bool reserveInflating(qint64 bytes);
    void releaseInflating(qint64 bytes);

    // Unpacked members kept at most, in bytes, and the largest kept.
    static constexpr qsizetype unpackedBytes = 32 * 1024 * 1024;
    static constexpr qsizetype largestUnpacked = 4 * 1024 * 1024;
    // What requests may unpack whole at once.
    static constexpr qint64 inflatingBytes = 64 * 1024 * 1024;

private:
    void keep(const QString &path, const std::shared_ptr<const BcHttpPackage> &package);

    mutable QMutex m_mutex;
    // Per package path, the lock its reading holds while it goes on.
    QHash<QString, std::shared_ptr<QMutex>> m_readings;
    QHash<QString, std::shared_ptr<const BcHttpPackage>> m_packages;
    mutable QCache<QPair<quint64, int>, QByteArray> m_unpacked{unpackedBytes};
    std::atomic<qint64> m_inflating{0};
};

// Unpacks one deflated member of a package open as a descriptor a piece at a time: it
// holds one piece of compressed bytes and what the caller asks for, never the member.
class BcHttpInflater
{
public:
    // data: where the member's compressed bytes begin in the package.
    BcHttpInflater(int fd, qint64 data, const BcHttpPackage::Member &member);
    ~BcHttpInflater();
    BcHttpInflater(const BcHttpInflater &) = delete;
    BcHttpInflater &operator=(const BcHttpInflater &) = delete;

    // The next at most maxBytes of the member into into: how many (0 at its end), or -1
    // when its bytes are damaged (a stream that breaks, ends early or goes on too long).
    qint64 read(char *into, qint64 maxBytes);
    // The bytes unpacked so far.
    quint64 position() const { return m_position; }
    // After the member's end: whether its length and checksum were the announced ones.
    bool isIntact() const;

private:
    int m_fd;
    qint64 m_data;
    BcHttpPackage::Member m_member;
    std::unique_ptr<z_stream_s> m_stream;
    bool m_ready = false;
    bool m_ended = false;
    bool m_damaged = false;
    quint64 m_compressedRead = 0;
    quint64 m_position = 0;
    quint32 m_crc = 0;
    QByteArray m_input;
};
