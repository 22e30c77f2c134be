/*
 * Compares files by their resolved paths, and fills a folder from a tree, sparing one with content
 * unless forced.
 */
#include "export/bcfolderutils.h"

#include <QFile>
#include <QFileInfo>
#include <QLayout>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QWidget>

bool isSameFile(const QString &a, const QString &b)
{
    const QString canonical = QFileInfo(a).canonicalFilePath();
    // A missing file resolves to an empty path; two of them must not match.
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

void installDirectoryTree(const QDir &source, const QDir &target, bool force)
{
    // A lone hidden file already counts as content.
    if (!force && target.exists() && !target.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        return;
    copyDirectoryTree(source, target);
}

