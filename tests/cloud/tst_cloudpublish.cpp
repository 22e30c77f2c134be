// The publishing job against the fake service: eight uploads at a time, every file once,
// the project linked with one "Set Cloud ID"; retries; the unchanged-file test; a
// re-publication sending only what changed; a real export published whole and then
// not again; the project step's boxes; cancelling; a job that cannot go on ends.
#include "cloud/bcloudapi.h"
#include "cloud/bcloudauth.h"
#include "cloud/bcloudpublish.h"
#include "cloud/bcpublishdialog.h"
#include "cloudtestsupport.h"
#include "../export/exporttesthelpers.h"
#include "cloud/dlgbcloudlogin.h"
#include "common/bcasyncprogressdialog.h"
#include "config/bcoutsidekind.h"
#include "common/bcdialogrunner.h"
#include "common/bcfilehash.h"
#include "common/boundary/bcsavefile.h"
#include "common/outputfilelist.h"
#include "docks/base/bcobjectlink.h"
#include "export/bcobjectexport.h"
#include "export/dockwidgetoutput.h"
#include "common/bcclicklabel.h"
#include "config/tscconfigobject.h"
#include "config/tscconfigobjectoutput.h"
#include "config/tscconfigobjectoutputitem.h"
#include "project/bcobjectproject.h"
#include "project/bcobjectprojectcontroller.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QProgressBar>
#include <QCryptographicHash>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

using namespace CloudTest;

namespace {

struct PublishFixtureBox {
    QString title;
    QString text;
    QString details;
};

// A reply of the fake as the bytes and content type given.
QJsonObject rawReply(int status, const QByteArray &body, const QString &type)
{
    // The fake takes an empty "base64" for none given.
    if (body.isEmpty())
        return {{QStringLiteral("status"), status}, {QStringLiteral("body"), QString()}, {QStringLiteral("type"), type}};
    return {{QStringLiteral("status"), status}, {QStringLiteral("base64"), QString::fromLatin1(body.toBase64())},
            {QStringLiteral("type"), type}};
}

// A project whose HTML5 output wrote count files (and a tile group) into a folder.
struct PublishFixtureProject {
    QTemporaryDir dir;
    BcObjectProjectControllerSPtr controller = BcObjectProjectControllerSPtr::create();
    TscConfigObjectOutputItem *output = nullptr;
    QStringList files;
    QStringList tiles;

    PublishFixtureProject(int count, int tileCount)
    {
        const QString folder = dir.path();
        controller->project()->setDocumentText(
            QStringLiteral("<turnscopeconfig><object><output><htmlcss><filename>%1/object.xml</filename>"
                           "<html><filename>%1/index.html</filename></html></htmlcss></output></object></turnscopeconfig>")
                .arg(folder));
        output = controller->project()->configuration()->output->outputs.value(0);
        output->fileList = std::make_shared<OutputFileList>();
        files.append(write(QStringLiteral("index.html"), "<html></html>"));
        for (int i = 0; i < count; ++i)
            files.append(write(QStringLiteral("f%1.jpg").arg(i, 2, 10, QLatin1Char('0')), QByteArray(2000 + i, char('a' + i % 26))));
        output->fileList->addFiles(files, QString());
        QDir(folder).mkpath(QStringLiteral("tiles"));
        for (int i = 0; i < tileCount; ++i)
            tiles.append(write(QStringLiteral("tiles/t%1.jpg").arg(i), QByteArray(100 + i, 't')));
        output->fileList->addFiles(tiles, QStringLiteral("tiles_0"));
    }

    QString write(const QString &name, const QByteArray &bytes)
    {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    }

    BcObjectProjectSPtr project() const { return controller->project(); }
    QStringList undoTexts() const
    {
        QStringList texts;
        for (int i = 0; i < controller->undoStack()->count(); ++i)
            texts << controller->undoStack()->text(i);
        return texts;
    }
};

QStringList publishFixturePaths(const QJsonArray &requests)
{
    QStringList paths;
    for (const QJsonValue &request : requests)
        paths.append(request.toObject().value(QStringLiteral("path")).toString());
    return paths;
}

} // namespace

class TestCloudPublish : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void firstPublicationSendsEveryFileEightAtATime();
    void failingUploadsAreRetried_data();
    void failingUploadsAreRetried();
    void anEndlessReplyStopsWhileItsErrorBoxIsOpen();
    void unchangedFiles_data();
    void unchangedFiles();
    void republishingSendsOnlyWhatChanged();
    void aRealExportIsPublishedWholeThenNotAgain();
    void aSignedInUserIsNotAskedAgain();
    void aBaseFolderTheDocumentMayNotNameIsNotPublished_data();
    void aBaseFolderTheDocumentMayNotNameIsNotPublished();
    void aLinkNoAddressCanHoldIsNotFollowed_data();
    void aLinkNoAddressCanHoldIsNotFollowed();
    void aJobThatCannotGoOnEnds_data();
    void aJobThatCannotGoOnEnds();
    void aJobGoesWithItsWindow();
    void projectStepFailures_data();
    void projectStepFailures();
    void failedFileListIsReported();
    void cancelStopsTheRun();
    void theFilesNotSentAreWhatTheCloudLacks();
    void outputDockOffersTheUpload();
    void anExpiredTokenIsRenewedOnce_data();
    void anExpiredTokenIsRenewedOnce();
    void aRunLeftUnfinishedIsNotShownPublished();
    void unreadableRepliesChangeNothing_data();
    void unreadableRepliesChangeNothing();
    void aRunStoppedAtTheFileListCountsWhatIsKnownMissing();

private:
    void linkProject(PublishFixtureProject &project);
    // Every upload is taken and answered after 300 ms, so that several are in flight.
    void slowUploads();
    // The service lists one account, "a1", once.
    void scriptAccountList();
    // Runs a job on a linked project until it deleted itself.
    void publishLinked(PublishFixtureProject &project);
    // Runs a job on a linked project and cancels it once two files are up.
    void publishAndCancel(PublishFixtureProject &project);

    std::unique_ptr<FakeCloud> m_fake;
    std::unique_ptr<ClientFixture> m_client;
    std::unique_ptr<UrlRecorder> m_browser;
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previousRunner;
    QList<PublishFixtureBox> m_boxes;
    int m_answer = QMessageBox::Ok;
    int m_logInDialogs = 0;
};

void TestCloudPublish::initTestCase()
{
    m_fake = std::make_unique<FakeCloud>();
    if (!m_fake->isRunning())
        QSKIP("python3 is needed for the fake cloud service");
}

void TestCloudPublish::init()
{
    m_fake->reset();
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}}});
    m_client = std::make_unique<ClientFixture>(*m_fake);
    m_browser = std::make_unique<UrlRecorder>();
    m_boxes.clear();
    m_answer = QMessageBox::Ok;
    m_logInDialogs = 0;
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_runner->respond = [this](QDialog *dialog) {
        if (auto *box = qobject_cast<QMessageBox *>(dialog)) {
            m_boxes.append({box->windowTitle(), box->text(), box->detailedText()});
            return m_answer;
        }
        if (qobject_cast<DlgBcloudLogin *>(dialog))
            ++m_logInDialogs;
        return int(QDialog::Rejected);
    };
    m_previousRunner = BcDialogRunner::setCurrent(m_runner);

    const BcloudAuthSPtr auth = BcloudAuth::instance();
    auth->setAccessToken(QStringLiteral("ca-1"), true);
    const BcloudApiSPtr api = BcloudApi::instance();
    scriptAccountList();
    const BcAsyncProgressSPtr list = api->requestAccountList();
    QTRY_VERIFY_WITH_TIMEOUT(list->isFinished, 20000);
    api->setCurrentAccount(api->accountById(QStringLiteral("a1")));
    const QJsonObject cloudProject{{QStringLiteral("_id"), QStringLiteral("cp1")}, {QStringLiteral("folder"), QStringLiteral("shoe")},
                                   {QStringLiteral("publicUrl"), m_fake->base() + QStringLiteral("/pub/cp1/")}};
    m_fake->script(QStringLiteral("POST /api/account/a1/addproject"), {FakeCloud::reply(200, cloudProject)}, true);
    m_fake->script(QStringLiteral("PUT /api/project/cp1/update"), {FakeCloud::reply(200, cloudProject)}, true);
    m_fake->script(QStringLiteral("GET /api/user/me"), {FakeCloud::reply(200, QJsonObject{{QStringLiteral("username"), QStringLiteral("alice")}})}, true);
}

void TestCloudPublish::cleanup()
{
    BcDialogRunner::setCurrent(m_previousRunner);
    m_browser.reset();
    m_client.reset();
}

void TestCloudPublish::linkProject(PublishFixtureProject &project)
{
    project.project()->setCloudId(QStringLiteral("cp1"), QStringLiteral("a1"));
}

void TestCloudPublish::scriptAccountList()
{
    m_fake->script(QStringLiteral("GET /api/account/list"),
                   {FakeCloud::reply(200, QJsonArray{QJsonObject{
                                              {QStringLiteral("_id"), QStringLiteral("a1")},
                                              {QStringLiteral("accountLabel"), QStringLiteral("Shop")},
                                              {QStringLiteral("limits"), QJsonObject{{QStringLiteral("storage"), 1000000000},
                                                                                     {QStringLiteral("projectLimit"), 5}}}}})});
}

void TestCloudPublish::slowUploads()
{
    m_fake->script(QStringLiteral("POST /api/project/cp1/upload/*"),
                   {QJsonObject{{QStringLiteral("passThrough"), true}, {QStringLiteral("delay"), 300}}}, true);
}

void TestCloudPublish::publishLinked(PublishFixtureProject &project)
{
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, nullptr);
    job->publishOutput(project.output);
    QTRY_VERIFY_WITH_TIMEOUT(!job, 30000);
}

void TestCloudPublish::firstPublicationSendsEveryFileEightAtATime()
{
    PublishFixtureProject project(40, 0);
    slowUploads();
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, nullptr);
    job->publishOutput(project.output);
    QTRY_VERIFY_WITH_TIMEOUT(job && job->dialog() && job->dialog()->isVisible(), 20000);
    BcPublishDialog *dialog = job->dialog();
    QVERIFY(!dialog->uploadButton()->isEnabled());
    dialog->termsBox()->click();
    QVERIFY(dialog->uploadButton()->isEnabled());
    dialog->uploadButton()->click();
    int peak = 0;
    while (job) {
        peak = std::max(peak, m_fake->uploads().value(QStringLiteral("inFlight")).toInt());
        QTest::qWait(50);
    }
    const QJsonObject uploads = m_fake->uploads();
    QCOMPARE(uploads.value(QStringLiteral("maxInFlight")).toInt(), BcloudPublish::uploadPermits);
    QVERIFY(peak <= BcloudPublish::uploadPermits);
    const QJsonObject files = uploads.value(QStringLiteral("files")).toObject();
    QCOMPARE(files.size(), project.files.size());
    for (const QString &file : project.files) {
        const QJsonObject entry = files.value(QFileInfo(file).fileName()).toObject();
        QCOMPARE(entry.value(QStringLiteral("count")).toInt(), 1);
        QFile local(file);
        QVERIFY(local.open(QIODevice::ReadOnly));
        QCOMPARE(entry.value(QStringLiteral("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(local.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    QCOMPARE(project.project()->cloudId(), QStringLiteral("cp1"));
    QCOMPARE(project.project()->cloudAccountId(), QStringLiteral("a1"));
    QCOMPARE(project.undoTexts(), QStringList{QStringLiteral("Set Cloud ID")});
    // The job asks for it as it ends; it arrives a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->urls.size(), 1, 20000);
    QVERIFY(m_browser->urls.first().toString().startsWith(m_fake->base() + QStringLiteral("/pub/cp1/index.html?ts=")));
    QVERIFY(m_boxes.isEmpty());
}

void TestCloudPublish::failingUploadsAreRetried_data()
{
    QTest::addColumn<int>("failures");
    QTest::addColumn<int>("attempts");
    QTest::newRow("one failure") << 1 << 2;
    QTest::newRow("two failures") << 2 << 3;
    QTest::newRow("three failures end the run") << 3 << 3;
}

void TestCloudPublish::failingUploadsAreRetried()
{
    QFETCH(int, failures);
    QFETCH(int, attempts);
    PublishFixtureProject project(30, 0);
    linkProject(project);
    QJsonArray failing;
    for (int i = 0; i < failures; ++i)
        failing.append(FakeCloud::reply(500, QJsonObject{{QStringLiteral("error"), QStringLiteral("disk full")}}));
    failing.append(QJsonObject{{QStringLiteral("passThrough"), true}});
    m_fake->script(QStringLiteral("POST /api/project/cp1/upload/f00.jpg"), failing, true);
    slowUploads();
    publishLinked(project);
    const QStringList sent = publishFixturePaths(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")));
    QCOMPARE(sent.count(QStringLiteral("/api/project/cp1/upload/f00.jpg")), attempts);
    const bool stopped = failures == 3;
    // The job asks for them as it ends; they arrive a moment later.
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), stopped ? 0 : 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/project/cp1/update_stats")).size(), stopped ? 0 : 1, 20000);
    if (stopped) {
        QCOMPARE(m_boxes.size(), 1);
        QCOMPARE(m_boxes.first().text, QStringLiteral("1 error occurred."));
        QVERIFY(sent.size() < project.files.size() + 2);
        QVERIFY(!sent.contains(QStringLiteral("/api/project/cp1/upload/f29.jpg")));
        QTest::qWait(1200);
        QVERIFY(m_browser->urls.isEmpty());
    } else {
        QCOMPARE(m_fake->uploads().value(QStringLiteral("files")).toObject().size(), project.files.size());
        QVERIFY(m_boxes.isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(m_browser->urls.size(), 1, 20000);
    }
}

// Found as the last attempt of an upload whose replies had no length and ended only with
// their connection: the "1 error occurred." box opened before the given-up reply's
// connection was closed, and while it stayed open the reply was read on, 2,000 MiB and
// more. Here the box waits, as a user does, until the service's sender sees its connection
// closed, or until it has sent what a reply read to its end would have.
void TestCloudPublish::anEndlessReplyStopsWhileItsErrorBoxIsOpen()
{
    PublishFixtureProject project(3, 0);
    linkProject(project);
    QJsonObject endless = FakeCloud::reply(500);
    endless.insert(QStringLiteral("endless"), true);
    m_fake->script(QStringLiteral("POST /api/project/cp1/upload/f00.jpg"), {endless}, true);
    const qint64 attempts = 3;
    const double bound = attempts * double(TestSupport::stoppedReplyWireBound(BcOutsideKind::sizeLimit(BcOutsideKind::ServiceReply)));
    double sentWhileOpen = -1;
    int openWhileOpen = -1;
    m_runner->respond = [&](QDialog *dialog) {
        if (auto *message = qobject_cast<QMessageBox *>(dialog))
            m_boxes.append({message->windowTitle(), message->text()});
        // Held until the sender is done, or has sent far past the limit, or is held with
        // its connection open and nothing read. The box's own event loop, as a modal box
        // runs one: objects whose deletion was asked for before it stay until it ends.
        QDeadlineTimer patience(30000);
        QJsonObject uploads;
        QEventLoop box;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &box, [&] {
            poll.stop();
            uploads = m_fake->uploads();
            if (uploads.value(QStringLiteral("endlessOpen")).toInt() == 0
                || uploads.value(QStringLiteral("endlessSent")).toDouble() > bound || patience.hasExpired())
                box.quit();
            else
                poll.start();
        });
        poll.start(50);
        box.exec();
        sentWhileOpen = uploads.value(QStringLiteral("endlessSent")).toDouble();
        openWhileOpen = uploads.value(QStringLiteral("endlessOpen")).toInt();
        return int(QMessageBox::Ok);
    };
    publishLinked(project);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("1 error occurred."));
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/upload/f00.jpg")).size(), int(attempts));
    QVERIFY2(openWhileOpen == 0, qPrintable(QStringLiteral("%1 bytes sent with the box open, still sending").arg(sentWhileOpen)));
    QVERIFY2(sentWhileOpen <= bound, qPrintable(QString::number(sentWhileOpen)));
}

void TestCloudPublish::unchangedFiles_data()
{
    QTest::addColumn<bool>("listed");
    QTest::addColumn<qint64>("sizeOffset");
    QTest::addColumn<QByteArray>("sentBytes");
    QTest::addColumn<int>("secondsAfterLocal");
    QTest::addColumn<bool>("unchanged");
    QTest::newRow("missing entry") << false << qint64(0) << QByteArray("12345") << 60 << false;
    QTest::newRow("other size") << true << qint64(1) << QByteArray("12345") << 60 << false;
    QTest::newRow("nothing known of what was sent") << true << qint64(0) << QByteArray() << 60 << false;
    QTest::newRow("other bytes of the same size were sent") << true << qint64(0) << QByteArray("12346") << 60 << false;
    QTest::newRow("the same bytes were sent") << true << qint64(0) << QByteArray("12345") << 60 << true;
    // An export that writes the same bytes may still give the file a newer time.
    QTest::newRow("the same bytes, the local file newer") << true << qint64(0) << QByteArray("12345") << -60 << true;
}

void TestCloudPublish::unchangedFiles()
{
    QFETCH(bool, listed);
    QFETCH(qint64, sizeOffset);
    QFETCH(QByteArray, sentBytes);
    QFETCH(int, secondsAfterLocal);
    QFETCH(bool, unchanged);
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("a.jpg")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("12345");
    file.close();
    const QDateTime local = QFileInfo(file.fileName()).fileTime(QFileDevice::FileModificationTime);
    BcloudPublish::RemoteFiles remote;
    if (listed) {
        BcloudPublish::RemoteFile entry;
        entry.size = 5 + sizeOffset;
        entry.lastModified = local.addSecs(secondsAfterLocal);
        if (!sentBytes.isEmpty()) {
            const QString sent = dir.filePath(QStringLiteral("sent.jpg"));
            QFile copy(sent);
            QVERIFY(copy.open(QIODevice::WriteOnly));
            copy.write(sentBytes);
            copy.close();
            entry.hash = fileContentHash(sent);
        }
        remote.insert(QStringLiteral("a.jpg"), entry);
    }
    QCOMPARE(BcloudPublish::isUnchanged(file.fileName(), QStringLiteral("a.jpg"), remote), unchanged);
}

void TestCloudPublish::republishingSendsOnlyWhatChanged()
{
    PublishFixtureProject project(5, 4);
    linkProject(project);
    // The service holds every file, and the record says what was sent; one ordinary file
    // and one tile (not the group's last) differ in size there, one file has other bytes
    // of its size here, and one was never recorded.
    QJsonArray result;
    BcloudPublish::RemoteFiles record;
    const QString later = QDateTime::currentDateTimeUtc().addSecs(3600).toString(Qt::ISODate);
    for (const QString &file : project.files + project.tiles) {
        const QString remote = QDir(project.dir.path()).relativeFilePath(file);
        qint64 size = QFileInfo(file).size();
        if (remote != QLatin1String("f04.jpg"))
            record.insert(remote, {size, QDateTime(), fileContentHash(file)});
        if (remote == QLatin1String("f02.jpg") || remote == QLatin1String("tiles/t1.jpg"))
            ++size;
        result.append(QJsonObject{{QStringLiteral("file"), remote}, {QStringLiteral("size"), size},
                                  {QStringLiteral("lastModified"), later}});
    }
    QVERIFY(BcloudPublish::writePublishRecord(QDir(project.dir.path()), QStringLiteral("cp1"), record));
    project.write(QStringLiteral("f03.jpg"), QByteArray(2003, 'x'));
    m_fake->script(QStringLiteral("POST /api/project/cp1/fileinfo"), {FakeCloud::reply(200, QJsonObject{{QStringLiteral("result"), result}})});
    publishLinked(project);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/account/a1/addproject")).size(), 0);
    QCOMPARE(publishFixturePaths(m_fake->requests(QStringLiteral("/api/project/cp1/update"))).count(QStringLiteral("/api/project/cp1/update")), 1);
    QStringList sent = publishFixturePaths(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")));
    // Uploads run side by side: the order of arrival is not the order sent.
    sent.sort();
    QCOMPARE(sent, (QStringList{QStringLiteral("/api/project/cp1/upload/f02.jpg"), QStringLiteral("/api/project/cp1/upload/f03.jpg"),
                                QStringLiteral("/api/project/cp1/upload/f04.jpg"), QStringLiteral("/api/project/cp1/upload/tiles/t1.jpg")}));
    // The record now knows every file, and another cloud project's record is not used.
    QCOMPARE(BcloudPublish::readPublishRecord(QDir(project.dir.path()), QStringLiteral("cp1")).size(),
             project.files.size() + project.tiles.size());
    QVERIFY(BcloudPublish::readPublishRecord(QDir(project.dir.path()), QStringLiteral("cp2")).isEmpty());
    // Every file was asked for, tiles included.
    const QJsonObject query = QJsonDocument::fromJson(
        m_fake->requests(QStringLiteral("/api/project/cp1/fileinfo")).first().toObject().value(QStringLiteral("body")).toString().toUtf8()).object();
    QCOMPARE(query.value(QStringLiteral("files")).toArray().size(), project.files.size() + project.tiles.size());
    QVERIFY(project.undoTexts().isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->urls.size(), 1, 20000);
}

void TestCloudPublish::aRealExportIsPublishedWholeThenNotAgain()
{
    ExportTest::prepareApplication();
    QTemporaryDir tmp;
    ExportTest::makeProject(tmp.path(), ExportTest::skinnedSetup(tmp.path(), QStringLiteral("<leveltilesize>64</leveltilesize>")));
    auto controller = BcObjectProjectControllerSPtr::create();
    QCOMPARE(controller->project()->load(tmp.filePath(QStringLiteral("project.tscr")), BcProgressSPtr(), QString()), 0);
    const BcObjectProjectSPtr project = controller->project();
    TscConfigObjectOutputItem *output = ExportTest::firstOutput(project);
    const auto exportOnce = [&] {
        BcObjectExport exporter(project, output);
        QCOMPARE(exporter.exportOutput(output, BcProgressSPtr()), int(BcExport::Done));
    };
    const auto publish = [&] {
        QPointer<BcloudPublish> job = new BcloudPublish(controller, nullptr);
        job->publishOutput(output);
        QTRY_VERIFY_WITH_TIMEOUT(!job, 30000);
    };
    const QString folder = tmp.filePath(QStringLiteral("output"));
    exportOnce();
    project->setCloudId(QStringLiteral("cp1"), QStringLiteral("a1"));
    publish();

    // Every file of the folder arrived once, as it is here; only the local records of
    // what the tiles and the upload were made from stay at home.
    QStringList expected;
    for (const QString &file : ExportTest::filesBelow(folder)) {
        if (!file.startsWith(QLatin1Char('.')))
            expected << file;
    }
    QVERIFY(expected.contains(QStringLiteral("skin.js")));
    QVERIFY(expected.contains(QStringLiteral("tiles/c1_l1_0_0.jpg")));
    QVERIFY(QFileInfo::exists(folder + QLatin1Char('/') + BcloudPublish::publishRecordName));
    const QJsonObject uploaded = m_fake->uploads().value(QStringLiteral("files")).toObject();
    QStringList arrived = uploaded.keys();
    arrived.sort();
    QCOMPARE(arrived, expected);
    for (const QString &file : std::as_const(expected)) {
        const QJsonObject entry = uploaded.value(file).toObject();
        QCOMPARE(entry.value(QStringLiteral("count")).toInt(), 1);
        QCOMPARE(entry.value(QStringLiteral("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(ExportTest::fileBytes(folder + QLatin1Char('/') + file),
                                                              QCryptographicHash::Sha256).toHex()));
    }

    // Exported again unchanged: no file is rewritten, and publishing sends nothing.
    const QDateTime exported = QDateTime::currentDateTime().addSecs(-3600);
    for (const QString &file : std::as_const(expected)) {
        QFile written(folder + QLatin1Char('/') + file);
        QVERIFY(written.open(QIODevice::ReadWrite));
        QVERIFY(written.setFileTime(exported, QFileDevice::FileModificationTime));
    }
    // As an export an hour ago would have left them, its record binding them as they are.
    QVERIFY(ExportTest::recordAsWritten(folder, expected));
    exportOnce();
    for (const QString &file : std::as_const(expected))
        QCOMPARE(QFileInfo(folder + QLatin1Char('/') + file).lastModified(), exported);
    const qsizetype uploads = m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size();
    publish();
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size(), uploads);
    QVERIFY(m_boxes.isEmpty());

    // A file given a new time with the same bytes stays; one with new bytes goes alone.
    {
        QFile touched(folder + QStringLiteral("/object.xml"));
        QVERIFY(touched.open(QIODevice::ReadWrite));
        QVERIFY(touched.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    }
    QVERIFY(writeFileWhole(folder + QStringLiteral("/skin.js"), ExportTest::fileBytes(folder + QStringLiteral("/skin.js")) + "\n"));
    publish();
    const QStringList sent = publishFixturePaths(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")));
    QCOMPARE(sent.mid(uploads), QStringList{QStringLiteral("/api/project/cp1/upload/skin.js")});
}

void TestCloudPublish::aSignedInUserIsNotAskedAgain()
{
    // Signed in with the cloud account's own password: a token, but no account loaded.
    BcloudApi::instance()->setCurrentAccount(BcloudAccountSPtr());
    scriptAccountList();
    PublishFixtureProject project(2, 0);
    linkProject(project);
    publishLinked(project);
    QCOMPARE(m_logInDialogs, 0);
    QCOMPARE(BcloudApi::instance()->currentAccount(), BcloudApi::instance()->accountById(QStringLiteral("a1")));
    QCOMPARE(m_fake->uploads().value(QStringLiteral("files")).toObject().size(), project.files.size());
}

void TestCloudPublish::aBaseFolderTheDocumentMayNotNameIsNotPublished_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a hidden folder") << "%H/.ssh" << false;
    QTest::newRow("a link to a hidden folder") << "%H/.ssh" << true;
    QTest::newRow("the home folder") << "%H" << false;
    QTest::newRow("the root folder") << "/" << false;
}

// The output folder is found from the base folder: one the document may not name sends
// nothing, and the box names it.
void TestCloudPublish::aBaseFolderTheDocumentMayNotNameIsNotPublished()
{
    QFETCH(QString, base);
    QFETCH(bool, throughLink);
    PublishFixtureProject project(2, 0);
    linkProject(project);
    project.project()->setFileName(project.dir.filePath(QStringLiteral("p.tscr")));
    QString named = QString(base).replace(QLatin1String("%H"), QDir::homePath());
    QVERIFY(QDir().mkpath(named));
    if (throughLink) {
        QVERIFY(QFile::link(named, project.dir.filePath(QStringLiteral("base"))));
        named = project.dir.filePath(QStringLiteral("base"));
    }
    project.project()->configuration()->setBasePath(named);
    publishLinked(project);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().text.startsWith(QStringLiteral("Refused the base folder '%1'").arg(QDir::cleanPath(named))),
             qPrintable(m_boxes.first().text));
    QCOMPARE(m_fake->uploads().value(QStringLiteral("files")).toObject().size(), 0);
}

// A project file can hold any cloud id: one that cannot be a part of an address is
// refused in words, and no request goes anywhere with it.
void TestCloudPublish::aLinkNoAddressCanHoldIsNotFollowed_data()
{
    QTest::addColumn<QString>("id");
    QTest::newRow("..") << "..";
    QTest::newRow(".") << ".";
}

void TestCloudPublish::aLinkNoAddressCanHoldIsNotFollowed()
{
    QFETCH(QString, id);
    PublishFixtureProject project(2, 0);
    project.project()->setCloudId(id, QStringLiteral("a1"));
    const qsizetype before = m_fake->log().size();
    publishLinked(project);
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().text.contains(QStringLiteral("'%1', which no address").arg(id)), qPrintable(m_boxes.first().text));
    const QJsonArray log = m_fake->log();
    for (qsizetype i = before; i < log.size(); ++i) {
        const QString path = log.at(i).toObject().value(QStringLiteral("path")).toString();
        QVERIFY2(!path.startsWith(QLatin1String("/api/project")) && path != QLatin1String("/api/update")
                     && path != QLatin1String("/api/fileinfo"),
                 qPrintable(path));
    }
    // Nor through the client itself, whoever calls it.
    const BcAsyncProgressSPtr update = BcloudApi::instance()->updateProject(project.project());
    QSignalSpy finished(update.data(), &BcAsyncProgress::finished);
    QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 10000);
    QCOMPARE(finished.first().first().toBool(), false);
    QVERIFY(update->errorText.contains(QLatin1String("cannot name one part of an address")));
    QCOMPARE(m_fake->log().size(), log.size());
}

void TestCloudPublish::aJobThatCannotGoOnEnds_data()
{
    QTest::addColumn<QString>("situation");
    QTest::addColumn<int>("logIns");
    QTest::addColumn<QString>("box");
    QTest::newRow("log-in cancelled") << "signed out" << 1 << "";
    QTest::newRow("no account to publish to") << "no account" << 0 << "";
    QTest::newRow("storage exhausted") << "storage" << 0 << "Storage";
}

void TestCloudPublish::aJobThatCannotGoOnEnds()
{
    QFETCH(QString, situation);
    QFETCH(int, logIns);
    QFETCH(QString, box);
    const BcloudApiSPtr api = BcloudApi::instance();
    if (situation == QLatin1String("signed out")) {
        BcloudAuth::instance()->setAccessToken(QString(), true);
    } else if (situation == QLatin1String("storage")) {
        api->currentAccount()->storageUsage = api->currentAccount()->storageLimit + 1;
    } else {
        m_fake->script(QStringLiteral("GET /api/account/list"), {FakeCloud::reply(200, QJsonArray())});
        api->setCurrentAccount(BcloudAccountSPtr());
    }
    PublishFixtureProject project(2, 0);
    linkProject(project);
    QWidget window;
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, &window);
    QCOMPARE(job->parent(), &window);
    job->publishOutput(project.output);
    QTRY_VERIFY_WITH_TIMEOUT(!job, 20000);
    QCOMPARE(m_logInDialogs, logIns);
    QCOMPARE(m_boxes.size(), box.isEmpty() ? 0 : 1);
    if (!box.isEmpty())
        QCOMPARE(m_boxes.first().title, box);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/")).size(), 0);
}

void TestCloudPublish::aJobGoesWithItsWindow()
{
    PublishFixtureProject project(30, 0);
    linkProject(project);
    slowUploads();
    QPointer<QWidget> window = new QWidget;
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, window);
    const auto shownProgress = []() -> BcAsyncProgressDialog * {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<BcAsyncProgressDialog *>(widget);
            if (progress && progress->isVisible())
                return progress;
        }
        return nullptr;
    };
    // The window closes while the queue waits for a permit, once some files are up.
    QTimer closer;
    connect(&closer, &QTimer::timeout, this, [&] {
        BcAsyncProgressDialog *progress = shownProgress();
        if (window && progress && progress->overallBar()->value() >= 3) {
            closer.stop();
            delete window;
        }
    });
    closer.start(20);
    job->publishOutput(project.output);
    QTRY_VERIFY_WITH_TIMEOUT(!job, 20000);
    QVERIFY(!window);
    QTRY_VERIFY_WITH_TIMEOUT(!shownProgress(), 20000);
    const qsizetype sent = m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size();
    QTest::qWait(1000);
    QVERIFY(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size() <= sent + BcloudPublish::uploadPermits);
    QVERIFY(sent < project.files.size());
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 0);
}

void TestCloudPublish::projectStepFailures_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("linked");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("undo");

    const QString unknown = QStringLiteral("This project doesn't exist anymore. Unlink your local project with the remote project?");
    QTest::newRow("404, unlinked on yes") << 404 << true << int(QMessageBox::Yes) << "Unkown Project" << unknown
                                          << QStringList{QStringLiteral("Remove Cloud ID")};
    QTest::newRow("410, kept on no") << 410 << true << int(QMessageBox::No) << "Unkown Project" << unknown << QStringList();
    QTest::newRow("400 while linked") << 400 << true << int(QMessageBox::No) << "Unkown Project" << unknown << QStringList();
    QTest::newRow("403") << 403 << true << int(QMessageBox::Ok) << "Not authorized"
                         << "You are not authorized to modify the remote project!" << QStringList();
    QTest::newRow("401") << 401 << true << int(QMessageBox::Ok) << "Not authorized" << "You are not logged in!" << QStringList();
    QTest::newRow("400 unlinked shows the service's error") << 400 << false << int(QMessageBox::Ok) << "Error"
                                                            << "Folder taken" << QStringList();
}

void TestCloudPublish::projectStepFailures()
{
    QFETCH(int, status);
    QFETCH(bool, linked);
    QFETCH(int, answer);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(QStringList, undo);
    PublishFixtureProject project(2, 0);
    const QJsonObject error{{QStringLiteral("error"), QStringLiteral("Folder taken")}};
    m_fake->script(QStringLiteral("PUT /api/project/cp1/update"), {FakeCloud::reply(status, error)});
    m_fake->script(QStringLiteral("POST /api/account/a1/addproject"), {FakeCloud::reply(status, error)});
    m_answer = answer;
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, nullptr);
    if (linked) {
        linkProject(project);
        job->publishOutput(project.output);
    } else {
        job->publishOutput(project.output);
        QTRY_VERIFY_WITH_TIMEOUT(job && job->dialog(), 20000);
        job->dialog()->accept();
    }
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes.size(), 1, 20000);
    QCOMPARE(m_boxes.first().title, title);
    QCOMPARE(m_boxes.first().text, text);
    QCOMPARE(project.undoTexts(), undo);
    QCOMPARE(project.project()->cloudId().isEmpty(), !linked || !undo.isEmpty());
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/fileinfo")).size(), 0);
}

void TestCloudPublish::failedFileListIsReported()
{
    PublishFixtureProject project(2, 0);
    linkProject(project);
    // What an earlier run recorded stays: without the service's list nothing is known
    // to have changed, and the next run must not send everything again.
    BcloudPublish::RemoteFiles record;
    for (const QString &file : project.files)
        record.insert(QFileInfo(file).fileName(), {QFileInfo(file).size(), QDateTime(), fileContentHash(file)});
    QVERIFY(BcloudPublish::writePublishRecord(QDir(project.dir.path()), QStringLiteral("cp1"), record));
    m_fake->script(QStringLiteral("POST /api/project/cp1/fileinfo"), {FakeCloud::reply(500)});
    publishLinked(project);
    QCOMPARE(m_boxes.size(), 1);
    QCOMPARE(m_boxes.first().text, QStringLiteral("1 error occurred."));
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size(), 0);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 0);
    QCOMPARE(BcloudPublish::readPublishRecord(QDir(project.dir.path()), QStringLiteral("cp1")).keys(), record.keys());
    // Every file is as the record has it: none is known to be missing, though the run did
    // not finish.
    QCOMPARE(BcloudPublish::publishGap(QDir(project.dir.path()), QStringLiteral("cp1")),
             QStringLiteral("The last upload did not finish. Upload again to send what is missing."));
}

void TestCloudPublish::publishAndCancel(PublishFixtureProject &project)
{
    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, nullptr);
    job->publishOutput(project.output);
    // The user's Cancel arrives while the queue waits for a permit, once some files are up.
    QTimer canceller;
    connect(&canceller, &QTimer::timeout, this, [&canceller] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            auto *progress = qobject_cast<BcAsyncProgressDialog *>(widget);
            // The overall bar counts the finished requests: the file list and two uploads.
            if (progress && progress->isVisible() && progress->overallBar()->value() >= 3) {
                progress->setCanceled(true);
                canceller.stop();
            }
        }
    });
    canceller.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(!job, 30000);
}

void TestCloudPublish::cancelStopsTheRun()
{
    PublishFixtureProject project(30, 0);
    linkProject(project);
    slowUploads();
    publishAndCancel(project);
    QVERIFY(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size() < project.files.size());
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 0);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/update_stats")).size(), 0);
    QTest::qWait(1200);
    QVERIFY(m_browser->urls.isEmpty());
}

// A republication stopped by Cancel before it reached most files: the files it counts as
// not sent are those the cloud lacks, which is what the next run sends, not every file
// the stopped run left unread.
void TestCloudPublish::theFilesNotSentAreWhatTheCloudLacks()
{
    PublishFixtureProject project(30, 0);
    linkProject(project);
    publishLinked(project);
    const QDir folder(project.dir.path());
    QCOMPARE(BcloudPublish::publishGap(folder, QStringLiteral("cp1")), QString());

    // The first twenty change, so that the run is still sending them when Cancel comes and
    // has not reached the ten unchanged ones behind them.
    for (const QString &file : project.files.mid(0, 20))
        QVERIFY(writeFileWhole(file, QByteArray(3000, 'c') + file.toUtf8()));
    slowUploads();
    publishAndCancel(project);
    const QString gap = BcloudPublish::publishGap(folder, QStringLiteral("cp1"));
    const QRegularExpressionMatch count =
        QRegularExpression(QStringLiteral("^The last upload did not finish: (\\d+) files were not sent")).match(gap);
    QVERIFY2(count.hasMatch(), qPrintable(gap));
    QVERIFY(count.captured(1).toInt() <= 20);

    const qsizetype sentBefore = m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size();
    publishLinked(project);
    const qsizetype sentNext = m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size() - sentBefore;
    QCOMPARE(count.captured(1).toInt(), int(sentNext));
    QCOMPARE(BcloudPublish::publishGap(folder, QStringLiteral("cp1")), QString());
}

void TestCloudPublish::outputDockOffersTheUpload()
{
    const DockWidgetOutput::CloudPublisher previous = DockWidgetOutput::cloudPublisher();
    BcloudPublish::installDockPublisher();
    PublishFixtureProject project(1, 0);
    {
        DockWidgetOutput dock(project.controller, nullptr, nullptr);
        QVERIFY(dock.uploadButton()->isEnabled());
    }
    DockWidgetOutput::cloudPublisher() = nullptr;
    {
        DockWidgetOutput dock(project.controller, nullptr, nullptr);
        QVERIFY(!dock.uploadButton()->isEnabled());
    }
    DockWidgetOutput::cloudPublisher() = previous;
}

void TestCloudPublish::anExpiredTokenIsRenewedOnce_data()
{
    QTest::addColumn<int>("uses");
    // Update, file list, then the uploads eight at a time, then the caches and statistics.
    QTest::newRow("expired before the run: no log-in asked") << 0;
    QTest::newRow("expires at the file list") << 1;
    QTest::newRow("expires during the uploads") << 6;
    QTest::newRow("expires after the last upload") << 33;
}

// The service refuses the access token while the refresh token is good: one refresh, and
// the run goes on as if nothing happened.
void TestCloudPublish::anExpiredTokenIsRenewedOnce()
{
    QFETCH(int, uses);
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}},
                      {QStringLiteral("cloudRefresh"), QJsonArray{QStringLiteral("cr-1")}},
                      {QStringLiteral("cloudAccessUses"), QJsonObject{{QStringLiteral("ca-1"), uses}}}});
    const BcloudAuthSPtr auth = BcloudAuth::instance();
    auth->setRefreshToken(QStringLiteral("cr-1"), true);
    if (uses == 0)
        auth->setAccessToken(QString(), true);
    QSignalSpy requestErrors(auth.get(), &BcloudAuth::requestError);
    PublishFixtureProject project(30, 0);
    linkProject(project);
    slowUploads();
    publishLinked(project);

    QCOMPARE(m_logInDialogs, 0);
    const QJsonObject files = m_fake->uploads().value(QStringLiteral("files")).toObject();
    QCOMPARE(files.size(), project.files.size());
    for (const QString &file : project.files)
        QCOMPARE(files.value(QFileInfo(file).fileName()).toObject().value(QStringLiteral("count")).toInt(), 1);
    // The caches and statistics are asked for as the job ends, perhaps refused first and
    // sent again after the renewal.
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake->requests(QStringLiteral("/api/project/cp1/update_stats")).isEmpty(), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).isEmpty(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/auth/refreshtoken")).size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->urls.size(), 1, 20000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_fake->requests(QStringLiteral("/api/account/a1/projects")).isEmpty(), 20000);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/auth/refreshtoken")).size(), 1);
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(requestErrors.size(), 0);
    QVERIFY(auth->isLoggedIn(true));
    QCOMPARE(BcloudPublish::publishGap(QDir(project.dir.path()), QStringLiteral("cp1")), QString());
}

// The token dies during a republication and cannot be renewed: the files that failed are
// reported, the output dock does not show the project as uploaded, and the next run,
// signed in again, sends only what is missing.
void TestCloudPublish::aRunLeftUnfinishedIsNotShownPublished()
{
    const DockWidgetOutput::CloudPublisher previousPublisher = DockWidgetOutput::cloudPublisher();
    const DockWidgetOutput::CloudPublishGap previousGap = DockWidgetOutput::cloudPublishGap();
    BcloudPublish::installDockPublisher();
    const auto restore = qScopeGuard([&] {
        DockWidgetOutput::cloudPublisher() = previousPublisher;
        DockWidgetOutput::cloudPublishGap() = previousGap;
    });
    PublishFixtureProject project(30, 12);
    linkProject(project);
    DockWidgetOutput dock(project.controller, nullptr, nullptr);
    const auto publishFromDock = [&] {
        DockWidgetOutput::cloudPublisher()(&dock, project.output);
        QTRY_VERIFY_WITH_TIMEOUT(dock.findChildren<BcloudPublish *>().isEmpty(), 30000);
    };
    publishFromDock();
    QCOMPARE(dock.cloudStatusLabel()->toolTip(), QStringLiteral("This project has been uploaded."));
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 1, 20000);
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->urls.size(), 1, 20000);

    // The page and the first twenty pictures change, the rest and the tiles stay; the
    // token serves the update, the file list and four uploads.
    const QStringList changed = project.files.mid(0, 21);
    for (const QString &file : changed)
        QVERIFY(writeFileWhole(file, QByteArray(3000, 'n') + file.toUtf8()));
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-1")}},
                      {QStringLiteral("cloudAccessUses"), QJsonObject{{QStringLiteral("ca-1"), 6}}}});
    slowUploads();
    m_boxes.clear();
    publishFromDock();
    QCOMPARE(m_boxes.size(), 1);
    QVERIFY2(m_boxes.first().text.endsWith(QStringLiteral(" occurred.")), qPrintable(m_boxes.first().text));
    const QString tip = dock.cloudStatusLabel()->toolTip();
    QVERIFY2(tip.startsWith(QStringLiteral("The last upload did not finish")), qPrintable(tip));
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 1);

    // Signed in again: only what the service lacks is sent, each file once more at most.
    m_fake->setState({{QStringLiteral("cloudAccess"), QJsonArray{QStringLiteral("ca-2")}}});
    BcloudAuth::instance()->setAccessToken(QStringLiteral("ca-2"), true);
    const QJsonObject before = m_fake->uploads().value(QStringLiteral("files")).toObject();
    m_boxes.clear();
    publishFromDock();
    QVERIFY(m_boxes.isEmpty());
    QCOMPARE(dock.cloudStatusLabel()->toolTip(), QStringLiteral("This project has been uploaded."));
    const QJsonObject after = m_fake->uploads().value(QStringLiteral("files")).toObject();
    QCOMPARE(after.size(), project.files.size() + project.tiles.size());
    int resent = 0;
    for (const QString &file : project.files + project.tiles) {
        const QString remote = QDir(project.dir.path()).relativeFilePath(file);
        const int count = after.value(remote).toObject().value(QStringLiteral("count")).toInt();
        // A changed file went once more with its new bytes, in the second run or the
        // third; an unchanged one, reached by the stopped run or not, never again.
        QCOMPARE(count, changed.contains(file) ? 2 : 1);
        resent += count - before.value(remote).toObject().value(QStringLiteral("count")).toInt();
        QFile local(file);
        QVERIFY(local.open(QIODevice::ReadOnly));
        QCOMPARE(after.value(remote).toObject().value(QStringLiteral("sha256")).toString(),
                 QString::fromLatin1(QCryptographicHash::hash(local.readAll(), QCryptographicHash::Sha256).toHex()));
    }
    QVERIFY(resent > 0);
    QTRY_COMPARE_WITH_TIMEOUT(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 2, 20000);
    // The stopped run opened no page; the whole one did.
    QTRY_COMPARE_WITH_TIMEOUT(m_browser->urls.size(), 2, 20000);
}

TURNSCOPE_TEST(TestCloudPublish);

// Every reply the publication reads, answered with what is not the service's answer (a
// captive portal's page, JSON cut short or of another form, nothing, far too much): the
// link to the cloud project stays, nothing counts as published that the service did not
// confirm, and the user is told in words that the answer could not be read.
void TestCloudPublish::unreadableRepliesChangeNothing_data()
{
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("said");
    // A length the reply's header declares beyond the body sent: the connection ends part-way.
    QTest::addColumn<int>("declared");

    const QByteArray padding = QByteArray(10 * 1024 * 1024, 'x');
    struct Reply {
        const char *name;
        QByteArray otherForm;
        QByteArray whole; // the service's answer, which the 10 MB body pads
    };
    const QList<Reply> replies{
        {"project update", R"({"id": "cp9"})", R"({"_id": "cp1", "pad": ")"},
        {"project create", R"(["cp1"])", R"({"_id": "cp1", "pad": ")"},
        {"file list", R"({"result": "none"})", R"({"result": [], "pad": ")"},
        {"upload", R"(["stored"])", R"({"pad": ")"},
        {"user", R"([1, 2])", R"({"username": "alice", "pad": ")"},
        {"account list", R"({"accounts": []})", R"([{"_id": "a1", "pad": ")"},
    };
    const QString unread = QStringLiteral("could not be read");
    for (const Reply &reply : replies) {
        const QString name = QString::fromLatin1(reply.name);
        QTest::addRow("%s, an HTML page", reply.name)
            << name << QByteArray("<html><body>Sign in to this network</body></html>") << "text/html" << unread << 0;
        QTest::addRow("%s, JSON cut short", reply.name) << name << QByteArray(R"({"_id": "cp)") << "application/json" << unread << 0;
        QTest::addRow("%s, JSON of another form", reply.name) << name << reply.otherForm << "application/json" << unread << 0;
        QTest::addRow("%s, an empty body", reply.name) << name << QByteArray() << "application/json" << unread << 0;
        QTest::addRow("%s, 10 MB", reply.name)
            << name << reply.whole + padding + (reply.whole.startsWith('[') ? "\"}]" : "\"}") << "application/json"
            << QStringLiteral("larger than 4 MiB") << 0;
        QTest::addRow("%s, the connection lost part-way", reply.name)
            << name << reply.whole << "application/json" << QStringLiteral("connection was lost") << 4096;
    }
    // An upload is stored only when the service names the file it stored, with the bytes sent.
    const QList<QByteArray> unconfirming{R"({})", R"({"result": null})", R"({"_id": 123})", R"({"file": "other.jpg", "size": 10})",
                                         R"({"file": "f00.jpg"})"};
    for (const QByteArray &body : unconfirming)
        QTest::addRow("upload, %s", body.constData()) << QStringLiteral("upload") << body << "application/json" << unread << 0;
    QTest::addRow("upload, the service's error") << QStringLiteral("upload") << QByteArray(R"({"error": "quota"})")
                                                 << "application/json" << QStringLiteral("answered: quota") << 0;
    // A project id becomes a part of every later request's address.
    for (const char *id : {"..", ".", ""}) {
        QTest::addRow("project create, the id '%s'", id)
            << QStringLiteral("project create") << QByteArray(R"({"_id": ")") + id + "\"}" << "application/json"
            << (*id ? QStringLiteral("no address can hold") : unread) << 0;
    }
}

void TestCloudPublish::unreadableRepliesChangeNothing()
{
    QFETCH(QString, reply);
    QFETCH(QByteArray, body);
    QFETCH(QString, type);
    QFETCH(QString, said);
    PublishFixtureProject project(2, 0);
    const bool creates = reply == QLatin1String("project create");
    if (!creates)
        linkProject(project);
    const QDir folder(project.dir.path());
    BcloudPublish::RemoteFiles record;
    for (const QString &file : project.files)
        record.insert(folder.relativeFilePath(file), {QFileInfo(file).size(), QDateTime(), fileContentHash(file)});
    // What an earlier run left: every file published, one of them changed since.
    if (!creates) {
        QVERIFY(BcloudPublish::writePublishRecord(folder, QStringLiteral("cp1"), record));
        QVERIFY(writeFileWhole(project.files.last(), "changed since"));
    }
    QFETCH(int, declared);
    QJsonObject answer = rawReply(200, body, type);
    if (declared > 0)
        answer.insert(QStringLiteral("headers"), QJsonObject{{QStringLiteral("Content-Length"), QString::number(declared)}});
    const QMap<QString, QString> keys{{QStringLiteral("project update"), QStringLiteral("PUT /api/project/cp1/update")},
                                      {QStringLiteral("project create"), QStringLiteral("POST /api/account/a1/addproject")},
                                      {QStringLiteral("file list"), QStringLiteral("POST /api/project/cp1/fileinfo")},
                                      {QStringLiteral("upload"), QStringLiteral("POST /api/project/cp1/upload/*")},
                                      {QStringLiteral("user"), QStringLiteral("GET /api/user/me")},
                                      {QStringLiteral("account list"), QStringLiteral("GET /api/account/list")}};
    m_fake->script(keys.value(reply), {answer}, true);
    if (reply == QLatin1String("account list"))
        BcloudApi::instance()->setCurrentAccount(BcloudAccountSPtr());

    QPointer<BcloudPublish> job = new BcloudPublish(project.controller, nullptr);
    job->publishOutput(project.output);
    if (creates) {
        QTRY_VERIFY_WITH_TIMEOUT(!job || job->dialog(), 20000);
        if (job && job->dialog())
            job->dialog()->accept();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!job, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(!m_boxes.isEmpty(), 20000);

    // Said in words, never an empty box, never a log-in asked for.
    QString words;
    for (const PublishFixtureBox &box : std::as_const(m_boxes))
        words += box.text + QLatin1Char('\n') + box.details + QLatin1Char('\n');
    QVERIFY2(words.contains(said), qPrintable(words));
    // Part of an answer is never shown as if it were the answer.
    if (declared > 0)
        QVERIFY2(!words.contains(QString::fromUtf8(body)), qPrintable(words));
    QCOMPARE(m_logInDialogs, 0);
    // No request leaves the project's own addresses.
    for (const QJsonValue &request : m_fake->log()) {
        const QString path = request.toObject().value(QStringLiteral("path")).toString();
        QVERIFY2(!path.startsWith(QLatin1String("/api/")) || path.startsWith(QLatin1String("/api/project/cp1/"))
                     || path.startsWith(QLatin1String("/api/account/")) || path.startsWith(QLatin1String("/api/user/")),
                 qPrintable(path));
    }
    // The link is what it was, and no second cloud project is made.
    QCOMPARE(project.project()->cloudId(), creates ? QString() : QStringLiteral("cp1"));
    QVERIFY(project.undoTexts().isEmpty());
    QCOMPARE(m_fake->requests(QStringLiteral("/api/account/a1/addproject")).size(), creates ? 1 : 0);
    // Nothing is refreshed as published (the page opens on the same condition).
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/invalidate")).size(), 0);
    if (creates)
        return;
    // The record keeps what is known: an upload the service did not confirm is missing,
    // and what the record held unchanged is not counted missing.
    const BcloudPublish::RemoteFiles kept = BcloudPublish::readPublishRecord(folder, QStringLiteral("cp1"));
    QVERIFY(!kept.contains(folder.relativeFilePath(project.files.last())) || reply != QLatin1String("upload"));
    // Without the list, the one file changed since is what is known to be missing; with
    // it, the service holds nothing and every unconfirmed upload is missing.
    const QString gap = BcloudPublish::publishGap(folder, QStringLiteral("cp1"));
    if (reply == QLatin1String("file list"))
        QCOMPARE(gap, QStringLiteral("The last upload did not finish: 1 file was not sent. Upload again to send it."));
    else if (reply == QLatin1String("upload"))
        QCOMPARE(gap, QStringLiteral("The last upload did not finish: 3 files were not sent. Upload again to send them."));
    else
        QCOMPARE(gap, QString());
}

// A run that stopped before the service listed its files: the record says which files
// are known to be missing (those changed or never sent), not every file of the output.
void TestCloudPublish::aRunStoppedAtTheFileListCountsWhatIsKnownMissing()
{
    PublishFixtureProject project(30, 0);
    linkProject(project);
    publishLinked(project);
    const QDir folder(project.dir.path());
    QCOMPARE(BcloudPublish::publishGap(folder, QStringLiteral("cp1")), QString());
    QVERIFY(writeFileWhole(project.files.at(3), "changed"));
    QVERIFY(writeFileWhole(project.files.at(7), "changed too"));
    m_fake->script(QStringLiteral("POST /api/project/cp1/fileinfo"), {FakeCloud::reply(500)});
    m_boxes.clear();
    publishLinked(project);
    QCOMPARE(BcloudPublish::publishGap(folder, QStringLiteral("cp1")),
             QStringLiteral("The last upload did not finish: 2 files were not sent. Upload again to send them."));
    // The next run sends just those.
    const qsizetype before = m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size();
    publishLinked(project);
    QCOMPARE(m_fake->requests(QStringLiteral("/api/project/cp1/upload/")).size() - before, qsizetype(2));
    QCOMPARE(BcloudPublish::publishGap(folder, QStringLiteral("cp1")), QString());
}

#include "tst_cloudpublish.moc"
