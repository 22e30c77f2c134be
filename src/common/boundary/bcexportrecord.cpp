#include "common/boundary/bcexportrecord.h"

#include "common/boundary/bcbeneathlock.h"
#include "common/boundary/bcfiledigest.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcownsecret.h"
#include "common/boundary/bcsavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace bcexportrecord {

// Records of the first form were sealed over their names only; they are no records now.
// Those of the second form list names without binding the files, those of the third bind
// them by identity alone.
const QByteArray header = QByteArrayLiteral("turnscope export record 4\n");
const QByteArray undigestedHeader = QByteArrayLiteral("turnscope export record 3\n");
const QByteArray unboundHeader = QByteArrayLiteral("turnscope export record 2\n");

constexpr qsizetype digestHexSize = 64;
const QByteArray endMark = QByteArrayLiteral("end ");

constexpr qsizetype keyBytes = 32;

QString keyFolder()
{
    // The user's data folder, found the same way by every process of this user (the
    // window, a batch run, the tests' program runs), whatever mode the caller runs in.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/BrambleCrestSoftware/Turnscope");
}

// Made once for the user, readable by the user only; a key in its place that is not the
// program's own (a link, readable by others) seals nothing and is made anew.
QByteArray loadOrCreateKey()
{
    return BcOwnSecret::randomSecret(keyFolder(), QStringLiteral("export.key"), keyBytes);
}

// What the seal binds a record to: the folder it lies in, by its real path and by its
// identity on disk, so that neither a copy of the record, nor the folder under another
// name, nor another folder under the same name is what was sealed. The identity is the
// opened folder's own. Empty when the folder is not there.
QByteArray folderBinding(const BcBeneathFolder &folder, const QString &real)
{
    struct stat st;
    if (real.isEmpty() || !folder.identity(&st))
        return {};
    return "folder " + real.toUtf8().toPercentEncoding("/") + "\ndevice " + QByteArray::number(quint64(st.st_dev))
        + "\ninode " + QByteArray::number(quint64(st.st_ino)) + '\n';
}

// The seal is keyed with the user's own key: a record written by hand, or one that came
// with an archive or from another user, is no record, so no such file makes a folder an
// output to replace files in or to serve. The folder's binding is sealed with the names
// but not written: it is taken from the folder the record is read in.
QByteArray checksum(const QByteArray &binding, const QByteArray &body)
{
    static const QByteArray key = loadOrCreateKey();
    return BcFileDigest::keyed(key, binding, body);
}

struct OwnFiles
{
    // Relative to the erased folder: the export's files, then its records.
    QStringList files;
    QSet<QString> known;
    QStringList records;
    // Every regular file met; the program's own folders are not looked into.
    QStringList all;
};

bool withinOwnFolders(const QString &real, const QList<BcOwnFolders::Folder> &own)
{
    return std::any_of(own.cbegin(), own.cend(),
                       [&real](const BcOwnFolders::Folder &folder) { return BcOwnFolders::isAtOrBelow(real, folder.path); });
}

// Walks folder (relative below the erased one, real its real path) beneath its descriptor:
// links are never entered, nor another mount, nor the program's own folders.
void collectOwn(const BcBeneathFolder &folder, const QString &relative, const QString &real,
                const QList<BcOwnFolders::Folder> &own, OwnFiles *found)
{
    if (withinOwnFolders(real, own))
        return;
    const QString prefix = relative.isEmpty() ? QString() : relative + QLatin1Char('/');
    const QList<BcExportRecordEntry> entries = readExportRecordEntries(folder, real);
    for (const BcExportRecordEntry &entry : entries) {
        struct stat status {};
        const QString path = prefix + entry.name;
        if (!found->known.contains(path) && folder.statBelow(entry.name, &status) && entry.holds(folder, status)
            && !withinOwnFolders(real + QLatin1Char('/') + entry.name, own)) {
            found->files << path;
            found->known.insert(path);
        }
    }
    if (!entries.isEmpty())
        found->records << prefix + exportRecordFileName();
    // What a commit put in place that its journal, sealed for this folder, names is the
    // export's too, though no record lists it yet (the record's write failed, or a kill
    // came first).
    bool journal = false;
    for (const BcFileBatch::Journaled &entry : BcFileBatch::readJournal(folder, &journal)) {
        struct stat status {};
        const QString path = prefix + entry.target();
        if (!found->known.contains(path) && folder.statBelow(entry.target(), &status) && entry.isFile(status)
            && !withinOwnFolders(real + QLatin1Char('/') + entry.target(), own)) {
            found->files << path;
            found->known.insert(path);
        }
    }
    QStringList folders;
    QStringList files;
    folder.list(&folders, &files);
    for (const QString &file : std::as_const(files)) {
        found->all << prefix + file;
        // The export's own bookkeeping goes with its records: the journal, and what a kill
        // left half written or staged.
        if (file == BcFileBatch::journalName() || isExportLeftover(file))
            found->records << prefix + file;
    }
    folders.sort();
    for (const QString &name : std::as_const(folders)) {
        const BcBeneathFolder below = folder.folder(name);
        if (below.isOpen())
            collectOwn(below, prefix + name, real + QLatin1Char('/') + name, own, found);
    }
}

BcOutputErasure erasure(const QString &path, bool erase)
{
    BcOutputErasure result;
    const BcBeneathFolder folder(path, BcBeneathFolder::RefuseLink, BcBeneathFolder::SameMount);
    if (!folder.isOpen()) {
        if (folder.status() != BcBeneathFolder::NotFound)
            result.refusal = folder.errorString();
        return result;
    }
    // Not while an export writes there.
    BcBeneathLock lock;
    if (erase && lock.lock(folder, exportLockFileName(), &result.refusal) != BcBeneathLock::Locked)
        return result;
    OwnFiles found;
    collectOwn(folder, QString(), exportRecordRealPath(path), BcOwnFolders::folders(), &found);
    found.files.sort();
    result.removed = found.files;
    result.records = found.records;
    if (!erase) {
        for (const QString &file : std::as_const(found.all)) {
            if (!found.known.contains(file) && !found.records.contains(file))
                result.left << file;
        }
        return result;
    }
    result.removed.clear();
    result.records.clear();
    QSet<QString> emptied;
    for (const QString &file : std::as_const(found.files) + found.records) {
        QString why;
        if (!folder.remove(file, &why)) {
            result.errors << why;
            continue;
        }
        (found.records.contains(file) ? result.records : result.removed) << file;
        for (qsizetype slash = file.lastIndexOf(QLatin1Char('/')); slash > 0; slash = file.lastIndexOf(QLatin1Char('/'), slash - 1))
            emptied.insert(file.left(slash));
    }
    // Deepest first, so that a folder emptied of folders goes too.
    QStringList folders(emptied.cbegin(), emptied.cend());
    std::sort(folders.begin(), folders.end(), [](const QString &a, const QString &b) {
        return a.count(QLatin1Char('/')) != b.count(QLatin1Char('/')) ? a.count(QLatin1Char('/')) > b.count(QLatin1Char('/')) : a < b;
    });
    for (const QString &emptiedFolder : std::as_const(folders))
        folder.removeEmptyFolder(emptiedFolder);
    OwnFiles after;
    collectOwn(folder, QString(), exportRecordRealPath(path), BcOwnFolders::folders(), &after);
    // The lock is this erasure's own, not a file left.
    const QString lockName = exportLockFileName();
    for (const QString &file : std::as_const(after.all)) {
        if (file != lockName)
            result.left << file;
    }
    return result;
}

} // namespace bcexportrecord

QString exportRecordFileName()
{
    return QStringLiteral(".turnscope-export");
}

QString exportLockFileName()
{
    return exportRecordFileName() + QStringLiteral(".lock");
}

bool BcExportRecordEntry::matches(const struct stat &status) const
{
    return bound && S_ISREG(status.st_mode) && quint64(status.st_dev) == device && quint64(status.st_ino) == inode
        && qint64(status.st_size) == size
        && qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec == changedNs;
}

bool BcExportRecordEntry::holds(const BcBeneathFolder &folder, const struct stat &status) const
{
    if (matches(status))
        return true;
    return bound && !digest.isEmpty() && S_ISREG(status.st_mode) && qint64(status.st_size) == size
        && exportFileDigest(folder, name) == digest;
}

QByteArray exportFileDigest(const QByteArray &bytes)
{
    return BcFileDigest::of(bytes);
}

QByteArray exportFileDigest(const BcBeneathFolder &folder, const QString &relative)
{
    BcBeneathFile file;
    if (folder.openRead(relative, &file) != BcBeneathFolder::Done)
        return {};
    return BcFileDigest::of(&file);
}

BcExportRecordEntry BcExportRecordEntry::of(const QString &name, const struct stat &status)
{
    BcExportRecordEntry entry;
    entry.name = name;
    entry.bound = S_ISREG(status.st_mode);
    entry.device = quint64(status.st_dev);
    entry.inode = quint64(status.st_ino);
    entry.changedNs = qint64(status.st_ctim.tv_sec) * 1000000000 + status.st_ctim.tv_nsec;
    entry.size = qint64(status.st_size);
    return entry;
}

QString exportRecordRealPath(const QString &folder)
{
    return QFileInfo(folder).canonicalFilePath();
}

QString exportRecordRealPath(const BcBeneathFolder &folder)
{
    if (!folder.isOpen())
        return QString();
    // The kernel's name of the very folder held, not a look-up of the name it was opened by.
    char target[PATH_MAX];
    const QByteArray link = "/proc/self/fd/" + QByteArray::number(folder.descriptor());
    const ssize_t length = ::readlink(link.constData(), target, sizeof target);
    if (length <= 0 || size_t(length) >= sizeof target || target[0] != '/')
        return QString();
    return QFile::decodeName(QByteArray(target, int(length)));
}

QByteArray sealedForFolder(const BcBeneathFolder &folder, const QString &real, const QByteArray &body, qsizetype count)
{
    using namespace bcexportrecord;
    const QByteArray binding = folderBinding(folder, real);
    if (binding.isEmpty())
        return QByteArray();
    return body + endMark + QByteArray::number(count) + ' ' + checksum(binding, body) + '\n';
}

QByteArray unsealedForFolder(const BcBeneathFolder &folder, const QString &real, const QByteArray &bytes, qsizetype *count)
{
    using namespace bcexportrecord;
    const QByteArray binding = folderBinding(folder, real);
    if (binding.isEmpty() || !bytes.endsWith('\n'))
        return QByteArray();
    // The last line seals the rest: a file cut short or changed by hand is none of the program's.
    const qsizetype lastLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(lastLine);
    const QList<QByteArray> seal = bytes.mid(lastLine).trimmed().split(' ');
    bool counted = false;
    if (body.isEmpty() || seal.size() != 3 || seal.at(0) + ' ' != endMark || seal.at(2) != checksum(binding, body))
        return QByteArray();
    *count = seal.at(1).toLongLong(&counted);
    return counted ? body : QByteArray();
}

bool isExportLeftover(const QString &name)
{
    return isTemporaryFileOf(name, exportRecordFileName()) || isTemporaryFileOf(name, BcFileBatch::journalName())
           || BcFileBatch::isStagedName(name);
}

QList<BcExportRecordEntry> readExportRecordEntries(const BcBeneathFolder &folder, const QString &real)
{
    using namespace bcexportrecord;
    if (folderBinding(folder, real).isEmpty())
        return {};
    // Only the export's own regular file counts: a link or a device is no record.
    BcBeneathFile file;
    if (folder.openRead(exportRecordFileName(), &file) != BcBeneathFolder::Done
        || file.size() > BcOutsideFile::sizeLimit(BcOutsideFile::ExportRecord))
        return {};
    // What the record holds, never the kind's bound (the one bounded reader asks for that).
    QByteArray bytes;
    if (!BcOutsideFile::readUpTo(&file, BcOutsideFile::sizeLimit(BcOutsideFile::ExportRecord) + 1, &bytes))
        return {};
    const bool digests = bytes.startsWith(header);
    const bool bindsFiles = digests || bytes.startsWith(undigestedHeader);
    if ((!bindsFiles && !bytes.startsWith(unboundHeader))
        || BcOutsideFile::elementCount(BcOutsideFile::ExportRecord, bytes) > BcOutsideFile::elementLimit(BcOutsideFile::ExportRecord))
        return {};
    qsizetype count = 0;
    const QByteArray body = unsealedForFolder(folder, real, bytes, &count);
    if (body.isEmpty())
        return {};
    const QList<QByteArray> lines = body.mid(header.size()).split('\n');
    QList<BcExportRecordEntry> entries;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split(' ');
        BcExportRecordEntry entry;
        const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(fields.at(0)));
        // A name that would leave the folder makes the whole record suspect. Judged by the
        // name alone: what it leads to on disk is asked of the folder when it is used.
        const QStringList parts = BcBeneathFolder::parts(name);
        if (parts.isEmpty())
            return {};
        entry.name = parts.join(QLatin1Char('/'));
        if (bindsFiles && (fields.size() == 5 || (digests && fields.size() == 6))) {
            bool ok[4] = {};
            entry.device = fields.at(1).toULongLong(&ok[0]);
            entry.inode = fields.at(2).toULongLong(&ok[1]);
            entry.changedNs = fields.at(3).toLongLong(&ok[2]);
            entry.size = fields.at(4).toLongLong(&ok[3]);
            entry.bound = ok[0] && ok[1] && ok[2] && ok[3];
            if (digests && fields.at(5).size() == digestHexSize)
                entry.digest = fields.at(5);
        }
        entries << entry;
    }
    if (count != entries.size())
        return {};
    return entries;
}

QList<BcExportRecordEntry> readExportRecordEntries(const QString &folder)
{
    const QString real = exportRecordRealPath(folder);
    if (real.isEmpty())
        return {};
    return readExportRecordEntries(BcBeneathFolder(real), real);
}

QStringList ownRecordedFiles(const BcBeneathFolder &folder, const QString &real)
{
    QStringList files;
    BcBeneathStats stats(folder);
    for (const BcExportRecordEntry &entry : readExportRecordEntries(folder, real)) {
        struct stat status {};
        if (stats.statBelow(entry.name, &status) && entry.holds(folder, status))
            files << folder.path() + QLatin1Char('/') + entry.name;
    }
    return files;
}

QStringList readExportRecord(const QString &folder)
{
    QStringList names;
    for (const BcExportRecordEntry &entry : readExportRecordEntries(folder))
        names << entry.name;
    return names;
}

bool writeExportRecord(const BcBeneathFolder &folder, const QString &real, const QStringList &names, QString *error,
                       const QHash<QString, QByteArray> &digests, const BcFileBatch::WriterWrap &wrap,
                       const QHash<QString, struct stat> &found)
{
    using namespace bcexportrecord;
    QByteArray body = header;
    BcBeneathStats stats(folder);
    for (const QString &name : names) {
        body += name.toUtf8().toPercentEncoding("/");
        struct stat status {};
        const auto known = found.constFind(name);
        if (known != found.cend())
            status = *known;
        if ((known != found.cend() || stats.statBelow(name, &status)) && S_ISREG(status.st_mode)) {
            const BcExportRecordEntry entry = BcExportRecordEntry::of(name, status);
            QByteArray digest = digests.value(name);
            if (digest.isEmpty())
                digest = exportFileDigest(folder, name);
            body += ' ' + QByteArray::number(entry.device) + ' ' + QByteArray::number(entry.inode) + ' '
                    + QByteArray::number(entry.changedNs) + ' ' + QByteArray::number(entry.size);
            // A file that cannot be read now is bound by its identity alone.
            if (!digest.isEmpty())
                body += ' ' + digest;
        }
        body += '\n';
    }
    const QByteArray bytes = sealedForFolder(folder, real, body, names.size());
    if (bytes.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("Export", "Cannot record the output of '%1': the folder is not there")
                         .arg(QDir::toNativeSeparators(folder.path()));
        return false;
    }
    std::function<bool(QIODevice *)> writer = [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); };
    if (wrap)
        writer = wrap(folder.path() + QLatin1Char('/') + exportRecordFileName(), writer);
    return writeFileSafely(BcBeneathPlace{folder.path(), exportRecordFileName(), folder}, writer, error);
}

bool writeExportRecord(const QString &folder, const QStringList &names, QString *error)
{
    const QString real = exportRecordRealPath(folder);
    const BcBeneathFolder opened(real);
    if (real.isEmpty() || !opened.isOpen()) {
        if (error)
            *error = QCoreApplication::translate("Export", "Cannot record the output of '%1': the folder is not there")
                         .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    return writeExportRecord(opened, real, names, error);
}

bool writtenByExport(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return false;
    const QString absolute = QDir::cleanPath(info.absoluteFilePath());
    if (info.isDir() && !readExportRecord(absolute).isEmpty())
        return true;
    return listedByRecord(absolute);
}

bool listedByRecord(const QString &path, QHash<QString, QSet<QString>> *records)
{
    QHash<QString, QSet<QString>> readHere;
    QHash<QString, QSet<QString>> &known = records ? *records : readHere;
    // A file is listed by the record of the output folder it was written into, which may
    // be its own folder or one above it (tiles lie in folders of their own).
    QDir folder = QFileInfo(path).absoluteDir();
    for (;;) {
        const QString key = folder.absolutePath();
        auto found = known.constFind(key);
        if (found == known.cend()) {
            const QStringList names = readExportRecord(key);
            found = known.insert(key, QSet<QString>(names.cbegin(), names.cend()));
        }
        if (found->contains(folder.relativeFilePath(path)))
            return true;
        if (!folder.cdUp())
            return false;
    }
}

bool BcExportRecordShelf::Identity::operator==(const Identity &other) const
{
    return folderDevice == other.folderDevice && folderInode == other.folderInode && device == other.device
        && inode == other.inode && size == other.size && modifiedNs == other.modifiedNs && changedNs == other.changedNs;
}

const BcExportRecordShelf::Shelved &BcExportRecordShelf::recordOf(const BcBeneathFolder &folder, const QString &real)
{
    // Looked at before it is read: a record changed while it is read is read again at the
    // next request, as its identity then differs from the one kept. Both are looked at
    // through the folder's descriptor, the one the record is then read beneath.
    Identity identity;
    struct stat folderStat;
    struct stat recordStat;
    // Only this user's own regular file counts, as for the folder it lies in.
    if (!folder.isOpen() || !folder.identity(&folderStat) || !S_ISDIR(folderStat.st_mode)
        || !folder.entry(exportRecordFileName(), &recordStat) || !S_ISREG(recordStat.st_mode)
        || recordStat.st_uid != ::geteuid()) {
        static const Shelved none;
        m_records.remove(real);
        return none;
    }
    identity.folderDevice = quint64(folderStat.st_dev);
    identity.folderInode = quint64(folderStat.st_ino);
    identity.device = quint64(recordStat.st_dev);
    identity.inode = quint64(recordStat.st_ino);
    identity.size = qint64(recordStat.st_size);
    identity.modifiedNs = qint64(recordStat.st_mtim.tv_sec) * 1000000000 + recordStat.st_mtim.tv_nsec;
    identity.changedNs = qint64(recordStat.st_ctim.tv_sec) * 1000000000 + recordStat.st_ctim.tv_nsec;
    auto found = m_records.find(real);
    if (found != m_records.end() && found->identity == identity)
        return *found;
    Shelved shelved;
    shelved.identity = identity;
    for (const BcExportRecordEntry &entry : readExportRecordEntries(folder, real)) {
        const QString &name = entry.name;
        shelved.files.insert(name);
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0; slash = name.indexOf(QLatin1Char('/'), slash + 1))
            shelved.folders.insert(name.left(slash));
    }
    return *m_records.insert(real, shelved);
}

bool BcExportRecordShelf::lists(const BcBeneathFolder &folder, const QString &real, const QString &relative)
{
    const QString base = QDir::cleanPath(real);
    const QString cleanRelative = QDir::cleanPath(relative);
    if (cleanRelative.isEmpty() || cleanRelative == QLatin1String(".") || cleanRelative == QLatin1String("/"))
        return true;
    // Judged by the name alone, as every name below a folder is: each folder on the way is
    // then opened beneath folder, where a link is never followed, and so is the file served.
    const QStringList parts = BcBeneathFolder::parts(relative);
    if (parts.isEmpty() || !folder.isOpen())
        return false;
    const QString name = parts.join(QLatin1Char('/'));
    const QString path = base + QLatin1Char('/') + name;
    const QMutexLocker lock(&m_mutex);
    // The record of folder, or of a folder on the way down to the path: what each lists
    // is named relative to its own folder. Asked first, as it answers for a listed file,
    // which is what nearly every request asks for, from what it read once.
    QString below = name;
    QString above;
    for (;;) {
        const Shelved &record = above.isEmpty() ? recordOf(folder, base)
                                                : recordOf(folder.folder(above), base + QLatin1Char('/') + above);
        if (record.files.contains(below) || record.folders.contains(below))
            return true;
        const qsizetype slash = below.indexOf(QLatin1Char('/'));
        if (slash < 0)
            break;
        above = above.isEmpty() ? below.left(slash) : above + QLatin1Char('/') + below.left(slash);
        below = below.mid(slash + 1);
    }
    // An output folder of its own below folder, holding its record.
    const BcBeneathFolder own = folder.folder(name);
    return own.isOpen() && !recordOf(own, path).files.isEmpty();
}

BcOutputErasure plannedOutputErasure(const QString &folder)
{
    return bcexportrecord::erasure(folder, false);
}

BcOutputErasure eraseOutput(const QString &folder)
{
    return bcexportrecord::erasure(folder, true);
}
