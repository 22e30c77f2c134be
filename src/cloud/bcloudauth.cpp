#include "cloud/bcloudauth.h"

#include "cloud/bcloudauthserverhandler.h"
#include "cloud/bcloudhost.h"
#include "cloud/bcloudlog.h"
#include "common/boundary/bcoutsidereply.h"
#include "webserver/bcwebserverdialog.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcCloud, "turnscope.cloud")

namespace bcloudauth {

// The program's name at the maker's authorization server. A public client: the
// authorization code is bound to the run by PKCE, not by a secret in the program.
const char clientId[] = "tscp4desktopQm7Rk2Vx9NwL4hYc8Tz3Ja6Ub1Gs5";

const QStringList secretFields = {QStringLiteral("password"),      QStringLiteral("code"),
                                  QStringLiteral("code_verifier"), QStringLiteral("refresh_token"),
                                  QStringLiteral("token"),         QStringLiteral("access_token"),
                                  QStringLiteral("client_secret")};

QMutex testHostsMutex;
BcloudHosts testHosts;

std::shared_ptr<BcloudAuth> &authInstanceSlot()
{
    static std::shared_ptr<BcloudAuth> auth;
    return auth;
}

// Random bytes from the system's generator as URL-safe Base64 without padding.
QString randomText(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// application/x-www-form-urlencoded: every byte but the unreserved ones escaped, so a
// "+" or "&" in a password arrives as typed.
QByteArray formBody(const QUrlQuery &form)
{
    QByteArray body;
    const auto items = form.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(item.first) + '=' + QUrl::toPercentEncoding(item.second);
    }
    return body;
}

// Hides what the request carried, should the answer repeat it.
QString scrubbed(QString text, const QUrlQuery &form)
{
    const auto items = form.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items) {
        if (secretFields.contains(item.first) && item.second.size() >= 4)
            text.replace(item.second, QStringLiteral("<redacted>"));
    }
    return text;
}

QByteArray rawHeaders(QNetworkReply *reply)
{
    QByteArray text;
    for (const auto &pair : reply->rawHeaderPairs()) {
        if (pair.first.compare("Set-Cookie", Qt::CaseInsensitive) != 0)
            text += pair.first + ": " + pair.second + '\n';
    }
    return text;
}

int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

} // namespace bcloudauth

using namespace bcloudauth;

BcloudAuth::BcloudAuth()
    : m_clientId(QString::fromLatin1(bcloudauth::clientId))
    , m_hosts(hosts())
{
    m_authorizeUrl = QUrl(m_hosts.makerSite + QStringLiteral("/oauth/authorize"));
    m_tokenUrl = QUrl(m_hosts.makerSite + QStringLiteral("/oauth/token"));
    m_revokeUrl = QUrl(m_hosts.makerSite + QStringLiteral("/oauth/revoke"));
    m_network = new BcOutsideNetwork(BcOutsideKind::ServiceReply, this);
    m_subscriptionNonce = randomText(16);
    m_handler = std::make_shared<BcloudAuthServerHandler>(this);
    if (BcWebServerDialog *window = BcloudHost::current()->openWebServerDialog())
        window->addServerHandler(m_handler);
}

BcloudAuth::~BcloudAuth()
{
    // The server window may outlive this object and keeps the handler.
    m_handler->detach();
}

BcloudAuthSPtr BcloudAuth::instance()
{
    return std::atomic_load(&authInstanceSlot());
}

void BcloudAuth::setInstance(const BcloudAuthSPtr &auth)
{
    std::atomic_store(&authInstanceSlot(), auth);
    announceSession();
}

BcloudSessionSignals *BcloudAuth::sessionSignals()
{
    static BcloudSessionSignals session;
    return &session;
}

void BcloudAuth::announceSession()
{
    emit sessionSignals()->changed();
}

BcloudHosts BcloudAuth::hosts()
{
    {
        QMutexLocker lock(&testHostsMutex);
        if (!testHosts.api.isEmpty())
            return testHosts;
    }
    // Every service lives below the maker's domain, so one setting moves them all.
    const QString domain = BcloudHost::makerSiteDomain();
    return {QStringLiteral("https://") + domain, QStringLiteral("https://api.") + BcloudHost::cloudSiteDomain(),
            QStringLiteral("https://") + BcloudHost::cloudSiteDomain()};
}

void BcloudAuth::setTestHosts(const BcloudHosts &hosts)
{
    QMutexLocker lock(&testHostsMutex);
    testHosts = hosts;
}

bool BcloudAuth::isSafePublicUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    QMutexLocker lock(&testHostsMutex);
    return !testHosts.api.isEmpty() && url.scheme() == QLatin1String("http")
        && url.host() == QUrl(testHosts.api).host();
}

bool BcloudAuth::isLoggedIn(bool cloud) const
{
    QMutexLocker lock(&m_mutex);
    return !(cloud ? m_bcloudAccessToken : m_accessToken).isEmpty();
}

bool BcloudAuth::holdsTokens() const
{
    QMutexLocker lock(&m_mutex);
    return !m_accessToken.isEmpty() || !m_refreshToken.isEmpty() || !m_bcloudAccessToken.isEmpty()
        || !m_bcloudRefreshToken.isEmpty();
}

QString BcloudAuth::refreshToken(bool cloud) const
{
    QMutexLocker lock(&m_mutex);
    return cloud ? m_bcloudRefreshToken : m_refreshToken;
}

void BcloudAuth::setAccessToken(const QString &token, bool cloud)
{
    {
        QMutexLocker lock(&m_mutex);
        (cloud ? m_bcloudAccessToken : m_accessToken) = token;
    }
    announceSession();
}

void BcloudAuth::setRefreshToken(const QString &token, bool cloud)
{
    {
        QMutexLocker lock(&m_mutex);
        (cloud ? m_bcloudRefreshToken : m_refreshToken) = token;
    }
    announceSession();
}

QDateTime BcloudAuth::accessExpiry(bool cloud) const
{
    return cloud ? m_bcloudAccessExpiry : m_accessExpiry;
}

QString BcloudAuth::cloudAccessToken() const
{
    QMutexLocker lock(&m_mutex);
    return m_bcloudAccessToken;
}

quint16 BcloudAuth::loopbackPort()
{
    const BcWebServerDialog *window = BcWebServerDialog::existing();
    return window ? window->serverPort() : 0;
}

QUrl BcloudAuth::redirectUri() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/bcoa").arg(loopbackPort()));
}

QNetworkAccessManager *BcloudAuth::uploadManager()
{
    QNetworkAccessManager *&manager = m_uploadNetworks[m_nextUploadNetwork];
    m_nextUploadNetwork = (m_nextUploadNetwork + 1) % 2;
    if (!manager)
        manager = new BcOutsideNetwork(BcOutsideKind::ServiceReply, this);
    return manager;
}

QByteArray BcloudAuth::replyBody(QNetworkReply *reply)
{
    return BcOutsideReply::body(reply);
}

QString BcloudAuth::redactedForm(const QUrlQuery &form)
{
    QUrlQuery shown;
    const auto items = form.queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        shown.addQueryItem(item.first, secretFields.contains(item.first) ? QStringLiteral("<redacted>") : item.second);
    return shown.toString(QUrl::FullyDecoded);
}

QNetworkRequest BcloudAuth::formRequest(const QUrl &url) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, BcloudHost::current()->productVersion());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

void BcloudAuth::reportFormError(QNetworkReply *reply, const QByteArray &body, const char *prefix, const QUrlQuery &form)
{
    // The body of a token endpoint is never logged: it may hold tokens.
    qCDebug(lcCloud).noquote() << "token request failed, status" << statusOf(reply) << '\n' << rawHeaders(reply);
    qCCritical(lcCloud).noquote() << prefix << reply->errorString();
    emit requestError(reply->error(), reply->errorString(),
                      scrubbed(QString::fromUtf8(body), form) + QStringLiteral("\n\nRequest:\n") + redactedForm(form));
}

void BcloudAuth::clearMakerTokens()
{
    {
        QMutexLocker lock(&m_mutex);
        m_accessToken.clear();
        m_refreshToken.clear();
        m_accessExpiry = QDateTime();
    }
    announceSession();
}

void BcloudAuth::clearCloudTokens()
{
    {
        QMutexLocker lock(&m_mutex);
        m_bcloudAccessToken.clear();
        m_bcloudRefreshToken.clear();
    }
    announceSession();
}

QString BcloudAuth::openAuthorizationPage()
{
    const QString state = QStringLiteral("bc") + randomText(16);
    PendingState pending;
    pending.verifier = randomText(32);
    pending.expires = QDateTime::currentDateTimeUtc().addSecs(stateLifetimeSeconds);
    const QByteArray challenge = QCryptographicHash::hash(pending.verifier.toLatin1(), QCryptographicHash::Sha256)
                                     .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    {
        QMutexLocker lock(&m_mutex);
        m_pendingStates.insert(state, pending);
    }
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("client_id"), m_clientId);
    query.addQueryItem(QStringLiteral("redirect_uri"), redirectUri().toString());
    query.addQueryItem(QStringLiteral("response_type"), QStringLiteral("code"));
    query.addQueryItem(QStringLiteral("scope"), QStringLiteral("email"));
    query.addQueryItem(QStringLiteral("state"), state);
    query.addQueryItem(QStringLiteral("code_challenge"), QString::fromLatin1(challenge));
    query.addQueryItem(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
    QUrl url = m_authorizeUrl;
    url.setQuery(QString::fromLatin1(formBody(query)), QUrl::StrictMode);
    QDesktopServices::openUrl(url);
    return state;
}

void BcloudAuth::cancelAuthorization(const QString &state)
{
    QMutexLocker lock(&m_mutex);
    m_pendingStates.remove(state);
}

bool BcloudAuth::takePendingState(const QString &state, const QString &code)
{
    QMutexLocker lock(&m_mutex);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto it = m_pendingStates.begin(); it != m_pendingStates.end();) {
        if (it->expires < now)
            it = m_pendingStates.erase(it);
        else
            ++it;
    }
    const auto found = m_pendingStates.constFind(state);
    if (state.isEmpty() || found == m_pendingStates.constEnd())
        return false;
    m_receivedCode = code;
    m_receivedVerifier = found->verifier;
    m_pendingStates.erase(found);
    return true;
}

void BcloudAuth::exchangeCode()
{
    QUrlQuery form;
    {
        QMutexLocker lock(&m_mutex);
        if (m_receivedCode.isEmpty())
            return;
        form.addQueryItem(QStringLiteral("client_id"), m_clientId);
        form.addQueryItem(QStringLiteral("code"), m_receivedCode);
        form.addQueryItem(QStringLiteral("code_verifier"), m_receivedVerifier);
        // A code is good for one exchange.
        m_receivedCode.clear();
        m_receivedVerifier.clear();
    }
    form.addQueryItem(QStringLiteral("redirect_uri"), redirectUri().toString());
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("authorization_code"));
    QNetworkReply *reply = m_network->post(formRequest(m_tokenUrl), formBody(form));
    connect(reply, &QNetworkReply::finished, this, [this, reply, form] {
        reply->deleteLater();
        const QByteArray body = BcloudAuth::replyBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            reportFormError(reply, body, "Bcloud error tokens:", form);
            emit authorizationFailed(BcOutsideReply::errorText(reply));
            return;
        }
        if (readTokenReply(body))
            emit bcrestAuthenticated();
        else
            emit authorizationFailed(tr("the log-in service's answer could not be read"));
    });
}

BcAsyncProgressSPtr BcloudAuth::requestPasswordToken(const QString &user, const QString &password)
{
    auto progress = BcAsyncProgressSPtr::create();
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("client_id"), m_clientId);
    form.addQueryItem(QStringLiteral("username"), user);
    form.addQueryItem(QStringLiteral("password"), password);
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("password"));
    QNetworkReply *reply = m_network->post(formRequest(m_tokenUrl), formBody(form));
    connect(reply, &QNetworkReply::finished, this, [this, reply, form, progress] {
        reply->deleteLater();
        const QByteArray body = BcloudAuth::replyBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            reportFormError(reply, body, "BC error:", form);
            progress->result = reply->errorString();
            progress->finish(false);
            return;
        }
        if (!readTokenReply(body)) {
            progress->result = tr("The server did not answer with an access token.");
            progress->finish(false);
            return;
        }
        emit bcrestAuthenticated();
        progress->finish(true);
    });
    return progress;
}

bool BcloudAuth::readTokenReply(const QByteArray &body)
{
    const QJsonDocument document = QJsonDocument::fromJson(body);
    const QJsonObject object = document.object();
    if (!document.isObject() || object.value(QStringLiteral("token_type")).toString() != QLatin1String("Bearer"))
        return false;
    {
        QMutexLocker lock(&m_mutex);
        m_accessToken = object.value(QStringLiteral("access_token")).toString();
        if (object.contains(QStringLiteral("refresh_token")))
            m_refreshToken = object.value(QStringLiteral("refresh_token")).toString();
        m_accessExpiry = QDateTime::currentDateTime().addSecs(object.value(QStringLiteral("expires_in")).toInteger());
    }
    announceSession();
    return true;
}

BcAsyncProgressSPtr BcloudAuth::refreshAccessToken(bool silent)
{
    auto progress = BcAsyncProgressSPtr::create();
    const QString token = refreshToken(false);
    if (token.isEmpty()) {
        progress->finish(false);
        return progress;
    }
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("client_id"), m_clientId);
    form.addQueryItem(QStringLiteral("refresh_token"), token);
    form.addQueryItem(QStringLiteral("grant_type"), QStringLiteral("refresh_token"));
    QNetworkReply *reply = m_network->post(formRequest(m_tokenUrl), formBody(form));
    connect(reply, &QNetworkReply::finished, this, [this, reply, form, progress, silent] {
        reply->deleteLater();
        const QByteArray body = BcloudAuth::replyBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcCloud).noquote() << "refresh failed, status" << statusOf(reply) << '\n' << rawHeaders(reply);
            qCCritical(lcCloud).noquote() << "Bcloud error refresh:" << reply->errorString();
            clearMakerTokens();
            if (QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant"))
                emit revoked();
            else if (!silent)
                emit requestError(reply->error(), reply->errorString(),
                                  scrubbed(QString::fromUtf8(body), form) + QStringLiteral("\n\nRequest:\n") + redactedForm(form));
            progress->finish(false);
            return;
        }
        if (QJsonDocument::fromJson(body).isObject() && readTokenReply(body)) {
            emit refreshed();
            emit bcrestAuthenticated();
            progress->finish(true);
        } else {
            progress->finish(false);
        }
    });
    return progress;
}

BcAsyncProgressSPtr BcloudAuth::refreshBcloudToken()
{
    auto progress = BcAsyncProgressSPtr::create();
    const QString token = refreshToken(true);
    if (token.isEmpty()) {
        progress->finish(false);
        return progress;
    }
    QNetworkRequest request = formRequest(apiUrl(QStringLiteral("/api/auth/refreshtoken")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("Authorization", "Bearer " + token.toUtf8());
    const bool makerHeld = isLoggedIn(false);
    QNetworkReply *reply = m_network->post(request, QByteArray("{}"));
    connect(reply, &QNetworkReply::finished, this, [this, reply, progress, makerHeld, token] {
        reply->deleteLater();
        const QByteArray body = BcloudAuth::replyBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcCloud).noquote() << "cloud refresh failed, status" << statusOf(reply) << '\n' << rawHeaders(reply);
            qCCritical(lcCloud).noquote() << "Bcloud error refresh:" << reply->errorString();
            if (QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString() == QLatin1String("invalid_grant")) {
                // The cloud refresh token is dead: forget it, unless a newer one came meanwhile.
                bool dropped = false;
                {
                    QMutexLocker lock(&m_mutex);
                    if (m_bcloudRefreshToken == token) {
                        m_bcloudRefreshToken.clear();
                        dropped = true;
                    }
                }
                if (dropped) {
                    announceSession();
                    emit bcloudRevoked();
                }
            } else {
                QUrlQuery none;
                none.addQueryItem(QStringLiteral("token"), token);
                emit requestError(reply->error(), reply->errorString(),
                                  scrubbed(QString::fromUtf8(body), none) + QStringLiteral("\n\nRequest:\n"));
            }
            progress->finish(false);
            return;
        }
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const QJsonObject object = document.object();
        const QString access = object.value(QStringLiteral("token")).toString();
        if (!document.isObject() || access.isEmpty()) {
            progress->finish(false);
            return;
        }
        {
            QMutexLocker lock(&m_mutex);
            m_bcloudAccessToken = access;
            if (object.contains(QStringLiteral("expires")))
                m_bcloudAccessExpiry = QDateTime::fromMSecsSinceEpoch(object.value(QStringLiteral("expires")).toInteger());
            if (object.contains(QStringLiteral("refreshToken")))
                m_bcloudRefreshToken = object.value(QStringLiteral("refreshToken")).toString();
            if (object.contains(QStringLiteral("refreshExpires")))
                m_bcloudRefreshExpiry = QDateTime::fromMSecsSinceEpoch(object.value(QStringLiteral("refreshExpires")).toInteger());
        }
        announceSession();
        emit bcloudRefreshed();
        if (!makerHeld)
            emit bcloudAuthenticated();
        progress->finish(true);
    });
    return progress;
}

BcAsyncProgressSPtr BcloudAuth::exchangeBcrestToken()
{
    auto progress = BcAsyncProgressSPtr::create();
    QNetworkReply *reply = postRequest(apiUrl(QStringLiteral("/api/auth/bcrest")), QByteArray(), false);
    connect(reply, &QNetworkReply::finished, this, [this, reply, progress] {
        reply->deleteLater();
        const QByteArray body = BcloudAuth::replyBody(reply);
        if (reply->error() != QNetworkReply::NoError) {
            qCDebug(lcCloud).noquote() << "exchange failed, status" << statusOf(reply) << '\n' << rawHeaders(reply);
            qCCritical(lcCloud).noquote() << "BC error:" << reply->errorString();
            emit requestError(reply->error(), reply->errorString(), QString::fromUtf8(body));
            progress->finish(false);
            return;
        }
        progress->result = body;
        progress->finish(true);
    });
    return progress;
}

BcAsyncProgressSPtr BcloudAuth::revokeBcrestToken(bool report)
{
    const QString token = refreshToken(false);
    if (token.isEmpty())
        return {};
    // A log-out holds whatever the service answers, or when it cannot be reached at
    // all: the tokens are forgotten here at once, and the request only tells the
    // service to forget them too.
    clearMakerTokens();
    emit revoked();
    // The token goes in the body: addresses end up in proxy and server logs.
    QNetworkRequest request = formRequest(m_revokeUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    const QByteArray body = QJsonDocument(QJsonObject{{QStringLiteral("token"), token}}).toJson(QJsonDocument::Compact);
    QUrlQuery form;
    form.addQueryItem(QStringLiteral("token"), token);
    auto progress = BcAsyncProgressSPtr::create();
    QNetworkReply *reply = m_network->post(request, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, form, report, progress] {
        reply->deleteLater();
        const QByteArray answer = BcloudAuth::replyBody(reply);
        if (reply->error() == QNetworkReply::NoError) {
            progress->finish(true);
            return;
        }
        if (report) {
            reportFormError(reply, answer, "BCloud error revoke:", form);
        } else {
            qCDebug(lcCloud).noquote() << "revoke failed, status" << statusOf(reply) << '\n' << rawHeaders(reply);
            qCCritical(lcCloud).noquote() << "BCloud error revoke:" << reply->errorString();
        }
        progress->errorText = reply->errorString();
        progress->finish(false);
    });
    return progress;
}

BcAsyncProgressSPtr BcloudAuth::ensureFreshToken(int minSeconds, bool cloud, bool silent)
{
    const QDateTime expiry = accessExpiry(cloud);
    const qint64 seconds = expiry.isValid() ? QDateTime::currentDateTime().msecsTo(expiry) / 1000 : 0;
    if (seconds < minSeconds)
        return cloud ? refreshBcloudToken() : refreshAccessToken(silent);
    auto progress = BcAsyncProgressSPtr::create();
    progress->finish(true);
    return progress;
}

bool waitForFreshBcloudToken(int minSeconds, bool cloud)
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    if (!auth)
        return false;
    const BcAsyncProgressSPtr progress = auth->ensureFreshToken(minSeconds, cloud, true);
    if (!progress)
        return false;
    // Every request ends within its transfer time-out, so this loop ends too.
    while (!progress->isFinished)
        QCoreApplication::processEvents();
    return progress->success;
}

QUrl BcloudAuth::apiUrl(const QString &path) const
{
    return QUrl::fromEncoded((m_hosts.api + path).toUtf8(), QUrl::StrictMode);
}

QNetworkRequest BcloudAuth::buildRequest(const QUrl &url, bool cloud) const
{
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, BcloudHost::current()->productVersion());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    QString token;
    {
        QMutexLocker lock(&m_mutex);
        token = cloud ? m_bcloudAccessToken : m_accessToken;
    }
    request.setRawHeader("Authorization", QStringLiteral("Bearer %1").arg(token).toUtf8());
    request.setTransferTimeout(transferTimeoutMs);
    // Credentials go to the service's own host only.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    return request;
}

QNetworkReply *BcloudAuth::postRequest(const QUrl &url, const QByteArray &body, bool cloud)
{
    return m_network->post(buildRequest(url, cloud), body);
}

BcAsyncProgressSPtr BcloudAuth::sendApi(const QByteArray &verb, const QString &path, const QByteArray &body)
{
    auto progress = BcAsyncProgressSPtr::create();
    // Ids from the service or from a project file become parts of the path: one that is
    // empty, "." or ".." would take the request to another of the service's addresses.
    if (!namesItsParts(path)) {
        qCWarning(lcCloud).noquote() << "refused request" << verb << path;
        const QString why = tr("the cloud id in %1 cannot name one part of an address").arg(path);
        QTimer::singleShot(0, progress.data(), [progress, why] {
            progress->errorText = why;
            progress->logMessage(why);
            progress->finish(false);
        });
        return progress;
    }
    sendApiAttempt(verb, path, body, progress, true);
    return progress;
}

bool BcloudAuth::namesItsParts(const QString &path)
{
    if (!path.startsWith(QLatin1Char('/')))
        return false;
    const QStringList parts = path.mid(1).split(QLatin1Char('/'));
    return std::all_of(parts.cbegin(), parts.cend(), isOnePart);
}

bool BcloudAuth::isOnePart(const QString &part)
{
    return !part.isEmpty() && part != QLatin1String(".") && part != QLatin1String("..");
}

void BcloudAuth::sendApiAttempt(const QByteArray &verb, const QString &path, const QByteArray &body,
                                const BcAsyncProgressSPtr &progress, bool mayRenew)
{
    const QString token = cloudAccessToken();
    const QNetworkRequest request = buildRequest(apiUrl(path), true);
    QNetworkReply *reply = nullptr;
    if (verb == "GET")
        reply = m_network->get(request);
    else if (verb == "POST")
        reply = m_network->post(request, body);
    else if (verb == "PUT")
        reply = m_network->put(request, body);
    else
        reply = m_network->deleteResource(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply, progress, verb, path, body, token, mayRenew] {
        afterCloudReply(
            reply, token, mayRenew, this, [this, reply, progress] { handleApiReply(reply, progress); },
            [this, verb, path, body, progress] { sendApiAttempt(verb, path, body, progress, false); });
    });
    if (verb == "GET") {
        connect(reply, &QNetworkReply::errorOccurred, this,
                [path](QNetworkReply::NetworkError code) { qCDebug(lcCloud) << "GET" << path << "error" << code; });
    }
}

void BcloudAuth::afterCloudReply(QNetworkReply *reply, const QString &token, bool mayRenew, QObject *context,
                                 const std::function<void()> &answer, const std::function<void()> &again)
{
    // An access token that expired meanwhile is renewed once and the request made again;
    // the refusal reaches the caller only when that fails.
    const BcAsyncProgressSPtr renewal = mayRenew && statusOf(reply) == 401 ? renewRefusedToken(token) : BcAsyncProgressSPtr();
    if (!renewal) {
        answer();
        return;
    }
    whenFinished(renewal, context, [reply, answer, again](bool renewed) {
        if (!renewed) {
            answer();
            return;
        }
        reply->deleteLater();
        again();
    });
}

BcAsyncProgressSPtr BcloudAuth::renewRefusedToken(const QString &refused)
{
    if (m_cloudRenewal && !m_cloudRenewal->isFinished)
        return m_cloudRenewal;
    const QString current = cloudAccessToken();
    if (!current.isEmpty() && current != refused) {
        auto renewed = BcAsyncProgressSPtr::create();
        renewed->finish(true);
        return renewed;
    }
    if (refreshToken(true).isEmpty())
        return {};
    qCDebug(lcCloud) << "the service refused the cloud access token, renewing it";
    m_cloudRenewal = refreshBcloudToken();
    return m_cloudRenewal;
}

void BcloudAuth::whenFinished(const BcAsyncProgressSPtr &progress, QObject *context, const std::function<void(bool)> &done)
{
    if (progress->isFinished) {
        done(progress->success);
        return;
    }
    connect(progress.data(), &BcAsyncProgress::finished, context, done);
}

BcAsyncProgressSPtr BcloudAuth::apiGet(const QString &path)
{
    return sendApi("GET", path, QByteArray());
}

BcAsyncProgressSPtr BcloudAuth::apiPost(const QString &path, const QByteArray &json)
{
    return sendApi("POST", path, json);
}

BcAsyncProgressSPtr BcloudAuth::apiPut(const QString &path, const QByteArray &json)
{
    return sendApi("PUT", path, json);
}

BcAsyncProgressSPtr BcloudAuth::apiDelete(const QString &path)
{
    return sendApi("DELETE", path, QByteArray());
}

void BcloudAuth::handleApiReply(QNetworkReply *reply, const BcAsyncProgressSPtr &progress)
{
    reply->deleteLater();
    const QByteArray body = BcloudAuth::replyBody(reply);
    progress->replyStatus = statusOf(reply);
    if (reply->error() == QNetworkReply::NoError) {
        progress->result = body;
        progress->finish(true);
        return;
    }
    // The body goes to the caller and the message box, never into the log.
    qCDebug(lcCloud).noquote() << reply->url().path() << "status" << progress->replyStatus << '\n'
                               << rawHeaders(reply) << body.size() << "bytes of body";
    qCCritical(lcCloud).noquote() << "BC error:" << reply->errorString();
    // A body refused at its limit ends the request as given up ("Operation canceled"):
    // the words say what happened instead.
    const QString why = BcOutsideReply::errorText(reply);
    // Part of an answer is no answer: the words say the connection was lost.
    const bool whole = !BcOutsideReply::cutShort(reply);
    QString message = body.isEmpty() || !whole ? why : QString::fromUtf8(body);
    if (!body.isEmpty() && whole) {
        progress->data = body;
        const QString error = QJsonDocument::fromJson(body).object().value(QStringLiteral("error")).toString();
        if (!error.isEmpty())
            message = error;
    }
    const int status = progress->replyStatus;
    if (!(progress->quietClientErrors && status >= 400 && status <= 499))
        emit requestError(reply->error(), why, message);
    if (status == 401) {
        {
            QMutexLocker lock(&m_mutex);
            m_bcloudAccessToken.clear();
        }
        announceSession();
    }
    progress->errorText = why;
    progress->finish(false);
}

bool BcloudAuth::takeHandOffCode(const QString &code)
{
    QMutexLocker lock(&m_mutex);
    if (m_handOffCode.isEmpty() || code != m_handOffCode)
        return false;
    m_handOffCode.clear();
    return true;
}

void BcloudAuth::openDashboard()
{
    if (!BcloudHost::current()->openWebServerDialog())
        return;
    // The code hands the cloud token to whoever asks first: drawn from the system's
    // generator, not from a seeded one.
    QRandomGenerator *random = QRandomGenerator::system();
    const QString code = QStringLiteral("%1_%2_%3")
                             .arg(QString::number(random->generate() & 0xffffffffu, 36),
                                  QString::number(random->generate() & 0xffffffffu, 36),
                                  QString::number(random->generate() & 0xffffffffu, 36));
    {
        QMutexLocker lock(&m_mutex);
        m_handOffCode = code;
    }
    QDesktopServices::openUrl(QUrl(QStringLiteral("http://localhost:%1/bcloud/settoken_").arg(loopbackPort()) + code));
}
