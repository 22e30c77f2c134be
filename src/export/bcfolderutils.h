// Copying folder trees (from the built-in resources or from disk) into the user's folders
// and into outputs. Emptying layouts (clearLayout) lives in common/bclayoututils.h.
#pragma once

#include <QDateTime>
#include <QDir>

#include "common/bclayoututils.h"

// Copies every file that is missing in the target, older than its source or of another
// size; existing files are replaced. Links to folders are never followed. False when a
// folder or a file could not be made; callers that may leave failures for the next run to
// repair ignore it.
bool copyDirectoryTree(const QDir &source, const QDir &target);
// copyDirectoryTree only when forced or when the target is missing or empty.
void installDirectoryTree(const QDir &source, const QDir &target, bool force);

// Both paths name the same existing file. Paths are compared exactly: file names on
// this system are case-sensitive.
bool isSameFile(const QString &a, const QString &b);

// The time the program was built: the modification time every built-in resource file
// stands for.
QDateTime programBuildTime();
