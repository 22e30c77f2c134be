// The storage bar's colours and sizes, and the publish dialog's requirement rows with
// its "Upload" button, its delayed check and its account box.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcpublishdialog.h"
#include "cloud/cloudstorageprogress.h"
#include "cloudtestsupport.h"
#include "common/bctextutils.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QtTest>

using namespace CloudTest;

namespace {

// A megabyte here is 1,000,000 bytes, not 1,048,576. The bar's value and maximum are compared in
// this unit, so a limit of 1000 of these must give a maximum of exactly 1000.
constexpr qint64 publishDialogMegabyte = 1000000;

} // namespace

// Qt Test calls the private slots by name. The _data slots fill the tables for their namesakes,
// and init() and cleanup() run around every table row, so each row starts with a new client and a
// newly fetched account list.
class TestCloudPublishDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void storageBar_data();
    void storageBar();
    void requirementRows_data();
    void requirementRows();
    void limitUpdatesAreCheckedOnceAfterADelay();
    void accountBoxFollowsTheCurrentAccount();

private:
    // Created once and shared by all tests. It is declared before m_client so that it is destroyed
    // after the client that was built on it.
    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
};

void TestCloudPublishDialog::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    // A skip in initTestCase() skips the whole class, so init() never runs against a service that
    // did not start.
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudPublishDialog::init()
{
    m_fake->reset();
    // The service must know the same token that the client is given two lines below.
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}}});
    m_client = std::make_unique<ClientFixture>(*m_fake);
    BcloudAuth::instance()->setAccessToken(QStringLiteral("ca-1"), true);
    // The reply is scripted before the request goes out. Its order matters too: a1 "Shop" becomes
    // index 0 of the dialog's account box and a2 "Studio" index 1.
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{QJsonObject{{QStringLiteral("_id"), QStringLiteral("a1")},
                                                                 {QStringLiteral("accountLabel"), QStringLiteral("Shop")}},
                                                     QJsonObject{{QStringLiteral("_id"), QStringLiteral("a2")},
                                                                 {QStringLiteral("accountLabel"), QStringLiteral("Studio")}}})});
    const BcAsyncProgressSPtr list = BcloudApi::instance()->requestAccountList();
    // The tests look accounts up by id straight away, so the list has to have arrived before
    // init() returns.
    QTRY_VERIFY_WITH_TIMEOUT(list->isFinished, 20000);
}

void TestCloudPublishDialog::cleanup()
{
    // Without this, the assignment in init() would build the next client while the old one still
    // existed, because the old object is only deleted once the new one is ready.
    m_client.reset();
}

void TestCloudPublishDialog::storageBar_data()
{
    QTest::addColumn<qint64>("used");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("visible");
    const qint64 mb = publishDialogMegabyte;
    QTest::newRow("950 of 1000 MB is red") << 950 * mb << 1000 * mb << "#b8382c" << 950 << true;
    QTest::newRow("850 of 1000 MB is amber") << 850 * mb << 1000 * mb << "#efb31c" << 850 << true;
    // Exactly 80% is still blue, so amber has to start above that.
    QTest::newRow("800 of 1000 MB is blue") << 800 * mb << 1000 * mb << "#5892e4" << 800 << true;
    // The value is capped at the maximum: 1200 MB used of 1000 gives 1000.
    QTest::newRow("over the limit is a full red bar") << 1200 * mb << 1000 * mb << "#b8382c" << 1000 << true;
    // Bytes are cut down to whole megabytes, not rounded: 999999 / 1000000 gives 0.
    QTest::newRow("under a megabyte is nothing on the bar") << qint64(999999) << 1000 * mb << "#5892e4" << 0 << true;
    QTest::newRow("no storage hides the bar") << qint64(0) << qint64(0) << "#5892e4" << 0 << false;
}

void TestCloudPublishDialog::storageBar()
{
    QFETCH(qint64, used);
    QFETCH(qint64, limit);
    QFETCH(QString, colour);
    QFETCH(int, value);
    QFETCH(bool, visible);
    QWidget window;
    auto *bar = new CloudStorageProgress(true, &window);
    // A child widget only reports itself visible when its window is shown, so this must come
    // before the isVisible() check.
    window.show();
    bar->setUsage(used, limit);
    QCOMPARE(bar->isVisible(), visible);
    QVERIFY(bar->bar()->styleSheet().contains(QStringLiteral("background: ") + colour));
    QCOMPARE(bar->bar()->value(), value);
    QCOMPARE(bar->bar()->maximum(), int(limit / publishDialogMegabyte));
    QVERIFY(bar->valueLabel()->text().contains(QLatin1String(" / ")));
    QCOMPARE(bar->valueLabel()->text(), formatFileSize(used) + QStringLiteral(" / ") + formatFileSize(limit));
}

void TestCloudPublishDialog::requirementRows_data()
{
    QTest::addColumn<bool>("account");
    QTest::addColumn<qint64>("usage");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<int>("projects");
    QTest::addColumn<int>("projectLimit");
    QTest::addColumn<bool>("terms");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("upload");

    const qint64 gb = 1000 * publishDialogMegabyte;
    QTest::newRow("no account") << false << qint64(0) << gb << 0 << 5 << true << "" << QStringList{QStringLiteral("No Account selected!")}
                                << false;
    QTest::newRow("all met") << true << qint64(0) << gb << 0 << 5 << true << "" << QStringList() << true;
    QTest::newRow("terms not accepted") << true << qint64(0) << gb << 0 << 5 << false << ""
                                        << QStringList{QStringLiteral("Terms not accepted")} << false;
    QTest::newRow("no storage") << true << qint64(0) << qint64(0) << 0 << 5 << true << ""
                                << QStringList{QStringLiteral("No storage available")} << false;
    // Usage equal to the limit already counts as reached. One arg() call fills both %1 places with
    // the same size.
    QTest::newRow("usage equal to the limit") << true << gb << gb << 0 << 5 << true << ""
                                              << QStringList{QStringLiteral("You have reached your storage limit. (%1 / %1)").arg(formatFileSize(gb))}
                                              << false;
    QTest::newRow("project limit reached") << true << qint64(0) << gb << 5 << 5 << true << ""
                                           << QStringList{QStringLiteral("You have reached your project limit (5 / 5)")} << false;
    // A project limit of -1 means unlimited, so 50 projects are accepted.
    QTest::newRow("no project limit") << true << qint64(0) << gb << 50 << -1 << true << "" << QStringList() << true;
    QTest::newRow("a valid folder") << true << qint64(0) << gb << 0 << 5 << true << "shoe-2" << QStringList() << true;
    // A folder name that is too short disables the button without adding a status row, which is
    // why the list is empty while upload is false.
    QTest::newRow("a two-character folder") << true << qint64(0) << gb << 0 << 5 << true << "ab" << QStringList() << false;
}

void TestCloudPublishDialog::requirementRows()
{
    QFETCH(bool, account);
    QFETCH(qint64, usage);
    QFETCH(qint64, limit);
    QFETCH(int, projects);
    QFETCH(int, projectLimit);
    QFETCH(bool, terms);
    QFETCH(QString, folder);
    QFETCH(QStringList, rows);
    QFETCH(bool, upload);
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcloudAccountSPtr shop = api->accountById(QStringLiteral("a1"));
    shop->storageUsage = usage;
    shop->storageLimit = limit;
    shop->projectUsage = projects;
    shop->projectLimit = projectLimit;
    // The limits and the current account are set before the dialog is built, so its first check
    // already sees them.
    api->setCurrentAccount(account ? shop : BcloudAccountSPtr());
    BcPublishDialog dialog(nullptr);
    // The box is filled from the fetched list even when no account is current, so it is emptied to
    // leave nothing selected.
    if (!account)
        dialog.accountBox()->clear();
    dialog.show();
    QCOMPARE(dialog.size(), QSize(350, 500));
    QVERIFY(dialog.windowTitle().startsWith(QLatin1String("Upload to ")));
    if (terms)
        dialog.termsBox()->click();
    QTest::keyClicks(dialog.folderEdit(), folder);
    // Nothing waits here, so the rows and the button must be updated directly by the click and the
    // key presses.
    QCOMPARE(dialog.statusTexts(), rows);
    QCOMPARE(dialog.uploadButton()->isEnabled(), upload);
}

void TestCloudPublishDialog::limitUpdatesAreCheckedOnceAfterADelay()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    const BcloudAccountSPtr shop = api->accountById(QStringLiteral("a1"));
    api->setCurrentAccount(shop);
    BcPublishDialog dialog(nullptr);
    // Building the dialog may already have run checks, so later counts are compared with this one.
    const int before = dialog.checkCount();
    shop->storageLimit = 1000 * publishDialogMegabyte;
    dialog.accountLimitsUpdated(shop);
    dialog.accountLimitsUpdated(shop);
    // Neither call may check at once; both only schedule.
    QCOMPARE(dialog.checkCount(), before);
    QTRY_COMPARE_WITH_TIMEOUT(dialog.checkCount(), before + 1, 5000);
    // Three delay periods are long enough for a wrongly scheduled second check to show up.
    QTest::qWait(3 * BcPublishDialog::checkDelayMs);
    QCOMPARE(dialog.checkCount(), before + 1);
    QCOMPARE(dialog.storageBar()->bar()->maximum(), 1000);

    // Another account's limits change nothing.
    dialog.accountLimitsUpdated(api->accountById(QStringLiteral("a2")));
    QTest::qWait(3 * BcPublishDialog::checkDelayMs);
    QCOMPARE(dialog.checkCount(), before + 1);
}

void TestCloudPublishDialog::accountBoxFollowsTheCurrentAccount()
{
    const BcloudApiSPtr api = BcloudApi::instance();
    // Choosing the second account shows that the dialog selects the current one and not simply the
    // first entry.
    api->setCurrentAccount(api->accountById(QStringLiteral("a2")));
    BcPublishDialog dialog(nullptr);
    QCOMPARE(dialog.accountBox()->count(), 2);
    QCOMPARE(dialog.accountBox()->currentText(), QStringLiteral("Studio"));
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));
    QCOMPARE(dialog.accountBox()->currentText(), QStringLiteral("Shop"));
    // Choosing in the box makes the account current and asks for its limits.
    dialog.accountBox()->setCurrentIndex(1);
    // The box stood at index 0, so moving to 1 is a real change and emits its signal. The account
    // switches at once, while the request for limits needs the event loop and is waited for.
    QCOMPARE(api->currentAccount(), api->accountById(QStringLiteral("a2")));
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/account/a2/limits")).size(), 1, 20000);
}

// The moc file is included below because the Q_OBJECT class is defined in this source file and not
// in a header.
TURNSCOPE_TEST(TestCloudPublishDialog);
#include "tst_cloudpublishdialog.moc"
