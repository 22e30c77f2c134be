/*
 * Turns calls into HTTP requests through the shared BcloudAuth and hands back a progress object,
 * or a null one when nothing could be asked. List, user and limits replies are folded into member
 * state by handlers connected before the progress is returned, so a caller that connects
 * afterwards in the same thread sees the state already updated. Account and project records are
 * changed in place, which keeps pointers held by windows valid. Uploads take their own route
 * through postUpload and finishUpload, where success needs the service's explicit confirmation.
 * Log-out clears the local state first and gathers the service's answers later.
 */
#include "cloud/bcloudapi.h"

#include "cloud/bcloudauth.h"
#include "cloud/bcloudlog.h"
#include "common/boundary/bcoutsidereply.h"
#include "project/bcproject.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <algorithm>

namespace bcloudapi {

// The slot is built on first use and handed out by reference, so the atomic load in instance() and
// the atomic store in setInstance() work on one and the same pointer.
std::shared_ptr<BcloudApi> &apiInstanceSlot()
{
    static std::shared_ptr<BcloudApi> api;
    return api;
}

// An id from the service as one path segment, whatever it holds.
QString segment(const QString &id)
{
    // Percent-encoding yields plain ASCII, so fromLatin1 loses nothing. A slash inside an id
    // becomes %2F: "a/b" gives "a%2Fb" and stays one segment instead of opening a second one.
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

QByteArray compact(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QJsonObject descriptorOf(const BcProject &project)
{
    QJsonObject object;
    project.cloudDescriptor(object);
    return object;
}

// Merges a list reply into records keyed by "_id": known ones are read in place, so
// held pointers see the new values; new ones are made; the missing ones leave.
template <typename Record, typename Find, typename Add>
QStringList mergeById(const QJsonArray &array, Find find, Add add)
{
    // Collects the ids the reply listed; the callers drop every record whose id is not in here.
    // This relies on readJson storing "_id" as the record's id, because the callers file and prune
    // new records by that field.
    QStringList seen;
    for (const QJsonValue &value : array) {
        if (!value.isObject())
            continue;
        const QJsonObject object = value.toObject();
        // A missing or non-string "_id" reads as an empty string here.
        const QString id = object.value(QStringLiteral("_id")).toString();
        // A record no request could name is no record of the service's.
        if (!BcloudAuth::isOnePart(id)) {
            qCWarning(lcCloud).noquote() << "a listed record's id cannot name it:" << id;
            // Skipping before the append also means a record already held under such an id counts
            // as not listed, and the caller removes it.
            continue;
        }
        seen.append(id);
        // The lookup runs afresh for each entry, so an id listed twice finds the record its first
        // entry added and is read into it again, not added a second time.
        if (const std::shared_ptr<Record> known = find(id)) {
            known->readJson(object);
        } else {
            auto record = std::make_shared<Record>();
            record->readJson(object);
            add(record);
        }
    }
    return seen;
}

} // namespace bcloudapi

using namespace bcloudapi;

BcloudApi::BcloudApi()
{
    // Registration lets these shared pointers be carried as arguments through queued signal
    // connections.
    qRegisterMetaType<BcloudAccountSPtr>();
    qRegisterMetaType<BcloudProjectSPtr>();
    // Emitting updateSub is thus enough to refresh the current account's subscription; the sender
    // needs no knowledge of the account.
    connect(this, &BcloudApi::updateSub, this, &BcloudApi::slotUpdateSub);
}

BcloudApi::~BcloudApi() = default;

BcloudApiSPtr BcloudApi::instance()
{
    // The returned copy shares ownership, so the client stays alive for the caller even if
    // setInstance() replaces it meanwhile. It is null until an instance is set.
    return std::atomic_load(&apiInstanceSlot());
}

void BcloudApi::setInstance(const BcloudApiSPtr &api)
{
    std::atomic_store(&apiInstanceSlot(), api);
}

BcAsyncProgressSPtr BcloudApi::requestAccountList()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return {};
    BcAsyncProgressSPtr progress = auth->apiGet(QStringLiteral("/api/account/list"));
    // The handler holds a raw pointer because a shared one stored in the progress's own connection
    // would keep the progress alive through itself. The sender exists while it emits, so the
    // pointer is valid there. With this as context, the connection ends with the client.
    connect(progress.data(), &BcAsyncProgress::finished, this, [this, progress = progress.data()](bool success) {
        if (!success) {
            // A failed request empties the list, while the current and default accounts are kept.
            m_accounts.clear();
            emit accountsUpdated();
            return;
        }
        const QJsonDocument document = progress->resultJson();
        // A successful reply of another form changes nothing and emits nothing; requestAccounts()
        // turns that case into an error text for its caller.
        if (!document.isArray())
            return;
        const QStringList seen = mergeById<BcloudAccount>(
            document.array(), [this](const QString &id) { return accountById(id); },
            [this](const BcloudAccountSPtr &account) { m_accounts.append(account); });
        // Removes what the reply did not list. With a, b and c held and a and c listed, b goes; an
        // empty array removes all of them.
        m_accounts.erase(std::remove_if(m_accounts.begin(), m_accounts.end(),
                                        [&seen](const BcloudAccountSPtr &account) { return !seen.contains(account->id); }),
                         m_accounts.end());
        // The merge may have renamed the current account in place, without a call to
        // setCurrentAccount(), so the copied names have to be refreshed here.
        rememberCurrentNames();
        emit accountsUpdated();
        if (const BcloudAccountSPtr account = accountById(m_defaultAccountId))
            m_defaultAccount = account;
        // Runs last, so a listener of currentAccountChanged finds the new list already in place
        // and announced.
        chooseCurrentAccount();
    });
    return progress;
}

void BcloudApi::chooseCurrentAccount()
{
    // An account already chosen survives a reload of the list. Otherwise, with a and b listed, a
    // default of b selects b, an unlisted default selects a, and an empty list selects nothing.
    if (m_currentAccount)
        return;
    if (const BcloudAccountSPtr account = accountById(m_defaultAccountId))
        setCurrentAccount(account);
    else if (!m_accounts.isEmpty())
        setCurrentAccount(m_accounts.first());
}

BcAsyncProgressSPtr BcloudApi::requestAccounts()
{
    // A load still running is handed to the new caller; a finished one is replaced by a fresh load
    // below.
    if (m_accountsLoad && !m_accountsLoad->isFinished)
        return m_accountsLoad;
    const BcAsyncProgressSPtr info = requestUserInfo();
    if (!info)
        return {};
    auto load = BcAsyncProgressSPtr::create();
    m_accountsLoad = load;
    // requestUserInfo() connected its own handler first, and Qt calls handlers in connection
    // order, so the default account id is stored before the list is asked for.
    connect(info.data(), &BcAsyncProgress::finished, this, [this, load, info = info.data()](bool success) {
        const BcloudAuthSPtr auth = BcloudAuth::instance();
        // Only a request that succeeded is checked for its form; a failed one keeps its own error
        // text.
        const QString unread = success ? unreadableAnswer(info->result.toByteArray(), Answer::Object) : QString();
        // A log-out while the user was asked for ends the load.
        const BcAsyncProgressSPtr list =
            success && unread.isEmpty() && auth && auth->isLoggedIn(true) ? requestAccountList() : BcAsyncProgressSPtr();
        if (!list) {
            load->errorText = unread.isEmpty() ? info->errorText : unreadableText(unread);
            load->finish(false);
            return;
        }
        // Again the handler inside requestAccountList() was connected earlier, so the accounts and
        // the current account are set by the time load finishes. The lambda's shared pointer keeps
        // load alive until then.
        connect(list.data(), &BcAsyncProgress::finished, load.data(), [load, list = list.data()](bool listed) {
            const QString unread = listed ? unreadableAnswer(list->result.toByteArray(), Answer::AccountList) : QString();
            load->errorText = unread.isEmpty() ? list->errorText : unreadableText(unread);
            load->finish(listed && unread.isEmpty());
        });
    });
    return load;
}

BcAsyncProgressSPtr BcloudApi::requestUserInfo()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return {};
    BcAsyncProgressSPtr progress = auth->apiGet(QStringLiteral("/api/user/me"));
    connect(progress.data(), &BcAsyncProgress::finished, this, [this, progress = progress.data()](bool success) {
        // Cleared before the reply is judged, so a failed or unreadable answer leaves no user
        // name, while the earlier default account id and config stay.
        m_userName.clear();
        const QJsonDocument document = progress->resultJson();
        if (!success || !document.isObject())
            return;
        const QJsonObject object = document.object();
        m_userName = object.value(QStringLiteral("username")).toString();
        m_defaultAccountId = object.value(QStringLiteral("defaultAccount")).toString();
        // On a first load the account list is still empty and this finds nothing;
        // requestAccountList() then resolves the stored id. With a list already held, a changed
        // default takes effect right here.
        if (const BcloudAccountSPtr account = accountById(m_defaultAccountId)) {
            m_defaultAccount = account;
            // Through the setter, so every cloud window hears which account is current.
            if (!m_currentAccount)
                setCurrentAccount(account);
        }
        m_config = object.value(QStringLiteral("config")).toObject();
    });
    return progress;
}

// Asks the same address as requestUserInfo() but connects no handler, so no member changes and the
// caller reads the answer from the progress itself.
BcAsyncProgressSPtr BcloudApi::queryUserInfo()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    return auth ? auth->apiGet(QStringLiteral("/api/user/me")) : BcAsyncProgressSPtr();
}

BcAsyncProgressSPtr BcloudApi::requestAccountLimits(const BcloudAccountSPtr &account)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !account)
        return {};
    BcAsyncProgressSPtr progress = auth->apiGet(QStringLiteral("/api/account/%1/limits").arg(segment(account->id)));
    // The captured shared pointer keeps the account alive until the reply, even if a new list or a
    // log-out drops it from m_accounts.
    connect(progress.data(), &BcAsyncProgress::finished, this, [this, account, progress = progress.data()](bool success) {
        const QJsonDocument document = progress->resultJson();
        if (!success || !document.isObject())
            return;
        account->readLimits(document.object());
        // The values are read in before either signal goes out: one from the record for those
        // watching this account, one from the client for those watching any account.
        emit account->accountLimitsUpdated(account->storageUsage, account->storageLimit);
        emit accountLimitUpdated(account);
    });
    return progress;
}

BcAsyncProgressSPtr BcloudApi::updateTokens(BcloudAccountSPtr account)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !account)
        return {};
    BcAsyncProgressSPtr progress = auth->apiGet(QStringLiteral("/api/account/%1/tokens").arg(segment(account->id)));
    connect(progress.data(), &BcAsyncProgress::finished, this, [this, account, progress = progress.data()](bool success) {
        const QJsonDocument document = progress->resultJson();
        if (!success || !document.isObject())
            return;
        // A missing or non-numeric "available" reads as 0. The limits signals are reused with
        // unchanged storage figures, so a listener interested in tokens has to read them from the
        // record.
        account->tokens = document.object().value(QStringLiteral("available")).toDouble();
        emit account->accountLimitsUpdated(account->storageUsage, account->storageLimit);
        emit accountLimitUpdated(account);
    });
    return progress;
}

BcAsyncProgressSPtr BcloudApi::requestUpdateSub(const BcloudAccountSPtr &account)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !account)
        return {};
    BcAsyncProgressSPtr progress = auth->apiGet(QStringLiteral("/api/account/%1/updatesub").arg(segment(account->id)));
    // The limits are fetched only after the service has accepted the update. The returned progress
    // covers the update alone, so the new limits arrive later, through accountLimitUpdated.
    connect(progress.data(), &BcAsyncProgress::finished, this, [this, account](bool success) {
        if (success)
            requestAccountLimits(account);
    });
    return progress;
}

void BcloudApi::slotUpdateSub()
{
    if (m_currentAccount)
        requestUpdateSub(m_currentAccount);
}

BcAsyncProgressSPtr BcloudApi::requestProjectList()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !m_currentAccount)
        return {};
    // The account is taken at the time of the call; a later change of the current account does not
    // start a new request by itself.
    BcAsyncProgressSPtr progress =
        auth->apiGet(QStringLiteral("/api/account/%1/projects").arg(segment(m_currentAccount->id)));
    connect(progress.data(), &BcAsyncProgress::finished, this, [this, progress = progress.data()](bool success) {
        // As with the accounts, a failure empties the list and says so, while a successful reply
        // that is no array leaves it untouched.
        if (!success) {
            m_projects.clear();
            emit projectsUpdated();
            return;
        }
        const QJsonDocument document = progress->resultJson();
        if (!document.isArray())
            return;
        const QStringList seen = mergeById<BcloudProject>(
            document.array(), [this](const QString &id) { return m_projects.value(id); },
            [this](const BcloudProjectSPtr &project) { m_projects.insert(project->id, project); });
        // erase() returns the iterator after the removed entry, so only the keeping branch may
        // advance. With keys a, b, c and only a and c listed, b is erased and the loop goes on at
        // c.
        for (auto it = m_projects.begin(); it != m_projects.end();) {
            if (seen.contains(it.key()))
                ++it;
            else
                it = m_projects.erase(it);
        }
        emit projectsUpdated();
    });
    return progress;
}

BcAsyncProgressSPtr BcloudApi::createProject(const BcloudAccountSPtr &account, const std::shared_ptr<BcProject> &project,
                                             const QString &folder)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !account || !project)
        return {};
    // The folder is inserted after the descriptor is filled, so a given folder replaces one the
    // descriptor may hold, and an empty one leaves the descriptor as it is.
    QJsonObject object = descriptorOf(*project);
    if (!folder.isEmpty())
        object.insert(QStringLiteral("folder"), folder);
    return auth->apiPost(QStringLiteral("/api/account/%1/addproject").arg(segment(account->id)), compact(object));
}

BcAsyncProgressSPtr BcloudApi::updateProject(const std::shared_ptr<BcProject> &project)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !project)
        return {};
    return auth->apiPut(QStringLiteral("/api/project/%1/update").arg(segment(project->cloudId())),
                        compact(descriptorOf(*project)));
}

BcAsyncProgressSPtr BcloudApi::updateStats(const QString &id)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    return auth ? auth->apiPost(QStringLiteral("/api/project/%1/update_stats").arg(segment(id)), QByteArray())
                : BcAsyncProgressSPtr();
}

BcAsyncProgressSPtr BcloudApi::updateProjectStats(const std::shared_ptr<BcProject> &project)
{
    return project ? updateStats(project->cloudId()) : BcAsyncProgressSPtr();
}

BcAsyncProgressSPtr BcloudApi::invalidateProject(const std::shared_ptr<BcProject> &project)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !project)
        return {};
    return auth->apiPost(QStringLiteral("/api/project/%1/invalidate").arg(segment(project->cloudId())), QByteArray());
}

// The record stays in m_projects after the deletion; it leaves with the next requestProjectList()
// whose answer no longer lists it.
BcAsyncProgressSPtr BcloudApi::deleteProject(const QString &id)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    return auth ? auth->apiDelete(QStringLiteral("/api/project/%1/delete").arg(segment(id))) : BcAsyncProgressSPtr();
}

BcAsyncProgressSPtr BcloudApi::queryFileInfo(const QString &id, const QStringList &files)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return {};
    // The names travel in the body, not in the address, as in {"files":["a.png","b.png"]}.
    const QJsonObject object{{QStringLiteral("files"), QJsonArray::fromStringList(files)}};
    return auth->apiPost(QStringLiteral("/api/project/%1/fileinfo").arg(segment(id)), compact(object));
}

QString BcloudApi::encodedUploadPath(const QString &remotePath)
{
    // split() keeps empty parts, so "a//b" yields a, an empty part and b, and a leading slash
    // yields an empty first part. One refused part refuses the whole path. Encoding part by part
    // keeps the separators: "out/my file.png" becomes "/upload/out/my%20file.png".
    const QStringList parts = remotePath.split(QLatin1Char('/'));
    QString path = QStringLiteral("/upload");
    for (const QString &part : parts) {
        // A file of the output stays inside its project's folder.
        if (!BcloudAuth::isOnePart(part) || part.contains(QLatin1Char('\\')))
            return QString();
        path += QLatin1Char('/') + segment(part);
    }
    return path;
}

QString BcloudApi::unreadableAnswer(const QByteArray &body, Answer form)
{
    // Tested before parsing, so an empty body gets its own words and not those for broken JSON.
    if (body.trimmed().isEmpty())
        return tr("it was empty");
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // Only the size is told, so none of the foreign body reaches the message.
    if (error.error != QJsonParseError::NoError)
        return tr("it is not the service's JSON (%1 bytes)").arg(body.size());
    bool fits = false;
    switch (form) {
    case Answer::Object:
        fits = document.isObject();
        break;
    case Answer::Project: {
        // For a document that is no object, object() is empty and so is the id, which then falls
        // through to the general text below.
        const QString id = document.object().value(QStringLiteral("_id")).toString();
        // The id becomes a part of the address of every later request about the project.
        if (document.isObject() && !id.isEmpty() && !BcloudAuth::isOnePart(id))
            return tr("it names the project '%1', which no address can hold").arg(id);
        fits = document.isObject() && !id.isEmpty();
        break;
    }
    case Answer::FileList: {
        const QJsonValue result = document.object().value(QStringLiteral("result"));
        // A missing "result" is accepted, so {} fits, but {"result":null} does not, because null
        // is a present value and no array.
        fits = document.isObject() && (result.isUndefined() || result.isArray());
        break;
    }
    case Answer::AccountList:
        fits = document.isArray();
        break;
    }
    return fits ? QString() : tr("it is JSON of another form than the service gives");
}

QString BcloudApi::unreadableAnswer(QNetworkReply *reply, const QByteArray &body, Answer form)
{
    // "application/json", or a "+json" type, with or without its parameters.
    const QString type =
        reply->header(QNetworkRequest::ContentTypeHeader).toString().section(QLatin1Char(';'), 0, 0).trimmed().toLower();
    // The type is judged before the body, so an HTML page is reported as text/html and not as a
    // parse error. "Application/JSON; charset=utf-8" has been cut and lowered to
    // "application/json" by now and passes.
    if (type != QLatin1String("application/json") && !type.endsWith(QLatin1String("+json")))
        return type.isEmpty() ? tr("it has no content type") : tr("it is %1, not the service's JSON").arg(type);
    return unreadableAnswer(body, form);
}

QString BcloudApi::unconfirmedUpload(const QByteArray &body, const QString &remotePath, qint64 size)
{
    // A body that does not parse gives an empty object and ends at the missing "file" below.
    const QJsonObject answer = QJsonDocument::fromJson(body).object();
    const QJsonValue error = answer.value(QStringLiteral("error"));
    if (!error.isUndefined()) {
        const QString said = error.toVariant().toString();
        return tr("the cloud service answered: %1").arg(said.isEmpty() ? tr("an error without words") : said);
    }
    // The service names the file it stored and its size: anything else is no word that
    // this file is there.
    const QJsonValue file = answer.value(QStringLiteral("file"));
    const QJsonValue stored = answer.value(QStringLiteral("size"));
    if (!file.isString() || !stored.isDouble())
        return unreadableText(tr("it does not name the stored file and its size"));
    // The name must equal the path as it was sent, unencoded and in the same case. JSON numbers
    // are doubles, which hold whole byte counts exactly up to 2 to the power of 53. A file of 2048
    // bytes answered with size 1024 is thus reported as not stored.
    if (file.toString() != remotePath || qint64(stored.toDouble()) != size)
        return unreadableText(tr("it names %1 of %2 bytes, not the %3 bytes sent")
                                  .arg(file.toString()).arg(qint64(stored.toDouble())).arg(size));
    return QString();
}

QString BcloudApi::unreadableText(const QString &reason)
{
    return tr("The cloud service's answer could not be read: %1.").arg(reason);
}

BcAsyncProgressSPtr BcloudApi::uploadFile(const QString &localPath, const QString &remotePath,
                                          const std::shared_ptr<BcProject> &project)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth || !project)
        return {};
    auto progress = BcAsyncProgressSPtr::create();
    progress->setLabel(tr("Uploading Image..."));
    const QString encoded = encodedUploadPath(remotePath);
    // A refused path still returns a progress, which fails a moment later; a null return is kept
    // for a missing sign-in object or project.
    if (encoded.isEmpty()) {
        qCDebug(lcCloud).noquote() << "refused upload path" << remotePath;
        failUploadLater(progress, QStringLiteral("refused upload path ") + remotePath);
        return progress;
    }
    // The encoded path is joined after arg() has run, so its percent escapes cannot be taken for
    // place markers.
    const QUrl url = auth->apiUrl(QStringLiteral("/api/project/%1").arg(segment(project->cloudId())) + encoded);
    postUpload(progress, localPath, url, remotePath, true);
    return progress;
}

void BcloudApi::failUploadLater(const BcAsyncProgressSPtr &progress, const QString &message)
{
    // Finishing from the event loop gives the caller time to connect to the returned progress;
    // finishing at once would emit before anyone listens. The lambda's shared pointer keeps the
    // progress alive until the timer fires.
    QTimer::singleShot(0, progress.data(), [progress, message] {
        progress->logMessage(message);
        progress->finish(false);
    });
}

void BcloudApi::postUpload(const BcAsyncProgressSPtr &progress, const QString &localPath, const QUrl &url,
                           const QString &remotePath, bool mayRenew)
{
    // Looked up again on each attempt, since the user may have signed out before the second one.
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth) {
        failUploadLater(progress, QStringLiteral("signed out during the upload of ") + remotePath);
        return;
    }
    // Each attempt opens the file anew, so a repeated upload starts at the first byte. Until
    // setParent() below hands the file to the reply it has no owner, which is why the failing
    // branch deletes it by hand.
    auto *file = new QFile(localPath);
    if (!file->open(QIODevice::ReadOnly)) {
        delete file;
        const QString message = QStringLiteral("error opening  file ") + localPath;
        qCDebug(lcCloud).noquote() << message;
        failUploadLater(progress, message);
        return;
    }
    // Read on each attempt, so the second one carries the renewed token. The value is also kept
    // for afterCloudReply(), which receives the token this request was sent with.
    const QString token = auth->cloudAccessToken();
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/octet-stream"));
    // The timeout counts time without any bytes moving, not the whole duration, so a long upload
    // that keeps progressing is not cut off.
    request.setTransferTimeout(BcloudAuth::transferTimeoutMs);
    // Redirects are followed only to the same scheme, host and port, so neither the token nor the
    // file is sent on to another host.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // Taken before sending, as the figure the service's answer is later compared with.
    const qint64 size = file->size();
    QNetworkReply *reply = auth->uploadManager()->post(request, file);
    // post() reads from the file while sending, so the file must live as long as the reply; as its
    // child it is deleted with it.
    file->setParent(reply);
    connect(reply, &QNetworkReply::errorOccurred, progress.data(),
            [reply] { qCDebug(lcCloud).noquote() << "upload:" << reply->errorString(); });
    connect(reply, &QNetworkReply::uploadProgress, progress.data(), [progress, reply](qint64 sent, qint64 total) {
        // Counting in KiB keeps the figures within an int: 3 GiB is 3221225472 bytes, beyond its
        // maximum of 2147483647, but only 3145728 KiB.
        if (total != 0) {
            progress->setValue(int(sent / 1024));
            progress->setMaximum(int(total / 1024));
        }
        // A cancel is noticed here, at the next progress report, and the progress is then finished
        // by the handler of the reply's finished signal.
        if (progress->isCanceled())
            BcOutsideReply::abort(reply);
    });
    // The weak pointer keeps a running upload from prolonging the life of BcloudAuth. If that is
    // gone when the reply ends, the result is settled without a renewal.
    const std::weak_ptr<BcloudAuth> weakAuth = auth;
    connect(reply, &QNetworkReply::finished, progress.data(), [weakAuth, progress, reply, localPath, url, remotePath, token, mayRenew, size] {
        // Settles the upload with this reply. The other callback below sends the file again with
        // mayRenew false, so a file goes out at most twice, and a cancelled upload is not renewed.
        const auto answer = [progress, reply, remotePath, size] { finishUpload(progress, reply, remotePath, size); };
        const BcloudAuthSPtr auth = weakAuth.lock();
        if (!auth) {
            answer();
            return;
        }
        // An access token that expired during the run is renewed once (one renewal for
        // every upload refused meanwhile) and the file sent again.
        auth->afterCloudReply(reply, token, mayRenew && !progress->isCanceled(), progress.data(), answer,
                              [progress, localPath, url, remotePath] { postUpload(progress, localPath, url, remotePath, false); });
    });
}

void BcloudApi::finishUpload(const BcAsyncProgressSPtr &progress, QNetworkReply *reply, const QString &remotePath,
                             qint64 size)
{
    // This runs inside the reply's own finished signal, so the deletion has to wait for the event
    // loop. The uploaded file, a child of the reply, goes with it.
    reply->deleteLater();
    if (reply->error() == QNetworkReply::NoError) {
        // Only the service's own answer says the file is stored: a page a proxy or a
        // captive portal answers with leaves the file missing.
        const QByteArray body = BcloudAuth::replyBody(reply);
        const QString unread = unreadableAnswer(reply, body, Answer::Object);
        // The form is checked first, then the content; just one of the two reasons is told, and
        // success needs both to be empty.
        const QString unconfirmed = unread.isEmpty() ? unconfirmedUpload(body, remotePath, size) : unreadableText(unread);
        if (unconfirmed.isEmpty()) {
            progress->finish(true);
            return;
        }
        qCWarning(lcCloud).noquote() << "File:" << remotePath << "not confirmed:" << unconfirmed;
        progress->logMessage(tr("%1 was not stored: %2").arg(remotePath, unconfirmed));
        progress->finish(false);
        return;
    }
    // A cancel also ends as a network error, but one the user asked for, so it is not logged as a
    // failure; the progress still finishes as unsuccessful.
    if (!progress->isCanceled()) {
        // A reply body is the service's words, not ours: it may hold anything up to the
        // reply limit, and the log and the progress messages keep only what it was.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const qint64 bytes = BcloudAuth::replyBody(reply).size();
        qCDebug(lcCloud).noquote() << "File: " + remotePath << "status" << status << '\n'
                                   << reply->rawHeaderPairs().size() << "headers," << bytes << "bytes of body";
        qCCritical(lcCloud) << "Bcloud error upload:" << reply->error();
        const QString why = BcOutsideReply::errorText(reply);
        progress->logMessage(QStringLiteral("network error :") + why);
    }
    progress->finish(false);
}

BcAsyncProgressSPtr BcloudApi::downloadPreview(const QString &projectId)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const BcloudProjectSPtr project = m_projects.value(projectId);
    // A null return means that nothing was started. A preview that failed once is not asked for
    // again while its record keeps previewFailed set, so a window may call this freely without
    // repeating a failing request.
    if (!auth || !project || project->previewUrl().isEmpty() || project->previewLoading || project->previewFailed)
        return {};
    const QUrl url(project->previewUrl());
    if (!BcloudAuth::isSafePublicUrl(url))
        return {};
    // Set before the request goes out, so a second call during the download returns at the check
    // above.
    project->previewLoading = true;
    auto progress = BcAsyncProgressSPtr::create();
    // The request is built by hand, without buildRequest(), and no access token is put into it
    // here.
    QNetworkRequest request(url);
    request.setTransferTimeout(BcloudAuth::transferTimeoutMs);
    QNetworkReply *reply = auth->networkManager()->get(request);
    // The shared pointer keeps the record alive even if a new list drops the project during the
    // download.
    connect(reply, &QNetworkReply::finished, this, [project, progress, reply] {
        reply->deleteLater();
        project->previewLoading = false;
        const QByteArray body = BcloudAuth::replyBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcCloud).noquote() << "preview" << reply->url().toString() << "status"
                                       << reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            qCCritical(lcCloud).noquote() << "Download Image error:" << reply->errorString();
            project->previewFailed = true;
            progress->finish(false);
            return;
        }
        // The bytes are stored as received, without decoding, and before finish(), so a listener
        // finds them at once.
        project->previewBytes = body;
        progress->finish(true);
    });
    return progress;
}

void BcloudApi::logout()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return;
    // The program forgets every token at once, whether the service answers or not, so
    // the log-out holds offline too. The signals also drop the kept tokens, those the
    // secret store has not handed over yet included.
    const bool makerHeld = !auth->refreshToken(false).isEmpty();
    const BcAsyncProgressSPtr revoke = auth->revokeBcrestToken(false);
    if (!makerHeld)
        emit auth->revoked();
    // The request carries the access token it ends. Its failure is not a request error
    // for every cloud window: the log-out took effect here, and the user hears once
    // that the service could not be told.
    QNetworkReply *reply = auth->networkManager()->get(auth->buildRequest(auth->apiUrl(QStringLiteral("/api/logout")), true));
    // Has to follow buildRequest() above, which needs the access token that is dropped here.
    auth->clearCloudTokens();
    emit auth->bcloudRevoked();
    m_projects.clear();
    m_accounts.clear();
    // Comes after both lists are cleared, so listeners of currentAccountChanged find them empty.
    // The copied account names are emptied by it too.
    setCurrentAccount(BcloudAccountSPtr());
    m_defaultAccount.reset();
    emit accountsUpdated();
    emit projectsUpdated();

    struct Telling {
        int open = 0;
        QStringList failures;
    };
    // Shared by both reply handlers, as they run after logout() has returned.
    auto telling = std::make_shared<Telling>();
    const auto ended = [this, telling](const QString &failure) {
        if (!failure.isEmpty() && !telling->failures.contains(failure))
            telling->failures.append(failure);
        // The last answer to arrive reports for both. If both fail with the same text, the signal
        // carries it once; different texts are joined as two lines, and two successes emit
        // nothing.
        if (--telling->open == 0 && !telling->failures.isEmpty())
            emit logoutNotDelivered(telling->failures.join(QLatin1Char('\n')));
    };
    // Set before the handlers are connected: with two requests the first answer lowers it to 1 and
    // stays silent, the second lowers it to 0.
    telling->open = revoke ? 2 : 1;
    if (revoke) {
        connect(revoke.data(), &BcAsyncProgress::finished, this, [ended, revoke = revoke.data()](bool success) {
            ended(success ? QString() : revoke->errorText);
        });
    }
    connect(reply, &QNetworkReply::finished, this, [reply, ended] {
        reply->deleteLater();
        const bool told = reply->error() == QNetworkReply::NoError;
        qCDebug(lcCloud) << "cloud log-out answered" << told;
        if (!told)
            qCCritical(lcCloud).noquote() << "BC error logout:" << reply->errorString();
        ended(told ? QString() : reply->errorString());
    });
}

BcloudAccountSPtr BcloudApi::accountById(const QString &id) const
{
    // Entries can be used without a null check, because the list is filled only with records that
    // mergeById() has just made.
    for (const BcloudAccountSPtr &account : m_accounts) {
        if (account->id == id)
            return account;
    }
    return {};
}

void BcloudApi::setCurrentAccount(const BcloudAccountSPtr &account)
{
    // Pointers are compared, not ids. A reload updates the record in place and keeps its pointer,
    // so new values alone are not announced as a change of account.
    if (account == m_currentAccount)
        return;
    m_currentAccount = account;
    // Done before the signal, so a listener that asks for currentAccountNames() gets the new ones.
    rememberCurrentNames();
    emit currentAccountChanged(account);
}

void BcloudApi::rememberCurrentNames()
{
    // Other threads read this copy and not the account record, whose fields are rewritten by
    // replies without a lock. With no current account both names are empty.
    QMutexLocker lock(&m_namesMutex);
    m_currentNames = m_currentAccount ? AccountNames{m_currentAccount->accountName, m_currentAccount->accountLabel}
                                      : AccountNames();
}

BcloudApi::AccountNames BcloudApi::currentAccountNames() const
{
    QMutexLocker lock(&m_namesMutex);
    // The copy is made before the lock is released, so name and label belong to the same account.
    return m_currentNames;
}
