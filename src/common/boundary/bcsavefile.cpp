#include "common/boundary/bcsavefile.h"

#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcfiledigest.h"
#include "common/boundary/bcoutsidefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <numeric>
#include <optional>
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

// The files of a batch wait under a name no output may take (it begins as the export's
// record does), so that what a killed batch left can be told from any file of the user's.
QString stagedPrefix()
{
    return exportRecordFileName() + QStringLiteral(".staged.");
}

// The first line of a commit's journal, sealed with the rest: no record passes for one.
const QByteArray &journalHeader()
{
    static const QByteArray header = QByteArrayLiteral("turnscope export journal 1\n");
    return header;
}

constexpr int randomPart = 6;

// Whether name is prefix followed by the random part createUnique gives.
bool isRandomAfter(QStringView name, QStringView prefix)
{
    if (name.size() != prefix.size() + randomPart || !name.startsWith(prefix))
        return false;
    return std::all_of(name.cbegin() + prefix.size(), name.cend(),
                       [](QChar c) { return c.unicode() <= 127 && c.isLetterOrNumber(); });
}

bool isStagedName(const QString &name)
{
    return isRandomAfter(name, stagedPrefix());
}

// Removes the files a killed batch left in folder; the number removed.
int removeStaged(const BcBeneathFolder &folder)
{
    QStringList files;
    folder.list(nullptr, &files);
    int removed = 0;
    for (const QString &name : std::as_const(files)) {
        if (isStagedName(name) && folder.remove(name))
            ++removed;
    }
    return removed;
}

// Whether name is one temporaryPrefix makes (with its random part) for a target ending in
// one of suffixes.
bool isTemporaryName(const QString &name, const QStringList &suffixes)
{
    if (name.size() < 2 + randomPart + 1 || !name.startsWith(QLatin1Char('.'))
        || name.at(name.size() - randomPart - 1) != QLatin1Char('.'))
        return false;
    const QStringView target = QStringView(name).sliced(1, name.size() - randomPart - 2);
    return isRandomAfter(name, QStringView(name).first(name.size() - randomPart))
           && std::any_of(suffixes.cbegin(), suffixes.cend(),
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
// those bytes already. The temporary file is removed unless New. digest, when asked for,
// is taken of the bytes as the writer writes them.
Filled fill(QFile &temp, QString *tempName, const BcBeneathFolder &folder, const QString &prefix, const QString &name,
            const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error,
            QByteArray *digest = nullptr)
{
    QString reason;
    if (!folder.createUnique(prefix, &temp, tempName, &reason)) {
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
    std::optional<BcDigestingDevice> digesting;
    if (digest)
        digesting.emplace(&temp);
    if (!writer(digesting ? static_cast<QIODevice *>(&*digesting) : &temp)) {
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
    if (digest) {
        *digest = digesting->digest();
        // A writer that changed what it had written long before (a package's header
        // after a large member): the file itself, still open here, tells.
        if (digest->isEmpty() && temp.seek(0))
            *digest = BcFileDigest::of(&temp);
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
                  QString *error, QByteArray *digest = nullptr)
{
    QString name;
    QString below;
    const BcBeneathFolder folder = folderOf(root, place, &name, &below, error);
    if (!folder.isOpen())
        return false;
    const QString fileName = place.path();
    QFile temp;
    QString tempName;
    if (const auto filled = fill(temp, &tempName, folder, temporaryPrefix(name), name, fileName, writer, error, digest);
        filled != Filled::New)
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

bool writeFileSafely(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error,
                     QByteArray *digest)
{
    return bcsavefile::writeBeneath(place.held.isOpen() ? place.held : bcsavefile::openRoot(place.folder, true), place,
                                    writer, error, digest);
}

bool writeFileWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    return writeFileWhole(BcBeneathPlace::ofFile(path), bytes, error);
}

bool writeFileWhole(const BcBeneathPlace &place, const QByteArray &bytes, QString *error)
{
    return writeFileSafely(place, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }, error);
}

bool isTemporaryFileOf(const QString &name, const QString &target)
{
    return bcsavefile::isRandomAfter(name, bcsavefile::temporaryPrefix(target));
}

BcFileBatch::~BcFileBatch()
{
    discard();
}

bool BcFileBatch::isStagedName(const QString &name)
{
    return bcsavefile::isStagedName(name);
}

bool BcFileBatch::write(const QString &fileName, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    return write(BcBeneathPlace::ofFile(fileName), writer, error, false, nullptr);
}

bool BcFileBatch::write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error,
                        QByteArray *digest)
{
    return write(place, writer, error, true, digest);
}

bool BcFileBatch::write(const BcBeneathPlace &place, const std::function<bool(QIODevice *)> &writer, QString *error,
                        bool makeRoot, QByteArray *digest)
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
    Pending pending{root, {}, {}, {}, place.path(), 0, 0, 0, -1, {}};
    const BcBeneathFolder folder = folderOf(root, place, &pending.name, &pending.folder, error);
    if (!folder.isOpen())
        return false;
    {
        // What a killed batch left in the folder goes before this one writes there; a
        // journal in the root still needs its files, and keeps them.
        const QMutexLocker lock(&m_mutex);
        const QString key = root.path() + QLatin1Char('\n') + pending.folder;
        if (!m_swept.contains(key)) {
            m_swept.insert(key);
            struct stat journal {};
            if (!root.entry(journalName(), &journal))
                removeStaged(folder);
        }
    }
    QFile temp;
    const auto filled = fill(temp, &pending.temporary, folder, stagedPrefix(), pending.name, pending.target, writer, error,
                             digest ? digest : &pending.digest);
    if (digest)
        pending.digest = *digest;
    if (filled == Filled::SameAsTarget) {
        // The target keeps its bytes: a file written for it earlier in the batch goes.
        std::vector<Pending> earlier;
        {
            const QMutexLocker lock(&m_mutex);
            if (!m_latest.remove(pending.target))
                return true;
            const auto from = std::stable_partition(m_pending.begin(), m_pending.end(), [&pending](const Pending &file) {
                return file.target != pending.target;
            });
            earlier.assign(std::make_move_iterator(from), std::make_move_iterator(m_pending.end()));
            m_pending.erase(from, m_pending.end());
        }
        removeTemporaries(earlier);
    }
    if (filled != Filled::New)
        return filled == Filled::SameAsTarget;
    keep(temp, folder, pending.name);
    struct stat status {};
    if (folder.entry(pending.temporary, &status)) {
        pending.device = quint64(status.st_dev);
        pending.inode = quint64(status.st_ino);
        pending.size = qint64(status.st_size);
    }
    const QMutexLocker lock(&m_mutex);
    pending.order = m_written++;
    m_latest.insert(pending.target, BcBeneathPlace{root.path(),
                                                   pending.folder.isEmpty() ? pending.temporary
                                                                            : pending.folder + QLatin1Char('/') + pending.temporary,
                                                   root});
    m_pending.push_back(std::move(pending));
    return true;
}

BcBeneathPlace BcFileBatch::pendingPlace(const QString &target) const
{
    const QMutexLocker lock(&m_mutex);
    return m_latest.value(target);
}

QString BcFileBatch::journalName()
{
    return exportRecordFileName() + QStringLiteral(".commit");
}

void BcFileBatch::removeTemporaries(const std::vector<Pending> &pending)
{
    for (const Pending &file : pending)
        file.root.remove(file.folder.isEmpty() ? file.temporary : file.folder + QLatin1Char('/') + file.temporary);
}

std::vector<BcBeneathFolder> BcFileBatch::rootsOf(const std::vector<Pending> &pending)
{
    std::vector<BcBeneathFolder> roots;
    for (const Pending &file : pending) {
        const QString path = file.root.path();
        if (std::none_of(roots.begin(), roots.end(), [&path](const BcBeneathFolder &root) { return root.path() == path; }))
            roots.push_back(file.root);
    }
    return roots;
}

bool BcFileBatch::syncFileSystems(const std::vector<BcBeneathFolder> &roots)
{
    std::vector<dev_t> synced;
    for (const BcBeneathFolder &root : roots) {
        const dev_t device = root.device();
        if (std::find(synced.begin(), synced.end(), device) != synced.end())
            continue;
        if (!root.syncFileSystem())
            return false;
        synced.push_back(device);
    }
    return true;
}

bool BcFileBatch::syncWritten() const
{
    // The roots under the lock, their file systems after it: the writers go on adding
    // files meanwhile.
    std::vector<BcBeneathFolder> roots;
    {
        const QMutexLocker lock(&m_mutex);
        roots = rootsOf(m_pending);
    }
    return syncFileSystems(roots);
}

bool BcFileBatch::commit(QString *error, QString *failedFile)
{
    using namespace bcsavefile;
    std::vector<Pending> pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending.swap(m_pending);
        m_latest.clear();
    }
    if (pending.empty())
        return true;
    // Every file's bytes reach the disk before any name is replaced, so that no target
    // ever names a file the disk has not got whole: one sync per file system.
    if (!syncFileSystems(rootsOf(pending))) {
        const QString reason = systemReason(errno);
        removeTemporaries(pending);
        if (failedFile)
            *failedFile = pending.front().target;
        return fail(error, QStringLiteral("Cannot write %1: %2").arg(pending.front().target, reason));
    }
    // The journal of each root reaches the disk before any name is replaced there. It is
    // sealed as the export's record is, for the folder it lies in: a line written into it by
    // anyone else, or a journal brought from elsewhere, makes it place and claim nothing.
    std::vector<BcBeneathFolder> journaled;
    {
        QHash<QString, QByteArray> journals;
        QHash<QString, qsizetype> counts;
        QHash<QString, BcBeneathFolder> roots;
        for (const Pending &file : pending) {
            const QString below = file.folder.isEmpty() ? QString() : file.folder + QLatin1Char('/');
            QByteArray &journal = journals[file.root.path()];
            if (journal.isEmpty())
                journal = journalHeader();
            journal += (below + file.temporary).toUtf8().toPercentEncoding("/") + ' '
                       + (below + file.name).toUtf8().toPercentEncoding("/") + ' ' + QByteArray::number(file.device) + ' '
                       + QByteArray::number(file.inode) + ' ' + QByteArray::number(file.size) + ' '
                       + (file.digest.isEmpty() ? QByteArray("-") : file.digest) + '\n';
            ++counts[file.root.path()];
            roots.insert(file.root.path(), file.root);
        }
        for (auto it = journals.cbegin(); it != journals.cend(); ++it) {
            const BcBeneathFolder &root = roots[it.key()];
            const QString path = root.path() + QLatin1Char('/') + journalName();
            const QByteArray bytes = sealedForFolder(root, exportRecordRealPath(root), it.value(), counts.value(it.key()));
            std::function<bool(QIODevice *)> writer = [&bytes](QIODevice *device) {
                return device->write(bytes) == bytes.size();
            };
            if (m_journalWrites)
                writer = m_journalWrites(path, writer);
            QString reason;
            if (bytes.isEmpty() || !writeFileSafely(BcBeneathPlace{root.path(), journalName(), root}, writer, &reason)) {
                if (reason.isEmpty())
                    reason = QStringLiteral("Cannot write %1: the folder is not there").arg(path);
                removeTemporaries(pending);
                for (const BcBeneathFolder &written : journaled)
                    written.remove(journalName());
                if (failedFile)
                    *failedFile = pending.front().target;
                return fail(error, reason);
            }
            journaled.push_back(root);
        }
    }
    // Placed folder by folder, each opened once beneath its root again; the first file
    // (in the order written) that could not be placed is named.
    // Each file's folder is named once, not twice a comparison: the sort is of thousands.
    {
        std::vector<QString> folders;
        folders.reserve(pending.size());
        for (const Pending &file : pending)
            folders.push_back(file.root.path() + QChar(0) + file.folder);
        std::vector<size_t> sorted(pending.size());
        std::iota(sorted.begin(), sorted.end(), size_t(0));
        std::sort(sorted.begin(), sorted.end(), [&](size_t a, size_t b) {
            return std::tie(folders[a], pending[a].order) < std::tie(folders[b], pending[b].order);
        });
        std::vector<Pending> placing;
        placing.reserve(pending.size());
        for (const size_t at : sorted)
            placing.push_back(std::move(pending[at]));
        pending.swap(placing);
    }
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
    if (m_keepJournals) {
        const QMutexLocker lock(&m_mutex);
        m_journaled.append(QList<BcBeneathFolder>(journaled.begin(), journaled.end()));
    } else {
        for (const BcBeneathFolder &root : journaled)
            root.remove(journalName());
    }
    if (!firstFailed)
        return true;
    if (error)
        *error = firstReason;
    if (failedFile)
        *failedFile = firstFailed->target;
    return false;
}

void BcFileBatch::removeJournals()
{
    QList<BcBeneathFolder> journaled;
    {
        const QMutexLocker lock(&m_mutex);
        journaled.swap(m_journaled);
    }
    for (const BcBeneathFolder &root : std::as_const(journaled)) {
        root.remove(journalName());
        root.sync();
    }
}

QList<BcFileBatch::Journaled> BcFileBatch::readJournal(const BcBeneathFolder &root, bool *there)
{
    QList<Journaled> entries;
    *there = false;
    BcBeneathFile file;
    // A journal names a hundred-odd bytes a file: one larger than any output could need is
    // none of a batch's, and is not read.
    constexpr qint64 journalLimit = qint64(512) << 20;
    if (!root.isOpen() || root.openRead(journalName(), &file) != BcBeneathFolder::Done)
        return entries;
    *there = true;
    // Read as it arrives: a read of the bound would make room for all of it first.
    QByteArray journal;
    if (file.size() > journalLimit || !BcOutsideFile::readUpTo(&file, journalLimit, &journal))
        return entries;
    file.close();
    qsizetype count = 0;
    const QByteArray body = unsealedForFolder(root, exportRecordRealPath(root), journal, &count);
    if (!body.startsWith(bcsavefile::journalHeader()))
        return entries;
    const QList<QByteArray> lines = body.mid(bcsavefile::journalHeader().size()).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() != 6)
            return {};
        Journaled entry;
        const QStringList temporary = BcBeneathFolder::parts(QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(0))));
        const QStringList target = BcBeneathFolder::parts(QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(1))));
        bool ok[3] = {};
        entry.device = fields.at(2).toULongLong(&ok[0]);
        entry.inode = fields.at(3).toULongLong(&ok[1]);
        entry.size = fields.at(4).toLongLong(&ok[2]);
        if (fields.at(5) != "-")
            entry.digest = fields.at(5);
        // Only a file of the batch's own naming, beside its target, is ever placed; a
        // journal naming anything else is none of the batch's.
        if (!ok[0] || !ok[1] || !ok[2] || temporary.isEmpty() || target.isEmpty() || !isStagedName(temporary.last())
            || temporary.mid(0, temporary.size() - 1) != target.mid(0, target.size() - 1))
            return {};
        entry.folder = target.mid(0, target.size() - 1).join(QLatin1Char('/'));
        entry.temporary = temporary.last();
        entry.name = target.last();
        entries << entry;
    }
    if (entries.size() != count)
        return {};
    return entries;
}

bool BcFileBatch::Journaled::isFile(const struct stat &status) const
{
    return S_ISREG(status.st_mode) && quint64(status.st_dev) == device && quint64(status.st_ino) == inode
           && qint64(status.st_size) == size;
}

QString BcFileBatch::Journaled::target() const
{
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}

QStringList BcFileBatch::completeInterrupted(const BcBeneathFolder &root, QHash<QString, QByteArray> *digests)
{
    QStringList placed;
    if (!root.isOpen())
        return placed;
    // A journal cut short while it was written is no journal: its commit placed nothing.
    QStringList files;
    root.list(nullptr, &files);
    for (const QString &name : std::as_const(files)) {
        if (isTemporaryFileOf(name, journalName()))
            root.remove(name);
    }
    bool there = false;
    const QList<Journaled> entries = readJournal(root, &there);
    if (!there)
        return placed;
    QSet<QString> touched;
    for (const Journaled &entry : entries) {
        const BcBeneathFolder folder = entry.folder.isEmpty() ? root : root.folder(entry.folder);
        if (!folder.isOpen())
            continue;
        struct stat status {};
        bool inPlace = false;
        if (folder.entry(entry.temporary, &status) && entry.isFile(status))
            inPlace = folder.rename(entry.temporary, entry.name);
        else
            inPlace = folder.entry(entry.name, &status) && entry.isFile(status);
        if (inPlace) {
            placed << entry.target();
            if (digests && !entry.digest.isEmpty())
                digests->insert(entry.target(), entry.digest);
        }
        touched.insert(entry.folder);
    }
    for (const QString &below : std::as_const(touched)) {
        const BcBeneathFolder folder = below.isEmpty() ? root : root.folder(below);
        if (folder.isOpen())
            folder.sync();
    }
    // A journal that does not hold (written or changed by someone else, copied from
    // another folder, cut short) places nothing: what the batch staged is left over, and
    // goes as any leftover does.
    if (entries.isEmpty()) {
        // Every folder below, as the staged files lie beside their targets; what is deeper
        // is reached from a list, not by recursion.
        QList<BcBeneathFolder> folders{root};
        while (!folders.isEmpty()) {
            const BcBeneathFolder folder = folders.takeLast();
            bcsavefile::removeStaged(folder);
            QStringList below;
            folder.list(&below, nullptr);
            for (const QString &name : std::as_const(below)) {
                const BcBeneathFolder opened = folder.folder(name);
                if (opened.isOpen())
                    folders << opened;
            }
        }
    }
    root.remove(journalName());
    root.sync();
    return placed;
}

void BcFileBatch::discard()
{
    std::vector<Pending> pending;
    {
        const QMutexLocker lock(&m_mutex);
        pending.swap(m_pending);
        m_latest.clear();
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
