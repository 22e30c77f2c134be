// The preview server's window and the project windows: a loaded project's own folder is
// served, and a package the user opens.
#include "app/batchexport.h"
#include "app/bcapplication.h"
#include "app/dlgobjectmainwindow.h"
#include "common/bcdialogrunner.h"
#include "config/bcenumerationtables.h"
#include "preferences/dialogobjectsettings.h"
#include "project/bcobjectprojectcontroller.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"

#include "apptestsupport.h"
#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QImage>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QtConcurrent>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

// Runs real project windows and a BcWebServerDialog and checks, from the server's prefix table and
// from answers fetched over the loopback address, what is served. There is no shared init or
// cleanup: each test clears the settings, makes its own temporary folder and deletes the windows
// it opened.
class TestPreviewServer : public QObject
{
    Q_OBJECT

private slots:
    void aLoadedProjectIsServedWhileTheWindowExists();
    void aClosedProjectIsServedNoMore_data();
    void aClosedProjectIsServedNoMore();
    void aProjectIsServedWithinItsOwnFolderOnly_data();
    void aProjectIsServedWithinItsOwnFolderOnly();
    void aPackageNamedRelativelyIsServed();
    void aRealExportsOutputIsServed();
    void acceptedSettingsTakeEffectAtOnce();
    void slowReadersLeaveTheWindowAndItsUnsavedWorkWhole_data();
    void slowReadersLeaveTheWindowAndItsUnsavedWorkWhole();
};

// The project is loaded twice, once without and once with a server: the first load must not start
// a server, and a load with one present must enter the project's folder in its table.
void TestPreviewServer::aLoadedProjectIsServedWhileTheWindowExists()
{
    QSettings().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mug.tscr"));
    QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), path));
    // QFile::copy carries the permissions of its source over, so a read-only test file would leave
    // a project that cannot be written.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    auto *window = new DlgObjectMainWindow(0);
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    QVERIFY(!BcWebServerDialog::existing());

    BcWebServerDialog server;
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    // canonicalFilePath resolves links, which a temporary folder may lie behind, and gives an
    // empty string for a path that does not exist. The check for empty below keeps the table
    // comparison from passing on a missing entry.
    const QString folder = QFileInfo(window->project()->baseFolder(true)).canonicalFilePath();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(server.plainServer()->prefixTable().value(BcWebServerDialog::prefixForPath(folder)), folder);
    delete window;
}

// The how column picks the way the project leaves the window. In the last row a second window
// shows the same project, so closing the first must leave the folder served.
void TestPreviewServer::aClosedProjectIsServedNoMore_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("served");
    QTest::newRow("a new project") << "new" << false;
    QTest::newRow("another project opened in its window") << "other" << false;
    QTest::newRow("its window closed") << "close" << false;
    QTest::newRow("its window closed, another window showing it") << "second" << true;
}

void TestPreviewServer::aClosedProjectIsServedNoMore()
{
    QFETCH(QString, how);
    QFETCH(bool, served);
    QSettings().clear();
    QTemporaryDir dir;
    const QString mug = dir.filePath(QStringLiteral("mug/mug.tscr"));
    const QString cup = dir.filePath(QStringLiteral("cup/cup.tscr"));
    // Two projects from the same template, each in its own folder, so that opening the other
    // really changes the folder served. QFile::copy makes no folders, hence mkpath first.
    for (const QString &path : {mug, cup}) {
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    }
    // Nothing was changed; a question about saving would be answered "Discard".
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [](QDialog *) { return int(QMessageBox::Discard); };
    const std::shared_ptr<BcDialogRunner> previous = BcDialogRunner::setCurrent(runner);
    BcWebServerDialog server;
    // A QPointer turns null when its window is deleted, so the guard below does no harm if closing
    // has already destroyed the window.
    QPointer<DlgObjectMainWindow> window = new DlgObjectMainWindow(0);
    QPointer<DlgObjectMainWindow> second;
    // Declared after the server and the folder, so it runs before they are destroyed, also when a
    // check returns early: windows first, then the earlier runner.
    const auto cleanup = qScopeGuard([&] {
        delete window;
        delete second;
        BcDialogRunner::setCurrent(previous);
    });
    QCOMPARE(window->loadProjectFile(mug, QString()), 0);
    const QString folder = QFileInfo(window->project()->baseFolder(true)).canonicalFilePath();
    QVERIFY(QFileInfo(folder).isDir());
    QFile page(QDir(folder).filePath(QStringLiteral("page.txt")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("the mug's page");
    page.close();
    const QString prefix = BcWebServerDialog::prefixForPath(folder);
    QCOMPARE(server.plainServer()->prefixTable().value(prefix), folder);
    // The fetch runs on another thread while this one keeps the event loop going; a blocking fetch
    // here would stop whatever needs that loop. After 30 seconds the answer is empty, which fails
    // the status checks.
    const auto ask = [&](const QByteArray &path) {
        QFuture<QByteArray> asked = QtConcurrent::run(fetchFromLoopback, server.serverPort(), path);
        if (!QTest::qWaitFor([&] { return asked.isFinished(); }, 30000))
            return QByteArray();
        return asked.result();
    };
    const QByteArray address = "/" + prefix.toUtf8() + "/page.txt";
    // The page must be there first; otherwise a refusal later could just mean a wrong address.
    QVERIFY(ask(address).startsWith("HTTP/1.1 200"));

    if (how == QLatin1String("new")) {
        window->newFile();
    } else if (how == QLatin1String("other")) {
        QCOMPARE(window->loadProjectFile(cup, QString()), 0);
    } else {
        if (how == QLatin1String("second")) {
            second = new DlgObjectMainWindow(0);
            QCOMPARE(second->loadProjectFile(mug, QString()), 0);
        }
        QVERIFY(window->close());
    }
    QCOMPARE(server.plainServer()->prefixTable().contains(prefix), served);
    const QByteArray answer = ask(address);
    // Three views must agree: the table, the answer to the same address, and the page at the root,
    // which names the prefixes served. A prefix no longer served is answered 403, unlike an
    // unserved file below a served prefix, which gives 404.
    QVERIFY2(answer.startsWith(served ? "HTTP/1.1 200" : "HTTP/1.1 403"), answer.constData());
    QCOMPARE(ask("/").contains("/" + prefix.toUtf8() + "/"), served);
}

void TestPreviewServer::aProjectIsServedWithinItsOwnFolderOnly_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<bool>("served");
    // %1: the folder above the project's own, which holds another user's file.
    QTest::newRow("the root") << "/" << false;
    QTest::newRow("the folder above the project's") << "%1" << false;
    // The link's own path lies inside the project's folder, its target does not, so a comparison
    // of the written paths alone would let it through.
    QTest::newRow("a link in the project's folder leading above it") << "%1/mug/up" << false;
    QTest::newRow("a folder below the project's") << "%1/mug/images" << true;
}

void TestPreviewServer::aProjectIsServedWithinItsOwnFolderOnly()
{
    QFETCH(QString, basePath);
    QFETCH(bool, served);
    // A project file may name any base folder: one above the project's own must not put
    // that folder on the server, whether the window opens before or after it.
    QSettings().clear();
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("mug/images"))));
    QVERIFY(QFile::link(dir.path(), dir.filePath(QStringLiteral("mug/up"))));
    QFile other(dir.filePath(QStringLiteral("other.txt")));
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("another user's file");
    other.close();
    const QString path = dir.filePath(QStringLiteral("mug/mug.tscr"));
    QFile source(TestSupport::dataPath(QStringLiteral("batch/template.tscr")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    // QByteArray::replace does nothing when the text is not found, so without this check the test
    // could run on a project with no base folder set.
    QVERIFY(text.contains("<object>"));
    const QString base = QString(basePath).replace(QLatin1String("%1"), dir.path());
    text.replace("<object>", "<object>\n  <basepath>" + base.toUtf8() + "</basepath>");
    QFile target(path);
    QVERIFY(target.open(QIODevice::WriteOnly));
    QCOMPARE(target.write(text), text.size());
    target.close();

    BcWebServerDialog server;
    auto *window = new DlgObjectMainWindow(0);
    const auto cleanup = qScopeGuard([&] { delete window; });
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    // The window takes the base folder as the file names it, served or not, so the row tests what
    // reaches the server and not a folder dropped on loading.
    QCOMPARE(QDir::cleanPath(window->project()->baseFolder(true)), base);
    const QString real = QFileInfo(base).canonicalFilePath();
    const QString prefix = BcWebServerDialog::prefixForPath(real);
    // Looked up by the prefix of the resolved path, so the link's row asks about the folder it
    // leads to. value gives an empty string for a missing prefix, which is what an unserved row
    // expects.
    QCOMPARE(server.plainServer()->prefixTable().value(prefix), served ? real : QString());
    QVERIFY(!server.plainServer()->prefixTable().values().contains(QFileInfo(dir.path()).canonicalFilePath()));
    if (!served) {
        QFuture<QByteArray> asked = QtConcurrent::run(fetchFromLoopback, server.serverPort(), "/" + prefix.toUtf8() + "/other.txt");
        QTRY_VERIFY_WITH_TIMEOUT(asked.isFinished(), 30000);
        QVERIFY2(asked.result().startsWith("HTTP/1.1 403"), asked.result().constData());
    }
}

void TestPreviewServer::aPackageNamedRelativelyIsServed()
{
    // "turnscope out/movie.bcpkg" from the folder that holds out: the browser gets the
    // package's own address, which answers with the package's page.
    QSettings().clear();
    QTemporaryDir dir;
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("out"))));
    QuaZip zip(dir.filePath(QStringLiteral("out/movie.bcpkg")));
    QVERIFY(zip.open(QuaZip::mdCreate));
    QuaZipFile member(&zip);
    QVERIFY(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("index.html"))));
    member.write("<html><body>the movie</body></html>");
    // The member is closed before the archive: closing the archive writes its directory, and
    // without that the file cannot be read back.
    member.close();
    zip.close();
    const QString previous = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    // Gathers the addresses handed over for opening, so the test can ask for the page itself; it
    // has to exist before openFileInWindow is called.
    OpenedUrls opened;
    auto *window = new DlgObjectMainWindow(0);
    // This test makes no server itself: opening the package brings one up, reached through
    // BcApplication, so the guard deletes that as well. If there is none yet, deleting null does
    // nothing.
    const auto restore = qScopeGuard([&] {
        QDir::setCurrent(previous);
        delete window;
        delete BcApplication::webServerDialog();
    });
    openFileInWindow(window, QStringLiteral("out/movie.bcpkg"), QString());
    QCOMPARE(opened.urls.size(), 1);
    const QUrl address = opened.urls.first();
    QVERIFY(BcApplication::webServerDialog());
    QCOMPARE(address.port(), int(BcApplication::webServerDialog()->serverPort()));
    QFuture<QByteArray> asked = QtConcurrent::run(fetchFromLoopback, quint16(address.port()), address.path().toUtf8());
    QTRY_VERIFY_WITH_TIMEOUT(asked.isFinished(), 30000);
    QVERIFY2(asked.result().startsWith("HTTP/1.1 200"), asked.result().constData());
    QVERIFY(asked.result().contains("the movie"));
}

void TestPreviewServer::aRealExportsOutputIsServed()
{
    // The output lies beside the project's folder: only the export's own record of what
    // it wrote there vouches for it, and the folder of the photos beside it stays unserved.
    registerEnumerationTables();
    QSettings().clear();
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("photos"));
    QVERIFY(QDir().mkpath(photos));
    for (int i = 0; i < 2; ++i) {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(QColor::fromHsv(i * 120, 200, 200));
        QVERIFY(image.save(photos + QStringLiteral("/c%1.jpg").arg(i)));
    }
    QFile source(TestSupport::dataPath(QStringLiteral("batch/template.tscr")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    QVERIFY(text.contains("output/index.html"));
    // Seen from mug/mug.tscr, ../site/index.html lies in the folder site beside mug, not inside
    // it. The second replacement leaves the package path empty.
    text.replace("output/index.html", "../site/index.html").replace("package/object.html", "");
    const QString project = dir.filePath(QStringLiteral("mug/mug.tscr"));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("mug"))));
    QFile target(project);
    QVERIFY(target.open(QIODevice::WriteOnly));
    QCOMPARE(target.write(text), text.size());
    target.close();
    QCOMPARE(batchExportProject(project, BcProgressSPtr::create(), photos, 0), int(BatchSucceeded));
    const QString site = QFileInfo(dir.filePath(QStringLiteral("site"))).canonicalFilePath();
    QVERIFY(QFileInfo::exists(site + QStringLiteral("/index.html")));

    BcWebServerDialog server;
    const QString prefix = server.addBasePath(site);
    QCOMPARE(prefix, BcWebServerDialog::prefixForPath(site));
    // addBasePath answers with the prefix for a folder it takes and with an empty string for one
    // it refuses; photos holds no record of an export.
    QVERIFY(server.addBasePath(photos).isEmpty());
    // The output shares its folder with the user's own files: every file the export wrote
    // is served, the rest is not there for the server.
    QList<QPair<QByteArray, QByteArray>> requests;
    // The list is made before the private file is written, so it holds the export's own files
    // alone; the record is left out here and asked for below with the opposite expectation.
    for (QDirIterator it(site, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString name = QDir(site).relativeFilePath(it.next());
        if (name != QLatin1String(".turnscope-export"))
            requests.append(qMakePair("/" + name.toUtf8(), QByteArray("HTTP/1.1 200")));
    }
    QVERIFY(!requests.isEmpty());
    QFile taxes(site + QStringLiteral("/private/taxes.txt"));
    QVERIFY(QDir().mkpath(site + QStringLiteral("/private")) && taxes.open(QIODevice::WriteOnly) && taxes.write("secret") == 6);
    taxes.close();
    requests.append(qMakePair(QByteArray("/private/taxes.txt"), QByteArray("HTTP/1.1 404")));
    requests.append(qMakePair(QByteArray("/.turnscope-export"), QByteArray("HTTP/1.1 404")));
    for (const auto &request : requests) {
        QFuture<QByteArray> page = QtConcurrent::run(fetchFromLoopback, server.serverPort(), "/" + prefix.toUtf8() + request.first);
        QTRY_VERIFY_WITH_TIMEOUT(page.isFinished(), 30000);
        QVERIFY2(page.result().startsWith(request.second), (request.first + ": " + page.result().left(200)).constData());
        QVERIFY(!page.result().contains("secret"));
    }
    QFuture<QByteArray> listing = QtConcurrent::run(fetchFromLoopback, server.serverPort(), "/" + prefix.toUtf8() + "/");
    QTRY_VERIFY_WITH_TIMEOUT(listing.isFinished(), 30000);
    QVERIFY2(listing.result().contains(">index.html<") && !listing.result().contains(">private<"), listing.result().constData());
}

// Settings... > OK: the running server moves to the new port and keeps serving what it
// served, and the window backs up by the new interval, without a restart of either.
void TestPreviewServer::acceptedSettingsTakeEffectAtOnce()
{
    QSettings().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mug.tscr"));
    QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto runner = std::make_shared<BcFakeDialogRunner>();
    const std::shared_ptr<BcDialogRunner> previous = BcDialogRunner::setCurrent(runner);

    BcWebServerDialog server;
    auto *window = new DlgObjectMainWindow(0);
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    const QString folder = QFileInfo(window->project()->baseFolder(true)).canonicalFilePath();
    const QString prefix = BcWebServerDialog::prefixForPath(folder);
    QCOMPARE(server.plainServer()->prefixTable().value(prefix), folder);
    QVERIFY(window->autoBackupTimer());
    // With cleared settings the timer runs at its default, 5 x 60000 ms or five minutes; without
    // this check the later change to one minute would prove nothing.
    QCOMPARE(window->autoBackupTimer()->interval(), 5 * 60000);

    quint16 freePort = 0;
    {
        // Listening without a port number makes the system choose a free one. The block closes the
        // probe at its end, since the server could not take a port still in use.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    runner->respond = [freePort](QDialog *dialog) {
        auto *settings = qobject_cast<DialogObjectSettings *>(dialog);
        if (!settings)
            return int(QDialog::Rejected);
        // The spin boxes are told apart by the text they show for their special value: "never" is
        // the backup interval in minutes, so 1 gives the 60000 ms checked below.
        for (QSpinBox *spin : settings->findChildren<QSpinBox *>()) {
            if (spin->specialValueText() == QLatin1String("never"))
                spin->setValue(1);
        }
        for (QSpinBox *spin : settings->findChildren<QSpinBox *>()) {
            if (spin->specialValueText() == QLatin1String("Auto") && spin->isEnabled())
                spin->setValue(freePort);
        }
        settings->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        return settings->result();
    };
    // The runner answers while openSettings is running, so respond must be set before, and the
    // changes have to be in force when the call returns.
    window->openSettings();

    QCOMPARE(int(server.plainServer()->serverPort()), int(freePort));
    // The same server object goes on at the new port, and the prefix, made from the folder alone,
    // still leads to it.
    QCOMPARE(server.plainServer()->prefixTable().value(prefix), folder);
    QVERIFY(window->autoBackupTimer());
    QCOMPARE(window->autoBackupTimer()->interval(), 60000);
    QVERIFY(window->autoBackupTimer()->isActive());

    delete window;
    BcDialogRunner::setCurrent(previous);
    // Clears whatever the accepted dialog stored, so that the port and interval chosen here do not
    // reach a later test.
    QSettings().clear();
}

void TestPreviewServer::slowReadersLeaveTheWindowAndItsUnsavedWorkWhole_data()
{
    QTest::addColumn<int>("clients");
    QTest::newRow("200 slow readers at a time") << 200;
    QTest::newRow("1,000 slow readers at a time") << 1000;
}

// Clients that ask the window's server for a page at the size bound and read nothing, in
// bursts, while the window's process may take only a little more address space than it
// has: the window lives, with its unsaved project and its undo history as they were, and
// every client gets its answer's status or is let go cleanly.
void TestPreviewServer::slowReadersLeaveTheWindowAndItsUnsavedWorkWhole()
{
    QFETCH(int, clients);
    QSettings().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mug.tscr"));
    QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    auto runner = std::make_shared<BcFakeDialogRunner>();
    runner->respond = [](QDialog *) { return int(QMessageBox::Discard); };
    const std::shared_ptr<BcDialogRunner> previous = BcDialogRunner::setCurrent(runner);
    BcWebServerDialog server;
    auto *window = new DlgObjectMainWindow(0);
    const auto cleanup = qScopeGuard([&] {
        delete window;
        BcDialogRunner::setCurrent(previous);
    });
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    const QString folder = QFileInfo(window->project()->baseFolder(true)).canonicalFilePath();
    const QString prefix = BcWebServerDialog::prefixForPath(folder);
    QCOMPARE(server.plainServer()->prefixTable().value(prefix), folder);
    QFile page(QDir(folder).filePath(QStringLiteral("big.html")));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><head><title>big</title></head><body>");
    // Grows the file to 16 x 1024 x 1024 = 16777216 bytes behind the opening tags, without
    // building a page of that size in the test's memory.
    QVERIFY(page.resize(16 * 1024 * 1024));
    page.close();
    // Unsaved work: photos dropped into the project, one step to undo.
    QStringList photos;
    for (int i = 0; i < 3; ++i) {
        photos << dir.filePath(QStringLiteral("shot_%1.jpg").arg(i));
        QImage shot(64, 48, QImage::Format_RGB32);
        shot.fill(QColor::fromHsv(i * 100, 200, 200));
        QVERIFY(shot.save(photos.last(), "JPG"));
    }
    window->loadDroppedImages(photos, -1);
    QUndoStack *stack = window->projectController()->undoStack();
    const auto history = [stack] {
        QStringList texts;
        for (int i = 0; i < stack->count(); ++i)
            texts << stack->text(i);
        return texts;
    };
    const auto names = [window] {
        QStringList files;
        for (int i = 0; i < window->project()->imageCount(); ++i)
            files << window->project()->imageAt(i)->fileName;
        return files;
    };
    const QStringList texts = history();
    const QStringList files = names();
    // Three photos dropped at once make one step, so the single undo at the end takes all of them
    // out.
    QCOMPARE(texts.size(), 1);
    // Photos beside the project are named relative to it.
    const QString first = QFileInfo(photos.first()).fileName();
    QVERIFY2(files.contains(first), qPrintable(files.join(QLatin1Char(','))));

    const quint16 port = server.serverPort();
    const QByteArray request = "GET /" + prefix.toUtf8() + "/big.html HTTP/1.1\r\nHost: 127.0.0.1:"
        + QByteArray::number(port) + "\r\n\r\n";
    // The number of clients that must get the page: with a limit of 64 connections, say, 200
    // clients give 64; with a limit above the client count, all of them.
    const int threads = std::min(clients, server.plainServer()->shared().maxConnections);
    {
        // Room for far fewer than 200 threads with a stack and an arena of their own each.
        TestSupport::AddressSpaceLimit room(qint64(1536) * 1024 * 1024);
        // Repeated so that threads or memory not given back by one burst would be missed by the
        // next, under the same limit.
        for (int burst = 0; burst < 3; ++burst) {
            TestSupport::SlowReaders readers(port, request, clients);
            QCOMPARE(readers.count(), clients);
            // Waits for as many answered clients as the server may hold at once, so the load has
            // built up before finish is called.
            QTRY_VERIFY_WITH_TIMEOUT(readers.answered() >= threads, 120000);
            const QList<int> statuses = readers.finish(180000);
            // 200 is the page, 503 a client turned away by a full server, and 0 one let go without
            // a status.
            for (const int status : statuses)
                QVERIFY2(status == 200 || status == 503 || status == 0,
                         qPrintable(QStringLiteral("burst %1: a client got %2").arg(burst).arg(status)));
            QVERIFY2(statuses.count(200) >= threads, qPrintable(QString::number(statuses.count(200))));
        }
    }
    QCOMPARE(history(), texts);
    QCOMPARE(names(), files);
    // The photos must still count as unsaved: nothing may have saved the project or marked the
    // stack clean during the bursts.
    QVERIFY(!stack->isClean());
    // The history still works: the step undone takes the photos out, redone puts them back.
    stack->undo();
    QVERIFY(!names().contains(first));
    stack->redo();
    QCOMPARE(names(), files);
}

TURNSCOPE_TEST(TestPreviewServer);
#include "tst_previewserver.moc"
