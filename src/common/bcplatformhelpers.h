#pragma once

#include <QDir>
#include <QString>

// The per-user application-data folder (the XDG data folder). Callers build their own
// folders below it, starting with "BrambleCrestSoftware/Turnscope4".
QDir specialFolderPath();

// The number of worker threads image jobs start: the system's count, at least 1, fixed
// at the first call for the life of the process.
int idealThreadCount();

// Keeps the machine from going to sleep while jobs report progress. Returns the
// milliseconds since the last request that reached the system (or since program
// start); when that is more than 10 s, the system is told once that it is in use and
// the clock restarts. Safe to call from worker threads on every step.
qint64 keepSystemAwake();

// Hands memory the process has freed back to the system, where the allocator keeps it:
// after a large load whose transient memory (much of it freed on worker threads, whose
// heaps the main thread does not reuse) would otherwise stay resident. Takes a few
// milliseconds; a no-op where the allocator offers no such call.
void releaseFreedMemory();

// Asks the system to back a block of memory with huge pages where it offers them, for
// the whole huge pages within it: on a virtual machine the first touch of every 4 KB
// page of a fresh block of tens of megabytes costs more than writing the block. A hint
// only; nothing changes where the system does not take it.
void adviseHugePages(void *data, qint64 bytes);

// Blocks the calling thread; returns at once for 0 or a negative number.
void sleepMs(int milliseconds);

// Deletes a folder and everything in it. Symbolic links are removed as links and never
// followed, so nothing outside the tree is touched. False when the path does not exist
// or at the first entry that cannot be removed (entries already removed stay removed).
bool removeDirectoryRecursively(const QString &path);

// Shows a file selected in its folder in the file manager, or opens a folder.
void showInExplorer(const QString &path);

// Grabs the whole primary screen into a file whose suffix names the format, after
// letting windows that were just hidden disappear. Must run on the GUI thread.
void saveScreenshot(const QString &fileName);

// The absolute path of the nearest folder, from first upwards, that is first or an
// ancestor of second, comparing whole path components case-sensitively; empty when
// there is none.
QString commonAncestorPath(const QDir &first, const QDir &second);

// Whether path is folder itself or lies below it, comparing the cleaned absolute paths by
// whole components (/a/bc is not below /a/b); neither needs to exist.
bool isPathAtOrBelow(const QString &path, const QString &folder);
