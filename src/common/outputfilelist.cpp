#include "common/outputfilelist.h"

#include "common/bctextutils.h"

#include <QFileInfo>

void OutputFileList::addFile(const QString &file, const QString &group)
{
    QMutexLocker locker(&m_mutex);
    m_files.append(file);
    m_fileSet.insert(file);
    m_groups[group].append(file);
}

void OutputFileList::addFiles(const QStringList &files, const QString &group)
{
    for (const QString &file : files)
        addFile(file, group);
}

void OutputFileList::clear()
{
    QMutexLocker locker(&m_mutex);
    m_files.clear();
    m_fileSet.clear();
    m_groups.clear();
}

void OutputFileList::assign(const OutputFileList &other)
{
    if (&other == this)
        return;
    clear();
    for (auto group = other.m_groups.constBegin(); group != other.m_groups.constEnd(); ++group) {
        for (const QString &file : group.value())
            addFile(file, group.key());
    }
}

QStringList OutputFileList::groups() const
{
    return m_groups.keys();
}

QStringList OutputFileList::filesInGroup(const QString &group)
{
    return m_groups[group];
}

QStringList OutputFileList::files() const
{
    return m_files;
}

int OutputFileList::count() const
{
    return int(m_files.size());
}

int OutputFileList::removeDuplicates(const QString &group)
{
    if (group == QLatin1String("<all>"))
        return int(m_files.removeDuplicates());
    return int(m_groups[group].removeDuplicates());
}

namespace OutputFileListImpl {

// Keeps a cleaned part only when it can be part of a plain file name: names made of
// dots and blanks alone ("." and ".." among them) would name a folder, not a file.
bool isUsableNamePart(const QString &part)
{
    for (const QChar c : part) {
        if (c != QLatin1Char('.') && c != QLatin1Char(' '))
            return true;
    }
    return false;
}

} // namespace OutputFileListImpl

QString OutputFileList::uniqueFileName(const QString &sourcePath, const QDir &folder)
{
    const auto known = m_uniqueNames.constFind(sourcePath);
    if (known != m_uniqueNames.constEnd())
        return known.value();

    const QFileInfo source(sourcePath);
    // The suffix comes from outside too: it is cleaned like the stem, so neither can
    // carry a separator ("\" included, which is one on Windows) into the name.
    const QString extension = QLatin1Char('.') + sanitizeFileName(source.suffix()).remove(QLatin1Char('.'));
    QString stem = sanitizeFileName(source.completeBaseName());
    if (!OutputFileListImpl::isUsableNamePart(stem))
        stem = QStringLiteral("file");

    QString candidate = stem + extension;
    for (int n = 1; m_fileSet.contains(folder.filePath(candidate)); ++n)
        candidate = stem + QStringLiteral("_%1").arg(n) + extension;

    m_uniqueNames.insert(sourcePath, candidate);
    return candidate;
}
