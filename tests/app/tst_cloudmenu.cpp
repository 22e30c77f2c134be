// The project window's Cloud menu against the fake cloud service: a log-in from the menu
// leaves one current account, the Cloud Browser then lists its projects, and Log In and
// Log Out are enabled only when they can act.
#include "app/dlgobjectmainwindow.h"
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudprojectmodel.h"
#include "cloud/dlgbcloudbrowser.h"
#include "cloud/dlgbcloudlogin.h"
#include "common/bcdialogrunner.h"

#include "../cloud/cloudtestsupport.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QDeadlineTimer>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace CloudTest;

namespace {

// Searches the window's whole child tree for an exact match of the text, so a renamed menu entry
// makes this return null. The test checks the three results together before it uses one of them.
QAction *cloudMenuAction(QWidget *window, const QString &text)
{
    for (QAction *action : window->findChildren<QAction *>()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Builds one entry of the scripted account list. The id passed here has to agree with the default
// account and with the projects path scripted beside it.
QJsonObject cloudMenuAccount(const QString &id, const QString &label)
{
    return {{QStringLiteral("_id"), id}, {QStringLiteral("accountLabel"), label}};
}

} // namespace

class TestCloudMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void browserAfterMenuLogInListsTheProjects();

private:
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
};

void TestCloudMenu::initTestCase()
{
    // One fake service is shared by the whole run and reset before a test. A skip raised here
    // skips the test functions too, so none of them meets a service that is not running.
    m_fake = std::make_unique<FakeCloud>();
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudMenu::init()
{
    // Emptied before the client is built, so that no settings of an earlier test reach it.
    QSettings().clear();
    m_fake->reset();
    m_client = std::make_unique<ClientFixture>(*m_fake);
    m_runner = std::make_shared<BcFakeDialogRunner>();
    // The call returns the runner it replaces, which cleanup() needs to put back.
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
}

void TestCloudMenu::cleanup()
{
    // The runner's respond function refers to local variables of the test that has just ended. The
    // runner itself lives on in m_runner until the next init(), so it must stop being the current
    // one here.
    BcDialogRunner::setCurrent(m_previousRunner);
    m_client.reset();
}

void TestCloudMenu::browserAfterMenuLogInListsTheProjects()
{
    // The default account is the second in the list below. A program that simply took the first
    // one would end up with a1 and fail the id check.
    m_fake->script(QStringLiteral("GET /api/user/me"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("username"), QStringLiteral("alice")},
                                                      {QStringLiteral("defaultAccount"), QStringLiteral("a2")}})},
                   true);
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{cloudMenuAccount(QStringLiteral("a1"), QStringLiteral("Private")),
                                                     cloudMenuAccount(QStringLiteral("a2"), QStringLiteral("Shop"))})},
                   true);
    m_fake->script(QStringLiteral("GET /api/account/a2/projects"),
                   {FakeCloud::reply(200, QJsonArray{QJsonObject{{QStringLiteral("_id"), QStringLiteral("p1")},
                                                                 {QStringLiteral("name"), QStringLiteral("Old vase")},
                                                                 {QStringLiteral("created"), QStringLiteral("2024-05-01T10:00:00.000Z")}}})},
                   true);
    // The log-in dialog as a user meets it: Log In with the web browser, whose page
    // comes back to the program; the dialog closes itself once the cloud token is there.
    UrlRecorder browser;
    // Counts the log-in dialogs that were really run; it is compared again after the browser
    // opens.
    int logIns = 0;
    m_runner->respond = [this, &browser, &logIns](QDialog *dialog) {
        auto *login = qobject_cast<DlgBcloudLogin *>(dialog);
        // Any other dialog is turned down at once, so an unexpected one cannot block the test.
        if (!login)
            return int(QDialog::Rejected);
        ++logIns;
        // The event loop below may delete the dialog. The guard then turns null, which is why it
        // is tested before isVisible().
        const QPointer<QDialog> guard(dialog);
        dialog->show();
        QTest::mouseClick(login->loginButton(), Qt::LeftButton);
        // No address was opened by the click, so there is nothing to follow and waiting would be
        // pointless.
        if (browser.urls.isEmpty())
            return int(QDialog::Rejected);
        followAuthorization(*m_fake, browser.urls.takeLast());
        // Limits the wait to 20 seconds. Accepted is returned even when the time runs out; the
        // isLoggedIn() check after the menu action is what notices a missing token.
        QDeadlineTimer deadline(20000);
        while (guard && guard->isVisible() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        return int(QDialog::Accepted);
    };

    DlgObjectMainWindow window(0);
    QAction *logIn = cloudMenuAction(&window, QStringLiteral("Log In"));
    QAction *logOut = cloudMenuAction(&window, QStringLiteral("Log Out"));
    QAction *cloudBrowser = cloudMenuAction(&window, QStringLiteral("Cloud Browser"));
    QVERIFY(logIn && logOut && cloudBrowser);
    QVERIFY(logIn->isEnabled());
    QVERIFY(!logOut->isEnabled());

    // The count is read directly afterwards, so the dialog has to be run and answered inside
    // trigger().
    logIn->trigger();
    QCOMPARE(logIns, 1);
    QVERIFY(BcloudAuth::instance()->isLoggedIn(true));
    QVERIFY(!logIn->isEnabled());
    QVERIFY(logOut->isEnabled());
    // The log-in alone made the user's default account current.
    const BcloudApiSPtr api = BcloudApi::instance();
    // The account may become current after the log-in has returned, so this keeps the event loop
    // running until it is there.
    QTRY_VERIFY_WITH_TIMEOUT(api->currentAccount(), 20000);
    QCOMPARE(api->currentAccount()->id, QStringLiteral("a2"));

    cloudBrowser->trigger();
    DlgBcloudBrowser *shown = window.cloudBrowser();
    QVERIFY(shown && shown->isVisible());
    // The projects arrive later than the window. Waiting for the one row also ensures that first()
    // below is not called on an empty list.
    QTRY_COMPARE_WITH_TIMEOUT(shown->model()->rowCount(), 1, 20000);
    QCOMPARE(shown->model()->visibleProjects().first()->name, QStringLiteral("Old vase"));
    QVERIFY(m_fake->requests(QStringLiteral("/api/account/a2/projects")).size() >= 1);
    // Shows that the browser left the other account alone, although the list offers both.
    QCOMPARE(m_fake->requests(QStringLiteral("/api/account/a1/projects")).size(), 0);
    QCOMPARE(shown->accountCombo()->currentText(), QStringLiteral("Shop"));
    // Opening it asked for no second log-in.
    QCOMPARE(logIns, 1);

    // No waiting here: both actions and the current account must have changed by the time
    // trigger() returns.
    logOut->trigger();
    QVERIFY(logIn->isEnabled());
    QVERIFY(!logOut->isEnabled());
    QVERIFY(!api->currentAccount());
}

TURNSCOPE_TEST(TestCloudMenu);
#include "tst_cloudmenu.moc"
