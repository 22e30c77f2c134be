/*
 * Turns loopback requests from the browser into pages, redirects and self-posting forms, and
 * passes what they carry on to BcloudAuth and BcloudApi. A request enters through handleRequest,
 * answer picks a branch by its path, and the finished response goes back over the same socket. The
 * handler borrows its BcloudAuth: m_mutex guards the pointer for the length of one answer, and
 * after detach each answer is empty, which handleRequest reports as not handled. The code exchange
 * and the raising of the window are posted through timers, so the connection thread does not wait
 * for them.
 */
#include "cloud/bcloudauthserverhandler.h"

#include "cloud/bcloudapi.h"
#include "cloud/bcloudaccount.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "webserver/bchttpresponse.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QTcpSocket>
#include <QTimer>

namespace bcloudauthserverhandler {

const QString donePath = QStringLiteral("/bcoa/done");
const QString callbackPath = QStringLiteral("/bcoa");
const QString handOffPrefix = QStringLiteral("/bcloud/settoken_");
const QString updatePrefix = QStringLiteral("/bcloud/updatesub");
const QString buyPrefix = QStringLiteral("/bcloud/buysub");

// These pages carry codes and tokens: no cache keeps them.
void setPage(BcHttpResponse &response, const QByteArray &html)
{
    response.setHtmlBody(html);
    response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
}

void setForbidden(BcHttpResponse &response)
{
    response.setStandardHeaders(false, QString());
    response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
    response.status = 403;
    response.body = "Not Allowed\r\n";
}

} // namespace bcloudauthserverhandler

using namespace bcloudauthserverhandler;

BcloudAuthServerHandler::BcloudAuthServerHandler(BcloudAuth *auth)
    : m_auth(auth)
{
}

// Waits for an answer in progress, as that holds the same mutex, so the owner can be destroyed
// once this returns. The mutex is not recursive: calling this from code that runs inside answer on
// the same thread would deadlock.
void BcloudAuthServerHandler::detach()
{
    QMutexLocker lock(&m_mutex);
    m_auth = nullptr;
}

// The two log-in paths must match exactly, so "/bcoa/other" is refused although it begins like the
// call-back. The other three match by prefix, as the hand-off path ends in a code that differs
// each time. A new branch in answer needs its path here too.
bool BcloudAuthServerHandler::mayAnswer(const QString &path) const
{
    return path == donePath || path == callbackPath || path.startsWith(handOffPrefix) || path.startsWith(updatePrefix)
        || path.startsWith(buyPrefix);
}

bool BcloudAuthServerHandler::handleRequest(QTcpSocket *socket, const QString &path, QMap<QString, QString> *query)
{
    // The call-backs carry codes and tokens for this machine's browser only.
    if (!socket || !socket->isOpen() || !socket->peerAddress().isLoopback())
        return false;
    // A missing query counts as an empty one, so a bare call-back gets the "No code!" page.
    const BcHttpResponse response = answer(path, query ? *query : QMap<QString, QString>());
    if (response.isEmpty())
        return false;
    response.writeTo(socket, true);
    socket->flush();
    return true;
}

BcHttpResponse BcloudAuthServerHandler::answer(const QString &path, const QMap<QString, QString> &query)
{
    BcHttpResponse response;
    // Held until the response is complete, because every branch below may use the client and
    // detach must not take it away halfway.
    QMutexLocker lock(&m_mutex);
    if (!m_auth)
        return response;
    BcloudAuth *auth = m_auth;
    if (path == donePath) {
        setPage(response, "<html><head>\n<title>OAuth Success</title>\n</head>\n<body><pre>\n"
                          "Success! You can now close this window, and continue in the application!\n"
                          "</pre></body></html>\n");
        // The timer's context is the application object, so the window is raised on the
        // application's thread and not on this connection's.
        QTimer::singleShot(10, QCoreApplication::instance(), [] { BcloudHost::current()->bringToFront(); });
    } else if (path == callbackPath) {
        const QString code = query.value(QStringLiteral("code"));
        // The code is tested first because takePendingState uses the state up: a call-back without
        // a code leaves the pending log-in valid.
        if (!code.isEmpty() && auth->takePendingState(query.value(QStringLiteral("state")), code)) {
            // Runs in the client's own thread, and not at all if the client is destroyed before
            // then. The code is not passed along; takePendingState has already received it.
            QTimer::singleShot(0, auth, &BcloudAuth::exchangeCode);
            setPage(response, "<html><body><pre>\nRedirect\n<a href='/bcoa/done'>/bcoa/done</a>\n</pre></body></html>\n");
            // Status 303 makes the browser fetch the done page with a plain GET, so the address it
            // ends on no longer carries the code and state.
            response.setRedirect(donePath, 303);
        } else {
            QByteArray line;
            // The error text comes from the address and is escaped before it enters the page. It
            // takes precedence over the two fixed messages.
            const QString error = query.value(QStringLiteral("error"));
            if (!error.isEmpty())
                line = "Error: " + htmlEscaped(error).toUtf8() + "\n";
            else if (!code.isEmpty())
                line = "Wronge state!\n";
            else
                line = "No code!\n";
            setPage(response, "<html><head>\n<title>OAuth Error</title>\n</head>\n<body><pre>\n" + line + "</pre></body></html>\n");
        }
    } else if (path.startsWith(handOffPrefix)) {
        // What follows the prefix is the code: "/bcloud/settoken_abc" yields "abc". A second
        // request with the same code gets the 403 page, since the first one took it.
        if (auth->takeHandOffCode(path.mid(handOffPrefix.size()))) {
            response.setAutoPostForm(QUrl(auth->dashboardBase() + QStringLiteral("/auth/vistaloomapp")),
                                     {{QStringLiteral("bc_token"), auth->cloudAccessToken()}});
            response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
        } else {
            setForbidden(response);
        }
    } else if (path.startsWith(updatePrefix)) {
        // Only the maker's page that this run opened knows the nonce.
        if (query.value(QStringLiteral("nonce")) != auth->subscriptionNonce()) {
            setForbidden(response);
        } else {
            if (const BcloudApiSPtr api = BcloudApi::instance())
                emit api->updateSub();
            response.setStandardHeaders(false, QString());
            response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
            response.body = "ok\r\n";
        }
    } else if (path.startsWith(buyPrefix)) {
        // Without a client the names stay empty, which leads to the same page as having no account
        // selected.
        const BcloudApiSPtr api = BcloudApi::instance();
        const BcloudApi::AccountNames names = api ? api->currentAccountNames() : BcloudApi::AccountNames();
        if (names.name.isEmpty()) {
            setPage(response, "<html><body><pre>\nNo Crest Cloud account selected.\n</pre></body></html>\n");
        } else {
            const QString callback = QStringLiteral("http://%1:%2/bcloud/updatesub?nonce=%3")
                                         .arg(QStringLiteral("127.0.0.1"))
                                         .arg(BcloudAuth::loopbackPort())
                                         .arg(auth->subscriptionNonce());
            response.setAutoPostForm(QUrl(auth->makerSiteBase() + QStringLiteral("/cloud-account/")),
                                     {{QStringLiteral("account"), names.name},
                                      {QStringLiteral("account_label"), names.label},
                                      {QStringLiteral("bc_sub_callback"), callback}});
            response.headers.insert(QStringLiteral("Cache-Control"), QStringLiteral("no-store"));
        }
    }
    return response;
}
