// The one way an export writes its output files. A file that is not there is written; one
// that is there is replaced only when an export wrote it, as the export records say (see
// bcexportrecord.h), or when the user agreed to replace it. Any other existing file is
// the user's own: it is left as it was and the write is refused, naming it. When the
// export ends, the gate records what it wrote in each output folder.
#pragma once

#include "common/boundary/bcbeneathfolder.h"
#include "common/boundary/bcownfolders.h"

#include <QHash>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class BcFileBatch;
class BcOutputBudget;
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
    // and in the folders below it.
    void addOutputFolder(const QString &folder);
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
    // Where path lies beneath: the output folder holding it and its place there (its own
    // folder for a file in none). Writes open the file through that folder's descriptor,
    // never through a link below it.
    BcBeneathPlace placeOf(const QString &path) const;
    // A file of the output that is already as the export would write it (an unchanged
    // tile, a copy with the same content): it is recorded as written.
    void vouchFor(const QString &path);

    // What the export may write: every write through the gate is counted against it
    // (see bcoutputbudget.h). None for an unrecorded gate.
    void setBudget(BcOutputBudget *budget) { m_budget = budget; }
    BcOutputBudget *budget() const { return m_budget; }

    // The files refused so far, in the order met, and a message naming each.
    QStringList refusedFiles() const;
    QStringList refusalMessages() const;
    // The message of a refused file.
    static QString refusalMessage(const QString &path);

    // Writes the record of each output folder: what it listed before and is still there,
    // and what this export wrote into it.
    bool writeRecords(QString *error = nullptr);

private:
    // Why nothing may be written at path (clean and absolute) by any export: its name, or
    // its place in the program's own folders. Empty when it may.
    QString placeRefusal(const QString &clean) const;
    // Runs write when path may be written, and notes it as written when write succeeds.
    bool guarded(const QString &path, QString *error, const std::function<bool()> &write);
    QString outputFolderOfLocked(const QString &path) const;

    mutable QMutex m_mutex;
    bool m_unrecorded = false;
    BcOutputBudget *m_budget = nullptr;
    QStringList m_outputFolders;
    QSet<QString> m_allowed;
    QSet<QString> m_disowned;
    QSet<QString> m_written;
    QStringList m_refused;
    // The names each record lists, read once per folder.
    mutable QHash<QString, QSet<QString>> m_records;
    // The program's own folders, found once per export.
    mutable QList<BcOwnFolders::Folder> m_ownFolders;
    mutable bool m_ownFoldersKnown = false;
};
