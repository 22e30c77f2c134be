#include "cloud/bcloudpublish.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/bcloudlog.h"
#include "cloud/bcpublishdialog.h"
#include "common/bcasyncprogressdialog.h"
#include "common/bcasyncprogresssync.h"
#include "common/bcdialogrunner.h"
#include "common/bcfilehash.h"
#include "common/boundary/bcoutsidefile.h"
#include "common/boundary/bcsavefile.h"
#include "common/bctextutils.h"
#include "common/outputfilelist.h"
#include "config/tscconfigobjectoutputitem.h"
#include "export/dockwidgetoutput.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "project/bcprojectbasefolder.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMessageBox>
#include <QRandomGenerator64>
#include <QSemaphore>
#include <QSet>
#include <QTimer>

struct BcloudPublish::Run {
    QPointer<BcAsyncProgressDialog> progressDialog;
    QPointer<BcAsyncProgressSync> sync;
    BcAsyncProgressSPtr main;
    std::shared_ptr<BcloudProject> cloudProject;
    bool stop = false;
    BcloudAccountSPtr account;
    QDir folder;
    QString pagePath;
    std::shared_ptr<QSemaphore> gate;
    RemoteFiles remote;
    // What the cloud project holds of this output now, as far as this run knows: the
    // files found unchanged and those sent; the next run's record.
    RemoteFiles published;
    // Size and hash of each file sent, taken before the upload reads it: a file that
    // changes meanwhile is sent again next time rather than missed.
    RemoteFiles sending;
    // Whether the service told what it holds; without that the record stays as it was.
    bool listed = false;
    // The files this run found unchanged or sent: the output as it is here.
    QSet<QString> current;
    std::shared_ptr<BcObjectProject> project;
    std::shared_ptr<OutputFileList> files;

    bool canceled() const { return progressDialog && progressDialog->isCanceled(); }
};

const QString BcloudPublish::publishRecordName = QStringLiteral(".turnscope-published.json");

BcloudPublish::BcloudPublish(const QSharedPointer<BcObjectProjectController> &controller, QWidget *parent)
    : QObject(parent)
    , m_parent(parent)
    , m_controller(controller)
{
}

BcloudPublish::~BcloudPublish()
{
    // Deleted with its window while a run goes on: nothing more is sent, and the run's
    // progress window goes too.
    if (const std::shared_ptr<Run> run = m_run.lock()) {
        run->stop = true;
        if (run->progressDialog) {
            run->progressDialog->hide();
            run->progressDialog->deleteLater();
        }
        if (run->sync)
            run->sync->deleteLater();
    }
}

void BcloudPublish::installDockPublisher()
{
    DockWidgetOutput::cloudPublisher() = [](DockWidgetOutput *dock, TscConfigObjectOutputItem *output) {
        static QPointer<BcloudPublish> job;
        if (job && job->m_dialog && job->m_output == output) {
            job->m_dialog->show();
            job->m_dialog->raise();
            return;
        }
        job = new BcloudPublish(dock->controller(), dock);
        job->publishOutput(output);
    };
    DockWidgetOutput::cloudPublishGap() = [](DockWidgetOutput *dock, TscConfigObjectOutputItem *output) {
        const QSharedPointer<BcObjectProjectController> controller = dock->controller();
        const std::shared_ptr<BcObjectProject> p = controller ? controller->project() : std::shared_ptr<BcObjectProject>();
        return p ? publishGap(outputFolder(p, output), p->cloudId()) : QString();
    };
}

BcPublishDialog *BcloudPublish::dialog() const
{
    return m_dialog;
}

std::shared_ptr<BcObjectProject> BcloudPublish::project() const
{
    const QSharedPointer<BcObjectProjectController> controller = m_controller.toStrongRef();
    return controller ? controller->project() : std::shared_ptr<BcObjectProject>();
}

QDir BcloudPublish::outputDir() const
{
    return outputFolder(project(), m_output);
}

QDir BcloudPublish::outputFolder(const std::shared_ptr<BcObjectProject> &project, TscConfigObjectOutputItem *output)
{
    if (!project || !output)
        return QDir(QString());
    return QFileInfo(project->absolutePath(output->filename(), true)).absoluteDir();
}

int BcloudPublish::showBox(int icon, const QString &title, const QString &text, int buttons, int defaultButton, bool parented)
{
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::StandardButtons(buttons), parented ? m_parent : nullptr);
    if (defaultButton)
        box.setDefaultButton(QMessageBox::StandardButton(defaultButton));
    return BcDialogRunner::current()->run(&box);
}

void BcloudPublish::publishOutput(TscConfigObjectOutputItem *output)
{
    m_output = output;
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!auth || !api || (!auth->isLoggedIn(true) && auth->refreshToken(true).isEmpty())) {
        requireLogin();
        return;
    }
    // Signed in already (whichever way): the token is checked (an expired one renewed
    // with the refresh token), and the accounts are loaded when that log-in did not load
    // them; the user is not asked again.
    const BcAsyncProgressSPtr info = api->queryUserInfo();
    connect(info.data(), &BcAsyncProgress::finished, this, [this, api, info = info.data()](bool success) {
        // An answer that is not the service's (a captive portal's page) is no sign of a
        // lost log-in: the user hears what came instead of being asked to log in.
        // A reply that came with a success status and still failed was given up unread
        // (a body over its limit).
        const bool givenUp = !success && info->replyStatus >= 200 && info->replyStatus < 300;
        const QString unread = success ? BcloudApi::unreadableAnswer(info->result.toByteArray(), BcloudApi::Answer::Object)
                                       : givenUp ? info->errorText : QString();
        if (!unread.isEmpty()) {
            showBox(QMessageBox::Critical, tr("Error"), BcloudApi::unreadableText(unread), QMessageBox::Ok, 0, true);
            deleteLater();
        } else if (!success || info->resultJson().object().contains(QStringLiteral("error")))
            requireLogin();
        else if (!api->currentAccount())
            loadAccounts();
        else
            confirmPublish();
    });
}

void BcloudPublish::requireLogin()
{
    if (!BcloudHost::current()->bcloudConnectDialog()) {
        deleteLater();
        return;
    }
    loadAccounts();
}

void BcloudPublish::loadAccounts()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcAsyncProgressSPtr list = api ? api->requestAccounts() : BcAsyncProgressSPtr();
    if (!list) {
        deleteLater();
        return;
    }
    connect(list.data(), &BcAsyncProgress::finished, this, [this, list = list.data()](bool success) {
        if (!success) {
            if (!list->errorText.isEmpty())
                showBox(QMessageBox::Critical, tr("Error"),
                        tr("The cloud accounts could not be loaded: %1").arg(list->errorText), QMessageBox::Ok, 0, true);
            deleteLater();
            return;
        }
        QTimer::singleShot(0, this, &BcloudPublish::confirmPublish);
    });
}

void BcloudPublish::confirmPublish()
{
    const std::shared_ptr<BcObjectProject> p = project();
    if (!p) {
        deleteLater();
        return;
    }
    if (!p->cloudId().isEmpty()) {
        publishCofirmed();
        return;
    }
    m_dialog = new BcPublishDialog(m_parent);
    m_dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_dialog, &QDialog::accepted, this, &BcloudPublish::publishCofirmed);
    connect(m_dialog, &QDialog::rejected, this, &BcloudPublish::publishReject);
    m_dialog->show();
}

void BcloudPublish::publishReject()
{
    deleteLater();
}

void BcloudPublish::publishCofirmed()
{
    const QString folder = m_dialog ? m_dialog->folderEdit()->text() : QString();
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcloudAccountSPtr account = api ? api->currentAccount() : BcloudAccountSPtr();
    if (!account) {
        deleteLater();
        return;
    }
    if (account->storageUsage > account->storageLimit) {
        showBox(QMessageBox::Critical, tr("Storage"),
                tr("You have exhausted your account limit.\nUsage: %1, Limit: %2")
                    .arg(formatFileSize(account->storageUsage), formatFileSize(account->storageLimit)),
                QMessageBox::Ok, 0, true);
        deleteLater();
        return;
    }
    const std::shared_ptr<BcObjectProject> p = project();
    if (!p || !m_output || !m_output->fileList) {
        deleteLater();
        return;
    }
    // The output folder is found from the base folder: one the document may not name
    // sends nothing.
    const QString baseRefusal = baseFolderRefusal(*p);
    if (!baseRefusal.isEmpty()) {
        showBox(QMessageBox::Critical, tr("Publish"), baseRefusal, QMessageBox::Ok, 0, true);
        deleteLater();
        return;
    }

    auto run = std::make_shared<Run>();
    m_run = run;
    run->progressDialog = new BcAsyncProgressDialog(nullptr);
    run->progressDialog->setModal(true);
    run->progressDialog->show();
    run->progressDialog->activateWindow();
    run->progressDialog->setCanceled(false);
    run->sync = new BcAsyncProgressSync;
    run->cloudProject = std::make_shared<BcloudProject>();
    run->account = account;
    run->folder = outputDir();
    run->project = p;
    run->files = m_output->fileList;
    const QString page = m_output->html ? m_output->html->filename() : QStringLiteral("output/index.html");
    run->pagePath = run->folder.relativeFilePath(p->absolutePath(page, true));
    connect(run->sync, &BcAsyncProgressSync::finished, this, [this, run] { complete(run); }, Qt::DirectConnection);
    run->progressDialog->setMaximum(run->files->count() + 1);
    run->progressDialog->setLabel(tr("Uploading to Crest Cloud"));
    run->progressDialog->setCollectErrors(true);
    run->main = BcAsyncProgressSPtr::create();
    run->sync->addProgress(run->main);

    BcAsyncProgressSPtr request;
    if (!p->cloudId().isEmpty() && !BcloudAuth::isOnePart(p->cloudId())) {
        // A project file can hold any id; one that no address can hold names no project.
        run->stop = true;
        run->main->finish(false);
        showBox(QMessageBox::Critical, tr("Error"),
                tr("The project is linked to the cloud project '%1', which no address of the cloud service can name.")
                    .arg(p->cloudId()),
                QMessageBox::Ok, 0, true);
        return;
    }
    if (!p->cloudId().isEmpty()) {
        request = api->updateProject(p);
        if (request)
            request->setSecondaryLabel(tr("Update Project"));
    } else {
        request = api->createProject(account, p, folder);
        if (request)
            request->setSecondaryLabel(tr("Create Project"));
    }
    if (!request) {
        run->stop = true;
        run->main->finish(false);
        return;
    }
    run->sync->addProgress(request);
    request->quietClientErrors = true;
    connect(request.data(), &BcAsyncProgress::finished, this,
            [this, run, request = request.data()](bool success) { projectStep(run, request, success); }, Qt::DirectConnection);
}

void BcloudPublish::projectStep(const std::shared_ptr<Run> &run, BcAsyncProgress *request, bool success)
{
    qCDebug(lcCloud) << "Create Project RV: " << success;
    const std::shared_ptr<BcObjectProject> p = run->project;
    const QSharedPointer<BcObjectProjectController> controller = m_controller.toStrongRef();
    // A reply that is not the service's record of the project (a page, JSON cut short)
    // tells nothing: the link to the cloud project stays as it was.
    const QString unread = success ? BcloudApi::unreadableAnswer(request->result.toByteArray(), BcloudApi::Answer::Project)
                                   : QString();
    if (!unread.isEmpty()) {
        qCWarning(lcCloud).noquote() << "the project's reply is not read:" << unread;
        run->stop = true;
        run->main->finish(false);
        showBox(QMessageBox::Critical, tr("Error"),
                BcloudApi::unreadableText(unread) + QLatin1Char('\n')
                    + (p->cloudId().isEmpty() ? tr("No cloud project was linked to this project.")
                                              : tr("The project stays linked to its cloud project.")),
                QMessageBox::Ok, 0, true);
        return;
    }
    if (success) {
        run->cloudProject->readJson(request->resultJson().object());
        qCDebug(lcCloud) << "Folder: " << run->cloudProject->folder;
        if (run->cloudProject->id != p->cloudId()) {
            p->setCloudId(run->cloudProject->id, run->account->id);
            if (controller)
                controller->slotAddUndoDummy(tr("Set Cloud ID"));
        }
        // Every file is asked for, tiles too: a run that stopped half-way leaves tiles
        // behind that the next run must find.
        QStringList query;
        for (const QString &group : run->files->groups()) {
            for (const QString &file : run->files->filesInGroup(group))
                query.append(run->folder.relativeFilePath(file));
        }
        const BcloudApiSPtr api = BcloudApi::instance();
        const BcAsyncProgressSPtr info = api ? api->queryFileInfo(run->cloudProject->id, query) : BcAsyncProgressSPtr();
        if (!info) {
            run->stop = true;
            run->main->finish(false);
            return;
        }
        info->setLabel(tr("Query existing files"));
        run->sync->addProgress(info);
        if (run->progressDialog)
            run->progressDialog->addProgress(info);
        connect(info.data(), &BcAsyncProgress::finished, this,
                [this, run, info = info.data()](bool ok) { fileInfoStep(run, info, ok); }, Qt::DirectConnection);
        return;
    }
    run->stop = true;
    run->main->finish(false);
    const int status = request->replyStatus;
    if ((!p->cloudId().isEmpty() && status == 400) || status == 404 || status == 410) {
        const int answer = showBox(QMessageBox::Question, tr("Unkown Project"),
                                   tr("This project doesn't exist anymore. Unlink your local project with the remote project?"),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No, false);
        if (answer == QMessageBox::Yes) {
            p->setCloudId(QString(), QString());
            if (controller)
                controller->slotAddUndoDummy(tr("Remove Cloud ID"));
        }
    } else if (status == 403) {
        showBox(QMessageBox::Critical, tr("Not authorized"), tr("You are not authorized to modify the remote project!"),
                QMessageBox::Ok, 0, true);
    } else if (status == 401) {
        showBox(QMessageBox::Critical, tr("Not authorized"), tr("You are not logged in!"), QMessageBox::Ok, 0, true);
    } else {
        QString text = QString::fromUtf8(request->data.isEmpty() ? request->result.toByteArray() : request->data);
        const QJsonObject object = request->dataJson().object();
        if (object.contains(QStringLiteral("error")))
            text = object.value(QStringLiteral("error")).toVariant().toString();
        // No body to show (one refused at its limit, a bare status): the box says why.
        if (text.trimmed().isEmpty())
            text = tr("The cloud service gave no readable answer: %1").arg(request->errorText);
        showBox(QMessageBox::Critical, tr("Error"), text, QMessageBox::Ok, 0, true);
    }
}

void BcloudPublish::fileInfoStep(const std::shared_ptr<Run> &run, BcAsyncProgress *request, bool success)
{
    const QString unread = success ? BcloudApi::unreadableAnswer(request->result.toByteArray(), BcloudApi::Answer::FileList)
                                   : QString();
    if (!success || !unread.isEmpty()) {
        run->stop = true;
        const QString why = unread.isEmpty() ? request->errorText : BcloudApi::unreadableText(unread);
        if (run->progressDialog)
            run->progressDialog->addError(tr("The files of the cloud project could not be listed: %1").arg(why));
        run->main->finish(false);
        return;
    }
    run->listed = true;
    const bool queued = runUploadQueue(run, request);
    qCDebug(lcCloud) << "Queue Finnished" << queued;
    run->main->finish(true);
}

bool BcloudPublish::isUnchanged(const QString &localFile, const QString &remotePath, const RemoteFiles &remote)
{
    const auto found = remote.constFind(remotePath);
    if (found == remote.constEnd() || found->hash.isEmpty())
        return false;
    const QFileInfo info(localFile);
    return info.isFile() && info.size() == found->size && fileContentHash(localFile) == found->hash;
}

// The record of a cloud project in the folder; empty when there is none, it belongs to
// another project or cannot be read.
static QJsonObject readPublishRecordObject(const QDir &folder, const QString &cloudId)
{
    const QString path = folder.filePath(BcloudPublish::publishRecordName);
    if (cloudId.isEmpty() || !QFileInfo::exists(path))
        return {};
    // The output folder is the user's: what stands there under the record's name may be
    // anything. What is not a regular file of a record's size counts as no record, and
    // every file is sent again.
    QByteArray bytes;
    QString error;
    if (!BcOutsideFile::read(path, BcOutsideFile::PublishRecord, &bytes, &error)) {
        qCWarning(lcCloud).noquote() << "The publish record is not read, every file is sent:" << error;
        return {};
    }
    const QJsonObject record = QJsonDocument::fromJson(bytes).object();
    if (record.value(QStringLiteral("cloudid")).toString() != cloudId)
        return {};
    return record;
}

BcloudPublish::RemoteFiles BcloudPublish::readPublishRecord(const QDir &folder, const QString &cloudId)
{
    RemoteFiles files;
    const QJsonObject entries = readPublishRecordObject(folder, cloudId).value(QStringLiteral("files")).toObject();
    for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
        const QJsonObject entry = it.value().toObject();
        RemoteFile sent;
        sent.size = entry.value(QStringLiteral("size")).toInteger(-1);
        sent.hash = entry.value(QStringLiteral("hash")).toString().toLatin1();
        if (sent.size >= 0 && !sent.hash.isEmpty())
            files.insert(it.key(), sent);
    }
    return files;
}

QString BcloudPublish::publishGap(const QDir &folder, const QString &cloudId)
{
    const QJsonObject record = readPublishRecordObject(folder, cloudId);
    // A record of before this mark was kept only for whole publications.
    if (record.value(QStringLiteral("complete")).toBool(true))
        return QString();
    const int missing = record.value(QStringLiteral("missing")).toInt();
    if (missing == 1)
        return tr("The last upload did not finish: 1 file was not sent. Upload again to send it.");
    return missing > 0 ? tr("The last upload did not finish: %1 files were not sent. Upload again to send them.")
                             .arg(missing)
                       : tr("The last upload did not finish. Upload again to send what is missing.");
}

bool BcloudPublish::writePublishRecord(const QDir &folder, const QString &cloudId, const RemoteFiles &files, int missing)
{
    QJsonObject entries;
    for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
        entries.insert(it.key(), QJsonObject{{QStringLiteral("size"), it->size},
                                             {QStringLiteral("hash"), QString::fromLatin1(it->hash)}});
    }
    QJsonObject record{{QStringLiteral("cloudid"), cloudId}, {QStringLiteral("files"), entries}};
    if (missing != 0) {
        record.insert(QStringLiteral("complete"), false);
        record.insert(QStringLiteral("missing"), std::max(missing, 0));
    }
    return writeFileWhole(folder.filePath(publishRecordName), QJsonDocument(record).toJson(QJsonDocument::Compact));
}

bool BcloudPublish::runUploadQueue(const std::shared_ptr<Run> &run, BcAsyncProgress *request)
{
    const QPointer<BcloudPublish> self(this);
    run->gate = std::make_shared<QSemaphore>(uploadPermits);
    // The service tells what it holds; the record tells what that is.
    const RemoteFiles sent = readPublishRecord(run->folder, run->cloudProject->id);
    const QJsonArray entries = request->resultJson().object().value(QStringLiteral("result")).toArray();
    for (const QJsonValue &value : entries) {
        const QJsonObject entry = value.toObject();
        const QString path = entry.value(QStringLiteral("file")).toString();
        RemoteFile file;
        file.lastModified = QDateTime::fromString(entry.value(QStringLiteral("lastModified")).toString(), Qt::ISODate);
        file.size = entry.value(QStringLiteral("size")).toInteger();
        const auto known = sent.constFind(path);
        if (known != sent.constEnd() && known->size == file.size)
            file.hash = known->hash;
        run->remote.insert(path, file);
        // What the service holds as the record knows it stays known, also when this run
        // stops before it reaches the file: the next run does not send it again.
        if (!file.hash.isEmpty())
            run->published.insert(path, file);
    }
    for (const QString &group : run->files->groups()) {
        if (!group.startsWith(QLatin1String("tiles_"))) {
            const int removed = run->files->removeDuplicates(group);
            if (removed > 0)
                qCDebug(lcCloud) << "remove duplicate files " << removed << "grp: '" << group << "'";
        }
        for (const QString &file : run->files->filesInGroup(group)) {
            if (run->stop) {
                qCDebug(lcCloud) << "pcan";
                break;
            }
            if (run->canceled()) {
                qCDebug(lcCloud) << "asyn can";
                // A cancelled run is not a publication: nothing is refreshed or opened.
                run->stop = true;
                break;
            }
            const QString remotePath = run->folder.relativeFilePath(file);
            if (isUnchanged(file, remotePath, run->remote)) {
                run->published.insert(remotePath, run->remote.value(remotePath));
                run->current.insert(remotePath);
                continue;
            }
            RemoteFile local;
            local.size = QFileInfo(file).size();
            local.hash = fileContentHash(file);
            run->sending.insert(remotePath, local);
            while (!run->gate->tryAcquire(1, permitWaitMs)) {
                QCoreApplication::processEvents();
                // The job went with its window: the run ends here.
                if (!self)
                    return false;
            }
            if (!startUpload(run, file, remotePath, 1))
                run->gate->release();
            QCoreApplication::processEvents();
            if (!self)
                return false;
        }
    }
    return !run->stop;
}

bool BcloudPublish::startUpload(const std::shared_ptr<Run> &run, const QString &file, const QString &remotePath, int attempt)
{
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcAsyncProgressSPtr upload = api ? api->uploadFile(file, remotePath, run->project) : BcAsyncProgressSPtr();
    if (!upload || !run->sync)
        return false;
    qCDebug(lcCloud) << "file: " << remotePath;
    upload->setLabel(remotePath);
    run->sync->addProgress(upload);
    if (run->progressDialog)
        run->progressDialog->addProgress(upload);
    // Before the failed attempt leaves the sync, its retry is registered there (and a
    // last failure has stopped the run), so the run cannot end in between.
    const auto ended = [this, run, file, remotePath, attempt, upload = upload.data()](bool success) {
        if (success) {
            run->published.insert(remotePath, run->sending.value(remotePath));
            run->current.insert(remotePath);
            run->gate->release();
            return;
        }
        if (attempt < attempts && !run->canceled()) {
            qCDebug(lcCloud) << (attempt == 1 ? "RETRY UPLOAD" : "RETRYx2 UPLOAD") << remotePath;
            if (!run->sync || run->sync->isDone() || !startUpload(run, file, remotePath, attempt + 1))
                run->gate->release();
            return;
        }
        if (run->canceled()) {
            run->stop = true;
        } else if (attempt == attempts) {
            run->stop = true;
            // What the service holds of it now is unknown: the next run sends it.
            run->published.remove(remotePath);
            if (run->progressDialog)
                run->progressDialog->addError(upload->messages());
        }
        run->gate->release();
    };
    connect(upload.data(), &BcAsyncProgress::beforeFinished, this, ended, Qt::DirectConnection);
    return true;
}

void BcloudPublish::complete(const std::shared_ptr<Run> &run)
{
    // Even a stopped run tells the next one what already arrived, and that it is not
    // whole: a publication that left a file behind is never shown as published.
    if (!run->cloudProject->id.isEmpty()) {
        if (!run->listed)
            run->published = readPublishRecord(run->folder, run->cloudProject->id);
        // What the cloud lacks: a file this run did not reach counts only when the service
        // does not already hold it as it is here, since the next run will not send that one.
        // Without the service's list, what the record held and the file still is counts
        // as held: only what is known to be missing is counted.
        int missing = 0;
        for (const QString &group : run->files->groups()) {
            for (const QString &file : run->files->filesInGroup(group)) {
                const QString remotePath = run->folder.relativeFilePath(file);
                if (run->current.contains(remotePath))
                    continue;
                const bool unreachedButHeld = run->listed
                    ? !run->sending.contains(remotePath) && isUnchanged(file, remotePath, run->remote)
                    : isUnchanged(file, remotePath, run->published);
                if (!unreachedButHeld)
                    ++missing;
            }
        }
        if ((run->stop || !run->listed) && missing == 0)
            missing = -1;
        if (!writePublishRecord(run->folder, run->cloudProject->id, run->published, missing))
            qCWarning(lcCloud) << "The record of the published files could not be written";
    }
    if (auto *dock = qobject_cast<DockWidgetOutput *>(m_parent.data()))
        dock->setBcloudOnlineStatus();
    if (run->sync)
        run->sync->deleteLater();
    if (run->progressDialog) {
        run->progressDialog->showErrors();
        run->progressDialog->hide();
        run->progressDialog->deleteLater();
    }
    const BcloudApiSPtr api = BcloudApi::instance();
    if (!run->stop && !run->project->cloudId().isEmpty() && api) {
        api->invalidateProject(run->project);
        const BcAsyncProgressSPtr stats = api->updateProjectStats(run->project);
        if (stats) {
            connect(stats.data(), &BcAsyncProgress::finished, api.get(), [api] { api->requestProjectList(); });
        }
        const QString publicUrl = run->cloudProject->publicUrl;
        const QUrl page(publicUrl + run->pagePath + QStringLiteral("?ts=%1").arg(quint32(QRandomGenerator64::global()->generate())),
                        QUrl::TolerantMode);
        // Only a page of the service over HTTPS is opened.
        if (!publicUrl.isEmpty() && BcloudAuth::isSafePublicUrl(page))
            QTimer::singleShot(1000, QCoreApplication::instance(), [page] { QDesktopServices::openUrl(page); });
    }
    deleteLater();
}
