// The credentials of the user's two accounts, the maker's web site and the cloud
// service, and every token operation: the browser log-in (authorization code with
// PKCE, back through the preview server), the password grant, refreshes, the exchange
// of the maker-site token for cloud tokens and the revocation. It also sends the REST
// requests of BcloudApi, as they need the tokens.
//
// The program is a public client: it holds no client secret. Tokens, codes, verifiers
// and passwords never reach a log line, an error report or a box.
#pragma once

#include "common/bcasyncprogress.h"

#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <memory>

class BcloudAuth;
class BcloudAuthServerHandler;
class QNetworkAccessManager;
using BcloudAuthSPtr = std::shared_ptr<BcloudAuth>;

// Scheme and host of the three services, without a trailing slash.
struct BcloudHosts {
    QString makerSite;
    QString api;
    QString dashboard;
};

// Tells windows that the process-wide client appeared or went, or that the tokens it
// holds changed, so commands that depend on the sign-in follow it without holding the
// client.
class BcloudSessionSignals : public QObject
{
    Q_OBJECT

signals:
    void changed();
};

class BcloudAuth : public QObject
{
    Q_OBJECT

public:
    BcloudAuth();
    ~BcloudAuth() override;

    // The process-wide object; null until the application created the cloud client.
    static BcloudAuthSPtr instance();
    static void setInstance(const BcloudAuthSPtr &auth);
    static BcloudSessionSignals *sessionSignals();

    // The hosts below the maker's domain (BcloudHost::makerSiteDomain), or the test
    // hosts when set.
    static BcloudHosts hosts();
    // Tests point the client at a fake service; empty hosts restore the real ones.
    static void setTestHosts(const BcloudHosts &hosts);
    // Whether a public address may be fetched or opened: HTTPS only (and the test
    // service's loopback address while test hosts are set).
    static bool isSafePublicUrl(const QUrl &url);

    static constexpr int transferTimeoutMs = 30000;
    // How long an issued browser log-in stays acceptable.
    static constexpr int stateLifetimeSeconds = 600;

    QString clientId() const { return m_clientId; }
    QString makerSiteBase() const { return m_hosts.makerSite; }
    QString apiBase() const { return m_hosts.api; }
    QString dashboardBase() const { return m_hosts.dashboard; }

    bool isLoggedIn(bool cloud) const;
    // Whether any token, of either account, is held: a log-out has something to forget.
    bool holdsTokens() const;
    QString refreshToken(bool cloud) const;
    void setAccessToken(const QString &token, bool cloud);
    void setRefreshToken(const QString &token, bool cloud);
    QDateTime accessExpiry(bool cloud) const;

    // Starts the authorization-code flow in the desktop browser; the attempt's state.
    QString openAuthorizationPage();
    // Gives up that attempt: its call-back is refused from now on.
    void cancelAuthorization(const QString &state);
    // Exchanges the received authorization code; the result comes as signals.
    void exchangeCode();
    BcAsyncProgressSPtr requestPasswordToken(const QString &user, const QString &password);
    BcAsyncProgressSPtr refreshAccessToken(bool silent);
    BcAsyncProgressSPtr refreshBcloudToken();
    // The raw reply is the progress result.
    BcAsyncProgressSPtr exchangeBcrestToken();
    // Forgets the maker account's tokens at once and tells the service. The progress
    // ends when the service answered, false with the reason in errorText when it could
    // not be told; null when no token was held. With report false a failure only goes
    // to the log, for a caller that tells the user itself.
    BcAsyncProgressSPtr revokeBcrestToken(bool report = true);
    // Reads a maker-site token reply; false, changing nothing, unless it is a Bearer token.
    bool readTokenReply(const QByteArray &body);
    BcAsyncProgressSPtr ensureFreshToken(int minSeconds, bool cloud, bool silent);
    // The one handling of a finished request sent with the cloud access token token: a
    // refusal (HTTP 401) when mayRenew renews the token (renewRefusedToken) and calls again,
    // which sends the request anew (the reply is deleted later); anything else, or a
    // renewal that fails, calls answer with the reply as it is.
    void afterCloudReply(QNetworkReply *reply, const QString &token, bool mayRenew, QObject *context,
                         const std::function<void()> &answer, const std::function<void()> &again);

    // Request layer of the REST client.
    QNetworkRequest buildRequest(const QUrl &url, bool cloud) const;
    QNetworkReply *postRequest(const QUrl &url, const QByteArray &body, bool cloud);
    BcAsyncProgressSPtr apiGet(const QString &path);
    BcAsyncProgressSPtr apiPost(const QString &path, const QByteArray &json);
    BcAsyncProgressSPtr apiPut(const QString &path, const QByteArray &json);
    BcAsyncProgressSPtr apiDelete(const QString &path);
    void handleApiReply(QNetworkReply *reply, const BcAsyncProgressSPtr &progress);
    QUrl apiUrl(const QString &path) const;
    QNetworkAccessManager *networkManager() const { return m_network; }
    // Uploads take turns on two managers: one opens at most six connections to a host,
    // and a publication keeps eight uploads going.
    QNetworkAccessManager *uploadManager();

    // Logs the browser into the cloud dashboard through a one-time loopback address.
    void openDashboard();

    // The loopback side, called by BcloudAuthServerHandler on connection threads.
    // True when state was issued, has not expired and was not used; it is used up.
    bool takePendingState(const QString &state, const QString &code);
    // True once for the current hand-off code, which is then gone.
    bool takeHandOffCode(const QString &code);
    QString cloudAccessToken() const;
    // Proof that a subscription call-back comes from the page this run opened.
    QString subscriptionNonce() const { return m_subscriptionNonce; }
    // The loopback port of the preview server, read through its window at each use.
    static quint16 loopbackPort();

    // Used by logout: drops the cloud tokens.
    void clearCloudTokens();

    // Whether part can stand as one part of a service address: not empty, "." or "..",
    // which would take a request elsewhere on the service.
    static bool isOnePart(const QString &part);
    // Whether every part of an absolute path is one.
    static bool namesItsParts(const QString &path);
    // The body of a reply as far as its limit, a service's reply; what was read before
    // an abort.
    static QByteArray replyBody(QNetworkReply *reply);

    // Fields whose values never leave the process in a report.
    static QString redactedForm(const QUrlQuery &form);

signals:
    void bcrestAuthenticated();
    void bcloudAuthenticated();
    void refreshed();
    void bcloudRefreshed();
    void revoked();
    void bcloudRevoked();
    void profileUpdated();
    void requestError(QNetworkReply::NetworkError code, QString message, QString details = QString());
    // The code the browser brought back could not be exchanged for tokens; reason in words.
    void authorizationFailed(const QString &reason);

private:
    struct PendingState {
        QString verifier;
        QDateTime expires;
    };

    QNetworkRequest formRequest(const QUrl &url) const;
    QUrl redirectUri() const;
    BcAsyncProgressSPtr sendApi(const QByteArray &verb, const QString &path, const QByteArray &body);
    // The service refused the cloud access token refused (HTTP 401): one refresh serves
    // every request refused meanwhile, and a newer token held already counts at once.
    // Null when no cloud refresh token is held; the request then fails as it is.
    BcAsyncProgressSPtr renewRefusedToken(const QString &refused);
    // Calls done with the progress's success once it has finished, at once when it has.
    static void whenFinished(const BcAsyncProgressSPtr &progress, QObject *context, const std::function<void(bool)> &done);
    // Sends once; a first 401 renews the token and sends again.
    void sendApiAttempt(const QByteArray &verb, const QString &path, const QByteArray &body,
                        const BcAsyncProgressSPtr &progress, bool mayRenew);
    void reportFormError(QNetworkReply *reply, const QByteArray &body, const char *prefix, const QUrlQuery &form);
    void clearMakerTokens();
    static void announceSession();

    QHash<QString, PendingState> m_pendingStates;
    QString m_refreshToken;
    QString m_bcloudRefreshToken;
    QString m_accessToken;
    QString m_bcloudAccessToken;
    QString m_receivedCode;
    QString m_receivedVerifier;
    QDateTime m_accessExpiry;
    QDateTime m_bcloudAccessExpiry;
    QDateTime m_bcloudRefreshExpiry;
    mutable QMutex m_mutex;
    QString m_clientId;
    QUrl m_authorizeUrl;
    QUrl m_tokenUrl;
    QUrl m_revokeUrl;
    BcloudHosts m_hosts;
    QNetworkAccessManager *m_network = nullptr;
    QNetworkAccessManager *m_uploadNetworks[2] = {nullptr, nullptr};
    int m_nextUploadNetwork = 0;
    QString m_handOffCode;
    QString m_subscriptionNonce;
    std::shared_ptr<BcloudAuthServerHandler> m_handler;
    BcAsyncProgressSPtr m_cloudRenewal;
};

// Refreshes the process-wide object's chosen token when it expires within minSeconds,
// processing events until that ended; its success (false without a cloud client).
bool waitForFreshBcloudToken(int minSeconds, bool cloud);
