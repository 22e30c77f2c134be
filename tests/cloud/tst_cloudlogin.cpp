// "Connect to Crest Cloud" against the fake service: the silent log-ins it tries on
// opening, the three methods, the boxes of failed log-ins and closing while a request
// is still out.
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/dlgbcloudlogin.h"
#include "cloudtestsupport.h"
#include "common/bcdialogrunner.h"
#include "common/waitingspinnerwidget.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using namespace CloudTest;

namespace {

// What a box showed when the fake runner answered it.
struct CloudLoginBox {
    QString title;
    QString text;
};

} // namespace

// The tests open the real dialog and drive it through its widgets, then read the fake's request
// log to see what was sent. The dialog deletes itself when it closes, so a QPointer that turned
// null means that it closed, and a test that leaves it open deletes it. Message boxes never
// appear: the fake runner accepts them and stores their texts in m_boxes. A test scripts the
// service's answers and sets the tokens before it opens the dialog, since opening already starts
// the silent log-ins.
class TestCloudLogin : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void openingLogsInWithWhatIsHeld_data();
    void openingLogsInWithWhatIsHeld();
    void webBrowserMethodDisablesTheTypedFields();
    void cloudAccountLogIn_data();
    void cloudAccountLogIn();
    void failedPasswordGrantsShowABox_data();
    void failedPasswordGrantsShowABox();
    void closingWhilePendingIsHarmless();
    void browserLogInWaitsAndCanBeCancelled_data();
    void browserLogInWaitsAndCanBeCancelled();
    void connectDialogReportsTheCloudLogIn();

private:
    // The returned pointer turns null once the dialog has closed and been deleted, which is how
    // the tests recognise a finished log-in.
    QPointer<DlgBcloudLogin> openDialog();

    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    // Filled by the runner that init() installs, in the order the boxes came up, and emptied
    // before each test.
    QList<CloudLoginBox> m_boxes;
};

void TestCloudLogin::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudLogin::init()
{
    // The tests compare whole request logs and absolute counts, so nothing from an earlier test
    // may be left in the fake.
    m_fake->reset();
    m_client = std::make_unique<ClientFixture>(*m_fake);
    m_boxes.clear();
    m_runner = std::make_shared<BcFakeDialogRunner>();
    // Accepts whatever dialog it gets but records just the message boxes.
    // connectDialogReportsTheCloudLogIn() replaces it with one that really waits.
    m_runner->respond = [this](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog))
            m_boxes.append({box->windowTitle(), box->text()});
        return int(QDialog::Accepted);
    };
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
}

void TestCloudLogin::cleanup()
{
    BcDialogRunner::setCurrent(m_previousRunner);
    m_client.reset();
}

QPointer<DlgBcloudLogin> TestCloudLogin::openDialog()
{
    // Not owned by the caller: with WA_DeleteOnClose the dialog is deleted after closing. That
    // happens from the event loop, so tests have to wait for the pointer to turn null.
    auto *dialog = new DlgBcloudLogin(nullptr);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Shown without exec(), so control returns to the test at once.
    dialog->show();
    return dialog;
}

void TestCloudLogin::openingLogsInWithWhatIsHeld_data()
{
    // paths lists the requests expected during signing in, in the order they are sent.
    QTest::addColumn<QString>("cloudRefresh");
    QTest::addColumn<QString>("makerRefresh");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("valid cloud token") << "cr-good" << "" << true << QStringList{QStringLiteral("/api/auth/refreshtoken")};
    // The longest chain: the cloud token is refused, the maker token is renewed instead, and its
    // result is then exchanged for a cloud log-in, which makes three requests.
    QTest::newRow("invalid cloud token, valid maker token")
        << "cr-dead" << "mr-good" << true
        << QStringList{QStringLiteral("/api/auth/refreshtoken"), QStringLiteral("/oauth/token"), QStringLiteral("/api/auth/bcrest")};
    // With the maker token refused as well there is nothing to exchange, so the chain ends after
    // two requests and the dialog stays open.
    QTest::newRow("invalid tokens both") << "cr-dead" << "mr-dead" << false
                                         << QStringList{QStringLiteral("/api/auth/refreshtoken"), QStringLiteral("/oauth/token")};
    QTest::newRow("no token at all") << "" << "" << false << QStringList();
}

void TestCloudLogin::openingLogsInWithWhatIsHeld()
{
    QFETCH(QString, cloudRefresh);
    QFETCH(QString, makerRefresh);
    QFETCH(bool, closes);
    QFETCH(QStringList, paths);

    // The fake knows just the two "good" tokens, so the "dead" ones are refused without a script
    // of their own.
    m_fake->setState({{QStringLiteral("cloudRefresh"), QJsonArray{QStringLiteral("cr-good")}},
                      {QStringLiteral("makerRefresh"), QJsonArray{QStringLiteral("mr-good")}}});
    // A slow first answer, so the busy state can be seen.
    m_fake->script(QStringLiteral("POST /api/auth/refreshtoken"),
                   {QJsonObject{{QStringLiteral("passThrough"), true}, {QStringLiteral("delay"), 300}}});
    // The second token's answer is slower: the dialog stays busy from the first try to the
    // second's answer, never idle in between.
    m_fake->script(QStringLiteral("POST /oauth/token"),
                   {QJsonObject{{QStringLiteral("passThrough"), true}, {QStringLiteral("delay"), 3000}}});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // The flag tells the two tokens apart: true is the cloud's, false the maker's. Both must be in
    // place before the dialog opens.
    auth->setRefreshToken(cloudRefresh, true);
    auth->setRefreshToken(makerRefresh, false);
    const QPointer<DlgBcloudLogin> dialog = openDialog();
    // Without a cloud token there is no first attempt, and so no busy state to look for.
    if (!cloudRefresh.isEmpty()) {
        QTRY_VERIFY_WITH_TIMEOUT(dialog->spinner()->isVisible(), 20000);
        QVERIFY(!dialog->loginButton()->isEnabled());
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("use cloud refresh token"));
    }
    if (!cloudRefresh.isEmpty() && paths.contains(QStringLiteral("/oauth/token"))) {
        // The log shows the second request while its answer is still held back for 3000 ms. In
        // this gap the button must not have been enabled.
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/oauth/token")).size(), 1, 20000);
        QVERIFY(dialog);
        QVERIFY(!dialog->loginButton()->isEnabled());
    }
    if (closes) {
        // The dialog closing by itself is the sign of success.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 20000);
        QVERIFY(auth->isLoggedIn(true));
    } else {
        QTRY_VERIFY_WITH_TIMEOUT(dialog->loginButton()->isEnabled(), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->spinner()->isVisible(), 20000);
        QVERIFY(dialog->isVisible());
        QVERIFY(!auth->isLoggedIn(true));
        if (cloudRefresh.isEmpty() && makerRefresh.isEmpty()) {
            // Nothing to report yet: no lone placeholder under the password field.
            QCOMPARE(dialog->statusLabel()->text(), QString());
            // The web browser is the method offered first, as the remaining tests assume when they
            // click Log In without choosing.
            QCOMPARE(dialog->methodCombo()->currentData().toString(), QStringLiteral("oauth"));
        }
        // It never closed, so nothing else would delete it.
        delete dialog;
    }
    // A log-in loads the user and the accounts after it; those are no part of signing in.
    const QStringList accountLoad{QStringLiteral("/api/user/me"), QStringLiteral("/api/account/list")};
    // Waits for the requests that follow a log-in; otherwise the log could be read too early and
    // the last count be short.
    if (closes)
        QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/account/list")).size(), 1, 20000);
    QStringList sent;
    for (const QJsonValue &request : m_fake->log()) {
        const QString path = request.toObject().value(QStringLiteral("path")).toString();
        if (!accountLoad.contains(path))
            sent.append(path);
    }
    // Compares the whole list, so a missing, an additional or a reordered request fails.
    QCOMPARE(sent, paths);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/user/me")).size(), closes ? 1 : 0);
}

void TestCloudLogin::webBrowserMethodDisablesTheTypedFields()
{
    const QPointer<DlgBcloudLogin> dialog = openDialog();
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Connect to Crest Cloud"));
    // Tests choose a method by index: 0 is the web browser, 1 the password grant at /oauth/token,
    // 2 the cloud account at /api/login. A change of their order has to be carried into the tests.
    QCOMPARE(dialog->methodCombo()->count(), 3);
    QVERIFY(!dialog->userEdit()->isEnabled());
    QVERIFY(!dialog->passwordEdit()->isEnabled());
    QVERIFY(dialog->methodCombo()->isEnabled());
    QVERIFY(dialog->loginButton()->isEnabled());
    QCOMPARE(dialog->passwordEdit()->echoMode(), QLineEdit::Password);
    dialog->methodCombo()->setCurrentIndex(2);
    QVERIFY(dialog->userEdit()->isEnabled());
    QVERIFY(dialog->passwordEdit()->isEnabled());

    // Log In with the browser method opens the authorization page.
    UrlRecorder browser;
    dialog->methodCombo()->setCurrentIndex(0);
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    QCOMPARE(browser.urls.size(), 1);
    QCOMPARE(browser.urls.first().path(), QStringLiteral("/oauth/authorize"));
    const QImage shot = dialog->grab().toImage();
    // Samples every third pixel in both directions. An unpainted window has one colour, so more
    // than three show that the controls were drawn.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 3) {
        for (int x = 0; x < shot.width(); x += 3)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY(colours.size() > 3);
    delete dialog;
}

void TestCloudLogin::cloudAccountLogIn_data()
{
    // A null token stands for a refusal by the service, any other value is sent back as the token
    // of a successful answer.
    QTest::addColumn<QJsonValue>("token");
    QTest::addColumn<bool>("loggedIn");
    QTest::addColumn<QString>("status");
    QTest::newRow("a string token logs in") << QJsonValue(QStringLiteral("ca-typed")) << true << "Logged in";
    // The request itself succeeds, hence the status text "Logged in", but a token that is no
    // string is not taken: the dialog stays open and nobody is logged in.
    QTest::newRow("a numeric token does not") << QJsonValue(123) << false << "Logged in";
    QTest::newRow("a refused log-in") << QJsonValue() << false << "not logged in";
}

void TestCloudLogin::cloudAccountLogIn()
{
    QFETCH(QJsonValue, token);
    QFETCH(bool, loggedIn);
    QFETCH(QString, status);
    if (token.isUndefined() || token.isNull())
        m_fake->script(QStringLiteral("POST /api/login"), {FakeCloud::reply(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("no")}})});
    else
        m_fake->script(QStringLiteral("POST /api/login"), {FakeCloud::reply(200, QJsonObject{{QStringLiteral("token"), token}})});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    QSignalSpy authenticated(auth.get(), &BcloudAuth::bcloudAuthenticated);
    const QPointer<DlgBcloudLogin> dialog = openDialog();
    dialog->methodCombo()->setCurrentIndex(2);
    QTest::keyClicks(dialog->userEdit(), QStringLiteral("alice"));
    // The characters + and & would change in a form-encoded body if they were not escaped, so they
    // show that the password arrives as typed.
    QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("pa+ss&word"));
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    if (loggedIn) {
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 20000);
        QCOMPARE(authenticated.size(), 1);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(dialog->statusLabel()->text(), status, 20000);
        QVERIFY(dialog->isVisible());
        QCOMPARE(authenticated.size(), 0);
        delete dialog;
    }
    QCOMPARE(auth->isLoggedIn(true), loggedIn);
    const QJsonArray requests = m_fake->requests(QStringLiteral("/api/login"));
    QCOMPARE(requests.size(), 1);
    const QJsonObject expected{{QStringLiteral("username"), QStringLiteral("alice")}, {QStringLiteral("password"), QStringLiteral("pa+ss&word")}};
    // A byte comparison, so the indentation counts. The order of the names above doesn't matter,
    // as QJsonObject sorts its keys.
    QCOMPARE(requests.first().toObject().value(QStringLiteral("body")).toString().toUtf8(),
             QJsonDocument(expected).toJson(QJsonDocument::Indented));
}

void TestCloudLogin::failedPasswordGrantsShowABox_data()
{
    // The two ways a grant can fail: an HTTP error, and an answer with status 200 whose token type
    // is "mac" and not "Bearer".
    QTest::addColumn<QJsonObject>("reply");
    QTest::newRow("refused at network level")
        << FakeCloud::reply(401, QJsonObject{{QStringLiteral("error"), QStringLiteral("invalid_grant")}});
    QTest::newRow("answered without a Bearer token")
        << FakeCloud::reply(200, QJsonObject{{QStringLiteral("access_token"), QStringLiteral("x")}, {QStringLiteral("token_type"), QStringLiteral("mac")}});
}

void TestCloudLogin::failedPasswordGrantsShowABox()
{
    QFETCH(QJsonObject, reply);
    m_fake->script(QStringLiteral("POST /oauth/token"), {reply});
    // Starts before anything is typed, so a log line containing the password would be caught at
    // any step.
    LogCapture capture;
    const QPointer<DlgBcloudLogin> dialog = openDialog();
    dialog->methodCombo()->setCurrentIndex(1);
    QTest::keyClicks(dialog->userEdit(), QStringLiteral("alice"));
    QTest::keyClicks(dialog->passwordEdit(), QStringLiteral("Wr0ng-Secret"));
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 20000);
    QCOMPARE(m_boxes.first().title, QStringLiteral("Login failed"));
    QVERIFY(!m_boxes.first().text.isEmpty());
    // The password may appear neither in the box nor in the log, whichever of the two failures
    // occurred.
    QVERIFY(!m_boxes.first().text.contains(QLatin1String("Wr0ng-Secret")));
    QVERIFY(!capture.text().contains(QLatin1String("Wr0ng-Secret")));
    // The status must not go on announcing a request that has already ended.
    QVERIFY(!dialog->statusLabel()->text().startsWith(QLatin1String("Requesting")));
    // Without a valid maker token the exchange for a cloud log-in must not be tried.
    QCOMPARE(m_fake->requests(QStringLiteral("/api/auth/bcrest")).size(), 0);
    delete dialog;
}

void TestCloudLogin::closingWhilePendingIsHarmless()
{
    m_fake->script(QStringLiteral("POST /api/login"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("token"), QStringLiteral("late")}}, 300)});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    // Watches the network manager and not the dialog, because the reply ends when the dialog is
    // already gone.
    QSignalSpy replies(auth->networkManager(), &QNetworkAccessManager::finished);
    QPointer<DlgBcloudLogin> dialog = openDialog();
    dialog->methodCombo()->setCurrentIndex(2);
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    // Closed straight after the click, while the request is still out.
    dialog->close();
    QTRY_VERIFY_WITH_TIMEOUT(!dialog, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(replies.size(), 1, 20000);
    // Gives handlers that were queued by the reply a chance to run before the final check.
    QCoreApplication::processEvents();
    // The answer carried a usable token, yet a log-in that the user has closed must not take
    // effect.
    QVERIFY(!auth->isLoggedIn(true));
}

void TestCloudLogin::browserLogInWaitsAndCanBeCancelled_data()
{
    // The text selects the branch in the test: "none" lets the log-in succeed, "cancel" and
    // "escape" give it up, and the two starting with "exchange" let the last step fail.
    QTest::addColumn<QString>("ending");
    QTest::newRow("the browser comes back") << "none";
    QTest::newRow("cancelled, the late call-back is refused") << "cancel";
    QTest::newRow("closed, the late call-back is refused") << "escape";
    QTest::newRow("the token exchange fails") << "exchange fails";
    QTest::newRow("the token exchange answers with a page") << "exchange page";
}

void TestCloudLogin::browserLogInWaitsAndCanBeCancelled()
{
    QFETCH(QString, ending);
    UrlRecorder browser;
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    const QPointer<DlgBcloudLogin> dialog = openDialog();
    // The visibility checks below need a window that is really shown.
    QVERIFY(QTest::qWaitForWindowExposed(dialog.data()));
    QVERIFY(!dialog->cancelWaitButton()->isVisible());
    QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
    QCOMPARE(browser.urls.size(), 1);

    // While the browser has the log-in, the dialog says so and offers a way out.
    QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Waiting for the log-in in your web browser…"));
    QVERIFY(dialog->cancelWaitButton()->isVisible());
    QVERIFY(dialog->spinner()->isVisible());
    QVERIFY(!dialog->loginButton()->isEnabled());

    // Cancelling works within the click: the dialog stays open and is ready for another attempt at
    // once.
    if (ending == QLatin1String("cancel")) {
        QTest::mouseClick(dialog->cancelWaitButton(), Qt::LeftButton);
        QVERIFY(dialog->loginButton()->isEnabled());
        QVERIFY(!dialog->cancelWaitButton()->isVisible());
        QVERIFY(!dialog->spinner()->isVisible());
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Log-in in the web browser cancelled."));
    } else if (ending == QLatin1String("escape")) {
        QTest::keyClick(dialog.data(), Qt::Key_Escape);
        QTRY_VERIFY(!dialog);
    }

    // Plays the part of the web browser: the authorization page answers with a redirect whose
    // Location is the call-back address.
    const FakeCloud::Answer redirect = m_fake->get(browser.urls.first());
    QCOMPARE(redirect.status, 302);
    if (ending.startsWith(QLatin1String("exchange"))) {
        // Scripted before the call-back is fetched, since it is the call-back that makes the
        // client ask for the token.
        m_fake->script(QStringLiteral("POST /oauth/token"),
                       {ending == QLatin1String("exchange fails")
                            ? FakeCloud::reply(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("server_error")}})
                            : QJsonObject{{QStringLiteral("status"), 200}, {QStringLiteral("type"), QStringLiteral("text/html")},
                                          {QStringLiteral("body"), QStringLiteral("<html>Sign in</html>")}}});
    }
    // Delivers the call-back, also after cancelling or closing, which is how a late browser would
    // behave.
    const FakeCloud::Answer answer = m_fake->get(QUrl(QString::fromUtf8(redirect.header("Location"))));
    if (ending.startsWith(QLatin1String("exchange"))) {
        // The wait ends with the reason, and Log In is offered again.
        QTRY_VERIFY_WITH_TIMEOUT(dialog->statusLabel()->text().startsWith(QLatin1String("The log-in failed: ")), 20000);
        QVERIFY(dialog->statusLabel()->text().endsWith(QLatin1String(". Click Log In to try again.")));
        QVERIFY(dialog->loginButton()->isEnabled());
        QVERIFY(!dialog->cancelWaitButton()->isVisible());
        QVERIFY(!dialog->spinner()->isVisible());
        QVERIFY(!auth->isLoggedIn(false));
        // A failed exchange must not block the next try: the second click opens a second page and
        // waits again.
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
        QCOMPARE(browser.urls.size(), 2);
        QCOMPARE(dialog->statusLabel()->text(), QStringLiteral("Waiting for the log-in in your web browser…"));
        delete dialog;
        return;
    }
    if (ending == QLatin1String("none")) {
        // An accepted call-back sends the browser on with another redirect, while a refused one is
        // answered with a page of its own.
        QCOMPARE(answer.status, 303);
        QTRY_VERIFY_WITH_TIMEOUT(!dialog, 20000);
        QVERIFY(auth->isLoggedIn(true));
        return;
    }
    QCOMPARE(answer.status, 200);
    // The call-back belongs to an attempt that was given up, so its state is no longer accepted.
    // The text is compared exactly as the client spells it.
    QVERIFY(answer.body.contains("Wronge state!"));
    QCoreApplication::processEvents();
    // A refused call-back must not lead to a token request.
    QCOMPARE(m_fake->requests(QStringLiteral("/oauth/token")).size(), 0);
    QVERIFY(!auth->isLoggedIn(false));
    // True after "cancel", which keeps the dialog open; after "escape" it has already been
    // deleted.
    if (dialog) {
        // Log In starts a fresh attempt.
        QTest::mouseClick(dialog->loginButton(), Qt::LeftButton);
        QCOMPARE(browser.urls.size(), 2);
        QVERIFY(dialog->cancelWaitButton()->isVisible());
        delete dialog;
    }
}

void TestCloudLogin::connectDialogReportsTheCloudLogIn()
{
    m_fake->setState({{QStringLiteral("cloudRefresh"), QJsonArray{QStringLiteral("cr-good")}}});
    // With a valid token held, the dialog logs in silently and closes itself, so no input is
    // needed.
    BcloudAuth::instance()->setRefreshToken(QStringLiteral("cr-good"), true);
    // The runner waits, as a modal loop would, until the dialog closed itself.
    m_runner->respond = [](QDialog *dialog) {
        // The dialog may be deleted while events are processed, so each pass checks the guard
        // before touching it.
        const QPointer<QDialog> guard(dialog);
        dialog->show();
        // An upper limit, so that a dialog which never closes makes the test go on instead of
        // hanging.
        QDeadlineTimer deadline(20000);
        while (guard && guard->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return int(QDialog::Accepted);
    };
    QVERIFY(BcloudHost::current()->bcloudConnectDialog());
}

// As in the other test classes with Q_OBJECT in a source file, the moc output has to be included
// after the class.
TURNSCOPE_TEST(TestCloudLogin);
#include "tst_cloudlogin.moc"
