#include "common/boundary/bcsavefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <tuple>

#include <sys/stat.h>
#include <unistd.h>

namespace bcsavefile {

bool fail(QString *error, const QString &message)
{
    qWarning().noquote() << message;
    if (error)
        *error = message;
    return false;
}

QString systemReason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A power loss after the rename must leave the old or the new file, never an empty one:
// the new file's bytes reach the disk before its name replaces the old one.
bool syncFile(QFileDevice &file)
{
    const int handle = file.handle();
    return handle >= 0 && ::fsync(handle) == 0;
}

// Whether the file name in folder already holds exactly the bytes written to written. An
// export run again writes mostly what is there; leaving such a file alone keeps its time,
// so whatever compares times (a browser's cache, a synchronised folder, an upload) sees
// it as unchanged. A link in the file's place is no such file.
bool holdsSameBytes(QFileDevice &written, const BcBeneathFolder &folder, const QString &name)
{
    struct stat status {};
    if (!folder.entry(name, &status) || !S_ISREG(status.st_mode) || qint64(status.st_size) != written.size())
        return false;
    BcBeneathFile old;
    if (folder.openRead(name, &old) != BcBeneathFolder::Done || !written.seek(0))
        return false;
    constexpr qint64 blockSize = 65536;
    while (!old.atEnd()) {
        const QByteArray mine = old.read(blockSize);
        if (mine.isEmpty() || written.read(mine.size()) != mine)
            return false;
    }
    return written.atEnd();
}

QString temporaryPrefix(const QString &name)
{
    return QLatin1Char('.') + name + QLatin1Char('.');
}

// Whether name is one temporaryPrefix makes (with its random part) for a target ending in
// one of suffixes.
bool isTemporaryName(const QString &name, const QStringList &suffixes)
{
    constexpr int randomPart = 6;
    if (name.size() < 2 + randomPart + 1 || !name.startsWith(QLatin1Char('.'))
        || name.at(name.size() - randomPart - 1) != QLatin1Char('.'))
        return false;
    for (qsizetype i = name.size() - randomPart; i < name.size(); ++i) {
        const QChar c = name.at(i);
        if (c.unicode() > 127 || !c.isLetterOrNumber())
            return false;
    }
    const QStringView target = QStringView(name).sliced(1, name.size() - randomPart - 2);
    return std::any_of(suffixes.cbegin(), suffixes.cend(),
                       [target](const QString &suffix) { return target.size() > suffix.size() && target.endsWith(suffix); });
}

// The file's folder below place.folder, opened beneath it (and made where missing), and the
// file's name in it; the folder is not open, with error naming why, when it cannot be.
BcBeneathFolder folderOf(const BcBeneathFolder &root, const BcBeneathPlace &place, QString *name, QString *folder,
                         QString *error)
{
    QStringList parts = BcBeneathFolder::parts(place.relative);
    if (parts.isEmpty()) {
        fail(error, QStringLiteral("Cannot write %1: the name leads out of %2").arg(place.path(), place.folder));
        return BcBeneathFolder();
    }
    *name = parts.takeLast();
    *folder = parts.join(QLatin1Char('/'));
    if (!root.isOpen()) {
        fail(error, QStringLiteral("Cannot write %1: %2").arg(place.path(), root.errorString()));
        return root;
    }
    const BcBeneathFolder opened = folder->isEmpty() ? root : root.folder(*folder, true);
    if (!opened.isOpen())
        fail(error, QStringLiteral("Cannot write %1: %2").arg(place.path(), opened.errorString()));
    return opened;
}

// The folder a place lies beneath; with make, made first when missing (the caller named
// it: only what lies below it is held to its descriptor).
BcBeneathFolder openRoot(const QString &folder, bool make)
{
    BcBeneathFolder root(folder);
    if (!root.isOpen() && make && root.status() == BcBeneathFolder::NotFound && QDir().mkpath(folder))
        root = BcBeneathFolder(folder);
    return root;
}

enum class Filled { Failed, SameAsTarget, New };

// Makes a temporary file beside name in folder and fills it through writer: Failed, with
// the reason, unless every byte reached the file; SameAsTarget when the target holds
// those bytes already. The temporary file is removed unless New.
Filled fill(QFile &temp, QString *tempName, const BcBeneathFolder &folder, const QString &name, const QString &fileName,
            const std::function<bool(QIODevice *)> &writer, QString *error)
{
    QString reason;
    if (!folder.createUnique(temporaryPrefix(name), &temp, tempName, &reason)) {
        fail(error, QStringLiteral("Cannot create a file in %1: %2").arg(folder.path(), reason));
        return Filled::Failed;
    }
    auto removed = qScopeGuard([&] {
        temp.close();
        folder.remove(*tempName);
    });
    // The system's own reason ("No space left on device") where it gave one: the file
    // device does not always keep it.
    const auto because = [&temp](int code) { return code != 0 ? systemReason(code) : temp.errorString(); };
    errno = 0;
    if (!writer(&temp)) {
        const int code = errno;
        fail(error, temp.error() != QFileDevice::NoError || code != 0
                        ? QStringLiteral("Cannot write %1: %2").arg(fileName, because(code))
                        : QStringLiteral("Cannot write %1").arg(fileName));
        return Filled::Failed;
    }
    // The writer's last bytes may still sit in the buffer: only a successful flush shows
    // that the file is whole.
    errno = 0;
    if (!temp.flush() || temp.error() != QFileDevice::NoError) {
        const int code = errno;
        fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, because(code)));
        return Filled::Failed;
    }
    if (holdsSameBytes(temp, folder, name))
        return Filled::SameAsTarget;
    removed.dismiss();
    return Filled::New;
}

// Gives the filled temp the target's permissions (the usual ones for a new file, or in
// place of a link) and closes it.
void keep(QFile &temp, const BcBeneathFolder &folder, const QString &name)
{
    struct stat status {};
    const mode_t mode = folder.entry(name, &status) && S_ISREG(status.st_mode) ? (status.st_mode & 0777) : 0644;
    ::fchmod(temp.handle(), mode);
    temp.close();
}

// The rename replaces the old file in one step; on failure the temporary file goes.
bool replace(const BcBeneathFolder &folder, const QString &tempName, const QString &name, const QString &fileName,
             QString *error)
{
    QString reason;
    if (folder.rename(tempName, name, &reason))
        return true;
    folder.remove(tempName);
    return fail(error, QStringLiteral("Cannot replace %1: %2").arg(fileName, reason));
}

bool writeBeneath(const BcBeneathFolder &root, const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer,
                  QString *error)
{
    QString name;
    QString below;
    const BcBeneathFolder folder = folderOf(root, place, &name, &below, error);
    if (!folder.isOpen())
        return false;
    const QString fileName = place.path();
    QFile temp;
    QString tempName;
    if (const auto filled = fill(temp, &tempName, folder, name, fileName, writer, error); filled != Filled::New)
        return filled == Filled::SameAsTarget;
    if (!syncFile(temp)) {
        const int code = errno;
        temp.close();
        folder.remove(tempName);
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(fileName, systemReason(code)));
    }
    keep(temp, folder, name);
    if (!replace(folder, tempName, name, fileName, error))
        return false;
    // The rename lives in the folder; syncing it makes the replacement survive a power
    // loss too. Failing here loses nothing.
    folder.sync();
    return true;
}

} // namespace bcsavefile

bool writeFileSafely(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    const BcBeneathPlace place = BcBeneathPlace::ofFile(fileName);
    return bcsavefile::writeBeneath(bcsavefile::openRoot(place.folder, false), place, writer, error);
}

bool writeFileSafely(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    return bcsavefile::writeBeneath(place.held.isOpen() ? place.held : bcsavefile::openRoot(place.folder, true), place,
                                    writer, error);
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileWhole(BcBeneathPlace::ofFile(path), bytes, error);
}

bool writeFileWhole(const BcBeneathPlace &place, const QByteArray &bytes, QString *error)
{
    return writeFileSafely(place, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }, error);
}

BcFileBatch::~BcFileBatch()
{
    discard();
}

bool BcFileBatch::write(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    return write(BcBeneathPlace::ofFile(fileName), writer, error, false);
}

bool BcFileBatch::write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    return write(place, writer, error, true);
}

bool BcFileBatch::write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error,
                        bool makeRoot)
{
    using namespace bcsavefile;
    BcBeneathFolder root = place.held;
    if (!root.isOpen()) {
        const QMutexLocker lock(&m_mutex);
        root = m_roots.value(place.folder);
    }
    if (!root.isOpen()) {
        root = openRoot(place.folder, makeRoot);
        const QMutexLocker lock(&m_mutex);
        if (root.isOpen())
            m_roots.insert(place.folder, root);
    }
    Pending pending{root, {}, {}, {}, place.path(), 0};
    const BcBeneathFolder folder = folderOf(root, place, &pending.name, &pending.folder, error);
    if (!folder.isOpen())
        return false;
    QFile temp;
    if (const auto filled = fill(temp, &pending.temporary, folder, pending.name, pending.target, writer, error);
        filled != Filled::New)
        return filled == Filled::SameAsTarget;
    keep(temp, folder, pending.name);
    const QMutexLocker lock(&m_mutex);
    pending.order = m_pending.size();
    m_pending.push_back(std::move(pending));
    return true;
}

void BcFileBatch::removeTemporaries(const std::vector<Pending> &pending)
{
    for (const Pending &file : pending)
        file.root.remove(file.folder.isEmpty() ? file.temporary : file.folder + QLatin1Char('/') + file.temporary);
}

bool BcFileBatch::commit(QString *error, QString *failedFile)
{
    using namespace bcsavefile;
    std::vector<Pending> pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending.swap(m_pending);
    }
    if (pending.empty())
        return true;
    // Every file's bytes reach the disk before any name is replaced, so that no target
    // ever names a file the disk has not got whole: one sync per file system.
    std::vector<dev_t> synced;
    for (const Pending &file : pending) {
        const dev_t device = file.root.device();
        if (std::find(synced.begin(), synced.end(), device) != synced.end())
            continue;
        if (!file.root.syncFileSystem()) {
            const QString reason = systemReason(errno);
            removeTemporaries(pending);
            if (failedFile)
                *failedFile = pending.front().target;
            return fail(error, QStringLiteral("Cannot write %1: %2").arg(pending.front().target, reason));
        }
        synced.push_back(device);
    }
    // Placed folder by folder, each opened once beneath its root again; the first file
    // (in the order written) that could not be placed is named.
    std::sort(pending.begin(), pending.end(), [](const Pending &a, const Pending &b) {
        const QString aRoot = a.root.path();
        const QString bRoot = b.root.path();
        return std::tie(aRoot, a.folder, a.order) < std::tie(bRoot, b.folder, b.order);
    });
    const Pending *firstFailed = nullptr;
    QString firstReason;
    const auto failed = [&](const Pending &file, const QString &reason) {
        if (!firstFailed || file.order < firstFailed->order) {
            firstFailed = &file;
            firstReason = reason;
        }
    };
    for (size_t at = 0; at < pending.size();) {
        const Pending &first = pending[at];
        size_t end = at;
        while (end < pending.size() && pending[end].root.path() == first.root.path() && pending[end].folder == first.folder)
            ++end;
        const BcBeneathFolder folder = first.folder.isEmpty() ? first.root : first.root.folder(first.folder);
        for (size_t i = at; i < end; ++i) {
            const Pending &file = pending[i];
            QString reason;
            if (!folder.isOpen())
                failed(file, QStringLiteral("Cannot replace %1: %2").arg(file.target, folder.errorString()));
            else if (!replace(folder, file.temporary, file.name, file.target, &reason))
                failed(file, reason);
        }
        // The replacements live in the folder.
        folder.sync();
        at = end;
    }
    if (!firstFailed)
        return true;
    if (error)
        *error = firstReason;
    if (failedFile)
        *failedFile = firstFailed->target;
    return false;
}

void BcFileBatch::discard()
{
    std::vector<Pending> pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending.swap(m_pending);
    }
    removeTemporaries(pending);
}

bool BcFileBatch::isEmpty() const
{
    const QMutexLocker lock(&m_mutex);
    return m_pending.empty();
}

int BcFileBatch::removeLeftovers(const QString &folder, const QStringList &suffixes)
{
    return removeLeftovers(BcBeneathFolder(folder), suffixes);
}

int BcFileBatch::removeLeftovers(const BcBeneathFolder &folder, const QStringList &suffixes)
{
    QStringList files;
    folder.list(nullptr, &files);
    int removed = 0;
    for (const QString &name : std::as_const(files)) {
        if (bcsavefile::isTemporaryName(name, suffixes) && folder.remove(name))
            ++removed;
    }
    return removed;
}
