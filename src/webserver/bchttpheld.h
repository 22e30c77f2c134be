// What a prefix of the preview server serves, opened once when it is registered and served
// from until it is unregistered: a folder, whose files are opened beneath its descriptor,
// or a package file, whose bytes are read from its own descriptor. The path it was
// registered under is never looked up to serve it again; it is only looked at to see
// whether it still leads to what is held. A folder renamed and a link to /etc, a new
// folder or a mount put in its place leads elsewhere, and the server stops serving it.
#pragma once

#include "common/boundary/bcbeneathfolder.h"

#include <QByteArray>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

#include <sys/types.h>

class BcHttpHeld
{
public:
    // Opens the folder, or the package file, at realPath, the real path the serving rule
    // judges; null when it cannot be opened or what was opened is not what realPath names.
    static std::shared_ptr<const BcHttpHeld> open(const QString &realPath, bool package);

    ~BcHttpHeld();
    BcHttpHeld(const BcHttpHeld &) = delete;
    BcHttpHeld &operator=(const BcHttpHeld &) = delete;

    // The real path it was registered under, for messages and the serving rule.
    const QString &path() const { return m_path; }
    bool isPackage() const { return m_package; }
    // The folder served; not open for a package.
    const BcBeneathFolder &folder() const { return m_folder; }
    // Whether the path, links followed, still leads to what is held.
    bool isStillNamed() const;
    // A descriptor of the held package for reads at offsets of their own (pread, sendfile),
    // which the caller closes, and what it is; -1 when it cannot be had.
    int reopenPackage(struct stat *opened) const;
    // The package opened again into file, with an offset of its own (for reads that
    // seek); false when it cannot be had.
    bool reopenPackage(BcBeneathFile *file) const;

    // The real path of what fd has open, as the kernel names it now; empty when it says
    // nothing.
    static QString realPathOf(int fd);
    // Whether a requested name below a served folder or in a package has a part its user
    // keeps apart (".ssh", ".git", ".env").
    static bool hasKeptApartPart(const QString &relative);

private:
    BcHttpHeld() = default;

    QString m_path;
    QByteArray m_encodedPath;
    bool m_package = false;
    BcBeneathFolder m_folder;
    // The package, opened beneath its folder.
    int m_packageFd = -1;
    dev_t m_device = 0;
    ino_t m_inode = 0;
};

// The program's own folders (BcOwnFolders) as the server checks the files it opens against
// them. They are looked up again at most once a second, and counted as they change, so
// that a serving loop gives a remembered answer again only while the folders are the ones
// its file was checked against.
class BcHttpOwnFolders
{
public:
    // The own folder the real path lies in or is; empty when none.
    QString holding(const QString &realPath);
    // Changes whenever the folders looked up differ from those before.
    quint64 generation();

private:
    void refreshWhenDue();

    QMutex m_mutex;
    QStringList m_paths;
    std::atomic<qint64> m_nextLookMs{0};
    std::atomic<quint64> m_generation{0};
};
