// The record an export keeps in each folder it writes an output into: the files it wrote
// there. It is what tells an output from the user's own files, for the export (which
// replaces only files an export wrote) and for the preview server (which serves outputs).
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The record's file name inside an output folder; no export writes a file of this name.
QString exportRecordFileName();

// A record is sealed with a key made once for this user (export.key in the user's data
// folder), so only this user's exports make records that count.

// The files the record of folder lists, as clean names relative to folder that never leave
// it. Empty when there is no record, or when it is damaged, too large or no regular file:
// then nothing in folder counts as written by an export.
QStringList readExportRecord(const QString &folder);

// Replaces the record of folder with names (relative to folder), written whole or not at all.
bool writeExportRecord(const QString &folder, const QStringList &names, QString *error = nullptr);

// Whether the record of the folder of path (clean and absolute), or of a folder above it,
// lists path. records, when given, keeps the names of each record read, so that a folder's
// record is read once however many of its files are asked about.
bool listedByRecord(const QString &path, QHash<QString, QSet<QString>> *records = nullptr);

// Whether path was written by an export, as its records say: a folder holding a sound
// record (an output folder), or a file (a page, a configuration, a package, a tile) listed
// by the record of its own folder or of a folder above it. A path that does not exist, or
// that no record lists, is not.
bool writtenByExport(const QString &path);
