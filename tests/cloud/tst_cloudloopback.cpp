// The browser's call-backs on the preview server: the log-in pages, the one-time
// dashboard hand-off and the subscription pages, asked over HTTP like a browser would.
#include "cloud/bcloudaccount.h"
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloudtestsupport.h"
#include "testsupport/testsupport.h"

#include <QRegularExpression>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace CloudTest;

namespace {

// Path and query arrive as one string and are parsed together, so a "?" in the argument starts the
// query. The port is asked for on each call rather than fixed here.
QUrl cloudLoopbackUrl(const QString &pathAndQuery)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(BcloudAuth::loopbackPort()) + pathAndQuery);
}

// The hidden fields of an auto-post form page.
QMap<QString, QString> cloudLoopbackFormFields(const QByteArray &page)
{
    // Values are returned as they stand in the page, with entities such as &amp; not decoded. The
    // pattern needs single quotes and the order type, name, value. If a name occurs twice, the
    // later value wins.
    QMap<QString, QString> fields;
    static const QRegularExpression input(QStringLiteral("<input type='hidden' name='([^']*)' value='([^']*)'>"));
    auto it = input.globalMatch(QString::fromUtf8(page));
    while (it.hasNext()) {
        const auto match = it.next();
        fields.insert(match.captured(1), match.captured(2));
    }
    return fields;
}

} // namespace

// One fake service serves all tests, while each test gets its own client fixture. The fixture is
// built on a reference to the fake, so m_fake is declared first and destroyed last.
class TestCloudLoopback : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void refusedCallbacksExchangeNothing_data();
    void refusedCallbacksExchangeNothing();
    void donePageIsNotKept();
    void dashboardHandOffWorksOnceForTheNewestCode();
    void subscriptionPagesNeedTheRunsNonce();
    void otherPathsAreLeftToTheServer();

private:
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
};

void TestCloudLoopback::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    // A skip raised in initTestCase skips every test function of the class.
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudLoopback::init()
{
    // Several tests compare absolute request counts, so the fake is reset before each new client
    // is made.
    m_fake->reset();
    m_client = std::make_unique<ClientFixture>(*m_fake);
}

void TestCloudLoopback::cleanup()
{
    m_client.reset();
}

// Each query is appended to "/bcoa", and each line is the whole text expected inside the page's
// pre element.
void TestCloudLoopback::refusedCallbacksExchangeNothing_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("no code") << "" << QByteArray("No code!\n");
    // The state is unknown here too, yet the answer is about the code: the code is checked before
    // the state.
    QTest::newRow("empty code") << "?code=&state=x" << QByteArray("No code!\n");
    QTest::newRow("code without state") << "?code=abc" << QByteArray("Wronge state!\n");
    QTest::newRow("code with a state never issued") << "?code=abc&state=bcnotours" << QByteArray("Wronge state!\n");
    // The query decodes to <b>x</b>, which must reach the page as text and not as markup.
    QTest::newRow("the server's error, escaped") << "?error=%3Cb%3Ex%3C/b%3E" << QByteArray("Error: &lt;b&gt;x&lt;/b&gt;\n");
}

void TestCloudLoopback::refusedCallbacksExchangeNothing()
{
    QFETCH(QString, query);
    QFETCH(QByteArray, line);
    UrlRecorder browser;
    // Starts a log-in first, so the call-backs are refused even while a state is outstanding.
    BcloudAuth::instance()->openAuthorizationPage();
    const FakeCloud::Answer answer = m_fake->get(cloudLoopbackUrl(QStringLiteral("/bcoa") + query));
    QCOMPARE(answer.status, 200);
    QCOMPARE(answer.header("Cache-Control"), QByteArray("no-store"));
    QVERIFY(answer.body.contains("<title>OAuth Error</title>"));
    QVERIFY2(answer.body.contains("<body><pre>\n" + line + "</pre>"), answer.body.constData());
    // Lets work already queued in the event loop run, so that a count of zero is not merely taken
    // too early.
    QCoreApplication::processEvents();
    QCOMPARE(m_fake->requests(QStringLiteral("/oauth/token")).size(), 0);
}

void TestCloudLoopback::donePageIsNotKept()
{
    const FakeCloud::Answer answer = m_fake->get(cloudLoopbackUrl(QStringLiteral("/bcoa/done")));
    QCOMPARE(answer.status, 200);
    QVERIFY(answer.body.contains("Success! You can now close this window, and continue in the application!\n"));
    QCOMPARE(answer.header("Cache-Control"), QByteArray("no-store"));
    QCOMPARE(answer.header("Content-Type"), QByteArray("text/html; charset=utf-8"));
}

// Two openings give two different codes. The first must be dead as soon as the second exists, and
// the second must work for a single request.
void TestCloudLoopback::dashboardHandOffWorksOnceForTheNewestCode()
{
    UrlRecorder browser;
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    auth->setAccessToken(QStringLiteral("cloud-access-xyz"), true);
    auth->openDashboard();
    auth->openDashboard();
    QCOMPARE(browser.urls.size(), 2);
    QVERIFY(browser.urls.first().toString().startsWith(QStringLiteral("http://localhost:%1/bcloud/settoken_").arg(BcloudAuth::loopbackPort())));
    QVERIFY(browser.urls.first() != browser.urls.last());

    // The opened address names localhost. Only its path, which carries the code, is kept and sent
    // to 127.0.0.1.
    const auto loopback = [](const QUrl &url) { return cloudLoopbackUrl(url.path()); };
    // The outdated code is tried first: the success that follows shows that a refused request does
    // not use up the newest code.
    const FakeCloud::Answer old = m_fake->get(loopback(browser.urls.first()));
    QCOMPARE(old.status, 403);
    QCOMPARE(old.body, QByteArray("Not Allowed\r\n"));

    const FakeCloud::Answer page = m_fake->get(loopback(browser.urls.last()));
    QCOMPARE(page.status, 200);
    QCOMPARE(page.header("Cache-Control"), QByteArray("no-store"));
    QVERIFY(page.body.contains("action='" + m_fake->base().toUtf8() + "/auth/vistaloomapp'"));
    // The token travels in a hidden field of the posted form.
    QCOMPARE(cloudLoopbackFormFields(page.body).value(QStringLiteral("bc_token")), QStringLiteral("cloud-access-xyz"));

    const FakeCloud::Answer again = m_fake->get(loopback(browser.urls.last()));
    QCOMPARE(again.status, 403);
    QVERIFY(!again.body.contains("cloud-access-xyz"));
}

// Follows a purchase round trip: the buy page hands out a call-back address, and calling that
// address makes the client post the update and read the limits again.
void TestCloudLoopback::subscriptionPagesNeedTheRunsNonce()
{
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}}});
    // The account name contains <, & and > so that the escaping in the form can be checked.
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{QJsonObject{{QStringLiteral("_id"), QStringLiteral("a1")},
                                                                 {QStringLiteral("accountName"), QStringLiteral("shop<&>")},
                                                                 {QStringLiteral("accountLabel"), QStringLiteral("Shop")}}})});
    m_fake->script(QStringLiteral("GET /api/account/a1/limits"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("storage"),
                                                       QJsonObject{{QStringLiteral("usage"), 5}, {QStringLiteral("limit"), 10}}}})});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const BcloudApiSPtr api = BcloudApi::instance();
    auth->setAccessToken(QStringLiteral("ca-1"), true);
    const BcAsyncProgressSPtr list = api->requestAccountList();
    // The account can be looked up by id only once the list has arrived, and the buy page takes
    // its account fields from the current account.
    QTRY_VERIFY_WITH_TIMEOUT(list->isFinished, 20000);
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));

    const FakeCloud::Answer buy = m_fake->get(cloudLoopbackUrl(QStringLiteral("/bcloud/buysub")));
    QCOMPARE(buy.status, 200);
    QVERIFY(buy.body.contains("action='" + m_fake->base().toUtf8() + "/cloud-account/'"));
    const QMap<QString, QString> fields = cloudLoopbackFormFields(buy.body);
    QCOMPARE(fields.value(QStringLiteral("account")), QStringLiteral("shop&lt;&amp;&gt;"));
    QCOMPARE(fields.value(QStringLiteral("account_label")), QStringLiteral("Shop"));
    // The address was escaped for the HTML attribute. Without undoing that, a second parameter's
    // name would begin with "amp;".
    const QUrl callback(fields.value(QStringLiteral("bc_sub_callback")).replace(QStringLiteral("&amp;"), QStringLiteral("&")));
    QCOMPARE(callback.host(), QStringLiteral("127.0.0.1"));
    QCOMPARE(callback.port(), int(BcloudAuth::loopbackPort()));
    QVERIFY(callback.path().startsWith(QStringLiteral("/bcloud/updatesub")));

    // Another page of this machine, without the nonce, cannot start the update.
    const FakeCloud::Answer forged = m_fake->get(cloudLoopbackUrl(QStringLiteral("/bcloud/updatesub?nonce=guess")));
    QCOMPARE(forged.status, 403);

    // The spy starts after the refused request, so the one signal awaited belongs to the genuine
    // call-back.
    QSignalSpy limits(api.get(), &BcloudApi::accountLimitUpdated);
    const FakeCloud::Answer update = m_fake->get(callback);
    QCOMPARE(update.status, 200);
    QCOMPARE(update.body, QByteArray("ok\r\n"));
    QCOMPARE(update.header("Content-Type"), QByteArray());
    // The "ok" reply does not wait for the new limits, so the signal is awaited before the stored
    // limit is read.
    QTRY_COMPARE_WITH_TIMEOUT(limits.size(), 1, 20000);
    QCOMPARE(api->accountById(QStringLiteral("a1"))->storageLimit, 10);
    // This counts over the whole test, so it also proves that the request with the guessed nonce
    // sent no update.
    QCOMPARE(m_fake->requests(QStringLiteral("/api/account/a1/updatesub")).size(), 1);
}

void TestCloudLoopback::otherPathsAreLeftToTheServer()
{
    UrlRecorder browser;
    BcloudAuth::instance()->openAuthorizationPage();
    // The state is made up when the page is opened, so it has to be read back from the recorded
    // address.
    const QString state = QUrlQuery(browser.urls.first()).queryItemValue(QStringLiteral("state"));
    // "/bcoa/" is no route of ours: the server answers it, and the state stays good.
    const FakeCloud::Answer other = m_fake->get(cloudLoopbackUrl(QStringLiteral("/bcoa/?code=c&state=") + state));
    QVERIFY(other.status != 303);
    QVERIFY(!other.body.contains("OAuth"));
    // The same code and state, now without the slash: the redirect shows that the earlier request
    // did not consume the state.
    const FakeCloud::Answer accepted = m_fake->get(cloudLoopbackUrl(QStringLiteral("/bcoa?code=c&state=") + state));
    QCOMPARE(accepted.status, 303);
}

// Q_OBJECT is used in a .cpp file here, so the generated .moc has to be included after the class.
TURNSCOPE_TEST(TestCloudLoopback);
#include "tst_cloudloopback.moc"
