#include "common/boundary/bcexportrecord.h"

#include "common/boundary/bccontainedpath.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <unistd.h>

namespace bcexportrecord {

const QByteArray header = QByteArrayLiteral("turnscope export record 1\n");
const QByteArray endMark = QByteArrayLiteral("end ");

constexpr qsizetype keyBytes = 32;

QString keyPath()
{
    // The user's data folder, found the same way by every process of this user (the
    // window, a batch run, the tests' program runs), whatever mode the caller runs in.
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty() || QDir::isRelativePath(dataHome))
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    return dataHome + QStringLiteral("/BrambleCrestSoftware/Turnscope/export.key");
}

QByteArray readKey(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile() || info.isSymLink() || info.size() != keyBytes || info.ownerId() != ::getuid())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray key = file.read(keyBytes + 1);
    return key.size() == keyBytes ? key : QByteArray();
}

// Made once for the user, readable by the user only. Two processes making it at once
// both end up with the one that reached its place first.
QByteArray loadOrCreateKey()
{
    const QString path = keyPath();
    QByteArray key = readKey(path);
    if (!key.isEmpty())
        return key;
    key.resize(keyBytes);
    for (char &byte : key)
        byte = char(QRandomGenerator::system()->bounded(256));
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return key;
    QTemporaryFile made(folder + QStringLiteral("/export.key.XXXXXX"));
    if (!made.open() || made.write(key) != keyBytes || !made.flush())
        return key;
    made.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // A key that is no key (damaged, a link) is replaced; a sound one stays.
    if (QFileInfo::exists(path) && readKey(path).isEmpty())
        QFile::remove(path);
    if (QFile::rename(made.fileName(), path))
        made.setAutoRemove(false);
    const QByteArray kept = readKey(path);
    return kept.isEmpty() ? key : kept;
}

// The seal is keyed with the user's own key: a record written by hand, or one that came
// with an archive or from another user, is no record, so no such file makes a folder an
// output to replace files in or to serve.
QByteArray checksum(const QByteArray &body)
{
    static const QByteArray key = loadOrCreateKey();
    return QMessageAuthenticationCode::hash(body, key, QCryptographicHash::Sha256).toHex();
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
    QByteArray bytes;
    if (!BcOutsideFile::read(path, BcOutsideFile::ExportRecord, &bytes) || !bytes.startsWith(header) || !bytes.endsWith('\n'))
        return {};
    // The last line seals the rest: a record cut short or changed by hand is no record.
    const qsizetype lastLine = bytes.lastIndexOf('\n', bytes.size() - 2) + 1;
    const QByteArray body = bytes.left(lastLine);
    const QList<QByteArray> seal = bytes.mid(lastLine).trimmed().split(' ');
    if (seal.size() != 3 || seal.at(0) + ' ' != endMark || seal.at(2) != checksum(body))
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
    QByteArray body = header;
    for (const QString &name : names)
        body += name.toUtf8().toPercentEncoding("/") + '\n';
    const QByteArray bytes = body + endMark + QByteArray::number(names.size()) + ' ' + checksum(body) + '\n';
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
