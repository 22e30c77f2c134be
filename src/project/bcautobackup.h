// Timed backup copies of open projects, kept as one rolling set in the backup folder,
// with a record per process of the copy written last, offered for restore after a run
// that did not end cleanly.
#pragma once

#include <QDateTime>
#include <QString>

class BcProject;

// Writes a copy named "project-yyyy-MM-dd(hh-mm-ss).<suffix>" into the backup folder,
// then prunes older copies so that at most general/autobackupcount remain, and records
// the copy. Returns the path of the copy, empty when it could not be written.
QString writeAutoBackup(BcProject &project);
QString writeAutoBackup(BcProject &project, const QDateTime &now);
