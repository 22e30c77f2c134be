// Uploads an exported HTML5 output into a cloud project and leaves the local project
// linked to it: log-in, the first publication's confirmation, creating or updating the
// cloud project, sending only new and changed files (eight at a time, three attempts
// each), then the service's caches and statistics and the published page. One job
// carries one run; it is a child of the widget that started it and deletes itself at
// the run's end or as soon as it cannot go on (log-in cancelled, storage exhausted).
//
// What changed is told by content: the output folder keeps a record (publishRecordName)
// of the size and content hash of every file this program put into the cloud project,
// and a file whose size the service still reports and whose content matches the record
// is not sent again.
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

    // What the service holds of one file; the hash is that of the bytes this program
    // last sent there (empty when unknown).
    struct RemoteFile {
        qint64 size = 0;
        QDateTime lastModified;
        QByteArray hash;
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
    // True when the service holds the file at that path with its size and the content
    // sent there last is the file's content. Times say nothing: an export that writes
    // the same bytes may still give a file a new time.
    static bool isUnchanged(const QString &localFile, const QString &remotePath, const RemoteFiles &remote);

    // The local record of what was sent, in the output folder; never uploaded.
    static const QString publishRecordName;
    // The record's files (remote path -> size and hash) for a cloud project; empty when
    // the record belongs to another project or cannot be read.
    static RemoteFiles readPublishRecord(const QDir &folder, const QString &cloudId);
    // missing counts the output's files the run did not bring up to date (negative:
    // some, number unknown); 0 records a whole publication.
    static bool writePublishRecord(const QDir &folder, const QString &cloudId, const RemoteFiles &files, int missing = 0);
    // Why the folder's last publication to the cloud project is not whole, for the
    // output dock; empty when it is (or nothing is recorded).
    static QString publishGap(const QDir &folder, const QString &cloudId);
    static QDir outputFolder(const std::shared_ptr<BcObjectProject> &project, TscConfigObjectOutputItem *output);

public slots:
    void publishCofirmed();
    void publishReject();

private:
    struct Run;

    void requireLogin();
    // Loads the accounts of the signed-in user and goes on with the confirmation.
    void loadAccounts();
    void confirmPublish();
    void projectStep(const std::shared_ptr<Run> &run, BcAsyncProgress *request, bool success);
    void fileInfoStep(const std::shared_ptr<Run> &run, BcAsyncProgress *request, bool success);
    bool runUploadQueue(const std::shared_ptr<Run> &run, BcAsyncProgress *request);
    bool startUpload(const std::shared_ptr<Run> &run, const QString &file, const QString &remotePath, int attempt);
    void complete(const std::shared_ptr<Run> &run);
    int showBox(int icon, const QString &title, const QString &text, int buttons, int defaultButton, bool parented);

    QPointer<QWidget> m_parent;
    // The run in progress, ended when the job goes first.
    std::weak_ptr<Run> m_run;
    QWeakPointer<BcObjectProjectController> m_controller;
    QPointer<TscConfigObjectOutputItem> m_output;
    QPointer<BcPublishDialog> m_dialog;
};
