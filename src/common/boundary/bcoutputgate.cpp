#include "common/boundary/bcoutputgate.h"

#include "common/boundary/bcoutsidefile.h"

#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcoutputname.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcsavefile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace bcoutputgate {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInside(const QString &folder, const QString &path)
{
    return path.startsWith(folder + QLatin1Char('/')) || (folder == QLatin1String("/") && path.startsWith(folder));
}

} // namespace bcoutputgate

BcOutputGate &BcOutputGate::unrecorded()
{
    static BcOutputGate *gate = [] {
        auto *made = new BcOutputGate;
        made->m_unrecorded = true;
        return made;
    }();
    return *gate;
}

void BcOutputGate::addOutputFolder(const QString &folder)
{
    const QMutexLocker lock(&m_mutex);
    const QString clean = bcoutputgate::cleanAbsolute(folder);
    if (!m_outputFolders.contains(clean))
        m_outputFolders << clean;
}

void BcOutputGate::allowReplacing(const QStringList &files)
{
    const QMutexLocker lock(&m_mutex);
    for (const QString &file : files)
        m_allowed.insert(bcoutputgate::cleanAbsolute(file));
}

void BcOutputGate::disown(const QString &path)
{
    const QMutexLocker lock(&m_mutex);
    m_disowned.insert(bcoutputgate::cleanAbsolute(path));
}

bool BcOutputGate::isUsersFile(const QString &path) const
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    const QFileInfo info(clean);
    // A link counts as there even when it leads nowhere; a folder is no file to replace.
    if (m_unrecorded || !(info.exists() || info.isSymLink()) || info.isDir())
        return false;
    const QMutexLocker lock(&m_mutex);
    return !m_written.contains(clean) && !m_allowed.contains(clean)
        && (m_disowned.contains(clean) || !listedByRecord(clean, &m_records));
}

QString BcOutputGate::refusalMessage(const QString &path)
{
    return QCoreApplication::translate("Export", "Refused to replace '%1': no export wrote it")
        .arg(QDir::toNativeSeparators(path));
}

QString BcOutputGate::placeRefusal(const QString &clean) const
{
    if (m_unrecorded)
        return QString();
    const BcBeneathPlace place = placeOf(clean);
    QString refusal = outputNameRefusal(place.relative);
    if (!refusal.isEmpty())
        return refusal;
    // Where the file really lands: its folder with the links on the way resolved (a link in
    // its own place is replaced, not followed).
    const QFileInfo info(clean);
    const QString landing = BcOwnFolders::resolvedPath(info.absolutePath()) + QLatin1Char('/') + info.fileName();
    const QMutexLocker lock(&m_mutex);
    if (!m_ownFoldersKnown) {
        m_ownFolders = BcOwnFolders::folders();
        m_ownFoldersKnown = true;
    }
    for (const BcOwnFolders::Folder &own : std::as_const(m_ownFolders)) {
        if (BcOwnFolders::isAtOrBelow(landing, own.path))
            return BcOwnFolders::refusalMessage(clean, own.path);
    }
    return QString();
}

bool BcOutputGate::mayWrite(const QString &path, QString *why)
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    // Neither the user's nor the export's: no agreement lets the export write there.
    const QString placeRefused = placeRefusal(clean);
    if (!placeRefused.isEmpty()) {
        if (why)
            *why = placeRefused;
        return false;
    }
    if (!isUsersFile(clean))
        return true;
    const QString reason = refusalMessage(clean);
    {
        const QMutexLocker lock(&m_mutex);
        if (!m_refused.contains(clean))
            m_refused << clean;
    }
    if (why)
        *why = reason;
    return false;
}

void BcOutputGate::vouchFor(const QString &path)
{
    if (m_unrecorded)
        return;
    const QMutexLocker lock(&m_mutex);
    m_written.insert(bcoutputgate::cleanAbsolute(path));
}

bool BcOutputGate::guarded(const QString &path, QString *error, const std::function<bool()> &write)
{
    if (!mayWrite(path, error))
        return false;
    if ((m_budget && !m_budget->chargeFile(BcOutputBudget::fileNamed(path))) || !write()) {
        if (m_budget)
            m_budget->explain(error);
        return false;
    }
    vouchFor(path);
    return true;
}

bool BcOutputGate::write(const QString &path, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    return guarded(path, error, [&] {
        return writeFileSafely(placeOf(path), BcOutputBudget::metered(m_budget, BcOutputBudget::fileNamed(path), writer), error);
    });
}

bool BcOutputGate::writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // A file that already holds exactly these bytes is not replaced, whoever wrote it.
    if (isUsersFile(path) && QFileInfo(path).size() == bytes.size()
        && placeRefusal(bcoutputgate::cleanAbsolute(path)).isEmpty()) {
        QFile existing;
        if (BcOutsideFile::openRegular(&existing, path) == BcOutsideFile::Read && existing.readAll() == bytes) {
            vouchFor(path);
            return true;
        }
    }
    return guarded(path, error, [&] {
        return (!m_budget || m_budget->chargeBytes(bytes.size(), BcOutputBudget::fileNamed(path)))
               && writeFileWhole(placeOf(path), bytes, error);
    });
}

bool BcOutputGate::writeInBatch(BcFileBatch &batch, const QString &path, const std::function<bool(QIODevice *)> &writer,
                                QString *error)
{
    return guarded(path, error, [&] {
        return batch.write(placeOf(path), BcOutputBudget::metered(m_budget, BcOutputBudget::fileNamed(path), writer), error);
    });
}

BcBeneathPlace BcOutputGate::placeOf(const QString &path) const
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    const QMutexLocker lock(&m_mutex);
    const QString folder = outputFolderOfLocked(clean);
    return {folder, QDir(folder).relativeFilePath(clean)};
}

QStringList BcOutputGate::refusedFiles() const
{
    const QMutexLocker lock(&m_mutex);
    return m_refused;
}

QStringList BcOutputGate::refusalMessages() const
{
    QStringList messages;
    for (const QString &file : refusedFiles())
        messages << refusalMessage(file);
    return messages;
}

QString BcOutputGate::outputFolderOfLocked(const QString &path) const
{
    // The deepest output folder holding the file keeps its name.
    QString best;
    for (const QString &folder : m_outputFolders) {
        if (bcoutputgate::isInside(folder, path) && folder.size() > best.size())
            best = folder;
    }
    return best.isEmpty() ? QFileInfo(path).absolutePath() : best;
}

bool BcOutputGate::writeRecords(QString *error)
{
    if (m_unrecorded)
        return true;
    QHash<QString, QSet<QString>> names;
    {
        const QMutexLocker lock(&m_mutex);
        for (const QString &folder : std::as_const(m_outputFolders))
            names[folder];
        for (const QString &file : std::as_const(m_written)) {
            if (!QFileInfo(file).isFile())
                continue;
            const QString folder = outputFolderOfLocked(file);
            names[folder].insert(QDir(folder).relativeFilePath(file));
        }
    }
    bool ok = true;
    for (auto it = names.begin(); it != names.end(); ++it) {
        const QDir folder(it.key());
        const QStringList before = readExportRecord(it.key());
        for (const QString &name : before) {
            if (QFileInfo(folder.filePath(name)).isFile())
                it->insert(name);
        }
        if (it->isEmpty() && before.isEmpty())
            continue;
        QStringList sorted(it->cbegin(), it->cend());
        sorted.sort();
        if (sorted == before)
            continue;
        if (!folder.exists() || !writeExportRecord(it.key(), sorted, error))
            ok = false;
        // What was read before is stale now.
        const QMutexLocker lock(&m_mutex);
        m_records.remove(it.key());
    }
    return ok;
}
