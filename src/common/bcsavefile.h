// Whole-file writes that either replace the old file with a complete new one or leave
// it as it was: every project, package, page, configuration, script and tile goes
// through here.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QIODevice;

// The writer fills a temporary file (opened for reading and writing) in the target's
// folder; the temporary file replaces the target only when the writer succeeded and
// every buffered byte reached the disk (a full disk often shows only at the last flush).
// Otherwise it is removed and the old file is untouched. A file that already holds
// exactly the written bytes is left as it is, with its time. The folder must exist. On
// failure, error (when given) says why, naming the file.
bool writeFileSafely(const QString &fileName, const std::function<bool(QIODevice *)> &writer,
                     QString *error = nullptr);

// Writes the bytes whole (creating the folder), as writeFileSafely does.
bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error = nullptr);
