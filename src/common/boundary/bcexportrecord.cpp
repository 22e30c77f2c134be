#include "common/boundary/bcexportrecord.h"

#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcownsecret.h"
#include "common/boundary/bcsavefile.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

namespace bcexportrecord {

// Records of the first form were sealed over their names only; they are no records now.
const QByteArray header = QByteArrayLiteral("turnscope export record 2\n");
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

bool statFolder(const QString &real, struct stat *st)
{
    return ::stat(QFile::encodeName(real).constData(), st) == 0 && S_ISDIR(st->st_mode);
}

// What the seal binds a record to: the folder it lies in, by its real path and by its
// identity on disk, so that neither a copy of the record, nor the folder under another
// name, nor another folder under the same name is what was sealed. Empty when the folder
// is not there.
QByteArray folderBinding(const QString &folder)
{
    const QString real = QFileInfo(folder).canonicalFilePath();
    struct stat st;
    if (real.isEmpty() || !statFolder(real, &st))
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
    return QMessageAuthenticationCode::hash(binding + body, key, QCryptographicHash::Sha256).toHex();
}

} // namespace bcexportrecord

QString exportRecordFileName()
{
    return QStringLiteral(".turnscope-export");
}

QStringList readExportRecord(const QString &folder)
{
    using namespace bcexportrecord;
    const QString path = QDir(folder).filePath(exportRecordFileName());
    // Only the export's own regular file counts: a link or a device is no record.
    if (QFileInfo(path).isSymLink())
        return {};
    const QByteArray binding = folderBinding(folder);
    QByteArray bytes;
    if (binding.isEmpty() || !BcOutsideFile::read(path, BcOutsideFile::ExportRecord, &bytes) || !bytes.startsWith(header)
        || !bytes.endsWith('\n'))
        return {};
    // The last line seals the rest: a record cut short or changed by hand is no record.
    const qsizetype lastLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(lastLine);
    const QList<QByteArray> seal = bytes.mid(lastLine).trimmed().split(' ');
    if (seal.size() != 3 || seal.at(0) + ' ' != endMark || seal.at(2) != checksum(binding, body))
        return {};
    const QList<QByteArray> lines = body.mid(header.size()).split('\n');
    QStringList names;
    for (const QByteArray &line : lines) {
        if (line.isEmpty())
            continue;
        const QString name = QString::fromUtf8(QByteArray::fromPercentEncoding(line));
        // A name that would leave the folder makes the whole record suspect.
        const QString contained = containedPath(QStringLiteral("/.turnscope-record-root"), name);
        if (contained.isEmpty())
            return {};
        names << contained.mid(int(QStringLiteral("/.turnscope-record-root/").size()));
    }
    bool counted = false;
    if (seal.at(1).toLongLong(&counted) != names.size() || !counted)
        return {};
    return names;
}

bool writeExportRecord(const QString &folder, const QStringList &names, QString *error)
{
    using namespace bcexportrecord;
    const QByteArray binding = folderBinding(folder);
    if (binding.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("Export", "Cannot record the output of '%1': the folder is not there")
                         .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    QByteArray body = header;
    for (const QString &name : names)
        body += name.toUtf8().toPercentEncoding("/") + '\n';
    const QByteArray bytes = body + endMark + QByteArray::number(names.size()) + ' ' + checksum(binding, body) + '\n';
    return writeFileWhole(QDir(folder).filePath(exportRecordFileName()), bytes, error);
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

const BcExportRecordShelf::Shelved &BcExportRecordShelf::recordOf(const QString &folder)
{
    using namespace bcexportrecord;
    // Looked at before it is read: a record changed while it is read is read again at the
    // next request, as its identity then differs from the one kept.
    Identity identity;
    struct stat folderStat;
    struct stat recordStat;
    const QByteArray record = QFile::encodeName(QDir(folder).filePath(exportRecordFileName()));
    // Only this user's own regular file counts, as for the folder it lies in.
    if (!statFolder(folder, &folderStat) || ::lstat(record.constData(), &recordStat) != 0 || !S_ISREG(recordStat.st_mode)
        || recordStat.st_uid != ::geteuid()) {
        static const Shelved none;
        m_records.remove(folder);
        return none;
    }
    identity.folderDevice = quint64(folderStat.st_dev);
    identity.folderInode = quint64(folderStat.st_ino);
    identity.device = quint64(recordStat.st_dev);
    identity.inode = quint64(recordStat.st_ino);
    identity.size = qint64(recordStat.st_size);
    identity.modifiedNs = qint64(recordStat.st_mtim.tv_sec) * 1000000000 + recordStat.st_mtim.tv_nsec;
    identity.changedNs = qint64(recordStat.st_ctim.tv_sec) * 1000000000 + recordStat.st_ctim.tv_nsec;
    auto found = m_records.find(folder);
    if (found != m_records.end() && found->identity == identity)
        return *found;
    Shelved shelved;
    shelved.identity = identity;
    const QStringList names = readExportRecord(folder);
    for (const QString &name : names) {
        shelved.files.insert(name);
        for (qsizetype slash = name.indexOf(QLatin1Char('/')); slash > 0; slash = name.indexOf(QLatin1Char('/'), slash + 1))
            shelved.folders.insert(name.left(slash));
    }
    return *m_records.insert(folder, shelved);
}

bool BcExportRecordShelf::lists(const QString &folder, const QString &relative)
{
    const QString base = QDir::cleanPath(folder);
    const QString cleanRelative = QDir::cleanPath(relative);
    if (cleanRelative.isEmpty() || cleanRelative == QLatin1String(".") || cleanRelative == QLatin1String("/"))
        return true;
    const QString path = containedPath(base, relative);
    if (path.isEmpty())
        return false;
    const QString name = path.mid(base.size() + 1);
    const QMutexLocker lock(&m_mutex);
    // An output folder of its own below folder, holding its record.
    if (!recordOf(path).files.isEmpty())
        return true;
    // The record of folder, or of a folder on the way down to the path: what each lists
    // is named relative to its own folder.
    QString below = name;
    QString above;
    for (;;) {
        const Shelved &record = recordOf(above.isEmpty() ? base : base + QLatin1Char('/') + above);
        if (record.files.contains(below) || record.folders.contains(below))
            return true;
        if (below.indexOf(QLatin1Char('/')) < 0)
            return false;
        const qsizetype slash = below.indexOf(QLatin1Char('/'));
        above = above.isEmpty() ? below.left(slash) : above + QLatin1Char('/') + below.left(slash);
        below = below.mid(slash + 1);
    }
}
