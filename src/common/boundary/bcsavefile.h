// Whole-file writes that either replace the old file with a complete new one or leave
// it as it was: every project, package, page, configuration, script and tile goes
// through here.
#pragma once

#include "common/boundary/bcbeneathfolder.h"

#include <QByteArray>
#include <QHash>
#include <QMutex>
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
    // or a replacement failed (the others are placed as far as they can be).
    bool commit(QString *error = nullptr, QString *failedFile = nullptr);
    // Removes every file written since the last commit; their targets stay as they were.
    void discard();
    bool isEmpty() const;

    // A batch ended by a kill leaves its hidden temporary files (".tile.jpg.a1B2c3") in
    // the folders it wrote to. Removes those in folder whose targets end in one of the
    // suffixes (".jpg", ".source"); a writer calls it before it writes into the folder
    // again, while no batch of its own writes there. The number removed.
    static int removeLeftovers(const QString &folder, const QStringList &suffixes);
    // The same in a folder opened beneath its output folder.
    static int removeLeftovers(const BcBeneathFolder &folder, const QStringList &suffixes);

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
    };
    bool write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error, bool makeRoot);
    // Removes the temporary files of pending.
    static void removeTemporaries(const std::vector<Pending> &pending);

    mutable QMutex m_mutex;
    std::vector<Pending> m_pending;
    // Each folder written beneath, opened once for the batch.
    QHash<QString, BcBeneathFolder> m_roots;
};
