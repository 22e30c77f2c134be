// The REST client against the fake service: reply handling, list merges, logout,
// streamed uploads with their refused paths and cancellation, and preview downloads.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloudreplyreading.h"
#include "cloudtestsupport.h"
#include "project/bcobjectproject.h"
#include "testsupport/testsupport.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace CloudTest;

namespace {

// The limits are nested as in the service's reply; "storage" is read back as storageLimit, 1000 on
// the record.
QJsonObject cloudApiAccount(const QString &id, const QString &name)
{
    return {{QStringLiteral("_id"), id}, {QStringLiteral("accountName"), name}, {QStringLiteral("accountLabel"), name.toUpper()},
            {QStringLiteral("limits"), QJsonObject{{QStringLiteral("storage"), 1000}, {QStringLiteral("projectLimit"), 3}}}};
}

// The smallest document that names a cloud project. An upload takes the project's id for its path
// from here, so "p 1" is sent as "p%201"; the account is "a1" throughout.
std::shared_ptr<BcObjectProject> cloudApiProject(const QString &cloudId)
{
    auto project = std::make_shared<BcObjectProject>();
    project->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
    project->setCloudId(cloudId, QStringLiteral("a1"));
    return project;
}

// A request that is refused at once can return no progress, which fails here instead of being
// dereferenced. The failure leaves only this helper, and the calling test goes on with its next
// line.
void cloudApiWait(const BcAsyncProgressSPtr &progress)
{
    QVERIFY(progress);
    QTRY_VERIFY_WITH_TIMEOUT(progress->isFinished, 20000);
}

// A small file to upload, "tile.jpg" in dir; empty when it could not be written.
QString cloudApiTile(const QTemporaryDir &dir)
{
    QFile file(dir.filePath(QStringLiteral("tile.jpg")));
    // A short write counts as a failure too. The file is closed as it goes out of scope, so its
    // 1024 bytes are on disk before the upload opens it.
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(1024, 'x')) != 1024)
        return QString();
    return file.fileName();
}

// The upload of the file as "tile.jpg" to the project "p1".
BcAsyncProgressSPtr cloudApiUploadTile(const QString &path)
{
    return BcloudApi::instance()->uploadFile(path, QStringLiteral("tile.jpg"), cloudApiProject(QStringLiteral("p1")));
}

} // namespace

// The fake server lives for the whole class, while each test gets it reset and with a new client.
// Tests can therefore count log entries from zero, but must script every reply they depend on
// themselves.
class TestCloudApi : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void replyHandling_data();
    void replyHandling();
    void accountListKeepsRecordsAndTheCurrentAccount();
    void defaultAccountBecomesCurrentOnce();
    void loadingTheAccountsMakesOneCurrent_data();
    void loadingTheAccountsMakesOneCurrent();
    void projectListNeedsACurrentAccountAndKeepsPreviews();
    void logoutForgetsEverything();
    void uploadStreamsTheFileUnderItsEncodedPath();
    void uploadPathsOutsideTheProjectAreRefused_data();
    void uploadPathsOutsideTheProjectAreRefused();
    void unreadableFileFailsAfterTheCall();
    void cancelledUploadEndsWithoutErrorLines();
    void replyDeclaringGigabytesIsNotRead();
    void endlessReplyIsNoLongerReadOnceGivenUp();
    void replyBodyNeverReachesTheLog_data();
    void replyBodyNeverReachesTheLog();
    void previewsAreFetchedOnceAndOnlyFromSafeAddresses();
    void replyCorpus();

private:
    void listAccounts(const QJsonArray &accounts);
    void uploadAnsweredPastTheLimit(const QJsonObject &answer);

    // Declared before the client, so the server outlives it if both are destroyed together.
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
};

void TestCloudApi::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    // A skip in initTestCase skips the tests of the class as well, so none of them runs without a
    // server.
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudApi::init()
{
    // The state is set before the client exists, and the token given to the client is the one the
    // fake was told to accept. The control requests made here do not count in the log, which some
    // tests expect to be empty.
    m_fake->reset();
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}},
                      {QStringLiteral("makerRefresh"), QJsonArray{QStringLiteral("mr-1")}}});
    m_client = std::make_unique<ClientFixture>(*m_fake);
    BcloudAuth::instance()->setAccessToken(QStringLiteral("ca-1"), true);
}

void TestCloudApi::cleanup()
{
    // The old client must be gone before init() builds the next. Assigning over it there would
    // construct the new fixture first and then run the old one's destructor, which clears the
    // process-wide instances the new one had just set.
    m_client.reset();
}

void TestCloudApi::listAccounts(const QJsonArray &accounts)
{
    // The outer braces make a list of replies with one entry, whose body is the array of accounts.
    m_fake->script(QStringLiteral("GET /api/account/list"), {FakeCloud::reply(200, accounts)});
    cloudApiWait(BcloudApi::instance()->requestAccountList());
}

// Uploads a tile whose every attempt the service answers with answer, a reply past the
// limit: the upload fails as too large.
void TestCloudApi::uploadAnsweredPastTheLimit(const QJsonObject &answer)
{
    QTemporaryDir dir;
    const QString tile = cloudApiTile(dir);
    QVERIFY(!tile.isEmpty());
    // Sticky, because the client may try the upload more than once and each attempt must meet the
    // same answer.
    m_fake->script(QStringLiteral("POST /api/project/*"), QJsonArray{answer}, true);
    const BcAsyncProgressSPtr progress = cloudApiUploadTile(tile);
    cloudApiWait(progress);
    QVERIFY(!progress->success);
    // The text is compared to the letter, the space before the colon included.
    QCOMPARE(progress->messages(), QStringLiteral("network error :the reply is larger than 4 MiB"));
}

// The status, body and quiet flag are what a row puts in; the remaining columns are what it
// expects. An empty message belongs to rows where no error is reported, and is not compared there.
void TestCloudApi::replyHandling_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QJsonValue>("body");
    QTest::addColumn<bool>("quiet");
    QTest::addColumn<bool>("reported");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("keepsToken");

    const QJsonValue error(QJsonObject{{QStringLiteral("error"), QStringLiteral("No such project")}});
    QTest::newRow("success") << 200 << QJsonValue(QJsonObject{{QStringLiteral("a"), 1}}) << false << false << "" << true;
    QTest::newRow("client error reported with the service's text") << 404 << error << false << true << "No such project" << true;
    QTest::newRow("client error kept quiet") << 404 << error << true << false << "" << true;
    // The quiet flag holds back client errors only: 404 with it is silent, while 500 with it is
    // still reported.
    QTest::newRow("server error reported although quiet") << 500 << error << true << true << "No such project" << true;
    // The only row that loses the token. The other refusals, 400, 404 and 500, leave the client
    // logged in.
    QTest::newRow("401 drops the cloud token") << 401 << QJsonValue(QJsonObject{{QStringLiteral("error"), QStringLiteral("expired")}})
                                               << false << true << "expired" << false;
    QTest::newRow("a body that is no JSON is the message") << 400 << QJsonValue(QStringLiteral("plain")) << false << true
                                                           << "plain" << true;
}

void TestCloudApi::replyHandling()
{
    QFETCH(int, status);
    QFETCH(QJsonValue, body);
    QFETCH(bool, quiet);
    QFETCH(bool, reported);
    QFETCH(QString, message);
    QFETCH(bool, keepsToken);

    m_fake->script(QStringLiteral("GET /api/thing"), {FakeCloud::reply(status, body)});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QSignalSpy errors(auth.get(), &BcloudAuth::requestError);
    const BcAsyncProgressSPtr progress = auth->apiGet(QStringLiteral("/api/thing"));
    // The request is already under way, but its reply is handled by the event loop, which first
    // runs in the wait below. The flag is therefore in place in time.
    progress->quietClientErrors = quiet;
    cloudApiWait(progress);
    QCOMPARE(progress->success, status == 200);
    QCOMPARE(progress->replyStatus, status);
    QCOMPARE(errors.size(), reported ? 1 : 0);
    // The service's text is the third argument of the signal, hence index 2.
    if (reported)
        QCOMPARE(errors.first().at(2).toString(), message);
    if (status == 200)
        QCOMPARE(progress->resultJson().object().value(QStringLiteral("a")).toInt(), 1);
    else
        QVERIFY(!progress->errorText.isEmpty());
    QCOMPARE(auth->isLoggedIn(true), keepsToken);
}

void TestCloudApi::accountListKeepsRecordsAndTheCurrentAccount()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    // Counts the changes announced over the whole test: one for each of the two lists, none for
    // the reply that is no list, and one for the failed request, three in all.
    QSignalSpy updated(api.get(), &BcloudApi::accountsUpdated);
    listAccounts({cloudApiAccount(QStringLiteral("a1"), QStringLiteral("one")), cloudApiAccount(QStringLiteral("a2"), QStringLiteral("two"))});
    QCOMPARE(api->accounts().size(), 2);
    const BcloudAccountSPtr first = api->accountById(QStringLiteral("a1"));
    const BcloudAccountSPtr second = api->accountById(QStringLiteral("a2"));
    QCOMPARE(first->storageLimit, 1000);
    // The second account is made current because the next reply leaves it out.
    api->setCurrentAccount(second);

    // A reply without the current account: gone from the list, still current; the
    // other record is updated in place.
    listAccounts({cloudApiAccount(QStringLiteral("a1"), QStringLiteral("renamed"))});
    QCOMPARE(api->accounts().size(), 1);
    // Compares pointers, so the record must be the same object as before and not a new one with
    // the same id. Holders of the record then see the new name without asking again.
    QCOMPARE(api->accounts().first(), first);
    QCOMPARE(first->accountName, QStringLiteral("renamed"));
    QCOMPARE(api->currentAccount(), second);
    QCOMPARE(updated.size(), 2);

    // A reply that is no list changes nothing.
    m_fake->script(QStringLiteral("GET /api/account/list"), {FakeCloud::reply(200, QJsonObject{{QStringLiteral("x"), 1}})});
    cloudApiWait(api->requestAccountList());
    QCOMPARE(api->accounts().size(), 1);
    QCOMPARE(updated.size(), 2);

    // A failed one empties the list but keeps the current account.
    m_fake->script(QStringLiteral("GET /api/account/list"), {FakeCloud::reply(500)});
    cloudApiWait(api->requestAccountList());
    QVERIFY(api->accounts().isEmpty());
    QCOMPARE(updated.size(), 3);
    QCOMPARE(api->currentAccount(), second);
}

void TestCloudApi::defaultAccountBecomesCurrentOnce()
{
    // The user's reply names "a2" while no account is loaded, so nothing can become current yet.
    // The list that follows supplies the record, and the default is applied then.
    const BcloudApiSPtr api = BcloudApi::instance();
    QSignalSpy current(api.get(), &BcloudApi::currentAccountChanged);
    m_fake->script(QStringLiteral("GET /api/user/me"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("username"), QStringLiteral("alice")},
                                                      {QStringLiteral("defaultAccount"), QStringLiteral("a2")}})});
    cloudApiWait(api->requestUserInfo());
    QCOMPARE(api->userName(), QStringLiteral("alice"));
    QVERIFY(!api->currentAccount());

    listAccounts({cloudApiAccount(QStringLiteral("a1"), QStringLiteral("one")), cloudApiAccount(QStringLiteral("a2"), QStringLiteral("two"))});
    QCOMPARE(current.size(), 1);
    QCOMPARE(api->currentAccount(), api->accountById(QStringLiteral("a2")));
    QCOMPARE(api->defaultAccount(), api->currentAccount());
    // The same list once more: the count stays at 1, so a reload neither chooses again nor
    // announces the account again.
    listAccounts({cloudApiAccount(QStringLiteral("a1"), QStringLiteral("one")), cloudApiAccount(QStringLiteral("a2"), QStringLiteral("two"))});
    QCOMPARE(current.size(), 1);
}

void TestCloudApi::loadingTheAccountsMakesOneCurrent_data()
{
    // The column for the current account also tells whether the load succeeds: an empty id stands
    // for a failed load, with no current account and no change signalled.
    QTest::addColumn<QJsonObject>("user");
    QTest::addColumn<QString>("current");
    QTest::addColumn<int>("listRequests");
    const auto reply = [](const QString &defaultAccount) {
        return FakeCloud::reply(200, QJsonObject{{QStringLiteral("username"), QStringLiteral("alice")},
                                                 {QStringLiteral("defaultAccount"), defaultAccount}});
    };
    QTest::newRow("the user's default account") << reply(QStringLiteral("a2")) << "a2" << 1;
    // An empty default and one missing from the list end the same way, with the first account in
    // the order of the reply.
    QTest::newRow("the first account when the user names none") << reply(QString()) << "a1" << 1;
    QTest::newRow("the first account when the default is not listed") << reply(QStringLiteral("gone")) << "a1" << 1;
    // The load asks for the user first and stops when that fails. The list reply is scripted in
    // this row too, so the count of 0 shows that it was not asked for.
    QTest::newRow("a refused user asks for no accounts") << FakeCloud::reply(500) << "" << 0;
}

void TestCloudApi::loadingTheAccountsMakesOneCurrent()
{
    QFETCH(QJsonObject, user);
    QFETCH(QString, current);
    QFETCH(int, listRequests);
    m_fake->script(QStringLiteral("GET /api/user/me"), {user});
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{cloudApiAccount(QStringLiteral("a1"), QStringLiteral("one")),
                                                     cloudApiAccount(QStringLiteral("a2"), QStringLiteral("two"))})});
    const BcloudApiSPtr api = BcloudApi::instance();
    QSignalSpy changed(api.get(), &BcloudApi::currentAccountChanged);
    // Windows that ask while the load runs share it.
    const BcAsyncProgressSPtr load = api->requestAccounts();
    // The second call returns the same progress, which is why the log below holds a single request
    // for the user although two callers asked.
    QCOMPARE(api->requestAccounts(), load);
    cloudApiWait(load);
    QCOMPARE(load->success, !current.isEmpty());
    QCOMPARE(m_fake->requests(QStringLiteral("/api/user/me")).size(), 1);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/account/list")).size(), listRequests);
    QCOMPARE(api->currentAccount() ? api->currentAccount()->id : QString(), current);
    QCOMPARE(changed.size(), current.isEmpty() ? 0 : 1);
}

void TestCloudApi::projectListNeedsACurrentAccountAndKeepsPreviews()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    // Without a current account there is no progress at all, and the empty log shows that the
    // refusal came before anything was sent.
    QVERIFY(!api->requestProjectList());
    QCOMPARE(m_fake->log().size(), 0);

    // The id holds a slash on purpose. Unencoded, "a/1" would make two segments of the path;
    // encoded it is "a%2F1", which is the path scripted below.
    listAccounts({cloudApiAccount(QStringLiteral("a/1"), QStringLiteral("one"))});
    api->setCurrentAccount(api->accountById(QStringLiteral("a/1")));
    const QJsonObject p1{{QStringLiteral("_id"), QStringLiteral("p1")}, {QStringLiteral("name"), QStringLiteral("Shoe")},
                         {QStringLiteral("size"), 1234}};
    const QJsonObject p2{{QStringLiteral("_id"), QStringLiteral("p2")}, {QStringLiteral("name"), QStringLiteral("Hat")}};
    // The account id is one segment of the path, whatever it holds.
    m_fake->script(QStringLiteral("GET /api/account/a%2F1/projects"), {FakeCloud::reply(200, QJsonArray{p1, p2})});
    cloudApiWait(api->requestProjectList());
    QCOMPARE(api->projects().size(), 2);
    const BcloudProjectSPtr shoe = api->projects().value(QStringLiteral("p1"));
    QCOMPARE(shoe->size, 1234);
    // The list reply carries no picture, so this stands for a preview fetched earlier. It must
    // survive the next list, or each refresh would lose it.
    shoe->previewBytes = "kept";

    QJsonObject renamed = p1;
    renamed.insert(QStringLiteral("name"), QStringLiteral("Boot"));
    // The second reply renames "p1" and leaves out "p2": the first record must be updated in place
    // and the second dropped.
    m_fake->script(QStringLiteral("GET /api/account/a%2F1/projects"), {FakeCloud::reply(200, QJsonArray{renamed})});
    QSignalSpy updated(api.get(), &BcloudApi::projectsUpdated);
    cloudApiWait(api->requestProjectList());
    QCOMPARE(updated.size(), 1);
    QCOMPARE(api->projects().keys(), QStringList{QStringLiteral("p1")});
    // The same pointer as before the refresh, which is how the preview bytes set above are still
    // there.
    QCOMPARE(api->projects().value(QStringLiteral("p1")), shoe);
    QCOMPARE(shoe->name, QStringLiteral("Boot"));
    QCOMPARE(shoe->previewBytes, QByteArray("kept"));
}

void TestCloudApi::logoutForgetsEverything()
{
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const BcloudApiSPtr api = BcloudApi::instance();
    listAccounts({cloudApiAccount(QStringLiteral("a1"), QStringLiteral("one"))});
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));
    // The flag tells the two refresh tokens apart: false sets "mr-1", which init() lists under
    // makerRefresh, and true sets the cloud one, read back below with refreshToken(true).
    auth->setRefreshToken(QStringLiteral("mr-1"), false);
    auth->setRefreshToken(QStringLiteral("cr-1"), true);
    // The spies are made after the set-up, so they count only what logout() causes.
    QSignalSpy cloudRevoked(auth.get(), &BcloudAuth::bcloudRevoked);
    QSignalSpy accounts(api.get(), &BcloudApi::accountsUpdated);
    QSignalSpy current(api.get(), &BcloudApi::currentAccountChanged);
    api->logout();
    // No event loop runs between the call and these checks, so the signals must be emitted and the
    // records dropped within logout() itself.
    QCOMPARE(cloudRevoked.size(), 1);
    QCOMPARE(accounts.size(), 1);
    QVERIFY(api->accounts().isEmpty());
    QVERIFY(api->projects().isEmpty());
    QVERIFY(!api->currentAccount());
    QCOMPARE(current.size(), 1);
    QVERIFY(!auth->isLoggedIn(true));
    QVERIFY(auth->refreshToken(true).isEmpty());
    // Everything is forgotten at once; the service hears of it when its request arrives.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/logout")).size(), 1, 20000);
    const QJsonArray logout = m_fake->requests(QStringLiteral("/api/logout"));
    // The client has forgotten the token by now, yet the request must carry it. The token has to
    // be put on the request before it is dropped, or the service could not tell whose session
    // ends.
    QCOMPARE(logout.first().toObject().value(QStringLiteral("headers")).toObject().value(QStringLiteral("authorization")).toString(),
             QStringLiteral("Bearer ca-1"));
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/oauth/revoke")).size(), 1, 20000);
}

void TestCloudApi::uploadStreamsTheFileUnderItsEncodedPath()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray bytes(3 * 1024 * 1024, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i * 7 + i / 4096);
    file.write(bytes);
    // Closing writes out what is still buffered, before the upload opens the file by its name.
    file.close();

    const BcAsyncProgressSPtr progress =
        BcloudApi::instance()->uploadFile(file.fileName(), QStringLiteral("tiles_0/a b#1.jpg"), cloudApiProject(QStringLiteral("p 1")));
    QCOMPARE(progress->label(), QStringLiteral("Uploading Image..."));
    cloudApiWait(progress);
    QVERIFY(progress->success);
    // Progress counts in KiB, so 3 MiB gives a maximum of 3072.
    QCOMPARE(progress->maximum(), 3 * 1024);
    const QJsonObject uploaded = m_fake->uploads().value(QStringLiteral("files")).toObject();
    // The fake files the upload under the decoded name, while the request logged below shows the
    // encoded path. Together they show that the name survives the journey.
    QCOMPARE(uploaded.keys(), QStringList{QStringLiteral("tiles_0/a b#1.jpg")});
    const QJsonObject entry = uploaded.value(QStringLiteral("tiles_0/a b#1.jpg")).toObject();
    QCOMPARE(entry.value(QStringLiteral("size")).toInt(), bytes.size());
    QCOMPARE(entry.value(QStringLiteral("sha256")).toString(),
             QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
    const QJsonObject request = m_fake->requests(QStringLiteral("/api/project/")).first().toObject();
    // The slash between folder and file stays a separator, while the space becomes %20 and the
    // number sign %23. Left as it is, the number sign would begin the fragment of the address and
    // cut the name off at "b".
    QCOMPARE(request.value(QStringLiteral("path")).toString(), QStringLiteral("/api/project/p%201/upload/tiles_0/a%20b%231.jpg"));
    QCOMPARE(request.value(QStringLiteral("headers")).toObject().value(QStringLiteral("content-type")).toString(),
             QStringLiteral("application/octet-stream"));
}

void TestCloudApi::uploadPathsOutsideTheProjectAreRefused_data()
{
    QTest::addColumn<QString>("remotePath");
    QTest::newRow("parent") << "../x.jpg";
    // One step into "a" and two steps back end one level above the project.
    QTest::newRow("parent inside") << "a/../../x.jpg";
    QTest::newRow("absolute") << "/x.jpg";
    QTest::newRow("empty segment") << "a//x.jpg";
    // Leaving the project is not the only ground for refusal: this path and the one with
    // backslashes would resolve to a place inside it, and are refused as well.
    QTest::newRow("dot") << "./x.jpg";
    QTest::newRow("backslash") << "a\\..\\x.jpg";
}

void TestCloudApi::uploadPathsOutsideTheProjectAreRefused()
{
    QFETCH(QString, remotePath);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("x.jpg")));
    // The local file exists and can be read, so it is the remote path that makes the upload fail.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("x");
    file.close();
    const BcAsyncProgressSPtr progress =
        BcloudApi::instance()->uploadFile(file.fileName(), remotePath, cloudApiProject(QStringLiteral("p1")));
    cloudApiWait(progress);
    QVERIFY(!progress->success);
    // Refused before any request: the service is not left to judge the path.
    QCOMPARE(m_fake->log().size(), 0);
}

void TestCloudApi::unreadableFileFailsAfterTheCall()
{
    const BcAsyncProgressSPtr progress = BcloudApi::instance()->uploadFile(
        QStringLiteral("/nonexistent/missing.jpg"), QStringLiteral("missing.jpg"), cloudApiProject(QStringLiteral("p1")));
    // The caller connects first; the failure comes from the event loop.
    QVERIFY(!progress->isFinished);
    QSignalSpy finished(progress.data(), &BcAsyncProgress::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
    // The first argument of the signal tells whether the work succeeded.
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(progress->messages(), QStringLiteral("error opening  file /nonexistent/missing.jpg"));
    // The file is opened before anything is sent, so the fake hears nothing of this upload.
    QCOMPARE(m_fake->log().size(), 0);
}

void TestCloudApi::cancelledUploadEndsWithoutErrorLines()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("big.bin")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 16 MiB gives the upload something substantial still to send when it is cancelled.
    file.write(QByteArray(16 * 1024 * 1024, 'x'));
    file.close();
    LogCapture capture;
    QSignalSpy errors(BcloudAuth::instance().get(), &BcloudAuth::requestError);
    const BcAsyncProgressSPtr progress =
        BcloudApi::instance()->uploadFile(file.fileName(), QStringLiteral("big.bin"), cloudApiProject(QStringLiteral("p1")));
    // Cancelled before the event loop runs again. The progress must still finish, or the wait
    // below would time out.
    progress->setCanceled(true);
    cloudApiWait(progress);
    QVERIFY(!progress->success);
    // Qt reports an aborted reply as an error too. One that the user asked for must leave no line
    // in the log, no message on the progress and no error signal.
    QVERIFY(!capture.text().contains(QLatin1String("Bcloud error upload:")));
    QVERIFY(progress->messages().isEmpty());
    QCOMPARE(errors.size(), 0);
}

// Found as an upload whose reply declared a body of 5 GiB: it was read whole into the
// error message, 3.8 GB, 91 s of CPU and a debug log of 629 MB. A service's reply is read
// up to its limit; one that declares more is refused at its headers.
void TestCloudApi::replyDeclaringGigabytesIsNotRead()
{
    QJsonObject answer = FakeCloud::reply(500, QStringLiteral("the start of a body that never ends"));
    // The header claims 5 GiB while the body is one short sentence. Counting the bytes received
    // would never reach the limit, so the refusal has to come from the declared length.
    answer.insert(QStringLiteral("headers"), QJsonObject{{QStringLiteral("Content-Length"), QStringLiteral("5368709120")}});
    LogCapture capture;
    uploadAnsweredPastTheLimit(answer);
    // A check that fails in the helper returns from the helper only; without this the test would
    // go on to judge the log of an upload that went wrong.
    if (QTest::currentTestFailed())
        return;
    QVERIFY(!capture.text().contains(QLatin1String("the start of a body")));
}

// Found as an upload whose reply had no length and ended only when the connection did:
// after the upload had failed as too large, its last attempt was read on to its end,
// 2,000 MiB in one run, at full CPU. Every attempt's reply is let go with its connection
// once past its limit.
void TestCloudApi::endlessReplyIsNoLongerReadOnceGivenUp()
{
    QJsonObject answer = FakeCloud::reply(500);
    // This reply has no length to judge by, so the limit can only be noticed by counting what has
    // arrived.
    answer.insert(QStringLiteral("endless"), true);
    LogCapture capture;
    uploadAnsweredPastTheLimit(answer);
    if (QTest::currentTestFailed())
        return;
    // Every connection the fake still sends on is closed by the client, soon.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->uploads().value(QStringLiteral("endlessOpen")).toInt(), 0, 20000);
    const int attempts = m_fake->requests(QStringLiteral("/api/project/")).size();
    // With no attempts logged the bound below would be 0, and 0 bytes sent would pass without
    // anything having been tested.
    QVERIFY(attempts >= 1);
    // Read as a double because the total over several attempts can exceed the range of an int.
    const double sent = m_fake->uploads().value(QStringLiteral("endlessSent")).toDouble();
    // The bound is per attempt, as each reply may come up to the 4 MiB limit before it is dropped:
    // two attempts allow twice as much as one.
    QVERIFY2(sent <= attempts * double(TestSupport::stoppedReplyWireBound(4 * 1024 * 1024)),
             qPrintable(QStringLiteral("%1 bytes sent over %2 attempts").arg(sent).arg(attempts)));
    QVERIFY(!capture.text().contains(QLatin1String("zzzz")));
}

void TestCloudApi::replyBodyNeverReachesTheLog_data()
{
    // The upload and the plain call are each tried with a server error and a client error, as the
    // client treats the two kinds differently.
    QTest::addColumn<bool>("upload");
    QTest::addColumn<int>("status");
    QTest::newRow("a refused upload") << true << 500;
    QTest::newRow("an upload refused as unauthorised") << true << 403;
    QTest::newRow("a refused call of the service") << false << 500;
    QTest::newRow("a call refused as a client error") << false << 404;
}

// Found with --debug: every refused upload wrote its reply's body into the log. The body
// is the service's, of any length up to the reply limit; the log says only what it was.
void TestCloudApi::replyBodyNeverReachesTheLog()
{
    QFETCH(bool, upload);
    QFETCH(int, status);
    // The check below looks for the opening words only, so a log line holding a shortened body is
    // caught as well as one with all 221 characters.
    const QString marker = QStringLiteral("words-of-the-service-") + QString(200, QLatin1Char('b'));
    QTemporaryDir dir;
    const QString tile = cloudApiTile(dir);
    QVERIFY(!tile.isEmpty());
    m_fake->script(upload ? QStringLiteral("POST /api/project/*") : QStringLiteral("GET /api/thing"),
                   QJsonArray{FakeCloud::reply(status, marker)}, true);
    QLoggingCategory::setFilterRules(QStringLiteral("turnscope.*.debug=true"));
    // Runs on every way out, including the early return of a failed check, so the rules don't
    // reach the next test.
    const auto quiet = qScopeGuard([] { QLoggingCategory::setFilterRules(QString()); });
    LogCapture capture;
    const BcAsyncProgressSPtr progress =
        upload ? cloudApiUploadTile(tile) : BcloudAuth::instance()->apiGet(QStringLiteral("/api/thing"));
    // With client errors kept quiet, the 403 and 404 rows go the silent way, and their debug line
    // must still appear without the body.
    progress->quietClientErrors = true;
    cloudApiWait(progress);
    QVERIFY(!progress->success);
    // The debug lines were written: the body is missing from them, not the lines.
    QVERIFY2(capture.text().contains(QStringLiteral("status %1").arg(status)), qPrintable(capture.text()));
    QVERIFY2(!capture.text().contains(QLatin1String("words-of-the-service")), qPrintable(capture.text()));
    QVERIFY(!progress->messages().contains(QLatin1String("words-of-the-service")));
}

void TestCloudApi::previewsAreFetchedOnceAndOnlyFromSafeAddresses()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    QVERIFY(!api->downloadPreview(QStringLiteral("unknown")));
    // Asking for an unknown id must not leave an empty record behind, as an inserting lookup in
    // the map would.
    QVERIFY(api->projects().isEmpty());

    // The picture's unusual size, 8 by 6, identifies it after the download.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    QJsonObject served = FakeCloud::reply(200);
    // JSON can't carry raw bytes, so the picture is handed to the fake as base64.
    served.insert(QStringLiteral("base64"), QString::fromLatin1(png.toBase64()));
    served.insert(QStringLiteral("type"), QStringLiteral("image/png"));
    // The client appends "preview.jpg" to the project's public address: a base ending in
    // "/pub/p1/" gives this path.
    m_fake->script(QStringLiteral("GET /pub/p1/preview.jpg"), {served});

    listAccounts({cloudApiAccount(QStringLiteral("a1"), QStringLiteral("one"))});
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));
    const auto project = [](const QString &id, const QString &url) {
        return QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("publicUrl"), url}};
    };
    // Three cases in one list: "p1" has a scripted picture, "p2" is on the fake but has none, and
    // "p3" is on another host without encryption.
    m_fake->script(QStringLiteral("GET /api/account/a1/projects"),
                   {FakeCloud::reply(200, QJsonArray{project(QStringLiteral("p1"), m_fake->base() + QStringLiteral("/pub/p1/")),
                                                     project(QStringLiteral("p2"), m_fake->base() + QStringLiteral("/pub/p2/")),
                                                     project(QStringLiteral("p3"), QStringLiteral("http://example.org/p3/"))})});
    cloudApiWait(api->requestProjectList());

    BcAsyncProgressSPtr progress = api->downloadPreview(QStringLiteral("p1"));
    cloudApiWait(progress);
    QVERIFY(progress->success);
    QCOMPARE(api->projects().value(QStringLiteral("p1"))->previewImage().size(), QSize(8, 6));
    const QJsonObject previewRequest = m_fake->requests(QStringLiteral("/pub/p1/")).first().toObject();
    // The public address is not part of the service's own interface, so the access token must not
    // go along with the request.
    QVERIFY(!previewRequest.value(QStringLiteral("headers")).toObject().contains(QStringLiteral("authorization")));

    progress = api->downloadPreview(QStringLiteral("p2"));
    cloudApiWait(progress);
    QVERIFY(!progress->success);
    QVERIFY(api->projects().value(QStringLiteral("p2"))->previewFailed);
    // A failed preview is remembered on the record: the second call returns no progress, and the
    // log still holds one request. Otherwise each redraw of a list could ask again.
    QVERIFY(!api->downloadPreview(QStringLiteral("p2")));
    QCOMPARE(m_fake->requests(QStringLiteral("/pub/p2/")).size(), 1);

    // Plain HTTP to another host is never fetched.
    QVERIFY(!api->downloadPreview(QStringLiteral("p3")));
}

// The fuzzing corpus of replies reads into the records without a crash, as the fuzz
// target reads it.
void TestCloudApi::replyCorpus()
{
    // Takes the files of this folder only, without descending into subfolders.
    QDirIterator it(TestSupport::dataPath(QStringLiteral("corpus/replies")), QDir::Files);
    int files = 0;
    QStringList names;
    while (it.hasNext()) {
        QFile file(it.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        ++files;
        // Each file may hold one object or a list; both end up as names in the same list.
        names << readCloudReply(file.readAll());
    }
    // A missing or empty folder would leave the loop without a round and the test would pass, so a
    // minimum of files is asked for. The known name shows that fields were really read, since
    // unreadable input gives no names or empty ones.
    QVERIFY(files >= 4);
    QVERIFY(names.contains(QStringLiteral("Mug")));
}

TURNSCOPE_TEST(TestCloudApi);
#include "tst_cloudapi.moc"
