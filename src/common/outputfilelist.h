#pragma once

#include <QDir>
#include <QMap>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

// The files an export writes, in order and by group, so the cloud upload knows what to
// send ("tiles_lobj" for image tiles, "3rdparty" for copied library folders, the empty
// group for the rest). It also picks unique, clean names for media files copied into
// the output, so two sources never land on one name.
class OutputFileList
{
public:
    OutputFileList() = default;
    OutputFileList(const OutputFileList &) = delete;
    OutputFileList &operator=(const OutputFileList &) = delete;

    // Writers on worker threads may add at the same time.
    void addFile(const QString &file, const QString &group);
    void addFiles(const QStringList &files, const QString &group);
    // Forgets the files, keeps the unique names chosen so far.
    void clear();
    // Takes over the files of another list, regrouped in ascending group order.
    void assign(const OutputFileList &other);

    // The readers below take no lock: they run when no writer adds.
    QStringList groups() const;
    // Asking for a missing group adds it, empty.
    QStringList filesInGroup(const QString &group);
    QStringList files() const;
    int count() const;
    // "<all>" removes repeated entries of the file list, any other name those of that
    // group. Returns the number removed.
    int removeDuplicates(const QString &group);

    // The output name (a plain file name, never a path) for a source copied into
    // folder: the cleaned source name, numbered "_1", "_2" … while its path in folder
    // is already recorded. The same source always gets the same name.
    QString uniqueFileName(const QString &sourcePath, const QDir &folder);

private:
    QMutex m_mutex;
    QStringList m_files;
    // The same files as a set: a name is checked against every file written so far, once
    // for each copied file, which walked the whole list each time.
    QSet<QString> m_fileSet;
    QMap<QString, QStringList> m_groups;
    QMap<QString, QString> m_uniqueNames;
};
