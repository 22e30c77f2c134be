// Uploads an exported HTML5 output into a cloud project and leaves the local project
// linked to it: log-in, the first publication's confirmation, creating or updating the
// cloud project, sending only new and changed files (eight at a time, three attempts
// each), then the service's caches and statistics and the published page. One job
// carries one run and deletes itself at its end.
#pragma once

#include "common/bcasyncprogress.h"

#include <QDateTime>
#include <QDir>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>

#include <memory>

class BcAsyncProgressDialog;
class BcAsyncProgressSync;
class BcObjectProject;
class BcObjectProjectController;
class BcPublishDialog;
class BcloudProject;
class DockWidgetOutput;
class QSemaphore;
class QWidget;
class TscConfigObjectOutputItem;

class BcloudPublish : public QObject
{
    Q_OBJECT

public:
    BcloudPublish(const QSharedPointer<BcObjectProjectController> &controller, QWidget *parent);
    ~BcloudPublish() override;

    // What the service holds of one file.
    struct RemoteFile {
        qint64 size = 0;
        QDateTime lastModified;
    };
    using RemoteFiles = QMap<QString, RemoteFile>;

    static constexpr int uploadPermits = 8;
    static constexpr int permitWaitMs = 20;
    static constexpr int attempts = 3;

    // Lets the output dock's upload button start a job; at most one job at a time.
    static void installDockPublisher();

    void publishOutput(TscConfigObjectOutputItem *output);
    std::shared_ptr<BcObjectProject> project() const;
    QDir outputDir() const;
    BcPublishDialog *dialog() const;
    // True when the service holds the file at that path with its size and a later time.
    static bool isUnchanged(const QString &localFile, const QString &remotePath, const RemoteFiles &remote);

public slots:
    void publishCofirmed();
    void publishReject();

private:
    struct Run;

    void requireLogin();
    void confirmPublish();
    void projectStep(const std::shared_ptr<Run> &run, BcAsyncProgress *request, bool success);
    void fileInfoStep(const std::shared_ptr<Run> &run, BcAsyncProgress *request, bool success);
    bool runUploadQueue(const std::shared_ptr<Run> &run, BcAsyncProgress *request);
    bool startUpload(const std::shared_ptr<Run> &run, const QString &file, const QString &remotePath, int attempt);
    void complete(const std::shared_ptr<Run> &run);
    int showBox(int icon, const QString &title, const QString &text, int buttons, int defaultButton, bool parented);

    QWidget *m_parent = nullptr;
    QWeakPointer<BcObjectProjectController> m_controller;
    QPointer<TscConfigObjectOutputItem> m_output;
    QPointer<BcPublishDialog> m_dialog;
};
