// Copying folder trees (from the built-in resources or from disk) into the user's folders
// and into outputs. Emptying layouts (clearLayout) lives in common/bclayoututils.h.
#pragma once

#include <QDateTime>
#include <QDir>

#include "common/bclayoututils.h"
#include "common/bcthirdpartyfiles.h"

// copyDirectoryTree only when forced or when the target is missing or empty.
void installDirectoryTree(const QDir &source, const QDir &target, bool force);

// Both paths name the same existing file. Paths are compared exactly: file names on
// this system are case-sensitive.
bool isSameFile(const QString &a, const QString &b);
