#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QDir>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QWeakPointer>

#include <atomic>
#include <memory>

class BcObjectProject;
class BcProgress;
class ZipContainer;

// The skin as the live preview's worker writes it: skin.xml and its files, taken on the
// GUI thread, so the worker never reads the skin the user is editing.
struct SkinPreviewSnapshot {
    QByteArray xml;
    std::shared_ptr<ZipContainer> files;
};

// Writes the live preview's files (skin.js, the skin's images and files, the placeholder
// pictures and the Lottie player) into the preview folder, on a thread of its own. Each
// request generates from the newest snapshot handed over; requests that find no new
// snapshot do nothing, so edits that arrive while one generation runs cause one more.
// The file writing reports into the shared progress, when one is given, and stops when
// that progress is cancelled.
class UpdatePreviewWorker : public QObject
{
    Q_OBJECT

public:
    UpdatePreviewWorker(const QString &tempFolder, const std::shared_ptr<BcObjectProject> &project,
                        const QSharedPointer<BcProgress> &progress = QSharedPointer<BcProgress>());

    // Called on the GUI thread: the skin to write next.
    void setSnapshot(const SkinPreviewSnapshot &snapshot);
    // Stops a generation between its steps; the closing preview sets it for good.
    void cancel();
    bool isCanceled() const { return m_canceled; }
    bool isBusy() const { return m_busy; }
    int generations() const { return m_generations; }
    // Whether the last skin written holds a Lottie animation.
    bool hasLottie() const { return m_hasLottie; }

    // The folder "3rdparty/<name>" in the preview folder, made when missing.
    QDir thirdPartyDirectory(const QString &name) const;

signals:
    void signalFilesUpdated();

public slots:
    void generatePreviewFiles();
    // Copies the resource fn into the folder's "media" sub-folder once.
    void copyBgImage(const QDir &tempDir, const QString &fn);

private:
    QString m_tempFolder;
    std::weak_ptr<BcObjectProject> m_project;
    QWeakPointer<BcProgress> m_progress;
    QDateTime m_startedAt;
    QMutex m_mutex;
    SkinPreviewSnapshot m_next;
    bool m_hasNext = false;
    std::atomic<bool> m_canceled{false};
    std::atomic<bool> m_busy{false};
    std::atomic<bool> m_hasLottie{false};
    std::atomic<int> m_generations{0};
};
