#include "common/boundary/bcoutputgate.h"

#include "common/boundary/bcoutsidefile.h"

#include "common/boundary/bcexportrecord.h"
#include "common/boundary/bcoutputbudget.h"
#include "common/boundary/bcoutputname.h"
#include "common/boundary/bcownfolders.h"
#include "common/boundary/bcsavefile.h"
#include "common/bcplatformhelpers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace bcoutputgate {

QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool isInside(const QString &folder, const QString &path)
{
    return path.startsWith(folder + QLatin1Char('/')) || (folder == QLatin1String("/") && path.startsWith(folder));
}

// The name of clean (clean and absolute) below folder: the rest of its path where folder
// holds it, as a file the gate writes lies below its output folder.
QString nameBelow(const QString &folder, const QString &clean)
{
    if (folder != QLatin1String("/") && clean.size() > folder.size() + 1 && isInside(folder, clean))
        return clean.mid(folder.size() + 1);
    return QDir(folder).relativeFilePath(clean);
}

// A name the system cannot take whole: the folder it names can be neither made nor
// opened, whatever else stands in the way.
bool tooLongForTheSystem(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    if (encoded.size() >= PATH_MAX)
        return true;
    const QList<QByteArray> parts = encoded.split('/');
    return std::any_of(parts.cbegin(), parts.cend(), [](const QByteArray &part) { return part.size() > NAME_MAX; });
}

QMutex hookMutex;
std::function<void(const QString &, bool)> stepHook;
std::function<int(const QString &)> writeFault;

} // namespace bcoutputgate

void BcOutputGate::setStepHook(std::function<void(const QString &, bool)> hook)
{
    const QMutexLocker lock(&bcoutputgate::hookMutex);
    bcoutputgate::stepHook = std::move(hook);
}

void BcOutputGate::setWriteFault(std::function<int(const QString &)> fault)
{
    const QMutexLocker lock(&bcoutputgate::hookMutex);
    bcoutputgate::writeFault = std::move(fault);
}

std::function<bool(QIODevice *)> BcOutputGate::faultable(const QString &path, const std::function<bool(QIODevice *)> &writer)
{
    int code = 0;
    {
        const QMutexLocker lock(&bcoutputgate::hookMutex);
        if (bcoutputgate::writeFault)
            code = bcoutputgate::writeFault(bcoutputgate::cleanAbsolute(path));
    }
    if (code == 0)
        return writer;
    return [code](QIODevice *) {
        errno = code;
        return false;
    };
}

std::function<bool(QIODevice *)> BcOutputGate::watched(const QString &path, const std::function<bool(QIODevice *)> &writer)
{
    // The step comes once the bytes are in the file and before it takes its place: a kill
    // there leaves the file half written.
    return faultable(path, [path, writer](QIODevice *device) {
        const bool written = writer(device);
        step(path);
        return written;
    });
}

void BcOutputGate::step(const QString &path, bool removes)
{
    const QMutexLocker lock(&bcoutputgate::hookMutex);
    if (bcoutputgate::stepHook)
        bcoutputgate::stepHook(path, removes);
}

BcOutputGate &BcOutputGate::unrecorded()
{
    static BcOutputGate *gate = [] {
        auto *made = new BcOutputGate;
        made->m_unrecorded = true;
        return made;
    }();
    return *gate;
}

QString BcOutputGate::folderNameTooLongMessage(const QString &folder)
{
    return QCoreApplication::translate("Export", "Cannot write the output folder '%1': its name is too long for the system")
        .arg(QDir::toNativeSeparators(folder));
}

bool BcOutputGate::addOutputFolder(const QString &folder, QString *error)
{
    using namespace bcoutputgate;
    const QString clean = cleanAbsolute(folder);
    const QMutexLocker lock(&m_mutex);
    if (!m_outputFolders.contains(clean))
        m_outputFolders << clean;
    if (m_unrecorded)
        return true;
    auto known = m_held.constFind(clean);
    if (known == m_held.cend()) {
        Held held;
        // A folder below one held already is opened beneath it, never by its name again.
        QString enclosing;
        for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
            if (it->folder.isOpen() && isInside(it.key(), clean) && it.key().size() > enclosing.size())
                enclosing = it.key();
        }
        if (tooLongForTheSystem(clean)) {
            held.error = folderNameTooLongMessage(clean);
        } else if (const QString own = ownFolderRefusalLocked(clean, BcOwnFolders::resolvedPath(clean)); !own.isEmpty()) {
            // Neither made nor opened: no part of an export lands in the program's own folders.
            held.error = own;
        } else if (!enclosing.isEmpty()) {
            const Held &outer = m_held[enclosing];
            const QString relative = clean.mid(enclosing.size() + (enclosing == QLatin1String("/") ? 0 : 1));
            held.folder = outer.folder.folder(relative, true);
            held.real = outer.real + QLatin1Char('/') + relative;
        } else {
            // The folder's own name is the user's: made as named, then opened once, its
            // own entry not followed when it is a link.
            if (!QFileInfo(clean).isDir() && !QFileInfo(clean).isSymLink())
                QDir().mkpath(clean);
            held.folder = BcBeneathFolder(clean, BcBeneathFolder::RefuseLink, BcBeneathFolder::SameMount);
            held.real = exportRecordRealPath(clean);
        }
        if (!held.folder.isOpen() && held.error.isEmpty())
            held.error = QCoreApplication::translate("Export", "Cannot write the output folder '%1': %2")
                             .arg(QDir::toNativeSeparators(clean), held.folder.errorString());
        known = m_held.insert(clean, held);
    }
    if (error && !known->folder.isOpen())
        *error = known->error;
    return known->folder.isOpen();
}

QStringList BcOutputGate::foldersNoLongerNamed() const
{
    const QMutexLocker lock(&m_mutex);
    QStringList messages;
    for (auto it = m_held.cbegin(); it != m_held.cend(); ++it) {
        if (it->folder.isOpen() && !it->folder.isStillNamed(it.key()))
            messages << QCoreApplication::translate("Export", "The output folder '%1' was moved, removed or replaced while the "
                                                              "export wrote it: the export wrote only into the folder it had "
                                                              "opened, and nothing under that name now")
                            .arg(QDir::toNativeSeparators(it.key()));
    }
    messages.sort();
    return messages;
}

BcBeneathFolder BcOutputGate::heldFolder(const QString &folder) const
{
    const QMutexLocker lock(&m_mutex);
    const auto held = m_held.constFind(bcoutputgate::cleanAbsolute(folder));
    return held != m_held.cend() ? held->folder : BcBeneathFolder();
}

void BcOutputGate::setPart(const QString &part)
{
    const QMutexLocker lock(&m_mutex);
    m_part = part;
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

const QHash<QString, BcExportRecordEntry> &BcOutputGate::recordLocked(const QString &folder) const
{
    auto found = m_records.constFind(folder);
    if (found != m_records.cend())
        return *found;
    QHash<QString, BcExportRecordEntry> entries;
    const auto held = m_held.constFind(folder);
    const QList<BcExportRecordEntry> read = held != m_held.cend()
                                                ? (held->folder.isOpen() ? readExportRecordEntries(held->folder, held->real)
                                                                         : QList<BcExportRecordEntry>())
                                                : readExportRecordEntries(folder);
    for (const BcExportRecordEntry &entry : read)
        entries.insert(entry.name, entry);
    return *m_records.insert(folder, entries);
}

BcOutputGate::Proof BcOutputGate::proofLocked(const QString &clean, const struct stat &status) const
{
    // The record of the output folder the file was written into, or of a folder above it
    // (tiles lie in folders of their own), must bind this very file, or one holding the
    // bytes written.
    QDir folder = QFileInfo(clean).absoluteDir();
    for (;;) {
        const QString key = folder.absolutePath();
        const QHash<QString, BcExportRecordEntry> &record = recordLocked(key);
        const auto entry = record.constFind(folder.relativeFilePath(clean));
        if (entry != record.cend()) {
            if (entry->matches(status))
                return Proof::Own;
            // A record of the earlier form binds by identity alone.
            if (!entry->bound || entry->digest.isEmpty())
                return Proof::NotOwn;
            const auto checked = m_contentChecked.constFind(clean);
            if (checked != m_contentChecked.cend() && checked->first.matches(status))
                return checked->second;
            const auto held = m_held.constFind(key);
            const BcBeneathFolder root = held != m_held.cend() ? held->folder : BcBeneathFolder(key);
            const Proof proof = entry->holds(root, status) ? Proof::Own : Proof::Changed;
            BcExportRecordEntry seen = BcExportRecordEntry::of(entry->name, status);
            m_contentChecked.insert(clean, {seen, proof});
            if (proof == Proof::Changed)
                m_changed.insert(clean);
            return proof;
        }
        if (!folder.cdUp())
            return Proof::NotListed;
    }
}

bool BcOutputGate::writtenLocked(const QString &clean) const
{
    return m_written.contains(clean) || m_stagedWritten.contains(clean);
}

bool BcOutputGate::isUsersFile(const QString &path) const
{
    if (m_unrecorded)
        return false;
    const QString clean = bcoutputgate::cleanAbsolute(path);
    const BcBeneathPlace place = placeOf(clean);
    struct stat status {};
    // Looked at beneath the output folder, as it will be written; a link counts as there
    // even when it leads nowhere, and a folder is no file to replace.
    const bool there = place.held.isOpen() ? place.held.statBelow(place.relative, &status)
                                           : ::lstat(QFile::encodeName(clean).constData(), &status) == 0;
    if (!there || S_ISDIR(status.st_mode))
        return false;
    const QMutexLocker lock(&m_mutex);
    return !writtenLocked(clean) && !m_allowed.contains(clean)
        && (m_disowned.contains(clean) || proofLocked(clean, status) != Proof::Own);
}

QString BcOutputGate::refusalMessage(const QString &path)
{
    return QCoreApplication::translate("Export", "Refused to replace '%1': no export wrote it")
        .arg(QDir::toNativeSeparators(path));
}

QString BcOutputGate::recordFailureMessage(const QString &folder, const QString &reason)
{
    return QCoreApplication::translate("Export", "The export's new files are in place in '%1', but its record of them "
                                                 "could not be written (%2); the next export into the folder records them")
        .arg(QDir::toNativeSeparators(folder), reason);
}

QString BcOutputGate::changedRefusalMessage(const QString &path)
{
    return QCoreApplication::translate("Export", "Refused to replace '%1': changed since the export; move it away, or "
                                                 "replace it from the Output panel")
        .arg(QDir::toNativeSeparators(path));
}

QString BcOutputGate::refusalOf(const QString &path) const
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    bool changed = false;
    {
        const QMutexLocker lock(&m_mutex);
        changed = m_changed.contains(clean) && !m_disowned.contains(clean);
    }
    return changed ? changedRefusalMessage(clean) : refusalMessage(clean);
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
    return ownFolderRefusalLocked(clean, landing);
}

QString BcOutputGate::ownFolderRefusalLocked(const QString &clean, const QString &landing) const
{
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

QString BcOutputClaims::writerOf(const QString &path) const
{
    const QMutexLocker lock(&m_mutex);
    return m_writers.value(path);
}

void BcOutputClaims::claim(const QString &path, const QString &writer)
{
    const QMutexLocker lock(&m_mutex);
    if (!m_writers.contains(path))
        m_writers.insert(path, writer);
}

void BcOutputClaims::release(const QSet<QString> &paths)
{
    const QMutexLocker lock(&m_mutex);
    for (const QString &path : paths)
        m_writers.remove(path);
}

void BcOutputGate::shareClaims(const std::shared_ptr<BcOutputClaims> &claims, const QString &owner)
{
    const QMutexLocker lock(&m_mutex);
    m_claims = claims;
    m_owner = owner;
}

QString BcOutputGate::writerLocked() const
{
    return m_owner + QLatin1Char('\n') + m_part;
}

QString BcOutputGate::claimRefusalLocked(const QString &clean) const
{
    if (m_part.isEmpty())
        return QString();
    const QString other = m_claims->writerOf(clean);
    if (other.isEmpty() || other == writerLocked())
        return QString();
    const auto describe = [this](const QString &writer) {
        const QString owner = writer.section(QLatin1Char('\n'), 0, 0);
        const QString part = writer.section(QLatin1Char('\n'), 1);
        return owner == m_owner || owner.isEmpty()
                   ? part
                   : QCoreApplication::translate("Export", "%1 of the output '%2'").arg(part, QDir::toNativeSeparators(owner));
    };
    return QCoreApplication::translate("Export", "Refused to write '%1' as %2: the same export writes it as %3")
        .arg(QDir::toNativeSeparators(clean), describe(writerLocked()), describe(other));
}

bool BcOutputGate::mayWrite(const QString &path, QString *why)
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    // Neither the user's nor the export's: no agreement lets the export write there.
    QString reason = placeRefusal(clean);
    // The user's files are what the window may offer to replace; a place no export may
    // write, a file another part of the export writes, or a folder not held is no such file.
    bool usersFile = reason.isEmpty();
    if (usersFile && !m_unrecorded) {
        {
            const QMutexLocker lock(&m_mutex);
            reason = claimRefusalLocked(clean);
            // An output folder that could not be held is written nowhere.
            const QString folder = outputFolderOfLocked(clean);
            const auto held = m_held.constFind(folder);
            if (reason.isEmpty() && held != m_held.cend() && !held->folder.isOpen())
                reason = held->error;
            usersFile = reason.isEmpty();
        }
        if (reason.isEmpty() && isUsersFile(clean))
            reason = refusalOf(clean);
    }
    if (reason.isEmpty())
        return true;
    if (usersFile) {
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
    const QString clean = bcoutputgate::cleanAbsolute(path);
    const QMutexLocker lock(&m_mutex);
    if (m_staged)
        m_stagedWritten.insert(clean);
    else
        m_written.insert(clean);
    if (!m_part.isEmpty())
        m_claims->claim(clean, writerLocked());
}

bool BcOutputGate::remove(const QString &path, QString *error)
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    if (!m_unrecorded)
        step(clean, true);
    if (isUsersFile(clean)) {
        if (error)
            *error = QCoreApplication::translate("Export", "Refused to remove '%1': no export wrote it")
                         .arg(QDir::toNativeSeparators(clean));
        return false;
    }
    {
        // A staged export removes nothing before its new files are in place.
        const QMutexLocker lock(&m_mutex);
        if (m_staged) {
            m_stagedRemovals << clean;
            return true;
        }
    }
    return removeNow(clean, error);
}

bool BcOutputGate::removeNow(const QString &clean, QString *error)
{
    const BcBeneathPlace place = placeOf(clean);
    if (!place.held.isOpen() && !m_unrecorded) {
        const QMutexLocker lock(&m_mutex);
        const auto held = m_held.constFind(place.folder);
        if (held != m_held.cend()) {
            if (error)
                *error = held->error;
            return false;
        }
    }
    return place.root().remove(place.relative, error);
}

QStringList BcOutputGate::removeStale(const std::function<bool(const QString &)> &isStale, QStringList *errors)
{
    QStringList removed;
    if (m_unrecorded)
        return removed;
    QList<Held> held;
    {
        const QMutexLocker lock(&m_mutex);
        for (const Held &folder : std::as_const(m_held))
            held << folder;
    }
    for (const Held &folder : std::as_const(held)) {
        if (!folder.folder.isOpen())
            continue;
        for (const QString &file : ownRecordedFiles(folder.folder, folder.real)) {
            {
                const QMutexLocker lock(&m_mutex);
                if (writtenLocked(file) || outputFolderOfLocked(file) != folder.folder.path())
                    continue;
            }
            if (!isStale(file))
                continue;
            step(file, true);
            QString why;
            if (folder.folder.remove(file.mid(folder.folder.path().size() + 1), &why))
                removed << file;
            else if (errors)
                *errors << why;
        }
    }
    return removed;
}

void BcOutputGate::beginStaging()
{
    const QMutexLocker lock(&m_mutex);
    if (!m_unrecorded && !m_staged) {
        m_staged = std::make_unique<BcFileBatch>();
        // The journals of the commit stay until the records name what it placed.
        m_staged->keepJournals();
        m_staged->wrapJournalWrites(&BcOutputGate::watched);
    }
}

bool BcOutputGate::commitStaged(QString *error)
{
    std::unique_ptr<BcFileBatch> staged;
    QSet<QString> written;
    QStringList removals;
    {
        const QMutexLocker lock(&m_mutex);
        staged = std::move(m_staged);
        written = std::exchange(m_stagedWritten, {});
        removals = std::exchange(m_stagedRemovals, {});
    }
    if (!staged)
        return true;
    QString failed;
    QString why;
    bool committed = staged->commit(&why, &failed);
    {
        const QMutexLocker lock(&m_mutex);
        m_written.unite(written);
        if (m_committed)
            m_committed->removeJournals();
        m_committed = std::move(staged);
    }
    if (!committed && error)
        *error = why;
    // What waited to be removed goes now, unless the export wrote it again since.
    for (const QString &path : std::as_const(removals)) {
        {
            const QMutexLocker lock(&m_mutex);
            if (m_written.contains(path))
                continue;
        }
        if (!isUsersFile(path))
            removeNow(path, nullptr);
    }
    return committed;
}

void BcOutputGate::discardStaged()
{
    std::unique_ptr<BcFileBatch> staged;
    const QMutexLocker lock(&m_mutex);
    staged = std::move(m_staged);
    m_claims->release(m_stagedWritten);
    m_stagedWritten.clear();
    m_stagedRemovals.clear();
    if (staged)
        staged->discard();
}

bool BcOutputGate::readStaged(const QString &path, QByteArray *bytes) const
{
    const BcFileBatch *staged = stagedBatch();
    const BcBeneathPlace place = staged ? staged->pendingPlace(bcoutputgate::cleanAbsolute(path)) : BcBeneathPlace();
    if (place.relative.isEmpty())
        return false;
    BcBeneathFile file;
    if (place.root().openRead(place.relative, &file) != BcBeneathFolder::Done)
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

qint64 BcOutputGate::sizeAsWritten(const QString &path, const BcFileBatch *batch) const
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    BcBeneathPlace place;
    // Where writeInBatch put it.
    if (const BcFileBatch *staged = stagedBatch())
        batch = staged;
    if (batch)
        place = batch->pendingPlace(clean);
    if (place.relative.isEmpty())
        place = placeOf(clean);
    struct stat status {};
    const BcBeneathFolder root = place.root();
    if (!root.statBelow(place.relative, &status) || !S_ISREG(status.st_mode))
        return -1;
    return qint64(status.st_size);
}

void BcOutputGate::completeInterruptedCommit(const QString &folder)
{
    if (m_unrecorded)
        return;
    const QString clean = bcoutputgate::cleanAbsolute(folder);
    BcBeneathFolder held;
    {
        const QMutexLocker lock(&m_mutex);
        const auto found = m_held.constFind(clean);
        if (found == m_held.cend() || !found->folder.isOpen())
            return;
        held = found->folder;
    }
    QHash<QString, QByteArray> digests;
    const QStringList placed = BcFileBatch::completeInterrupted(held, &digests);
    // A record a kill cut short while it was written is no record: the one before it stands.
    QStringList files;
    held.list(nullptr, &files);
    for (const QString &name : std::as_const(files)) {
        if (isTemporaryFileOf(name, exportRecordFileName()))
            held.remove(name);
    }
    const QMutexLocker lock(&m_mutex);
    for (const QString &relative : placed) {
        const QString path = clean + QLatin1Char('/') + relative;
        m_written.insert(path);
        if (const QByteArray digest = digests.value(relative); !digest.isEmpty())
            m_digests.insert(path, digest);
    }
}

bool BcOutputGate::guarded(const QString &path, QString *error, const std::function<bool(QByteArray *digest)> &write)
{
    if (!m_unrecorded)
        step(path);
    if (!mayWrite(path, error))
        return false;
    QByteArray digest;
    if ((m_budget && !m_budget->chargeFile(BcOutputBudget::fileNamed(path))) || !write(m_unrecorded ? nullptr : &digest)) {
        if (m_budget)
            m_budget->explain(error);
        return false;
    }
    noteDigest(path, digest);
    vouchFor(path);
    return true;
}

void BcOutputGate::noteDigest(const QString &path, const QByteArray &digest)
{
    if (m_unrecorded)
        return;
    const QString clean = bcoutputgate::cleanAbsolute(path);
    const QMutexLocker lock(&m_mutex);
    if (digest.isEmpty())
        m_digests.remove(clean);
    else
        m_digests.insert(clean, digest);
}

bool BcOutputGate::write(const QString &path, const std::function<bool(QIODevice *)> &writer, QString *error)
{
    if (BcFileBatch *staged = stagedBatch())
        return writeInBatch(*staged, path, writer, error);
    return guarded(path, error, [&](QByteArray *digest) {
        return writeFileSafely(placeOf(path),
                               BcOutputBudget::metered(m_budget, BcOutputBudget::fileNamed(path), faultable(path, writer)), error,
                               digest);
    });
}

BcFileBatch *BcOutputGate::stagedBatch() const
{
    const QMutexLocker lock(&m_mutex);
    return m_staged.get();
}

bool BcOutputGate::writeWhole(const QString &path, const QByteArray &bytes, QString *error)
{
    // A file that already holds exactly these bytes is not replaced, whoever wrote it.
    if (isUsersFile(path) && placeRefusal(bcoutputgate::cleanAbsolute(path)).isEmpty()) {
        const BcBeneathPlace place = placeOf(path);
        BcBeneathFile existing;
        if (place.root().openRead(place.relative, &existing) == BcBeneathFolder::Done && existing.size() == bytes.size()
            && existing.readAll() == bytes) {
            noteDigest(path, exportFileDigest(bytes));
            vouchFor(path);
            return true;
        }
    }
    // Staged, the bytes are counted as the batch writes them.
    if (BcFileBatch *staged = stagedBatch())
        return writeInBatch(*staged, path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }, error);
    return guarded(path, error, [&](QByteArray *digest) {
        return (!m_budget || m_budget->chargeBytes(bytes.size(), BcOutputBudget::fileNamed(path)))
               && writeFileSafely(placeOf(path),
                                  faultable(path, [&bytes](QIODevice *device) { return device->write(bytes) == bytes.size(); }),
                                  error, digest);
    });
}

bool BcOutputGate::writeInBatch(BcFileBatch &batch, const QString &path, const std::function<bool(QIODevice *)> &writer,
                                QString *error)
{
    // A staged export holds every write, a batch's too, until it has written everything.
    BcFileBatch *staged = stagedBatch();
    BcFileBatch &into = staged ? *staged : batch;
    return guarded(path, error, [&](QByteArray *digest) {
        // A folder in the target's place would stop the file only when it is put in place,
        // after others: it stops the export now, while nothing is placed.
        const BcBeneathPlace place = placeOf(path);
        struct stat status {};
        if (staged && place.root().statBelow(place.relative, &status) && S_ISDIR(status.st_mode)) {
            if (error)
                *error = QCoreApplication::translate("Export", "Cannot replace '%1': a folder stands in its place")
                             .arg(QDir::toNativeSeparators(place.path()));
            return false;
        }
        return into.write(placeOf(path), BcOutputBudget::metered(m_budget, BcOutputBudget::fileNamed(path), faultable(path, writer)),
                          error, digest);
    });
}

bool BcOutputGate::syncWritten(const BcFileBatch &batch) const
{
    const BcFileBatch *staged = stagedBatch();
    return (staged ? *staged : batch).syncWritten();
}

BcBeneathPlace BcOutputGate::placeOfLocked(const QString &clean) const
{
    const QString folder = outputFolderOfLocked(clean);
    BcBeneathPlace place{folder, bcoutputgate::nameBelow(folder, clean), {}};
    const auto held = m_held.constFind(folder);
    if (held != m_held.cend())
        place.held = held->folder;
    return place;
}

BcBeneathPlace BcOutputGate::placeOf(const QString &path) const
{
    const QString clean = bcoutputgate::cleanAbsolute(path);
    const QMutexLocker lock(&m_mutex);
    return placeOfLocked(clean);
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
        messages << refusalOf(file);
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
    struct Folder
    {
        Folder(const BcBeneathFolder &opened = BcBeneathFolder(), const QString &realPath = QString())
            : folder(opened)
            , real(realPath)
            , stats(opened)
        {
        }
        BcBeneathFolder folder;
        QString real;
        QSet<QString> names;
        QHash<QString, QByteArray> digests;
        // The files below it looked up, and what was found at them, for the record to bind.
        BcBeneathStats stats;
        QHash<QString, struct stat> found;
    };
    QHash<QString, Folder> folders;
    // A file written, and what is found at its name now.
    struct Look
    {
        QString folder;
        QString name;
        QByteArray digest;
        struct stat status {};
        bool regular = false;
    };
    std::vector<Look> looks;
    {
        const QMutexLocker lock(&m_mutex);
        for (const QString &folder : std::as_const(m_outputFolders)) {
            const auto held = m_held.constFind(folder);
            // A folder not held was not written.
            if (held != m_held.cend() && !held->folder.isOpen())
                continue;
            folders.insert(folder, held != m_held.cend() ? Folder(held->folder, held->real)
                                                         : Folder(BcBeneathFolder(folder), exportRecordRealPath(folder)));
        }
        looks.reserve(size_t(m_written.size()));
        for (const QString &file : std::as_const(m_written)) {
            const QString folder = outputFolderOfLocked(file);
            if (!folders.contains(folder)) {
                if (m_held.contains(folder))
                    continue;
                folders.insert(folder, Folder(BcBeneathFolder(folder), exportRecordRealPath(folder)));
            }
            looks.push_back({folder, bcoutputgate::nameBelow(folder, file), m_digests.value(file)});
        }
    }
    // A look-up a file, thousands of them, at the end of an export whose other threads are
    // done: they are shared out over the cores (this thread taking shares too), a share
    // where there are enough for a thread to be worth it, each with look-ups of its own.
    const QHash<QString, Folder> &known = folders;
    constexpr size_t leastShare = 256;
    const size_t shares = std::clamp<size_t>(looks.size() / leastShare, 1, size_t(idealThreadCount()));
    std::vector<std::pair<size_t, size_t>> ranges;
    for (size_t share = 0; share < shares; ++share)
        ranges.emplace_back(looks.size() * share / shares, looks.size() * (share + 1) / shares);
    QtConcurrent::blockingMap(ranges, [&looks, &known](const std::pair<size_t, size_t> &range) {
        QHash<QString, BcBeneathStats> stats;
        for (size_t i = range.first; i < range.second; ++i) {
            Look &look = looks[i];
            auto at = stats.find(look.folder);
            if (at == stats.end())
                at = stats.insert(look.folder, BcBeneathStats(known.constFind(look.folder)->folder));
            look.regular = at->statBelow(look.name, &look.status) && S_ISREG(look.status.st_mode);
        }
    });
    for (const Look &look : looks) {
        if (!look.regular)
            continue;
        Folder &at = folders[look.folder];
        at.names.insert(look.name);
        at.found.insert(look.name, look.status);
        if (!look.digest.isEmpty())
            at.digests.insert(look.name, look.digest);
    }
    bool ok = true;
    for (auto it = folders.begin(); it != folders.end(); ++it) {
        if (!it->folder.isOpen())
            continue;
        // What the record bound before and is still that very file stays listed; a file
        // changed or put in its place since is the user's now.
        const QList<BcExportRecordEntry> before = readExportRecordEntries(it->folder, it->real);
        const QSet<QString> written = it->names;
        QHash<QString, BcExportRecordEntry> bound;
        for (const BcExportRecordEntry &entry : before) {
            struct stat status {};
            if (const auto known = it->found.constFind(entry.name); known != it->found.cend())
                status = *known;
            else if (!it->stats.statBelow(entry.name, &status))
                continue;
            else
                it->found.insert(entry.name, status);
            if (entry.matches(status)) {
                // Untouched since it was recorded: what it holds is what the digest says.
                it->names.insert(entry.name);
                bound.insert(entry.name, entry);
                if (!entry.digest.isEmpty() && !it->digests.contains(entry.name))
                    it->digests.insert(entry.name, entry.digest);
            } else if (!written.contains(entry.name) && entry.holds(it->folder, status)) {
                // Its identity moved, its bytes did not: bound anew as it is now.
                it->names.insert(entry.name);
                it->digests.insert(entry.name, entry.digest);
            }
        }
        if (it->names.isEmpty() && before.isEmpty())
            continue;
        QStringList sorted(it->names.cbegin(), it->names.cend());
        sorted.sort();
        // The record stays as it is only while it names these files and binds each as it is
        // now (a file written again has a new identity under its old name).
        bool unchanged = before.size() == sorted.size();
        // A record of the earlier form is written anew, with the digests.
        for (const QString &name : std::as_const(sorted))
            unchanged = unchanged && bound.contains(name) && !bound.value(name).digest.isEmpty();
        if (unchanged)
            continue;
        QString why;
        if (!writeExportRecord(it->folder, it->real, sorted, &why, it->digests, &BcOutputGate::watched, it->found)) {
            ok = false;
            // What this export wrote there is in place all the same: that is said, and the
            // journal stays for the next export into the folder to record it.
            if (error)
                *error = written.isEmpty() ? why : recordFailureMessage(it.key(), why);
        }
        // What was read before is stale now.
        const QMutexLocker lock(&m_mutex);
        m_records.remove(it.key());
    }
    // The records name what the last commit placed: its journals have served.
    std::unique_ptr<BcFileBatch> committed;
    {
        const QMutexLocker lock(&m_mutex);
        committed = std::move(m_committed);
    }
    if (committed && ok)
        committed->removeJournals();
    return ok;
}
