// Timed backup copies of open projects, kept as one rolling set in the backup folder,
// with a record per project window of the copy written last, offered for restore after
// a run that did not end cleanly.
#pragma once

#include <QDateTime>
#include <QString>

class BcProject;

// The registration of one project window of this process. Each window keeps its own, so
// that one window's clean close never takes the record of another one.
QString autoBackupRegistration(int windowIndex);

// Writes a copy named "project-yyyy-MM-dd(hh-mm-ss).<suffix>" into the backup folder
// ("_2", "_3"… before the suffix when another window wrote one in the same second),
// then prunes older copies so that at most the backup count (a setting) remain, never one
// that a registration still names, and records the copy under registration. Returns the
// path of the copy, empty when it could not be written.
QString writeAutoBackup(BcProject &project, const QString &registration);
QString writeAutoBackup(BcProject &project, const QString &registration, const QDateTime &now);

// Forgets one registration; the others stay.
void removeAutoBackupRegistration(const QString &registration);

// What the offer to restore a backup adds when the document's file was saved after the
// backup was written (restoring would take the user back to before that save): a sentence
// naming when the file was saved, after a space. Empty when the backup is the newer one or
// either file is missing.
QString autoBackupOlderNote(const QString &documentFile, const QString &backupFile);
