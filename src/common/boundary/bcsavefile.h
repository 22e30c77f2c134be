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
// beneath that descriptor, its name not looked up at all.
bool writeFileSafely(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer,
                     QString *error = nullptr);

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
    // when missing): the file is placed through the folder's descriptor too.
    bool write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error = nullptr);
    // Brings every file written so far to the disk and puts each in its target's place;
    // false, with error and failedFile naming the first that could not be, when the sync
    // or a replacement failed (the others are placed as far as they can be). Before the
    // first name is replaced, a journal in each folder written beneath lists every file
    // to place: a commit cut short by a kill or a power loss is completed by the next
    // writer there (completeInterrupted), so that the targets end all new, never some old
    // and some new. Nothing is replaced when the journal cannot be written.
    bool commit(QString *error = nullptr, QString *failedFile = nullptr);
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
    // now or before it was cut short; a journal of files that are no longer those it
    // listed places and names nothing. The journal is removed.
    static QStringList completeInterrupted(const BcBeneathFolder &root);
    // The name of the journal a commit keeps in each folder it writes beneath.
    static QString journalName();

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
    };
    bool write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error, bool makeRoot);
    // Removes the temporary files of pending.
    static void removeTemporaries(const std::vector<Pending> &pending);

    mutable QMutex m_mutex;
    std::vector<Pending> m_pending;
    // Each folder written beneath, opened once for the batch.
    QHash<QString, BcBeneathFolder> m_roots;
    // The last file written for each target, by its whole path.
    QHash<QString, BcBeneathPlace> m_latest;
    // The folders below them cleared of leftovers, as "<root>\n<folder>".
    QSet<QString> m_swept;
    bool m_keepJournals = false;
    size_t m_written = 0;
    // The roots whose journals were kept.
    QList<BcBeneathFolder> m_journaled;
};
