// The one way an export writes its output files. A file that is not there is written; one
// that is there is replaced only when an export wrote it, as the export records say (see
// bcexportrecord.h), or when the user agreed to replace it. Any other existing file is
// the user's own: it is left as it was and the write is refused, naming it. When the
// export ends, the gate records what it wrote in each output folder.
//
// Each output folder is opened once, when it is added, and every write, removal and record
// of the export goes beneath that descriptor to the end: a folder renamed or replaced by a
// link while the export runs receives nothing, and the export says so when it ends. A file
// counts as the export's own only while it is still the file a record bound (see
// bcexportrecord.h). Within one export each file has one writer: a part of the export (the
// template, the page) that would write a file another part wrote is refused.
#pragma once

#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcsavefile.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>


class BcOutputBudget;

// Which part of an export wrote each file, shared by the outputs of one export (the
// outputs of a project in a batch) so that no two of them claim one file.
class BcOutputClaims
{
public:
    // Who wrote path first in this export; empty when nobody did.
    QString writerOf(const QString &path) const;
    // Notes writer as the writer of path, unless another wrote it first.
    void claim(const QString &path, const QString &writer);
    // Forgets who claimed paths (staged writes put nowhere).
    void release(const QSet<QString> &paths);

private:
    mutable QMutex m_mutex;
    QHash<QString, QString> m_writers;
};
class QIODevice;

class BcOutputGate
{
public:
    BcOutputGate() = default;
    BcOutputGate(const BcOutputGate &) = delete;
    BcOutputGate &operator=(const BcOutputGate &) = delete;

    // For writers run outside an export (the skin editor's preview into its own
    // temporary folder, tools): writes without asking and records nothing.
    static BcOutputGate &unrecorded();

    // A folder the export writes its output into: its record lists what was written there
    // and in the folders below it. It is made when missing and opened once; a folder whose
    // own name is a link is refused (false, error naming it), and nothing is written into
    // it then. Adding it again keeps the descriptor opened first.
    bool addOutputFolder(const QString &folder, QString *error = nullptr);
    // Messages naming each output folder whose name no longer leads to the folder the
    // export opened (renamed, removed or replaced by a link while it ran); empty when all
    // still do.
    QStringList foldersNoLongerNamed() const;
    // The output folder as the gate opened it (not open when it was not added or could
    // not be held): what the export's lock is made beneath.
    BcBeneathFolder heldFolder(const QString &folder) const;

    // The part of the export now writing (the output's own files, the template's files,
    // the page): a file written by one part is refused to another. owner names the output
    // the gate writes, for exports that share their claims with other outputs.
    void setPart(const QString &part);
    void shareClaims(const std::shared_ptr<BcOutputClaims> &claims, const QString &owner);
    // Files no export wrote that the user agreed to have replaced.
    void allowReplacing(const QStringList &files);
    // A file the records list whose content shows that no export wrote it (a package
    // beyond the limits of any the export writes): from now on it is the user's, as
    // any file no export wrote, unless the user agreed to have it replaced.
    void disown(const QString &path);

    // Whether path is a file there that the gate would not replace: no export wrote it
    // and the user did not agree to replace it.
    bool isUsersFile(const QString &path) const;
    // Whether the export may write path; a refusal is remembered (refusals()) and why
    // receives its reason. A name the output name rule refuses, or a place in the
    // program's own folders, is refused whatever the user agreed to, and not remembered
    // among the user's files.
    bool mayWrite(const QString &path, QString *why = nullptr);

    // writeFileSafely, writeFileWhole and BcFileBatch::write through the gate: a refused
    // file is not touched and error says why.
    bool write(const QString &path, const std::function<bool(QIODevice *)> &writer, QString *error = nullptr);
    bool writeWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);
    bool writeInBatch(BcFileBatch &batch, const QString &path, const std::function<bool(QIODevice *)> &writer,
                      QString *error = nullptr);
    // Brings what writeInBatch wrote into batch so far to the disk, placing nothing (see
    // BcFileBatch::syncWritten): the staged batch's files while the gate stages them.
    bool syncWritten(const BcFileBatch &batch) const;
    // Where path lies beneath: the output folder holding it and its place there (its own
    // folder for a file in none). Writes open the file through that folder's descriptor,
    // never through a link below it.
    BcBeneathPlace placeOf(const QString &path) const;
    // A file of the output that is already as the export would write it (an unchanged
    // tile, a copy with the same content): it is recorded as written.
    void vouchFor(const QString &path);
    // Removes the file at path beneath its output folder, only while it is the export's
    // own (the records bind it, or this export wrote it); false, error naming it, otherwise.
    bool remove(const QString &path, QString *error = nullptr);
    // Removes the files the records of the output folders bind as the export's own, that
    // this export did not write and that isStale picks; the paths removed.
    QStringList removeStale(const std::function<bool(const QString &path)> &isStale, QStringList *errors = nullptr);

    // While staging, every write fills a temporary file beside its target, beneath the
    // held output folder (a batch's writes too), and every removal waits; commitStaged
    // puts them all in place and then removes what waited, discardStaged drops them with
    // the targets untouched. How a failed export leaves the previous output whole, byte
    // for byte, and still served: it is replaced only by an export that wrote everything.
    void beginStaging();
    bool isStaging() const { return stagedBatch() != nullptr; }
    bool commitStaged(QString *error = nullptr);
    void discardStaged();
    // The bytes staged for path, which it will hold once they are in place; false when
    // none are (the file itself holds what it will).
    bool readStaged(const QString &path, QByteArray *bytes) const;
    // The size path will have then, or once batch is committed (where the gate does not
    // stage, the batch a writer gave writeInBatch); -1 when it is no regular file.
    qint64 sizeAsWritten(const QString &path, const BcFileBatch *batch = nullptr) const;
    // Completes what an export killed while it put its staged files in place left beneath
    // the held output folder (see BcFileBatch::completeInterrupted): the files placed are
    // that export's own, and are recorded with this one's. Called while the folder is
    // locked for this export, before anything is written there.
    void completeInterruptedCommit(const QString &folder);

    // For tests: called with the path of every file the gate is about to write; a
    // system error code (ENOSPC) makes that write fail as the system would, 0 lets it be.
    static void setWriteFault(std::function<int(const QString &path)> fault);

    // What the export may write: every write through the gate is counted against it
    // (see bcoutputbudget.h). None for an unrecorded gate.
    void setBudget(BcOutputBudget *budget) { m_budget = budget; }
    BcOutputBudget *budget() const { return m_budget; }

    // The files refused so far, in the order met, and a message naming each.
    QStringList refusedFiles() const;
    QStringList refusalMessages() const;
    // The message of a file no export wrote.
    static QString refusalMessage(const QString &path);
    // The message of a refused file: one no export wrote, or one a record lists that no
    // longer holds what the export wrote there.
    QString refusalOf(const QString &path) const;
    static QString changedRefusalMessage(const QString &path);
    // The message of a record that could not be written (reason) after the export put its
    // files in place in folder.
    static QString recordFailureMessage(const QString &folder, const QString &reason);
    // The message of an output folder whose name the system cannot take.
    static QString folderNameTooLongMessage(const QString &folder);

    // Writes the record of each output folder: what it listed before and is still there,
    // and what this export wrote into it.
    bool writeRecords(QString *error = nullptr);

    // Called with the path of every file about to be written, removed (removes) or
    // recorded by any recorded gate, and of each commit journal and record once its bytes
    // are written and before it takes its place: how tests change the world (or stop the
    // program) at each step of an export. The write fault is asked of journals and records
    // too.
    static void setStepHook(std::function<void(const QString &path, bool removes)> hook);

private:
    // Why nothing may be written at path (clean and absolute) by any export: its name, or
    // its place in the program's own folders. Empty when it may.
    QString placeRefusal(const QString &clean) const;
    // The same for a place whose links are resolved (landing), within the gate's lock.
    QString ownFolderRefusalLocked(const QString &clean, const QString &landing) const;
    // An output folder as the export opened it, and the real path its record binds.
    struct Held
    {
        BcBeneathFolder folder;
        QString real;
        QString error;
    };
    // Runs write when path may be written, and notes it as written when write succeeds,
    // with the digest write took of its bytes as they were written (when it gives none, the
    // file is read for it when recorded).
    bool guarded(const QString &path, QString *error, const std::function<bool(QByteArray *digest)> &write);
    // The write of a journal or a record at path, failing as the write fault says and with
    // its step taken once its bytes are in the file, before it takes its place.
    static std::function<bool(QIODevice *)> watched(const QString &path, const std::function<bool(QIODevice *)> &writer);
    // Keeps the digest of the bytes just written at path, or forgets an earlier one.
    void noteDigest(const QString &path, const QByteArray &digest);
    QString outputFolderOfLocked(const QString &path) const;
    BcFileBatch *stagedBatch() const;
    BcBeneathPlace placeOfLocked(const QString &clean) const;
    // Why path may not be written by the part now writing; empty when it may.
    QString claimRefusalLocked(const QString &clean) const;
    QString writerLocked() const;
    bool writtenLocked(const QString &clean) const;
    // What the records say of the file whose entry is status: listed by none, the export's
    // own (the file bound, or one holding the bytes written), or changed since.
    enum class Proof { NotListed, Own, NotOwn, Changed };
    Proof proofLocked(const QString &clean, const struct stat &status) const;
    // The record entries of an output folder, read once beneath its descriptor.
    const QHash<QString, BcExportRecordEntry> &recordLocked(const QString &folder) const;

    static void step(const QString &path, bool removes = false);
    // writer, failing as the write fault (setWriteFault) says for path.
    static std::function<bool(QIODevice *)> faultable(const QString &path, const std::function<bool(QIODevice *)> &writer);
    // Removes path beneath its output folder now.
    bool removeNow(const QString &clean, QString *error);

    mutable QMutex m_mutex;
    bool m_unrecorded = false;
    BcOutputBudget *m_budget = nullptr;
    QStringList m_outputFolders;
    QHash<QString, Held> m_held;
    QSet<QString> m_allowed;
    QSet<QString> m_disowned;
    QSet<QString> m_written;
    QStringList m_refused;
    // The program's own folders, found once per export.
    mutable QList<BcOwnFolders::Folder> m_ownFolders;
    mutable bool m_ownFoldersKnown = false;
    QString m_part;
    QString m_owner;
    std::shared_ptr<BcOutputClaims> m_claims = std::make_shared<BcOutputClaims>();
    std::unique_ptr<BcFileBatch> m_staged;
    QSet<QString> m_stagedWritten;
    // Removals that wait for the staged writes, in order.
    QStringList m_stagedRemovals;
    // The batch last committed, whose journals stay until the records are written.
    std::unique_ptr<BcFileBatch> m_committed;
    // The entries each record lists, read once per folder.
    mutable QHash<QString, QHash<QString, BcExportRecordEntry>> m_records;
    // Files whose identity moved, read once for their digest while they stay as read.
    mutable QHash<QString, std::pair<BcExportRecordEntry, Proof>> m_contentChecked;
    // Listed files that no longer hold what the export wrote.
    mutable QSet<QString> m_changed;
    // The digests of files written from bytes in hand.
    QHash<QString, QByteArray> m_digests;
};
