// The cloud project browser against the fake service: the first list, the filter and
// refresh, the context menu's entries and commands, deletion with its confirmation, the
// account switch, tokens and storage, the error box, opening addresses and the window's
// geometry.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudhost.h"
#include "cloud/bcloudprojectmodel.h"
#include "cloud/bcshareurldialog.h"
#include "cloud/cloudstorageprogress.h"
#include "cloud/dlgbcloudbrowser.h"
#include "cloud/dlgbcloudlogin.h"
#include "cloudtestsupport.h"
#include "common/bcdialogrunner.h"
#include "common/waitingspinnerwidget.h"
#include "common/widgettestsupport.h"
#include "export/dockwidgetoutput.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "testsupport/testsupport.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmapCache>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTreeView>
#include <QUndoStack>
#include <QtTest>

using namespace CloudTest;

namespace {

// Builds one entry of a scripted project list. An empty publicUrl makes a project without a web
// address, as p3 in init(), and the created time is what the newest-first order is checked
// against.
QJsonObject browserTestProject(const QString &id, const QString &name, const QString &created, const QString &publicUrl)
{
    return {{QStringLiteral("_id"), id},
            {QStringLiteral("name"), name},
            {QStringLiteral("publicUrl"), publicUrl},
            {QStringLiteral("created"), created}};
}

// What one run of the context menu offered.
struct BrowserTestMenu {
    // Counts how often the menu hook ran. It stays 0 when showContextMenu() returns without
    // opening a menu, so "no menu" and "a menu with nothing enabled" can be told apart.
    int shown = 0;
    // Texts in menu order, disabled entries included.
    QStringList entries;
    // The enabled part of entries, in the same order, so that a test can compare it with a plain
    // list.
    QStringList enabled;
    // Full text of the entry the hook picks. A text that matches no entry makes the hook return
    // null, like a menu closed without a choice.
    QString choose;
};

} // namespace

// Each test runs against a fresh client and project set up by init(), while the fake service is
// shared by the whole class. The browser's ways out to the user are replaced: dialogs go to
// m_runner, context menus to the hook set in runMenu(), and opened addresses to m_urls. Lists
// arrive asynchronously, so a test first waits for the expected row count and then acts. Account
// a1 has three projects and a2 has one, which lets that count tell whose list is shown.
class TestCloudBrowser : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test finds these four by name: the first two run once for the class, init() and cleanup()
    // around every test function and every data row.
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void opensWithTheNewestProjectFirst();
    void refreshClearsTheFilterAndReplacementKeepsIt();
    void shiftRefreshEmptiesThePixmapCache();
    // Qt Test pairs a test with its table through the _data suffix, so the two have to be renamed
    // together.
    void contextMenuEntries_data();
    void contextMenuEntries();
    void connectAndDisconnectFollowTheIcon();
    void deleteAsksAndUnlinksOnlyAfterSuccess_data();
    void deleteAsksAndUnlinksOnlyAfterSuccess();
    void shareOpensAReadOnlyShareDialog();
    void accountRefillKeepsTheCurrentAccount();
    void choosingAnotherAccountListsItsProjects();
    void limitsShowStorageAndTokens();
    void errorBoxOffersGrantAccessForAuthentication_data();
    void errorBoxOffersGrantAccessForAuthentication();
    void doubleClickOpensOnlyWebAddresses();
    void withoutLogInTheButtonsWaitForTheLogIn();
    void closeHidesAndReopeningRestoresTheGeometry();
    void dockStatusMenuListsTheSignedInAccounts();

private:
    std::unique_ptr<DlgBcloudBrowser> openBrowser();
    // For p1 this gives the fake's base followed by /pub/p1/. Tests compare opened and shared
    // addresses with it.
    QString publicUrl(const QString &id) const { return m_fake->base() + QStringLiteral("/pub/") + id + QLatin1Char('/'); }
    int rowOf(DlgBcloudBrowser &browser, const QString &id) const;
    BrowserTestMenu runMenu(DlgBcloudBrowser &browser, const QString &id, const QString &choose = QString());
    int projectListRequests(const QString &account);

    // Declared before m_client, which is built from it, so that it is destroyed after it.
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
    // Collects opened addresses. Tests that count them clear the list just before the step they
    // examine.
    std::unique_ptr<UrlRecorder> m_urls;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    // The runner that was current before init(). cleanup() puts it back so that later test classes
    // don't meet this one's fake.
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    // A copy of the hook taken before runMenu() overwrites it.
    DlgBcloudBrowser::MenuRunner m_previousMenuRunner;
    // contextMenuEntries() resets this to make the local project disappear, which relies on the
    // browser not keeping the controller alive itself.
    BcObjectProjectControllerSPtr m_controller;
    // Held for the whole class: the expected "1,234.5" in the token label needs English digit
    // grouping.
    std::unique_ptr<EnglishLocaleScope> m_locale;
};

void TestCloudBrowser::initTestCase()
{
    // A skip raised in initTestCase() skips all tests of the class, so a machine without python3
    // reports a skip and not a row of failures.
    m_fake = std::make_unique<FakeCloud>();
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
    // Token counts are shown with the default locale's digit grouping.
    m_locale = std::make_unique<EnglishLocaleScope>();
}

void TestCloudBrowser::cleanupTestCase()
{
    // Also fine after a skip, when m_locale was never set: resetting an empty pointer does
    // nothing.
    m_locale.reset();
}

void TestCloudBrowser::init()
{
    // Removes the group with all keys below it. A geometry saved by an earlier test would
    // otherwise replace the 900 by 600 size that opensWithTheNewestProjectFirst() expects.
    QSettings().remove(QStringLiteral("bcloudbrowser"));
    m_runner = std::make_shared<BcFakeDialogRunner>();
    // setCurrent() hands back the runner it replaces, so installing the fake and remembering the
    // old one is a single step.
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);
    m_previousMenuRunner = DlgBcloudBrowser::menuRunner();
    m_urls = std::make_unique<UrlRecorder>();
    // Has to come before the calls on BcloudApi::instance() below, which are meant to talk to the
    // fake as a signed-in client.
    m_client = signedInClient(*m_fake);

    const auto account = [](const QString &id, const QString &label) {
        return QJsonObject{{QStringLiteral("_id"), id}, {QStringLiteral("accountLabel"), label}};
    };
    // The order First, Second matters: the dock's account menu is compared with exactly this
    // order, and a2 being second shows up any fallback to the first entry.
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{account(QStringLiteral("a1"), QStringLiteral("First")),
                                                     account(QStringLiteral("a2"), QStringLiteral("Second"))})},
                   true);
    // Sent in the order 2023, 2024, 2022, so newest first is p2, p1, p3. That is neither the order
    // sent, nor its reverse, nor the order by name, so a list that was not sorted by time fails
    // the test.
    m_fake->script(QStringLiteral("GET /api/account/a1/projects"),
                   {FakeCloud::reply(200, QJsonArray{browserTestProject(QStringLiteral("p1"), QStringLiteral("Old vase"),
                                                                        QStringLiteral("2023-05-01T10:00:00.000Z"), publicUrl(QStringLiteral("p1"))),
                                                     browserTestProject(QStringLiteral("p2"), QStringLiteral("New chair"),
                                                                        QStringLiteral("2024-05-01T10:00:00.000Z"), publicUrl(QStringLiteral("p2"))),
                                                     browserTestProject(QStringLiteral("p3"), QStringLiteral("Hidden lamp"),
                                                                        QStringLiteral("2022-05-01T10:00:00.000Z"), QString())})},
                   true);
    // A single project, so a row count of 1 instead of 3 proves that the list of a2 has replaced
    // that of a1.
    m_fake->script(QStringLiteral("GET /api/account/a2/projects"),
                   {FakeCloud::reply(200, QJsonArray{browserTestProject(QStringLiteral("q1"), QStringLiteral("Other"),
                                                                        QStringLiteral("2024-01-01T10:00:00.000Z"), publicUrl(QStringLiteral("q1")))})},
                   true);
    const BcloudApiSPtr api = BcloudApi::instance();
    // The account list must have arrived before the next line, because accountById() is asked for
    // an account that this answer brings.
    waitForProgress(api->requestAccountList());
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));

    m_controller = BcObjectProjectControllerSPtr::create();
    // Gives the controller a small document to link to the cloud. The undo stack is expected to
    // stay empty here: the "No" row of the deletion test counts 0 steps after this and a
    // setCloudId().
    m_controller->project()->setDocumentText(QStringLiteral("<turnscopeconfig><object/></turnscopeconfig>"));
}

void TestCloudBrowser::cleanup()
{
    // The browsers are locals of the tests and are already gone here, so the project and the
    // client can be released before the hooks are put back.
    m_controller.reset();
    m_client.reset();
    m_urls.reset();
    // menuRunner() returns a reference to the hook itself, so assigning to the call's result
    // replaces it.
    DlgBcloudBrowser::menuRunner() = m_previousMenuRunner;
    BcDialogRunner::setCurrent(m_previousRunner);
}

// The caller owns the browser and has to call show() where visibility or clicks on the table
// matter. Opening starts loading the project list, so the rows are not there yet when this
// returns.
std::unique_ptr<DlgBcloudBrowser> TestCloudBrowser::openBrowser()
{
    auto browser = std::make_unique<DlgBcloudBrowser>(m_controller, nullptr);
    return browser;
}

// Gives the row as displayed, after sorting and filtering: with the lists of init() p1 is in row
// 1, behind p2. The result is -1 for a project that is filtered out, not loaded yet or unknown,
// and for an empty id.
int TestCloudBrowser::rowOf(DlgBcloudBrowser &browser, const QString &id) const
{
    const QList<BcloudProjectSPtr> rows = browser.model()->visibleProjects();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row)->id == id)
            return row;
    }
    return -1;
}

// Opens the context menu on the row of a project and answers it without a user. The hook stands in
// for the menu's own blocking run: it records the entries and returns the action to carry out. An
// id that is in no row aims at a point below the list instead.
BrowserTestMenu TestCloudBrowser::runMenu(DlgBcloudBrowser &browser, const QString &id, const QString &choose)
{
    BrowserTestMenu seen;
    seen.choose = choose;
    // Replaced on every call, so the counts and texts belong to this one run.
    DlgBcloudBrowser::menuRunner() = [&seen](QMenu *menu, const QPoint &) -> QAction * {
        ++seen.shown;
        QAction *chosen = nullptr;
        for (QAction *action : menu->actions()) {
            seen.entries.append(action->text());
            if (action->isEnabled())
                seen.enabled.append(action->text());
            // Compares the whole text and does not look at whether the entry is enabled, so a
            // caller has to choose one that the row really offers.
            if (action->text() == seen.choose)
                chosen = action;
        }
        return chosen;
    };
    const int row = rowOf(browser, id);
    // visualRect() answers in coordinates of the table's viewport, and showContextMenu() is given
    // the same kind. With three short rows, a y of 5000 lies far below the last one.
    const QPoint pos = row >= 0 ? browser.table()->visualRect(browser.model()->index(row, 1)).center() : QPoint(5, 5000);
    // The hook runs inside this call, so seen is complete on return. A request that the chosen
    // command sends may still be unanswered.
    browser.showContextMenu(pos);
    return seen;
}

// Opening a browser already asks for the list once, so callers take this count before a step and
// expect it to grow by exactly one.
int TestCloudBrowser::projectListRequests(const QString &account)
{
    return int(m_fake->requests(QStringLiteral("/api/account/%1/projects").arg(account)).size());
}

void TestCloudBrowser::opensWithTheNewestProjectFirst()
{
    auto browser = openBrowser();
    QCOMPARE(browser->windowTitle(), QStringLiteral("Cloud Browser"));
    // The default size, used because init() removed any saved geometry.
    QCOMPARE(browser->size(), QSize(900, 600));
    QCOMPARE(browser->table()->header()->sortIndicatorSection(), int(BcloudProjectModel::ColumnUploadTime));
    // The list comes over the network, so the check is repeated while events are processed, for at
    // most 20 seconds.
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    // p2 dates from 2024 and p3 from 2022, so they are the first and the last of three rows sorted
    // by time, newest first.
    QCOMPARE(browser->model()->projectAt(0)->id, QStringLiteral("p2"));
    QCOMPARE(browser->model()->projectAt(2)->id, QStringLiteral("p3"));
    QCOMPARE(browser->accountCombo()->count(), 2);
    QCOMPARE(browser->accountCombo()->currentText(), QStringLiteral("First"));
    QVERIFY(browser->refreshButton()->isEnabled());
    QCOMPARE(browser->table()->columnWidth(1), 250);
    QTRY_VERIFY_WITH_TIMEOUT(!browser->spinner()->isVisible(), 20000);

    browser->show();
    // The picture taken next is only meaningful once the window is really on the screen.
    QVERIFY(QTest::qWaitForWindowExposed(browser.get()));
    QVERIFY(WidgetTestSupport::isNotBlank(browser->grab().toImage()));
    // Retried, because the columns may get their final widths only after the window has been laid
    // out.
    QTRY_VERIFY(!browser->table()->horizontalScrollBar()->isVisible());
    // Fits a small screen with its controls in reach.
    browser->resize(1024, 700);
    QVERIFY(browser->dashboardButton()->geometry().right() < browser->width());
}

void TestCloudBrowser::refreshClearsTheFilterAndReplacementKeepsIt()
{
    auto browser = openBrowser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    // Typed in capitals on purpose: it has to match "Old vase", one of three projects, whatever
    // the case.
    browser->filterEdit()->setText(QStringLiteral("VASE"));
    QCOMPARE(browser->model()->rowCount(), 1);

    // A new list alone keeps the typed text but shows every project.
    browser->listPhotosComplete();
    QCOMPARE(browser->filterEdit()->text(), QStringLiteral("VASE"));
    QCOMPARE(browser->model()->rowCount(), 3);

    // Typing again applies the filter to the three rows now shown and leaves "New chair".
    browser->filterEdit()->setText(QStringLiteral("chair"));
    QCOMPARE(browser->model()->rowCount(), 1);
    // Taken before the click, because opening the browser has already asked for this list.
    const int before = projectListRequests(QStringLiteral("a1"));
    QTest::mouseClick(browser->refreshButton(), Qt::LeftButton);
    // Checked straight after the click: the filter text goes at once and does not wait for the new
    // list.
    QVERIFY(browser->filterEdit()->text().isEmpty());
    // Exactly one more request, so a click that asked twice would not pass unnoticed.
    QTRY_COMPARE_WITH_TIMEOUT(projectListRequests(QStringLiteral("a1")), before + 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
}

void TestCloudBrowser::shiftRefreshEmptiesThePixmapCache()
{
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    // This pixmap does not belong to the browser. Its loss shows that Shift empties the whole
    // application-wide cache and not just the browser's own pictures.
    QPixmap kept(4, 4);
    kept.fill(Qt::red);
    const QString key = QStringLiteral("browser_test_other_window");
    QPixmapCache::insert(key, kept);
    QPixmap found;
    // The plain click comes first as a counter-check: the pixmap survives it, so the loss below is
    // due to Shift.
    QTest::mouseClick(browser->refreshButton(), Qt::LeftButton);
    QVERIFY(QPixmapCache::find(key, &found));
    QTest::mouseClick(browser->refreshButton(), Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(!QPixmapCache::find(key, &found));
    // The next release without Shift leaves the cache alone again.
    QPixmapCache::insert(key, kept);
    QTest::mouseClick(browser->refreshButton(), Qt::LeftButton);
    QVERIFY(QPixmapCache::find(key, &found));
}

void TestCloudBrowser::contextMenuEntries_data()
{
    // The order of the columns is the order of the values in each row below. An empty row id means
    // a point outside the list, and an empty linkedTo a project without a cloud link.
    QTest::addColumn<QString>("row");
    QTest::addColumn<QString>("linkedTo");
    QTest::addColumn<bool>("noAccount");
    QTest::addColumn<bool>("projectGone");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QStringList>("enabled");

    // These are the visible texts of the menu. The enabled lists have to keep the menu's order,
    // since they are compared as they stand.
    const QString open = QStringLiteral("Open in Browser");
    const QString share = QStringLiteral("Share");
    const QString del = QStringLiteral("Delete");
    const QString connect = QStringLiteral("Connect to current Project");
    const QString disconnect = QStringLiteral("Disconnect from Project");
    QTest::newRow("row with address, project not linked") << "p1" << "" << false << false << true
                                                          << QStringList{open, share, del, connect};
    // Disconnect takes the place of Connect when the clicked row is the linked project.
    QTest::newRow("linked to this row") << "p1" << "p1" << false << false << true << QStringList{open, share, del, disconnect};
    // A link to another row enables neither of the two, so an existing link can't be replaced
    // without disconnecting first.
    QTest::newRow("linked to another row") << "p1" << "p2" << false << false << true << QStringList{open, share, del};
    // init() gives p3 an empty publicUrl, and that alone suppresses the whole menu.
    QTest::newRow("row without address shows no menu") << "p3" << "" << false << false << false << QStringList();
    QTest::newRow("outside every row shows no menu") << "" << "" << false << false << false << QStringList();
    // Connecting stores the account's id next to the project's, so it needs a current account. The
    // other commands stay available.
    QTest::newRow("no current account cannot connect") << "p1" << "" << true << false << true << QStringList{open, share, del};
    QTest::newRow("local project gone") << "p1" << "" << false << true << false << QStringList();
}

void TestCloudBrowser::contextMenuEntries()
{
    QFETCH(QString, row);
    QFETCH(QString, linkedTo);
    QFETCH(bool, noAccount);
    QFETCH(bool, projectGone);
    QFETCH(bool, shown);
    QFETCH(QStringList, enabled);

    // Linked before the browser opens, so the link is already in place when the menu is built.
    if (!linkedTo.isEmpty())
        m_controller->project()->setCloudId(linkedTo, QStringLiteral("a1"));
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    if (noAccount) {
        // Leaves the list as it was; only the current account is gone.
        QObject::disconnect(BcloudApi::instance().get(), nullptr, browser.get(), nullptr);
        BcloudApi::instance()->setCurrentAccount(BcloudAccountSPtr());
    }
    // Releases the test's reference while the browser stays open. The browser then has to notice
    // that the project is gone and show no menu.
    if (projectGone)
        m_controller.reset();
    const BrowserTestMenu menu = runMenu(*browser, row);
    // Compares with exactly 1, so a menu that opened twice for one click fails as well.
    QCOMPARE(menu.shown, shown ? 1 : 0);
    if (shown) {
        // All five entries are listed in every state that shows a menu. Only their enabled state
        // depends on the row, the link and the account.
        QCOMPARE(menu.entries, (QStringList{"Open in Browser", "Share", "Delete", "Connect to current Project", "Disconnect from Project"}));
        QCOMPARE(menu.enabled, enabled);
    }
}

void TestCloudBrowser::connectAndDisconnectFollowTheIcon()
{
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    const BcObjectProjectSPtr project = m_controller->project();
    // Returns the ids of the rows whose column 1 carries a picture. A row without one yields an
    // empty variant, which converts to a null pixmap and is left out.
    const auto iconRows = [&browser] {
        QStringList rows;
        for (int row = 0; row < browser->model()->rowCount(); ++row) {
            if (!browser->model()->data(browser->model()->index(row, 1), Qt::DecorationRole).value<QPixmap>().isNull())
                rows.append(browser->model()->projectAt(row)->id);
        }
        return rows;
    };
    QVERIFY(iconRows().isEmpty());

    // The command works on the clicked project and the current account, so both ids are checked
    // afterwards.
    runMenu(*browser, QStringLiteral("p1"), QStringLiteral("Connect to current Project"));
    QCOMPARE(project->cloudId(), QStringLiteral("p1"));
    QCOMPARE(project->cloudAccountId(), QStringLiteral("a1"));
    // The link is changed through the undo stack, so the user can take it back like any other
    // edit.
    QCOMPARE(m_controller->undoStack()->undoText(), QStringLiteral("Update Crest Cloud Project ID"));
    QCOMPARE(iconRows(), QStringList{QStringLiteral("p1")});

    runMenu(*browser, QStringLiteral("p1"), QStringLiteral("Disconnect from Project"));
    QVERIFY(project->cloudId().isEmpty());
    QVERIFY(project->cloudAccountId().isEmpty());
    // Connecting and disconnecting are two steps and are not merged into one, although both change
    // the same ids.
    QCOMPARE(m_controller->undoStack()->count(), 2);
    QVERIFY(iconRows().isEmpty());
}

void TestCloudBrowser::deleteAsksAndUnlinksOnlyAfterSuccess_data()
{
    // sent tells whether a DELETE may reach the service, unlinked whether the local project loses
    // its link in the end.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("sent");
    QTest::addColumn<bool>("unlinked");

    // The status is not used in this row, as no request goes out.
    QTest::newRow("No changes nothing") << int(QMessageBox::No) << 200 << false << false;
    QTest::newRow("Yes deletes, refreshes and unlinks") << int(QMessageBox::Yes) << 200 << true << true;
    // The user agrees but the service refuses, so the project still exists there and the local
    // link has to stay valid.
    QTest::newRow("a failed deletion keeps the link") << int(QMessageBox::Yes) << 500 << true << false;
}

void TestCloudBrowser::deleteAsksAndUnlinksOnlyAfterSuccess()
{
    QFETCH(int, answer);
    QFETCH(int, status);
    QFETCH(bool, sent);
    QFETCH(bool, unlinked);

    m_fake->script(QStringLiteral("DELETE /api/project/p1/delete"), {FakeCloud::reply(status, QJsonObject{{QStringLiteral("error"), QStringLiteral("busy")}}, 300)});
    // Links the local project to the one about to be deleted. This direct call adds no undo step,
    // so the counts below start at 0.
    m_controller->project()->setCloudId(QStringLiteral("p1"), QStringLiteral("a1"));
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    const int listsBefore = projectListRequests(QStringLiteral("a1"));
    QStringList questions;
    // Answers the confirmation with the row's button and any later message box with Ok. Dialogs
    // that are no message boxes are rejected and not recorded.
    m_runner->respond = [&questions, answer](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return int(QDialog::Rejected);
        // Title and text are joined by a bar, so one comparison checks both and also tells the
        // question from the error box.
        questions.append(box->windowTitle() + QLatin1Char('|') + box->text());
        return box->windowTitle() == QLatin1String("Delete Project") ? answer : int(QMessageBox::Ok);
    };

    runMenu(*browser, QStringLiteral("p1"), QStringLiteral("Delete"));
    QVERIFY(!questions.isEmpty());
    QCOMPARE(questions.first(), QStringLiteral("Delete Project|Delete project from your cloud account?"));
    // Nothing is unlinked before the service answered.
    QCOMPARE(m_controller->project()->cloudId(), QStringLiteral("p1"));
    if (!sent) {
        // Lets pending events run first, so a request sent by mistake has a chance to leave before
        // the log is read.
        QTest::qWait(0);
        QCOMPARE(m_fake->requests(QStringLiteral("/api/project/p1/delete")).size(), 0);
        QCOMPARE(m_controller->undoStack()->count(), 0);
        // The checks below wait for a new project list, which never comes after "No".
        return;
    }
    // The list is asked for again after a failed deletion too, so both "Yes" rows wait here. The
    // new request also shows that the answer to the DELETE has been handled.
    QTRY_COMPARE_WITH_TIMEOUT(projectListRequests(QStringLiteral("a1")), listsBefore + 1, 20000);
    const QJsonArray deletions = m_fake->requests(QStringLiteral("/api/project/p1/delete"));
    QCOMPARE(deletions.size(), 1);
    QCOMPARE(deletions.first().toObject().value(QStringLiteral("method")).toString(), QStringLiteral("DELETE"));
    QCOMPARE(m_controller->project()->cloudId().isEmpty(), unlinked);
    // Unlinking after a deletion is one undoable step, and a kept link leaves the stack untouched.
    QCOMPARE(m_controller->undoStack()->count(), unlinked ? 1 : 0);
    if (!unlinked) {
        // The failure reached the error box.
        QVERIFY(questions.size() >= 2);
        QVERIFY(questions.at(1).startsWith(QLatin1String("Crest Cloud Error|")));
    }
}

void TestCloudBrowser::shareOpensAReadOnlyShareDialog()
{
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    QString link;
    bool readOnly = false;
    // The values are read while the dialog is in the runner's hands. They start as an empty text
    // and false, so the checks fail if no share dialog appears at all.
    m_runner->respond = [&link, &readOnly](QDialog *dialog) {
        if (auto *share = qobject_cast<BcShareUrlDialog *>(dialog)) {
            link = share->linkEdit()->text();
            readOnly = share->linkEdit()->isReadOnly();
        }
        return int(QDialog::Rejected);
    };
    runMenu(*browser, QStringLiteral("p2"), QStringLiteral("Share"));
    QCOMPARE(link, publicUrl(QStringLiteral("p2")));
    QVERIFY(readOnly);
}

void TestCloudBrowser::accountRefillKeepsTheCurrentAccount()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    // The second account is made current on purpose: a refill that fell back to the first entry of
    // the combo would be noticed.
    api->setCurrentAccount(api->accountById(QStringLiteral("a2")));
    auto browser = openBrowser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 1, 20000);
    QCOMPARE(browser->accountCombo()->currentData().toString(), QStringLiteral("a2"));
    // Created after the browser has settled, so it counts just the changes caused by the refill.
    QSignalSpy changes(api.get(), &BcloudApi::currentAccountChanged);
    waitForProgress(api->requestAccountList());
    QCOMPARE(browser->accountCombo()->count(), 2);
    QCOMPARE(browser->accountCombo()->currentData().toString(), QStringLiteral("a2"));
    QCOMPARE(api->currentAccount()->id, QStringLiteral("a2"));
    // Refilling the combo moves its index for a moment. That must not reach the API as a choice of
    // the user, or the account would switch and its projects be loaded again.
    QCOMPARE(changes.size(), 0);
}

void TestCloudBrowser::choosingAnotherAccountListsItsProjects()
{
    auto browser = openBrowser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    // The combo keeps the account id as item data, so the entry is found by id and not by its
    // label or position.
    browser->accountCombo()->setCurrentIndex(browser->accountCombo()->findData(QStringLiteral("a2")));
    QCOMPARE(BcloudApi::instance()->currentAccount()->id, QStringLiteral("a2"));
    // The account switches at once, its list follows later. The count going from 3 to 1 marks its
    // arrival.
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 1, 20000);
    QCOMPARE(browser->model()->projectAt(0)->id, QStringLiteral("q1"));

    // A change made elsewhere moves the combo too.
    BcloudApi::instance()->setCurrentAccount(BcloudApi::instance()->accountById(QStringLiteral("a1")));
    // The combo follows within the call, without waiting for the new list.
    QCOMPARE(browser->accountCombo()->currentData().toString(), QStringLiteral("a1"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
}

void TestCloudBrowser::limitsShowStorageAndTokens()
{
    // A usage of 250000000 out of 1000000000 is exactly one quarter, and 1234.5 tokens need both a
    // group separator and a decimal place.
    m_fake->script(QStringLiteral("GET /api/account/a1/limits"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("storage"), QJsonObject{{QStringLiteral("usage"), 250000000},
                                                                                                {QStringLiteral("limit"), 1000000000}}},
                                                      {QStringLiteral("tokens"), 1234.5}})},
                   true);
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->tokensLabel()->text(), QStringLiteral("Tokens: 1,234.5"), 20000);
    QVERIFY(browser->storageBar()->isVisible());
    // Checks the ratio and not fixed numbers, so it holds whatever scale the bar uses: a quarter
    // full means 25 of 100 as well as 250 of 1000.
    QCOMPARE(browser->storageBar()->bar()->value() * 4, browser->storageBar()->bar()->maximum());

    // Limits of an account that is not current change nothing.
    const BcloudAccountSPtr other = BcloudApi::instance()->accountById(QStringLiteral("a2"));
    other->tokens = 7;
    // Sent directly instead of through a request. A label that took over any account's figures
    // would now show 7.
    emit BcloudApi::instance()->accountLimitUpdated(other);
    QCOMPARE(browser->tokensLabel()->text(), QStringLiteral("Tokens: 1,234.5"));
}

void TestCloudBrowser::errorBoxOffersGrantAccessForAuthentication_data()
{
    // The error code travels through the table as an int and is turned back into a NetworkError
    // when the signal is sent.
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("grant");
    QTest::newRow("authentication required") << int(QNetworkReply::AuthenticationRequiredError) << true;
    QTest::newRow("other error") << int(QNetworkReply::ContentNotFoundError) << false;
}

void TestCloudBrowser::errorBoxOffersGrantAccessForAuthentication()
{
    QFETCH(int, code);
    QFETCH(bool, grant);
    auto browser = openBrowser();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    QStringList buttons;
    QString title;
    QString detail;
    m_runner->respond = [&](QDialog *dialog) {
        auto *box = qobject_cast<QMessageBox *>(dialog);
        if (!box)
            return int(QDialog::Rejected);
        title = box->windowTitle();
        detail = box->detailedText();
        // Collects the texts of the buttons without the mnemonic marks, so that "&OK" and "OK"
        // compare equal.
        for (QAbstractButton *button : box->buttons()) {
            // The box's own button that shows the detailed text is no answer.
            if (button->text().contains(QLatin1String("Details")))
                continue;
            buttons.append(button->text().remove(QLatin1Char('&')));
            // The click is what tells the box which button was chosen; the 0 returned below names
            // none.
            if (button->text() == QLatin1String("Grant Access"))
                button->click();
        }
        return 0;
    };
    // Cleared so that the count below covers just what "Grant Access" opens.
    m_urls->urls.clear();
    // Sends the signal as a failed request would. The box is answered inside this call, so the
    // results can be checked right after it.
    emit BcloudAuth::instance()->requestError(QNetworkReply::NetworkError(code), QStringLiteral("It failed"),
                                              QStringLiteral("more"));
    QCOMPARE(title, QStringLiteral("Crest Cloud Error"));
    QCOMPARE(detail, QStringLiteral("more"));
    if (grant) {
        QCOMPARE(buttons, QStringList{QStringLiteral("Grant Access")});
        QCOMPARE(m_urls->urls.size(), 1);
        QVERIFY(m_urls->urls.first().path().endsWith(QLatin1String("/oauth/authorize")));
    } else {
        QVERIFY(!buttons.contains(QStringLiteral("Grant Access")));
        QVERIFY(m_urls->urls.isEmpty());
    }
}

void TestCloudBrowser::doubleClickOpensOnlyWebAddresses()
{
    // Takes the place of the answer from init(), so that a2 now lists a project with a plain http
    // address.
    m_fake->script(QStringLiteral("GET /api/account/a2/projects"),
                   {FakeCloud::reply(200, QJsonArray{browserTestProject(QStringLiteral("q1"), QStringLiteral("Plain"),
                                                                        QStringLiteral("2024-01-01T10:00:00.000Z"),
                                                                        QStringLiteral("http://example.org/q1/"))})},
                   true);
    auto browser = openBrowser();
    browser->show();
    QTRY_COMPARE_WITH_TIMEOUT(browser->model()->rowCount(), 3, 20000);
    m_urls->urls.clear();
    // p3 has no address, so a double click on it must do nothing. The slot is called directly,
    // with the index that a click would bring.
    browser->photoDoubleClicked(browser->model()->index(rowOf(*browser, QStringLiteral("p3")), 2));
    QVERIFY(m_urls->urls.isEmpty());
    browser->photoDoubleClicked(browser->model()->index(rowOf(*browser, QStringLiteral("p2")), 2));
    QCOMPARE(m_urls->urls, QList<QUrl>{QUrl(publicUrl(QStringLiteral("p2")))});

    // An address that is no secure web page is not handed to the desktop.
    BcloudApi::instance()->setCurrentAccount(BcloudApi::instance()->accountById(QStringLiteral("a2")));
    // Waits for q1 itself to be in row 0, since the index used below is built from that row.
    QTRY_COMPARE_WITH_TIMEOUT(rowOf(*browser, QStringLiteral("q1")), 0, 20000);
    m_urls->urls.clear();
    // A double click and the menu command are two ways to the same address, and neither may open
    // it.
    browser->photoDoubleClicked(browser->model()->index(0, 1));
    runMenu(*browser, QStringLiteral("q1"), QStringLiteral("Open in Browser"));
    QVERIFY(m_urls->urls.isEmpty());
}

void TestCloudBrowser::withoutLogInTheButtonsWaitForTheLogIn()
{
    // Takes away the cloud token that init() had set up. The flag true selects the cloud service.
    // It has to happen before the browser opens, which is when it looks for a log-in.
    BcloudAuth::instance()->setAccessToken(QString(), true);
    m_fake->script(QStringLiteral("GET /api/user/me"),
                   {FakeCloud::reply(200, QJsonObject{{QStringLiteral("username"), QStringLiteral("alice")},
                                                      {QStringLiteral("defaultAccount"), QStringLiteral("a1")}})});
    int loginDialogs = 0;
    // Counts the log-in dialogs and rejects them, so the browser stays signed out after asking
    // once.
    m_runner->respond = [&loginDialogs](QDialog *dialog) {
        if (qobject_cast<DlgBcloudLogin *>(dialog))
            ++loginDialogs;
        return int(QDialog::Rejected);
    };
    auto browser = openBrowser();
    QVERIFY(!browser->refreshButton()->isEnabled());
    QVERIFY(!browser->dashboardButton()->isEnabled());
    QTRY_COMPARE(loginDialogs, 1);

    // init() has already loaded the account list, so only the growth of this count is meaningful.
    const int accountRequests = int(m_fake->requests(QStringLiteral("/api/account/list")).size());
    // The token comes before the signal, because the browser reacts to the signal by sending a
    // request that needs the token.
    BcloudAuth::instance()->setAccessToken(QStringLiteral("ca-1"), true);
    emit BcloudAuth::instance()->bcloudAuthenticated();
    // The message appears within the signal, while "Connected" follows once the answer is in.
    QCOMPARE(browser->statusBar()->currentMessage(), QStringLiteral("Request account list"));
    QTRY_COMPARE_WITH_TIMEOUT(browser->statusBar()->currentMessage(), QStringLiteral("Connected"), 20000);
    QVERIFY(browser->refreshButton()->isEnabled());
    QVERIFY(browser->dashboardButton()->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(int(m_fake->requests(QStringLiteral("/api/account/list")).size()), accountRequests + 1, 20000);

    // Losing the access disables the buttons again without closing the window.
    emit BcloudAuth::instance()->revoked();
    QCOMPARE(browser->statusBar()->currentMessage(), QStringLiteral("Disconnected"));
    QVERIFY(!browser->refreshButton()->isEnabled());
}

void TestCloudBrowser::closeHidesAndReopeningRestoresTheGeometry()
{
    // Held by a QPointer and not through openBrowser(), so the test can see that close() leaves
    // the object alive.
    QPointer<DlgBcloudBrowser> browser = new DlgBcloudBrowser(m_controller, nullptr);
    browser->show();
    QVERIFY(QTest::qWaitForWindowExposed(browser.data()));
    browser->resize(700, 480);
    // A window system may apply a new size late, and closing too early would save the old one.
    QTRY_COMPARE(browser->size(), QSize(700, 480));
    browser->close();
    QVERIFY(browser);
    QVERIFY(!browser->isVisible());
    // Closing counts as rejecting the dialog, even though the window was shown without exec().
    QCOMPARE(browser->result(), int(QDialog::Rejected));
    QVERIFY(QSettings().contains(QStringLiteral("bcloudbrowser/geometry")));
    // The first browser is gone before the second opens, so the size can come only from the
    // settings.
    delete browser.data();

    auto reopened = openBrowser();
    QCOMPARE(reopened->size(), QSize(700, 480));
}

void TestCloudBrowser::dockStatusMenuListsTheSignedInAccounts()
{
    // The switch is shared by all docks, so the previous one is kept here and put back at the end.
    const DockWidgetOutput::CloudAccountSwitch previous = DockWidgetOutput::cloudAccountSwitch();
    BcloudHost::installDockAccountSwitch();
    const BcObjectProjectSPtr project = m_controller->project();
    DockWidgetOutput dock(m_controller, nullptr, nullptr);
    // Fills the menu and returns its second entry, the account choice. value() gives null instead
    // of asserting if the menu is shorter. The first entry removes the link.
    const auto accountEntry = [&dock](QMenu &menu) {
        dock.fillStatusMenu(&menu);
        return menu.actions().value(1);
    };

    // A new menu for each state, so the entries of an earlier filling can't be mistaken for the
    // current ones.
    QMenu unlinked;
    QAction *entry = accountEntry(unlinked);
    QCOMPARE(entry->text(), QStringLiteral("Select Crest Cloud Account"));
    QVERIFY(!entry->isEnabled());
    QVERIFY(!unlinked.actions().at(0)->isEnabled());

    // Linked to a2 while a1 is still the current account. The check mark must therefore follow the
    // project's own account and not the current one.
    project->setCloudId(QStringLiteral("p1"), QStringLiteral("a2"));
    QMenu linked;
    entry = accountEntry(linked);
    QVERIFY(entry->isEnabled());
    QStringList labels;
    QStringList checked;
    for (QAction *account : entry->menu()->actions()) {
        labels.append(account->text());
        if (account->isChecked())
            checked.append(account->text());
    }
    QCOMPARE(labels, (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    QCOMPARE(checked, QStringList{QStringLiteral("Second")});
    // Choosing the entry makes a2 current, which init() had left at a1.
    entry->menu()->actions().at(1)->trigger();
    QCOMPARE(BcloudApi::instance()->currentAccount()->id, QStringLiteral("a2"));
    // The first entry removes the link as an undoable step, like the command in the browser's
    // menu.
    linked.actions().at(0)->trigger();
    QVERIFY(project->cloudId().isEmpty());
    QCOMPARE(m_controller->undoStack()->undoText(), QStringLiteral("Update Crest Cloud Project ID"));

    // Signed out, no account is offered.
    project->setCloudId(QStringLiteral("p1"), QStringLiteral("a2"));
    BcloudAuth::instance()->setAccessToken(QString(), true);
    QMenu signedOut;
    entry = accountEntry(signedOut);
    QVERIFY(!entry->isEnabled());
    QVERIFY(entry->menu()->actions().isEmpty());
    DockWidgetOutput::cloudAccountSwitch() = previous;
}

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
TURNSCOPE_TEST(TestCloudBrowser);
#include "tst_cloudbrowser.moc"
