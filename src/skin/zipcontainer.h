// The skin subsystem's own ZIP package: every entry held in memory as uncompressed
// bytes, read from and written to a file in one go. Skin files and skin component
// files use it.
#pragma once

#include "config/bcxmlreader.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

struct ZipEntry {
    QByteArray data;
    // An entry added already deflated (addDeflatedEntry): its deflated bytes, with crc
    // and uncompressedSize set; data stays empty.
    QByteArray deflated;
    // Path inside the package with "/" between folders; a folder ends with "/".
    QString name;
    quint32 crc = 0;
    quint32 localHeaderOffset = 0;
    quint32 uncompressedSize = 0;
    quint32 compressedSize = 0;
    quint16 method = 0;
    quint16 date = 0;
    quint16 time = 0;
};

class ZipContainer
{
public:
    ZipContainer();
    ZipContainer(const ZipContainer &) = delete;
    ZipContainer &operator=(const ZipContainer &) = delete;
    ~ZipContainer();

    int addEntry(const QByteArray &data, const QString &name);
    // An entry whose bytes were deflated in pieces (DeflatedPiece), joined in order; it
    // is written as it is, compressed even where compress is off.
    int addDeflatedEntry(const QByteArray &deflated, quint32 crc, qint64 size, const QString &name);
    int indexOf(const QString &name) const;
    QByteArray entryData(const QString &name) const;

    // 1 when the file cannot be opened or is no regular file of a package's size (the
    // reason in readError()), otherwise 0; entries that are damaged are left out and
    // named in droppedEntries().
    int read(const QString &path);
    QString readError() const { return m_readError; }
    // Reads a package held in memory (the same rules as read).
    void readData(const QByteArray &archive);
    // 0 on success, 1 when the file cannot be opened, 2 when it could not be written
    // completely; the previous file stays untouched unless the write succeeds.
    int write(const QString &path);
    // Why the last write failed, in the system's words where it gave any; empty after a
    // write that succeeded.
    QString errorString() const { return m_writeError; }
    // The whole package as written by write().
    QByteArray toByteArray();

    quint32 crc32(const QByteArray &bytes) const;
    quint32 readUInt32();

    // Damage found by the last read: each dropped entry (or "" for damage that has no
    // entry name, such as a cut-off record) with the reason in the debug log.
    QStringList droppedEntries() const { return m_dropped; }
    bool isDamaged() const { return !m_dropped.isEmpty(); }
    // Why the entry was left out, in words for a message; empty when it was not.
    QString dropReason(const QString &name) const;

    // No entry of a package may inflate beyond this many bytes.
    static constexpr qint64 maxEntrySize = qint64(512) * 1024 * 1024;
    // skin.xml is read a batch of elements at a time; its limit is that of the reader.
    static constexpr qint64 maxDescriptionSize = BcXmlReader::sizeLimit(BcXmlReader::SkinDescription);
    static qint64 sizeLimit(const QString &name);
    // How far a deflated entry may unfold against its stored bytes. Deflate reaches 1032
    // times; the program's own most uniform skins (200,000 copies of one element) come
    // to about 145, ordinary ones far less. Small entries may unfold as far as they do.
    static constexpr qint64 maxExpansion = 300;
    static constexpr qint64 expansionGrace = qint64(1) * 1024 * 1024;

    bool compress = true;
    // Entries are added through the container (addEntry, read); their names are not
    // changed afterwards, which the look-up by name relies on.
    QList<ZipEntry> entries;

private:
    // Appends the entry and notes its place, the first of its name.
    void appendEntry(ZipEntry &&entry);

    bool readFromCentralDirectory();
    void readSequentially();
    bool readEntryAt(qint64 localOffset, quint16 flags, quint16 method,
                     quint32 crc, quint32 compressedSize, quint32 uncompressedSize,
                     const QByteArray &nameBytes, qint64 *next);
    quint16 readUInt16();
    bool canRead(qint64 bytes) const;
    void drop(const QString &name, const char *reason);
    void drop(const QString &name, const QString &reason);

    // The place of the first entry of each name: a skin of tens of thousands of images
    // looked each one up by a walk over all entries, which took most of its load.
    QHash<QString, int> m_positions;
    QByteArray m_archiveData;
    qint64 m_readPosition = 0;
    QStringList m_dropped;
    QString m_writeError;
    QString m_readError;
    QStringList m_dropReasons; // beside m_dropped
};

QByteArray toLittleEndian32(quint32 value);

// One piece of an entry's bytes, deflated on its own: pieces made one after another, the
// last with last set, joined in order are one deflated entry, so the pieces of a large
// entry can be deflated on several threads and each dropped once deflated. Each piece
// ends on a byte boundary and refers to no byte of another.
struct DeflatedPiece
{
    QByteArray deflated;
    quint32 crc = 0;
    qint64 size = 0;

    static DeflatedPiece of(QByteArrayView bytes, bool last);
    // The piece of these two, this one first.
    void append(const DeflatedPiece &next);
};
