// Whole-file writes that either replace the old file with a complete new one or leave
// it as it was: every project, package, page, configuration, script and tile goes
// through here.
#pragma once

#include "common/boundary/bcbeneathfolder.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QIODevice;

// The writer fills a temporary file (opened for reading and writing) in the target's
// folder; the temporary file replaces the target only when the writer succeeded and
// every buffered byte reached the disk (a full disk often shows only at the last flush).
// Otherwise it is removed and the old file is untouched. A file that already holds
// exactly the written bytes is left as it is, with its time. The folder must exist. On
// failure, error (when given) says why, naming the file.
bool writeFileSafely(const QString &fileName, const std::function<bool(QIODevice *)> &writer,
                     QString *error = nullptr);
// The same for a file beneath a folder (an output folder): the file and every folder on
// its way below place.folder are opened through the folder's descriptor and made there
// when missing, never through a link. A link anywhere below the folder fails the write,
// naming the link, and leaves what lies behind it untouched. place.folder, which the
// caller names, is made when missing; a place whose folder is held open is written
// beneath that descriptor, its name not looked up at all. digest, when given, receives the
// digest of the bytes the file holds then (see bcfiledigest.h), taken as they were written.
bool writeFileSafely(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer,
                     QString *error = nullptr, QByteArray *digest = nullptr);

// Whether name is the name writeFileSafely gives the temporary file it fills for target
// (".target.a1B2c3"): what a kill during the write leaves beside it.
bool isTemporaryFileOf(const QString &name, const QString &target);

// Writes the bytes whole (creating the folder), as writeFileSafely does.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);
bool writeFileWhole(const BcBeneathPlace &place, const QByteArray &bytes, QString *error = nullptr);

// Many files written as one batch, each as writeFileSafely writes it, but made durable
// together: a file is filled under a temporary name beside its target, and only when the
// batch is committed does one sync of the file system bring all of them to the disk,
// after which each temporary name replaces its target. A crash at any point leaves every
// target old and whole or new and whole, as a synced write would, at the cost of one sync
// instead of one per file. What is not committed is removed with the batch, targets
// untouched. Files may be written from many threads at once.
class BcFileBatch
{
public:
    BcFileBatch() = default;
    ~BcFileBatch();

    BcFileBatch(const BcFileBatch &) = delete;
    BcFileBatch &operator=(const BcFileBatch &) = delete;

    // Fills the temporary file of fileName (whose folder must exist); false, with error
    // naming the file, as writeFileSafely fails. A target that already holds exactly the
    // written bytes is left as it is.
    bool write(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error = nullptr);
    // The same beneath place.folder, as writeFileSafely writes there (place.folder made
    // when missing): the file is placed through the folder's descriptor too. The digest
    // of the bytes is taken as they are written (into digest, when given) and kept in the
    // journal.
    bool write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error = nullptr,
               QByteArray *digest = nullptr);
    // Brings every file written so far to the disk and puts each in its target's place;
    // false, with error and failedFile naming the first that could not be, when the sync
    // or a replacement failed (the others are placed as far as they can be). Before the
    // first name is replaced, a journal in each folder written beneath lists every file
    // to place: a commit cut short by a kill or a power loss is completed by the next
    // writer there (completeInterrupted), so that the targets end all new, never some old
    // and some new. Nothing is replaced when the journal cannot be written. The journal is
    // sealed as the export's record is (see bcexportrecord.h), for the folder it lies in.
    bool commit(QString *error = nullptr, QString *failedFile = nullptr);
    // Brings the files written so far to the disk, placing none of them: run on a thread
    // of its own while the writers go on, it leaves the commit's sync only what was written
    // since. The commit syncs all the same; false when a sync failed, which the commit will
    // find again.
    bool syncWritten() const;
    // How each journal's write is run: wrap gets the journal's path and its writer, and
    // gives the writer to run in its place (an owner's tests fail or stop it there).
    using WriterWrap = std::function<std::function<bool(QIODevice *)>(const QString &path,
                                                                        const std::function<bool(QIODevice *)> &writer)>;
    void wrapJournalWrites(WriterWrap wrap) { m_journalWrites = std::move(wrap); }
    // Keeps the journals of the next commit once its files are placed, until
    // removeJournals: how a writer that records what it placed (the output gate) has an
    // interrupted record completed too.
    void keepJournals() { m_keepJournals = true; }
    void removeJournals();
    // Where the file this batch holds for target (a whole path, as given to write) lies
    // until the commit: its folder and its temporary name below it. The relative part is
    // empty when the batch holds no file for target.
    BcBeneathPlace pendingPlace(const QString &target) const;
    // Removes every file written since the last commit; their targets stay as they were.
    void discard();
    bool isEmpty() const;

    // A batch ended by a kill leaves its hidden temporary files in the folders it wrote
    // to, under a name no output may take (".turnscope-export.staged.a1B2c3"); a batch
    // removes those of a folder the first time it writes there, unless a journal there
    // still needs them. Those of earlier versions (".tile.jpg.a1B2c3") are removed here,
    // in folder, where their targets end in one of the suffixes (".jpg", ".source"); a
    // writer calls it before it writes into the folder again, while no batch of its own
    // writes there. The number removed.
    static int removeLeftovers(const QString &folder, const QStringList &suffixes);
    // The same in a folder opened beneath its output folder.
    static int removeLeftovers(const BcBeneathFolder &folder, const QStringList &suffixes);
    // Completes the commit a kill or a power loss cut short beneath root: every file its
    // journal lists that is still under its temporary name takes its target's place. The
    // targets (relative to root) that now hold what that commit placed, whether placed
    // now or before it was cut short, and their digests into digests; a file that is no
    // longer the one the journal listed is not placed nor named. A journal whose seal does
    // not hold for root places and names nothing, and the staged files below root go as
    // leftovers. The journal is removed, and so is one a kill left half written.
    static QStringList completeInterrupted(const BcBeneathFolder &root, QHash<QString, QByteArray> *digests = nullptr);
    // The name of the journal a commit keeps in each folder it writes beneath.
    static QString journalName();
    // Whether name is one a batch gives the files it stages (".turnscope-export.staged.a1B2c3").
    static bool isStagedName(const QString &name);

    // A file a sealed journal names: its temporary and final names in its folder below
    // the root, what it was when staged, and the digest of its bytes (empty when unknown).
    struct Journaled
    {
        QString folder;
        QString temporary;
        QString name;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        QByteArray digest;
        // Whether status is that file, under either name.
        bool isFile(const struct stat &status) const;
        QString target() const;
    };
    // What the journal of root names; empty when there is none (there false) or its seal
    // does not hold for root.
    static QList<Journaled> readJournal(const BcBeneathFolder &root, bool *there);

private:
    struct Pending
    {
        // The folder the file was written beneath, the file's own folder below it, and
        // the file's temporary and final names there.
        BcBeneathFolder root;
        QString folder;
        QString temporary;
        QString name;
        QString target;
        size_t order = 0;
        // The temporary file's identity, which it keeps once placed.
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = -1;
        QByteArray digest;
    };
    bool write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error, bool makeRoot,
               QByteArray *digest);
    // Removes the temporary files of pending.
    static void removeTemporaries(const std::vector<Pending> &pending);
    // The folders pending files were written beneath, each once.
    static std::vector<BcBeneathFolder> rootsOf(const std::vector<Pending> &pending);
    // One sync of each file system the roots lie on; false (errno set) at the first that
    // fails.
    static bool syncFileSystems(const std::vector<BcBeneathFolder> &roots);

    mutable QMutex m_mutex;
    std::vector<Pending> m_pending;
    // Each folder written beneath, opened once for the batch.
    QHash<QString, BcBeneathFolder> m_roots;
    // The last file written for each target, by its whole path.
    QHash<QString, BcBeneathPlace> m_latest;
    // The folders below them cleared of leftovers, as "<root>\n<folder>".
    QSet<QString> m_swept;
    bool m_keepJournals = false;
    WriterWrap m_journalWrites;
    size_t m_written = 0;
    // The roots whose journals were kept.
    QList<BcBeneathFolder> m_journaled;
};
