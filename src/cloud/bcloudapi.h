// The client of the cloud service's REST interface: the user's accounts and their limits,
// the projects of the current account, creating, updating, deleting and filling
// projects, previews and logout. It keeps the last lists it received and announces their
// changes. The requests go through the process-wide BcloudAuth, which holds the tokens.
#pragma once

#include "cloud/bcloudaccount.h"
#include "cloud/bcloudproject.h"
#include "common/bcasyncprogress.h"

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QObject>

#include <memory>

class BcProject;
class QNetworkReply;
class QUrl;
class BcloudApi;
using BcloudApiSPtr = std::shared_ptr<BcloudApi>;

class BcloudApi : public QObject
{
    Q_OBJECT

public:
    BcloudApi();
    ~BcloudApi() override;

    static BcloudApiSPtr instance();
    static void setInstance(const BcloudApiSPtr &api);

    BcAsyncProgressSPtr requestUserInfo();
    // The user, then the account list: afterwards an account is current (the user's
    // default account, else the first listed). Callers that ask while a load runs share
    // it; the progress succeeds when both requests did.
    BcAsyncProgressSPtr requestAccounts();
    BcAsyncProgressSPtr queryUserInfo();
    BcAsyncProgressSPtr requestAccountLimits(const BcloudAccountSPtr &account);
    BcAsyncProgressSPtr requestUpdateSub(const BcloudAccountSPtr &account);
    BcAsyncProgressSPtr createProject(const BcloudAccountSPtr &account, const std::shared_ptr<BcProject> &project,
                                      const QString &folder);
    BcAsyncProgressSPtr updateProject(const std::shared_ptr<BcProject> &project);
    BcAsyncProgressSPtr updateStats(const QString &id);
    BcAsyncProgressSPtr updateProjectStats(const std::shared_ptr<BcProject> &project);
    BcAsyncProgressSPtr invalidateProject(const std::shared_ptr<BcProject> &project);
    BcAsyncProgressSPtr deleteProject(const QString &id);
    BcAsyncProgressSPtr queryFileInfo(const QString &id, const QStringList &files);
    // Streams the file; a remote path with an empty, "." or ".." segment is refused.
    BcAsyncProgressSPtr uploadFile(const QString &localPath, const QString &remotePath,
                                   const std::shared_ptr<BcProject> &project);
    BcAsyncProgressSPtr downloadPreview(const QString &projectId);
    // Forgets every token and list at once and tells the service; logoutNotDelivered
    // follows when it could not be told.
    void logout();

    BcloudAccountSPtr accountById(const QString &id) const;
    void setCurrentAccount(const BcloudAccountSPtr &account);
    BcloudAccountSPtr currentAccount() const { return m_currentAccount; }
    BcloudAccountSPtr defaultAccount() const { return m_defaultAccount; }
    QList<BcloudAccountSPtr> accounts() const { return m_accounts; }
    QMap<QString, BcloudProjectSPtr> projects() const { return m_projects; }
    QString userName() const { return m_userName; }
    QJsonObject config() const { return m_config; }

    // The current account's name and label for the subscription page, safe to read from
    // the preview server's threads.
    struct AccountNames {
        QString name;
        QString label;
    };
    AccountNames currentAccountNames() const;

    // "/upload/" followed by the encoded remote path; empty when the path is refused.
    static QString encodedUploadPath(const QString &remotePath);

    // The forms of the service's answers that the client reads. A reply that arrived whole
    // may still be no answer of the service (a proxy's or a captive portal's page, a body
    // cut short): it is read only when it has the form its request is answered with.
    enum class Answer {
        Object, // a JSON object
        Project, // a project's record: an object with a non-empty "_id"
        FileList, // an object whose "result", when present, is an array
        AccountList, // an array
    };
    // Why body is not the service's answer of that form, in words that follow "the cloud
    // service's answer could not be read: "; empty when it is.
    static QString unreadableAnswer(const QByteArray &body, Answer form);
    // The same for a reply in hand, whose content type must be JSON too.
    static QString unreadableAnswer(QNetworkReply *reply, const QByteArray &body, Answer form);
    // "The cloud service's answer could not be read: " with the reason.
    static QString unreadableText(const QString &reason);
    // Why the JSON answer to an upload does not say that remotePath is stored with size
    // bytes, as the service says it ({"file": path, "size": bytes}); the service's own
    // error when it gives one. Empty when it does say so.
    static QString unconfirmedUpload(const QByteArray &body, const QString &remotePath, qint64 size);

signals:
    void projectsUpdated();
    void accountsUpdated();
    void accountLimitUpdated(BcloudAccountSPtr account);
    void currentAccountChanged(BcloudAccountSPtr account);
    void updateSub();
    // The log-out took effect here, but the service could not be told; reason says why.
    void logoutNotDelivered(QString reason);

public slots:
    BcAsyncProgressSPtr requestProjectList();
    BcAsyncProgressSPtr requestAccountList();
    BcAsyncProgressSPtr updateTokens(BcloudAccountSPtr account);
    void slotUpdateSub();

private:
    // Sends the file once; a first 401 renews the token and sends it again.
    static void postUpload(const BcAsyncProgressSPtr &progress, const QString &localPath, const QUrl &url,
                           const QString &remotePath, bool mayRenew);
    static void finishUpload(const BcAsyncProgressSPtr &progress, QNetworkReply *reply, const QString &remotePath,
                             qint64 size);
    static void failUploadLater(const BcAsyncProgressSPtr &progress, const QString &message);
    void rememberCurrentNames();
    // Makes the default account current, else the first listed one, when none is.
    void chooseCurrentAccount();

    QString m_userName;
    BcloudAccountSPtr m_defaultAccount;
    BcloudAccountSPtr m_currentAccount;
    QJsonObject m_config;
    QString m_defaultAccountId;
    QMap<QString, BcloudProjectSPtr> m_projects;
    QList<BcloudAccountSPtr> m_accounts;
    mutable QMutex m_namesMutex;
    AccountNames m_currentNames;
    BcAsyncProgressSPtr m_accountsLoad;
};
