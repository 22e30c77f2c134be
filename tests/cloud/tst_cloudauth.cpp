// The token operations against the fake service: what each request carries, the browser
// log-in with PKCE, replies that are no token, rejected refreshes, freshness, the transfer
// time-out, and that no failing flow lets a secret out.
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloudtestsupport.h"
#include "testsupport/testsupport.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace CloudTest;

namespace {

// One value for each call that requestsCarryWhatTheServiceNeeds can make. The data rows pick the
// value and the switch there turns it into a call on the client, so a new value needs both a row
// and a case.
enum class CloudAuthOperation { PasswordGrant, MakerRefresh, CloudRefresh, Exchange, Revocation, ApiGet, ApiPut };

// Parses a logged form body as a URL query. FullyDecoded turns %26 back into '&', so values
// compare as they were typed. The map sorts by key and a repeated name keeps its last value, so
// the order of fields has to be checked on the raw body instead.
QMap<QString, QString> cloudAuthFormOf(const QJsonObject &request)
{
    QMap<QString, QString> form;
    const QUrlQuery query(request.value(QStringLiteral("body")).toString());
    for (const auto &item : query.queryItems(QUrl::FullyDecoded))
        form.insert(item.first, item.second);
    return form;
}

// An absent header reads as an empty string, which is how a row can demand that no authorization
// was sent. The JSON lookup is case-sensitive, and callers pass the names in lower case.
QString cloudAuthHeader(const QJsonObject &request, const char *name)
{
    return request.value(QStringLiteral("headers")).toObject().value(QLatin1String(name)).toString();
}

} // namespace

// Lets the enum travel through the QVariant behind addColumn and QFETCH. The macro specialises a
// Qt template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(CloudAuthOperation)

class TestCloudAuth : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the first test, init and cleanup around every data row, and
    // fills a test's table from the slot of the same name ending in _data.
    void initTestCase();
    void init();
    void cleanup();
    void requestsCarryWhatTheServiceNeeds_data();
    void requestsCarryWhatTheServiceNeeds();
    void browserLogInExchangesTheCodeOnce();
    void tokenRepliesThatAreNoBearerTokenAreRefused_data();
    void tokenRepliesThatAreNoBearerTokenAreRefused();
    void rejectedRefreshesForgetTheirOwnToken();
    void freshTokenIsRefreshedOnlyWhenDue_data();
    void freshTokenIsRefreshedOnlyWhenDue();
    void waitingEndsOnASilentServer();
    void failingFlowsLetNoSecretOut();

private:
    // Shared by all tests, while the client is rebuilt for every row. Members are destroyed in
    // reverse order, so m_client, which is built on *m_fake, goes first.
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
};

void TestCloudAuth::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    // A skip raised in initTestCase skips the whole class, so no test meets a service that is not
    // running.
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudAuth::init()
{
    // The tests count requests from zero, for example a log of exactly one entry, so what an
    // earlier row left behind must be gone before the new client starts.
    m_fake->reset();
    m_client = std::make_unique<ClientFixture>(*m_fake);
}

void TestCloudAuth::cleanup()
{
    // Done here and not at the end of the tests, because a failed QVERIFY or QCOMPARE returns from
    // the test at once, while cleanup still runs.
    m_client.reset();
}

// The body column has two meanings. For form rows it lists the expected field names in order,
// parted by commas; for the others it is the literal body. An empty authorization means the header
// must be missing or empty.
void TestCloudAuth::requestsCarryWhatTheServiceNeeds_data()
{
    QTest::addColumn<CloudAuthOperation>("operation");
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("authorization");
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<QString>("body");

    QTest::newRow("password grant sends the typed password as typed")
        << CloudAuthOperation::PasswordGrant << "POST" << "/oauth/token" << "" << "application/x-www-form-urlencoded"
        << "client_id,username,password,grant_type";
    QTest::newRow("maker refresh") << CloudAuthOperation::MakerRefresh << "POST" << "/oauth/token" << ""
                                   << "application/x-www-form-urlencoded"
                                   << "client_id,refresh_token,grant_type";
    QTest::newRow("cloud refresh") << CloudAuthOperation::CloudRefresh << "POST" << "/api/auth/refreshtoken"
                                   << "Bearer cr-1" << "application/json" << "{}";
    QTest::newRow("exchange of the maker token") << CloudAuthOperation::Exchange << "POST" << "/api/auth/bcrest"
                                                 << "Bearer ma-1" << "application/json" << "";
    QTest::newRow("revocation keeps the token out of the address")
        << CloudAuthOperation::Revocation << "POST" << "/oauth/revoke" << "" << "application/json" << "{\"token\":\"mr-1\"}";
    QTest::newRow("api get") << CloudAuthOperation::ApiGet << "GET" << "/api/account/list" << "Bearer ca-1"
                             << "application/json" << "";
    QTest::newRow("api put") << CloudAuthOperation::ApiPut << "PUT" << "/api/project/p1/update" << "Bearer ca-1"
                             << "application/json" << "{\"a\":1}";
}

void TestCloudAuth::requestsCarryWhatTheServiceNeeds()
{
    QFETCH(CloudAuthOperation, operation);
    QFETCH(QString, method);
    QFETCH(QString, path);
    QFETCH(QString, authorization);
    QFETCH(QString, contentType);
    QFETCH(QString, body);

    // The service takes the access token: a refusal would bring a renewal after it.
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}}});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // The flag picks the maker pair (false) or the cloud pair (true). All four values differ, so a
    // request that carries the wrong token shows in the comparison: the cloud refresh must send
    // cr-1, for instance, and an API call ca-1.
    auth->setRefreshToken(QStringLiteral("mr-1"), false);
    auth->setAccessToken(QStringLiteral("ma-1"), false);
    auth->setRefreshToken(QStringLiteral("cr-1"), true);
    auth->setAccessToken(QStringLiteral("ca-1"), true);
    BcAsyncProgressSPtr progress;
    QSignalSpy revoked(auth.get(), &BcloudAuth::revoked);
    switch (operation) {
    case CloudAuthOperation::PasswordGrant:
        // The '+' and '&' are there to try the form encoding. An unescaped '&' would split the
        // password, leaving "pa+ss" as its value and "word" as an extra field.
        progress = auth->requestPasswordToken(QStringLiteral("alice"), QStringLiteral("pa+ss&word"));
        break;
    case CloudAuthOperation::MakerRefresh:
        progress = auth->refreshAccessToken(true);
        break;
    case CloudAuthOperation::CloudRefresh:
        progress = auth->refreshBcloudToken();
        break;
    case CloudAuthOperation::Exchange:
        progress = auth->exchangeBcrestToken();
        break;
    case CloudAuthOperation::Revocation:
        // This call hands back no progress object, so the case waits for the log entry itself and
        // the common wait below is passed over.
        auth->revokeBcrestToken();
        // Forgotten here at once; the service is told after.
        QCOMPARE(revoked.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->log().size(), 1, 20000);
        break;
    case CloudAuthOperation::ApiGet:
        progress = auth->apiGet(path);
        break;
    case CloudAuthOperation::ApiPut:
        progress = auth->apiPut(path, body.toUtf8());
        break;
    }
    // Null only after the revocation. The QTRY macros keep the event loop turning while they wait,
    // which the asynchronous request needs in order to finish.
    if (progress)
        QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);

    const QJsonArray log = m_fake->log();
    // A mismatch leaves the test here, so first() below is reached only with exactly one entry.
    QCOMPARE(log.size(), 1);
    const QJsonObject request = log.first().toObject();
    QCOMPARE(request.value(QStringLiteral("method")).toString(), method);
    QCOMPARE(request.value(QStringLiteral("path")).toString(), path);
    // Tokens and passwords belong in the header or the body; anything put in the address would
    // show up here.
    QVERIFY(request.value(QStringLiteral("query")).toObject().isEmpty());
    QCOMPARE(cloudAuthHeader(request, "authorization"), authorization);
    // The GET row has a content type in its table, but it is not compared.
    if (method != QLatin1String("GET"))
        QCOMPARE(cloudAuthHeader(request, "content-type"), contentType);
    QCOMPARE(cloudAuthHeader(request, "user-agent"), BcloudHost::current()->productVersion());

    const QString sent = request.value(QStringLiteral("body")).toString();
    if (contentType.startsWith(QLatin1String("application/x-www"))) {
        // The form: the expected fields in order, the client id whatever its value, and
        // never a client secret.
        const QMap<QString, QString> form = cloudAuthFormOf(request);
        QVERIFY(!form.contains(QStringLiteral("client_secret")));
        QCOMPARE(form.value(QStringLiteral("client_id")), auth->clientId());
        // Taken from the raw body, since the map has lost the order. "client_id=X&username=alice"
        // gives client_id, then username, to be held against the row's list.
        QStringList fields;
        for (const QString &pair : sent.split(QLatin1Char('&')))
            fields.append(QUrl::fromPercentEncoding(pair.section(QLatin1Char('='), 0, 0).toUtf8()));
        QCOMPARE(fields, body.split(QLatin1Char(',')));
        if (fields.contains(QStringLiteral("password")))
            QCOMPARE(form.value(QStringLiteral("password")), QStringLiteral("pa+ss&word"));
        if (fields.contains(QStringLiteral("refresh_token")))
            QCOMPARE(form.value(QStringLiteral("refresh_token")), QStringLiteral("mr-1"));
    } else {
        QCOMPARE(sent, body);
    }
}

// Plays browser and service in turn. The client opens the authorization page, the fake answers
// with a redirect, and fetching that redirect brings the code to the client's own loopback server,
// which then exchanges it for a token.
void TestCloudAuth::browserLogInExchangesTheCodeOnce()
{
    // Has to exist before openAuthorizationPage, as it catches the address that would otherwise go
    // to a real browser.
    UrlRecorder browser;
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QSignalSpy authenticated(auth.get(), &BcloudAuth::bcrestAuthenticated);
    auth->openAuthorizationPage();
    QCOMPARE(browser.urls.size(), 1);
    const QUrl page = browser.urls.first();
    const QUrlQuery query(page);
    QCOMPARE(page.path(), QStringLiteral("/oauth/authorize"));
    QCOMPARE(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded),
             QStringLiteral("http://127.0.0.1:%1/bcoa").arg(BcloudAuth::loopbackPort()));
    QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
    QVERIFY(!query.hasQueryItem(QStringLiteral("client_secret")));
    // 128 random bits behind the prefix.
    QVERIFY(query.queryItemValue(QStringLiteral("state")).size() >= 24);

    const FakeCloud::Answer redirect = m_fake->get(page);
    QCOMPARE(redirect.status, 302);
    // This address carries the code and the state back to the client. It is kept because the
    // replay below needs the very same one.
    const QUrl callback(QString::fromUtf8(redirect.header("Location")));
    const FakeCloud::Answer answer = m_fake->get(callback);
    // The redirect moves the browser on to an address without the code, and no-store keeps the
    // answer out of its cache.
    QCOMPARE(answer.status, 303);
    QCOMPARE(answer.header("Location"), QByteArray("/bcoa/done"));
    QCOMPARE(answer.header("Cache-Control"), QByteArray("no-store"));
    // The call-back can be answered before the token exchange is through, so the signal has to be
    // waited for.
    QTRY_COMPARE_WITH_TIMEOUT(authenticated.size(), 1, 20000);
    QVERIFY(auth->isLoggedIn(false));

    // The same call-back again, as a replay would bring it: refused, nothing exchanged.
    const FakeCloud::Answer replay = m_fake->get(callback);
    // A plain page with an error text, in contrast to the 303 of the first visit: the state was
    // used up by it.
    QCOMPARE(replay.status, 200);
    QVERIFY(replay.body.contains("Wronge state!"));
    const QJsonArray tokenRequests = m_fake->requests(QStringLiteral("/oauth/token"));
    QCOMPARE(tokenRequests.size(), 1);
    const QMap<QString, QString> form = cloudAuthFormOf(tokenRequests.first().toObject());
    QCOMPARE(form.value(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
    // The PKCE check as a server would do it: the SHA-256 of the verifier, in URL-safe base64
    // without padding, must equal the challenge sent with the page. That ties the exchange to the
    // log-in that opened it.
    const QByteArray challenge =
        QCryptographicHash::hash(form.value(QStringLiteral("code_verifier")).toLatin1(), QCryptographicHash::Sha256)
            .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    QCOMPARE(QString::fromLatin1(challenge), query.queryItemValue(QStringLiteral("code_challenge")));
    // Counted again after the replay, to show that it brought no second log-in.
    QCOMPARE(authenticated.size(), 1);
}

void TestCloudAuth::tokenRepliesThatAreNoBearerTokenAreRefused_data()
{
    // The streamed values must have exactly the column's type, hence the QJsonValue around every
    // object and array.
    QTest::addColumn<QJsonValue>("reply");
    QTest::newRow("lower-case bearer") << QJsonValue(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("x1")},
                                                                 {QStringLiteral("token_type"), QStringLiteral("bearer")}});
    QTest::newRow("no token type") << QJsonValue(QJsonObject{{QStringLiteral("access_token"), QStringLiteral("x1")}});
    QTest::newRow("not an object") << QJsonValue(QJsonArray{1, 2});
}

void TestCloudAuth::tokenRepliesThatAreNoBearerTokenAreRefused()
{
    QFETCH(QJsonValue, reply);
    // The status is 200 in all rows, so only the content of the reply can be the reason for the
    // refusal.
    m_fake->script(QStringLiteral("POST /oauth/token"), {FakeCloud::reply(200, reply)});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // Stands for an earlier log-in. The last check shows that a refused reply neither clears nor
    // replaces it, and isLoggedIn stays false with only this token present.
    auth->setRefreshToken(QStringLiteral("kept"), false);
    QSignalSpy authenticated(auth.get(), &BcloudAuth::bcrestAuthenticated);
    const BcAsyncProgressSPtr progress = auth->requestPasswordToken(QStringLiteral("alice"), QStringLiteral("pa+ss&word"));
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);
    // Finished false with a reason a box can show, not left waiting for an exchange.
    QVERIFY(!progress->success);
    QVERIFY(!progress->result.toString().isEmpty());
    QCOMPARE(authenticated.size(), 0);
    QVERIFY(!auth->isLoggedIn(false));
    QCOMPARE(auth->refreshToken(false), QStringLiteral("kept"));
}

// Takes the cloud token first and the maker token second, so that each rejection can be seen to
// leave the other side alone. Neither token is entered in the fake's state, so the service turns
// both down.
void TestCloudAuth::rejectedRefreshesForgetTheirOwnToken()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QSignalSpy revoked(auth.get(), &BcloudAuth::revoked);
    QSignalSpy cloudRevoked(auth.get(), &BcloudAuth::bcloudRevoked);
    QSignalSpy errors(auth.get(), &BcloudAuth::requestError);

    auth->setRefreshToken(QStringLiteral("maker-kept"), false);
    auth->setRefreshToken(QStringLiteral("cloud-dead"), true);
    BcAsyncProgressSPtr progress = auth->refreshBcloudToken();
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);
    QVERIFY(!progress->success);
    QCOMPARE(cloudRevoked.size(), 1);
    QCOMPARE(revoked.size(), 0);
    QVERIFY(auth->refreshToken(true).isEmpty());
    QCOMPARE(auth->refreshToken(false), QStringLiteral("maker-kept"));

    // Gives the maker side an access token too. isLoggedIn(false) must still be false afterwards,
    // so the rejection has to end the log-in and not just drop the refresh token.
    auth->setAccessToken(QStringLiteral("maker-access"), false);
    progress = auth->refreshAccessToken(false);
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);
    QVERIFY(!progress->success);
    QCOMPARE(revoked.size(), 1);
    QCOMPARE(cloudRevoked.size(), 1);
    QVERIFY(auth->refreshToken(false).isEmpty());
    QVERIFY(!auth->isLoggedIn(false));
    // A rejected token is told through the two revoked signals, not as a request error.
    QCOMPARE(errors.size(), 0);

    // Without a refresh token nothing is sent.
    progress = auth->refreshBcloudToken();
    // Checked without waiting: the progress object must already be finished when the call returns.
    // The log stays at two, one entry for each refresh above.
    QVERIFY(progress->isFinished && !progress->success);
    QCOMPARE(m_fake->log().size(), 2);
}

// No access token is set in either row, so its expiry is unknown. That counts as too short when
// 120 seconds are wanted, and as enough when 0 are.
void TestCloudAuth::freshTokenIsRefreshedOnlyWhenDue_data()
{
    QTest::addColumn<int>("minSeconds");
    QTest::addColumn<bool>("refreshes");
    QTest::newRow("unknown expiry, two minutes wanted") << 120 << true;
    QTest::newRow("unknown expiry, nothing wanted") << 0 << false;
}

void TestCloudAuth::freshTokenIsRefreshedOnlyWhenDue()
{
    QFETCH(int, minSeconds);
    QFETCH(bool, refreshes);
    m_fake->setState({{QStringLiteral("cloudRefresh"), QJsonArray{QStringLiteral("cr-ok")}}});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    auth->setRefreshToken(QStringLiteral("cr-ok"), true);
    const QString refresh = QStringLiteral("/api/auth/refreshtoken");
    // True is expected in both rows, even where nothing is sent and isLoggedIn(true) remains
    // false. The request count tells the two apart.
    QVERIFY(waitForFreshBcloudToken(minSeconds, true));
    QCOMPARE(m_fake->requests(refresh).size(), refreshes ? 1 : 0);
    QCOMPARE(auth->isLoggedIn(true), refreshes);
    if (refreshes) {
        // The reply's expiry now counts: an hour ahead, no second refresh for two minutes.
        QVERIFY(auth->accessExpiry(true) > QDateTime::currentDateTime().addSecs(3000));
        QVERIFY(waitForFreshBcloudToken(minSeconds, true));
        QCOMPARE(m_fake->requests(refresh).size(), 1);
    }
}

// The answer is scripted to come late. No QTRY limit surrounds the wait, so
// waitForFreshBcloudToken has to give up by itself and return false.
void TestCloudAuth::waitingEndsOnASilentServer()
{
    m_fake->setState({{QStringLiteral("cloudRefresh"), QJsonArray{QStringLiteral("cr-ok")}}});
    m_fake->script(QStringLiteral("POST /api/auth/refreshtoken"), {FakeCloud::reply(200, QJsonObject(), 45000)});
    BcloudAuth::instance()->setRefreshToken(QStringLiteral("cr-ok"), true);
    QVERIFY(!waitForFreshBcloudToken(120, true));
}

// Drives five failing requests, gathers whatever the user or the log could get to see, and
// searches it for the secrets at the end. The recorders come first so that nothing from the flows
// is missed.
void TestCloudAuth::failingFlowsLetNoSecretOut()
{
    LogCapture capture;
    UrlRecorder browser;
    // Holds two entries for every requestError, message and details, plus the result text of the
    // password grant.
    QStringList reports;
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    connect(auth.get(), &BcloudAuth::requestError, this,
            [&reports](QNetworkReply::NetworkError, const QString &message, const QString &details) {
                reports << message << details;
            });
    const QString password = QStringLiteral("Sup3r-Secret-Pw");
    // The service repeats the password it got, as a careless one might; then it fails.
    m_fake->script(QStringLiteral("POST /oauth/*"),
                   {FakeCloud::reply(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")},
                                                      {QStringLiteral("echo"), password}}),
                    FakeCloud::reply(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("boom")}})},
                   true);
    BcAsyncProgressSPtr progress = auth->requestPasswordToken(QStringLiteral("alice"), password);
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);
    reports << progress->result.toString();

    auth->setRefreshToken(QStringLiteral("maker-refresh-secret"), false);
    progress = auth->refreshAccessToken(false);
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);

    auth->setRefreshToken(QStringLiteral("maker-refresh-secret2"), false);
    auth->revokeBcrestToken();
    QTRY_VERIFY_WITH_TIMEOUT(auth->refreshToken(false).isEmpty(), 20000);

    auth->setRefreshToken(QStringLiteral("cloud-refresh-secret"), true);
    // The failing reply consists of the token itself, so a client that passes the server's text on
    // would give it away.
    m_fake->script(QStringLiteral("POST /api/auth/refreshtoken"), {FakeCloud::reply(500, QStringLiteral("cloud-refresh-secret"))});
    progress = auth->refreshBcloudToken();
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);

    // A browser log-in whose code exchange fails.
    auth->openAuthorizationPage();
    QCOMPARE(browser.urls.size(), 1);
    const FakeCloud::Answer redirect = m_fake->get(browser.urls.first());
    // Only delivers the code to the client; the page it gets back does not matter here.
    m_fake->get(QUrl(QString::fromUtf8(redirect.header("Location"))));
    // Three token requests: password grant, maker refresh and code exchange. The revocation goes
    // to another path and is not counted.
    QTRY_VERIFY_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/oauth/token")).size() == 3, 20000);
    // Five failures with two entries each, plus the one result text, make 11. Searching earlier
    // could miss the report of the last failure.
    QTRY_VERIFY_WITH_TIMEOUT(reports.size() >= 11, 20000);

    QStringList secrets{password, QStringLiteral("maker-refresh-secret"), QStringLiteral("maker-refresh-secret2"),
                        QStringLiteral("cloud-refresh-secret")};
    const QJsonArray tokenRequests = m_fake->requests(QStringLiteral("/oauth/token"));
    // The code and the verifier arise during the run, so they are read from what the fake
    // received. The exchange is the last token request, which the wait for three above makes sure
    // of.
    const QMap<QString, QString> exchange = cloudAuthFormOf(tokenRequests.last().toObject());
    secrets << exchange.value(QStringLiteral("code")) << exchange.value(QStringLiteral("code_verifier"));
    // With an empty code the search would prove nothing about it.
    QVERIFY(!exchange.value(QStringLiteral("code")).isEmpty());
    const QString everything = capture.text() + QLatin1Char('\n') + reports.join(QLatin1Char('\n'));
    // Shows that requests were in fact logged; with an empty log the search below would pass
    // without having looked at anything.
    QVERIFY(everything.contains(QLatin1String("Request:")));
    QVERIFY2(leakedSecrets(everything, secrets).isEmpty(), qPrintable(leakedSecrets(everything, secrets).join(QLatin1Char(' '))));
}

// Since the Q_OBJECT class is defined in a .cpp file, its moc output has to be included at the
// end, after the class is complete.
TURNSCOPE_TEST(TestCloudAuth);
#include "tst_cloudauth.moc"
