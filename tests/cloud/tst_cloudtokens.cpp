// The cloud sign-in kept between runs: refresh tokens go to the secret store after a
// log-in, come back from it when the client is made, and leave it on revocation; the
// scrambled tokens older versions left in the settings are removed; a log-out holds
// whatever the service answers.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloudtestsupport.h"
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "testsupport/testsupport.h"

#include <QJsonDocument>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

using namespace CloudTest;

// One fake service lasts for the whole class, while each ClientFixture plays one run of the
// client, started with the secrets handed to it. In the calls that take a flag, false means the
// maker account and true the cloud account.
class TestCloudTokens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstRunRestoresNothingAndAnExchangeIsKept();
    void exchangeWithoutAccessTokenKeepsNothing();
    void keptTokensComeBackAndOldSettingsGo();
    void revocationForgetsBothAndSendsOnlyWhatIsHeld_data();
    void revocationForgetsBothAndSendsOnlyWhatIsHeld();
    void logOutHoldsWhenTheServiceFails_data();
    void logOutHoldsWhenTheServiceFails();

private:
    QHash<QString, QString> keptTokens(const QString &maker, const QString &cloud) const;

    // Declared before m_client so that it is destroyed after it, because the fixture is built on
    // this service.
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
};

void TestCloudTokens::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    // A skip in initTestCase() skips every test of the class, so none of them runs without the
    // service.
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudTokens::init()
{
    // Tests script answers and count requests on the same service, so what an earlier row left
    // must not reach the next one.
    m_fake->reset();
}

void TestCloudTokens::cleanup()
{
    // Ends the client even when a check stopped the test early, and before init() resets the
    // service for the next test.
    m_client.reset();
}

// Builds what the secret store should hold. An empty token gets no entry at all, so the result can
// be compared with the whole store and can also start a client that lacks one of the two.
QHash<QString, QString> TestCloudTokens::keptTokens(const QString &maker, const QString &cloud) const
{
    QHash<QString, QString> secrets;
    if (!maker.isEmpty())
        secrets.insert(BcloudHost::tokenSecretName(false), maker);
    if (!cloud.isEmpty())
        secrets.insert(BcloudHost::tokenSecretName(true), cloud);
    return secrets;
}

void TestCloudTokens::firstRunRestoresNothingAndAnExchangeIsKept()
{
    m_client = std::make_unique<ClientFixture>(*m_fake);
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QVERIFY(auth);
    // Tokens are restored asynchronously, so an immediate check would pass even if one were about
    // to arrive.
    QTest::qWait(50);
    QVERIFY(auth->refreshToken(false).isEmpty());
    QVERIFY(auth->refreshToken(true).isEmpty());

    m_fake->script(QStringLiteral("POST /api/auth/bcrest"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("token"), QStringLiteral("ca-1")},
                                                      {QStringLiteral("refreshToken"), QStringLiteral("cr-1")}})});
    // Plays the maker log-in that the exchange builds on. No maker refresh token is set, so the
    // store must end with the cloud entry alone.
    auth->setAccessToken(QStringLiteral("ma-1"), false);
    const BcAsyncProgressSPtr progress = BcloudHost::current()->connectCloudWithMakerAccount();
    // The spy is attached after the call has returned, so the test relies on finished being
    // emitted later, from the event loop. An earlier signal would go unseen and the wait would
    // time out.
    QSignalSpy finished(progress.data(), &BcAsyncProgress::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toBool(), true);
    // Comparing the whole hash also shows that neither access token was stored.
    QCOMPARE(m_client->secrets().secrets, keptTokens(QString(), QStringLiteral("cr-1")));
}

void TestCloudTokens::exchangeWithoutAccessTokenKeepsNothing()
{
    m_client = std::make_unique<ClientFixture>(*m_fake);
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // The service answers with status 200 and a refresh token but no access token, so the exchange
    // has to fail on the content of the reply.
    m_fake->script(QStringLiteral("POST /api/auth/bcrest"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("refreshToken"), QStringLiteral("cr-2")}})});
    auth->setAccessToken(QStringLiteral("ma-2"), false);
    const BcAsyncProgressSPtr progress = BcloudHost::current()->connectCloudWithMakerAccount();
    QSignalSpy finished(progress.data(), &BcAsyncProgress::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    QCOMPARE(finished.first().first().toBool(), false);
    // Held for this run, kept for none.
    QCOMPARE(auth->refreshToken(true), QStringLiteral("cr-2"));
    QVERIFY(m_client->secrets().secrets.isEmpty());
}

void TestCloudTokens::keptTokensComeBackAndOldSettingsGo()
{
    // Set before the client is made, since making it is what removes them. The values differ from
    // the kept tokens, so the tokens found below must have come from the store.
    BcAppSettings::legacyMakerRefreshToken.setValue(QStringLiteral("c2NyYW1ibGVk"));
    BcAppSettings::legacyCloudRefreshToken.setValue(QStringLiteral("c2NyYW1ibGVk"));
    m_client = std::make_unique<ClientFixture>(*m_fake, keptTokens(QStringLiteral("mr-9"), QStringLiteral("cr-9")));
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QTRY_COMPARE(auth->refreshToken(false), QStringLiteral("mr-9"));
    QTRY_COMPARE(auth->refreshToken(true), QStringLiteral("cr-9"));
    QVERIFY(!BcAppSettings::legacyMakerRefreshToken.isStored());
    QVERIFY(!BcAppSettings::legacyCloudRefreshToken.isStored());
}

void TestCloudTokens::revocationForgetsBothAndSendsOnlyWhatIsHeld_data()
{
    QTest::addColumn<QString>("makerToken");
    // How many calls to the revoke address are expected. Only a maker token leads to one; the
    // cloud token is held in both rows and causes none.
    QTest::addColumn<int>("requests");
    QTest::newRow("no maker token") << QString() << 0;
    QTest::newRow("maker token") << QStringLiteral("mr-5") << 1;
}

void TestCloudTokens::revocationForgetsBothAndSendsOnlyWhatIsHeld()
{
    QFETCH(QString, makerToken);
    QFETCH(int, requests);
    m_client = std::make_unique<ClientFixture>(*m_fake, keptTokens(makerToken, QStringLiteral("cr-5")));
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // Waited for first because every row has a cloud token. In the row without a maker token the
    // next comparison is true from the start and would not show that restoring had happened.
    QTRY_COMPARE(auth->refreshToken(true), QStringLiteral("cr-5"));
    QTRY_COMPARE(auth->refreshToken(false), makerToken);

    BcloudHost::current()->revokeBcloudAccess();
    // Checked without waiting: the store has to be empty when the call returns, whatever the
    // service answers later.
    QVERIFY(m_client->secrets().secrets.isEmpty());
    QVERIFY(auth->refreshToken(false).isEmpty());
    if (requests) {
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/oauth/revoke")).size(), requests, 20000);
        // The whole recorded request is turned into text, so the token is found wherever in the
        // request it was sent.
        QVERIFY(QJsonDocument(m_fake->requests(QStringLiteral("/oauth/revoke")).first().toObject()).toJson().contains("mr-5"));
    } else {
        // A request that never comes cannot be waited for, so a fixed pause gives a wrong one time
        // to arrive.
        QTest::qWait(300);
        QCOMPARE(m_fake->requests(QStringLiteral("/oauth/revoke")).size(), 0);
    }
}

void TestCloudTokens::logOutHoldsWhenTheServiceFails_data()
{
    QTest::addColumn<QJsonObject>("revokeAnswer");
    QTest::addColumn<QJsonObject>("logoutAnswer");
    const QJsonObject refused = FakeCloud::reply(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("down")}});
    // Here the service closes the connection instead of sending a status, so the client meets a
    // network error and not an HTTP one.
    const QJsonObject dropped{{QStringLiteral("hangup"), true}};
    const QJsonObject heard = FakeCloud::reply(200);
    QTest::newRow("the service refuses") << refused << refused;
    QTest::newRow("the connection drops") << dropped << dropped;
    QTest::newRow("only the cloud service refuses") << heard << refused;
    QTest::newRow("only the maker site refuses") << refused << heard;
    QTest::newRow("both hear of it") << heard << heard;
}

void TestCloudTokens::logOutHoldsWhenTheServiceFails()
{
    QFETCH(QJsonObject, revokeAnswer);
    QFETCH(QJsonObject, logoutAnswer);
    // One failed answer is enough. With 500 from the revoke address and 200 from the log-out
    // address this is true; only the row with 200 from both makes it false.
    const bool untold = revokeAnswer != FakeCloud::reply(200) || logoutAnswer != FakeCloud::reply(200);
    m_fake->script(QStringLiteral("POST /oauth/revoke"), {revokeAnswer}, true);
    m_fake->script(QStringLiteral("GET /api/logout"), {logoutAnswer}, true);
    QStringList boxes;
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [&boxes](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            boxes << box->text();
        return int(QDialog::Accepted);
    };
    const std::shared_ptr<BcDialogRunner> previousRunner = BcDialogRunner::setCurrent(runner);
    // The client lives on until cleanup(), but the runner's function refers to the local list of
    // boxes. This guard is destroyed before that list, so the runner is taken out of use first,
    // also when a check returns early.
    const auto restoreRunner = qScopeGuard([previousRunner] { BcDialogRunner::setCurrent(previousRunner); });
    m_client = std::make_unique<ClientFixture>(*m_fake, keptTokens(QStringLiteral("mr-7"), QStringLiteral("cr-7")));
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QSignalSpy requestErrors(auth.get(), &BcloudAuth::requestError);
    // Both tokens must have arrived before the log-out, or there would be nothing for it to
    // forget.
    QTRY_COMPARE(auth->refreshToken(false), QStringLiteral("mr-7"));
    QTRY_COMPARE(auth->refreshToken(true), QStringLiteral("cr-7"));
    // Access tokens do not come from the store, so they are set by hand. The log-out then starts
    // with both kinds of token held for both accounts.
    auth->setAccessToken(QStringLiteral("ma-7"), false);
    auth->setAccessToken(QStringLiteral("ca-7"), true);

    BcloudApi::instance()->logout();
    // Gone at once, before any answer.
    const auto forgotten = [&] {
        // A failed QVERIFY leaves only this lambda. The test is marked as failed but goes on after
        // the call.
        QVERIFY(!auth->isLoggedIn(false));
        QVERIFY(!auth->isLoggedIn(true));
        QVERIFY(auth->refreshToken(false).isEmpty());
        QVERIFY(auth->refreshToken(true).isEmpty());
        QVERIFY(m_client->secrets().secrets.isEmpty());
    };
    forgotten();
    // The service was told, failed, and changed nothing of that.
    // (A dropped connection is tried once more by the network layer.)
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake->requests(QStringLiteral("/oauth/revoke")).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake->requests(QStringLiteral("/api/logout")).isEmpty(), 20000);
    // One message says both: logged out here, the service not told; no window's error box.
    if (untold) {
        // Two failures still make one box: when both addresses answer 500 the expected size is 1,
        // not 2.
        QTRY_COMPARE_WITH_TIMEOUT(boxes.size(), 1, 20000);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("You are logged out on this computer, but the cloud service could not be told: ")),
                 qPrintable(boxes.first()));
    }
    // Leaves time for a second box, or for an unwanted one when both services heard, before the
    // final counts.
    QTest::qWait(300);
    QCOMPARE(boxes.size(), untold ? 1 : 0);
    QCOMPARE(requestErrors.size(), 0);
    forgotten();

    // The next start signs nobody in.
    const QHash<QString, QString> kept = m_client->secrets().secrets;
    // The secrets belong to the fixture, so they were copied above. Without this reset the second
    // client would be built while the first still existed, because the assignment destroys the old
    // one last.
    m_client.reset();
    m_client = std::make_unique<ClientFixture>(*m_fake, kept);
    QTest::qWait(100);
    // The instance is fetched anew because auth was obtained while the first client was running.
    QVERIFY(BcloudAuth::instance()->refreshToken(false).isEmpty());
    QVERIFY(BcloudAuth::instance()->refreshToken(true).isEmpty());
}

TURNSCOPE_TEST(TestCloudTokens);
#include "tst_cloudtokens.moc"
