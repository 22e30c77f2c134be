// The record an export keeps in each folder it writes an output into: the files it wrote
// there. It is what tells an output from the user's own files, for the export (which
// replaces only files an export wrote) and for the preview server (which serves outputs).
#pragma once

#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcsavefile.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

// The record's file name inside an output folder; no export writes a file of this name.
QString exportRecordFileName();
// The lock an export holds on its output folder while it writes there, beside the record.
QString exportLockFileName();

// A record is sealed with a key made once for this user (export.key in the user's data
// folder), so only this user's exports make records that count, and the seal binds it to
// the folder it was written into: that folder's real path and its identity on disk (device
// and inode). A record copied into another folder, a folder moved or renamed, or another
// folder made under the same name holds a record that vouches for nothing there; the next
// export into it finds no file of its own, as in an output of an earlier version, and
// writes a new record bound to the folder.

// Each listed file is bound too, to the file as it was when the record was written: its
// device, inode, change time and size. A folder made anew under the old name, with the
// user's own files in it and an old record copied back, keeps the folder's name (and on
// some file systems its inode) but not the files': a file that is no longer the one the
// export wrote is the user's, whatever record stands beside it. Records of the first bound
// form bind no file, so they prove no file the export's own.
//
// The binding also holds a digest of the bytes the export wrote. Much that changes nothing
// in a file moves its change time (a mode set to what it was, a tag, a hard link made or
// dropped, a copy made with links): when the cheap identity no longer matches, the file is
// still the export's while it holds those very bytes. Records written before digests were
// kept bind by identity alone, as they always did.
struct BcExportRecordEntry
{
    QString name;
    bool bound = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 changedNs = 0;
    qint64 size = -1;
    // The digest of the bytes written, as hex; empty in records of the earlier form.
    QByteArray digest;

    // Whether status is the file the record bound: the same file, unchanged since.
    bool matches(const struct stat &status) const;
    // Whether the file at this entry's name beneath folder, whose entry is status, is still
    // the export's own: the file bound and unchanged, or one holding the bytes the digest
    // was taken of.
    bool holds(const BcBeneathFolder &folder, const struct stat &status) const;
    // The binding of the file whose entry is status.
    static BcExportRecordEntry of(const QString &name, const struct stat &status);
};

// The digest a record keeps of bytes, and of the regular file at relative beneath folder
// (empty when it cannot be read).
QByteArray exportFileDigest(const QByteArray &bytes);
QByteArray exportFileDigest(const BcBeneathFolder &folder, const QString &relative);

// The entries of the record of folder (held open; real is its real path, which the seal
// binds), read beneath its descriptor; empty as readExportRecord is.
QList<BcExportRecordEntry> readExportRecordEntries(const BcBeneathFolder &folder, const QString &real);
QList<BcExportRecordEntry> readExportRecordEntries(const QString &folder);
// Writes the record of folder beneath its descriptor, binding each of names to the file
// that is there now (a name with no file there is listed, bound to nothing). digests holds
// the digests known of names (the bytes written); the file of any other name is read for
// its digest. wrap, when given, runs the record's write (an owner's tests fail or stop it).
// found holds what the caller found at names just before, which binds them as it was then
// instead of a look-up of its own (a name found to be no regular file is bound to nothing).
bool writeExportRecord(const BcBeneathFolder &folder, const QString &real, const QStringList &names,
                       QString *error = nullptr, const QHash<QString, QByteArray> &digests = {},
                       const BcFileBatch::WriterWrap &wrap = {}, const QHash<QString, struct stat> &found = {});
// The files the record of folder lists that are still the export's own (see holds), each
// as a path below folder.path(): what an export may replace or remove there.
QStringList ownRecordedFiles(const BcBeneathFolder &folder, const QString &real);
// The real path of a folder as a record's seal binds it; of a held folder, the path the
// system gives its descriptor now.
QString exportRecordRealPath(const QString &folder);
QString exportRecordRealPath(const BcBeneathFolder &folder);

// What the program keeps beside an output besides the record (a commit's journal, see
// bcsavefile.h) is sealed as the record is: with the user's key, bound to the folder it
// lies in (real being its real path). sealedForFolder gives body, whose first line names
// its kind, followed by the seal for count entries; empty when the folder is not there.
// unsealedForFolder gives the body of sealed bytes and their count when the seal holds for
// folder; empty otherwise.
QByteArray sealedForFolder(const BcBeneathFolder &folder, const QString &real, const QByteArray &body, qsizetype count);
QByteArray unsealedForFolder(const BcBeneathFolder &folder, const QString &real, const QByteArray &bytes, qsizetype *count);

// Whether name is a file the export's own bookkeeping leaves when a kill cuts it short: a
// record or a journal half written, or a file staged for a commit that never came.
bool isExportLeftover(const QString &name);

// Erasing an output folder: what the user asks of the output dock. Only what an export
// wrote goes, as the records in the folder and the folders below it prove it (each file
// still the file written, or holding its bytes), with those records and the folders that
// became empty; a user's file, anything within the program's own folders and anything
// behind a link or on another mount stay.
struct BcOutputErasure
{
    // Paths relative to the folder: what goes (or went), and the files that stay.
    QStringList removed;
    // The records that go (or went) with what they list: files removed too.
    QStringList records;
    QStringList left;
    QStringList errors;
    // The folder could not be looked into (no folder, a link, another export writing it).
    QString refusal;
};
// What erasing folder would remove, and nothing done.
BcOutputErasure plannedOutputErasure(const QString &folder);
// Erases folder; removed lists what went, left what stays.
BcOutputErasure eraseOutput(const QString &folder);

// The files the record of folder lists, as clean names relative to folder that never leave
// it. Empty when there is no record, or when it is damaged, too large, no regular file, or
// sealed for another folder: then nothing in folder counts as written by an export.
QStringList readExportRecord(const QString &folder);

// Replaces the record of folder with names (relative to folder), written whole or not at
// all, and bound to the folder as it is now (which must exist).
bool writeExportRecord(const QString &folder, const QStringList &names, QString *error = nullptr);

// Whether the record of the folder of path (clean and absolute), or of a folder above it,
// lists path (bound or not: what the preview server serves). records, when given, keeps the names of each record read, so that a folder's
// record is read once however many of its files are asked about.
bool listedByRecord(const QString &path, QHash<QString, QSet<QString>> *records = nullptr);

// Whether path was written by an export, as its records say: a folder holding a sound
// record (an output folder), or a file (a page, a configuration, a package, a tile) listed
// by the record of its own folder or of a folder above it. A path that does not exist, or
// that no record lists, is not.
bool writtenByExport(const QString &path);

// The records of output folders as the preview server reads them for each request: each
// read once, and again whenever the record file or its folder is no longer the one read
// (a re-export adds files). Every record is read beneath the folder the server holds open,
// never by its path: a folder swapped in for a moment under the same name lends its record
// to nothing. Safe to use from several threads.
class BcExportRecordShelf
{
public:
    // Whether relative (a requested path below folder, held open; real is its real path,
    // which the seals bind) is something an export wrote, as the records of folder and of
    // the folders between it and the path say, each opened beneath folder: a file a record
    // lists, or a folder that holds one or holds a record itself. folder itself counts; a
    // path leaving folder does not.
    bool lists(const BcBeneathFolder &folder, const QString &real, const QString &relative);

private:
    // Who a record file and its folder are on disk, so a change of either is seen.
    struct Identity
    {
        quint64 folderDevice = 0;
        quint64 folderInode = 0;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        bool operator==(const Identity &other) const;
    };
    struct Shelved
    {
        Identity identity;
        QSet<QString> files;
        // Every folder a listed file lies in, relative to the record's folder.
        QSet<QString> folders;
    };
    // The record of folder (open; real is its real path) as it is on disk now; an empty
    // one when there is none.
    const Shelved &recordOf(const BcBeneathFolder &folder, const QString &real);

    QMutex m_mutex;
    QHash<QString, Shelved> m_records;
};
