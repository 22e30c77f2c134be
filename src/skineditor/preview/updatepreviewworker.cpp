/*
 * Turns the newest snapshot into files on disk: it is parsed into a fresh skin, a writer generates
 * the script and writes the skin's files, and skin.js is replaced when its bytes differ.
 * setSnapshot() and generatePreviewFiles() meet in m_next and m_hasNext, which m_mutex guards; the
 * flags and the counter are atomics. A snapshot has to be set before the slot runs, or the slot
 * returns at once.
 */
#include "skineditor/preview/updatepreviewworker.h"

#include "common/bcprogress.h"
#include "common/bcthirdpartyfiles.h"
#include "project/bcobjectproject.h"
#include "skin/skin.h"
#include "skin/skinelement.h"
#include "skin/zipcontainer.h"
#include "skinscript/javascriptskin.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The writer's progress, cancelled with the preview.
class UpdatePreviewProgress : public BcProgress
{
public:
    explicit UpdatePreviewProgress(const UpdatePreviewWorker *worker)
        : m_worker(worker)
    {
    }
    bool isCanceled() const override { return m_worker->isCanceled() || BcProgress::isCanceled(); }

private:
    // Not owned; the worker has to outlive this progress, which a generation makes for itself.
    const UpdatePreviewWorker *m_worker;
};

} // namespace

UpdatePreviewWorker::UpdatePreviewWorker(const QString &tempFolder, const std::shared_ptr<BcObjectProject> &project,
                                         const QSharedPointer<BcProgress> &progress)
    : m_tempFolder(tempFolder)
    , m_project(project)
    , m_progress(progress)
    , m_startedAt(QDateTime::currentDateTime())
{
}

void UpdatePreviewWorker::cancel()
{
    // Nothing sets this back to false, so later requests end before they write.
    m_canceled = true;
    // The writer checks the progress between files; a closing preview stops it there.
    if (const QSharedPointer<BcProgress> progress = m_progress.toStrongRef())
        progress->setCanceled(true);
}

void UpdatePreviewWorker::setSnapshot(const SkinPreviewSnapshot &snapshot)
{
    const QMutexLocker lock(&m_mutex);
    m_next = snapshot;
    m_hasNext = true;
}

QDir UpdatePreviewWorker::thirdPartyDirectory(const QString &name) const
{
    QDir dir(m_tempFolder);
    dir.mkpath(QStringLiteral("3rdparty/") + name);
    dir.cd(QStringLiteral("3rdparty/") + name);
    return dir;
}

void UpdatePreviewWorker::generatePreviewFiles()
{
    SkinPreviewSnapshot snapshot;
    {
        // The lock covers only the handover, so setSnapshot() does not make the GUI thread wait
        // for a whole generation.
        const QMutexLocker lock(&m_mutex);
        if (!m_hasNext)
            return;
        snapshot = m_next;
        m_next = SkinPreviewSnapshot();
        m_hasNext = false;
    }
    if (m_canceled)
        return;
    m_busy = true;
    const std::shared_ptr<BcObjectProject> project = m_project.lock();
    const SkinSPtr skin = makeSkin(project);
    skin->fromXml(snapshot.xml, snapshot.files.get());

    JavaScriptSkin writer(skin, QStringLiteral("images"), true);
    writer.setProject(project);
    writer.buildScopes();
    writer.outputFolder = m_tempFolder;
    // One time for every generation: an unchanged skin gives the same script, which
    // then is not written again.
    writer.generatedAt = m_startedAt;
    const QByteArray script = writer.generateScript();
    BcProgressSPtr progress = m_progress.toStrongRef();
    // No progress was given, or its owner has dropped it: this one follows m_canceled instead.
    if (!progress)
        progress.reset(new UpdatePreviewProgress(this));
    progress->setProcessEvents(false);
    progress->setValue(0);
    // A Cancel stops only the writing of files: what was written is still shown.
    writer.processFiles(progress);
    if (!m_canceled) {
        writer.writeFiles();
        const QString path = m_tempFolder + QStringLiteral("/skin.js");
        QFile existing(path);
        // The sizes are compared first, so the old script is read only when they match. A missing
        // file cannot be opened and counts as changed.
        const bool unchanged = existing.size() == script.size() && existing.open(QIODevice::ReadOnly)
                               && existing.readAll() == script;
        // Windows does not replace a file that is still open, so it is closed before the commit.
        existing.close();
        QSaveFile file(path);
        // QSaveFile writes beside the target and renames on commit(); after a short write nothing
        // is committed and the old skin.js stays.
        if (!unchanged && file.open(QIODevice::WriteOnly) && file.write(script) == script.size())
            file.commit();
    }

    bool lottie = false;
    const QDir folder(m_tempFolder);
    skinBreadthFirst(skin->rootElement->children, [&](const SkinElementSPtr &element) {
        if (m_canceled)
            return false;
        if (element->typeId() == SkinTypeVideo)
            copyBgImage(folder, QStringLiteral(":/images/skin_video_bg.png"));
        else if (element->typeId() == SkinTypePdf)
            copyBgImage(folder, QStringLiteral(":/images/skin_pdf_bg.png"));
        else if (element->typeId() == SkinTypeLottie && !lottie) {
            // Ten Lottie elements still copy the player once.
            lottie = true;
            copyThirdPartyLibrary(m_tempFolder, QStringLiteral("lottie"));
        }
        return true;
    });
    // The state is set before the signal, so a receiver sees the finished generation. A cancelled
    // one is counted too, but not announced.
    m_hasLottie = lottie;
    ++m_generations;
    m_busy = false;
    if (!m_canceled)
        emit signalFilesUpdated();
}

void UpdatePreviewWorker::copyBgImage(const QDir &tempDir, const QString &fn)
{
    tempDir.mkpath(QStringLiteral("media"));
    const QString target = tempDir.absolutePath() + QStringLiteral("/media/") + QFileInfo(fn).fileName();
    if (QFileInfo::exists(target))
        return;
    QFile::copy(fn, target);
    // Copies out of the resources come out read-only.
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
}
