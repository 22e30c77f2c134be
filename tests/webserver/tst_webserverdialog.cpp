// The server window: start-up and its fallback port, prefixes, drops, restarts and pushes.
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/bcprogress.h"
#include "project/bcobjectproject.h"
#include "testsupport/testsupport.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"
#include "webservertest.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebSocket>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

using namespace WebServerTest;

namespace {

int countLines(const QPlainTextEdit *log, const QString &start)
{
    return int(log->toPlainText().split(QLatin1Char('\n')).filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start))).size());
}

// A page of the window's plain server, registered under prefix as the live-reload
// script registers it.
bool openPage(QWebSocket &page, BcWebServerDialog &dialog, const QString &prefix)
{
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(dialog.serverPort())));
    if (!QTest::qWaitFor([&] { return page.state() == QAbstractSocket::ConnectedState; }, 30000))
        return false;
    page.sendTextMessage(QStringLiteral(R"({"action":"register","folder":"%1"})").arg(prefix));
    return QTest::qWaitFor([&] { return dialog.wsIsPrefixOpen(prefix); }, 30000);
}

} // namespace

class TestWebServerDialog : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void showsItsAddressAndIsNotBlank();
    void everythingShowsAtTheDefaultSize_data();
    void everythingShowsAtTheDefaultSize();
    void prefixesCannotBeMadeFromThePathAlone();
    void aProjectFolderIsServedWhenItHoldsTheProject_data();
    void aProjectFolderIsServedWhenItHoldsTheProject();
    void aTakenPortFallsBackToOneTheSystemChooses();
    void aFolderGetsOnePrefix();
    void foldersThatMayNotBeServed_data();
    void foldersThatMayNotBeServed();
    void packagesAndRelativePaths();
    void dropsRegisterFoldersAndPackages();
    void restartKeepsTheHandlersOfOthers();
    void pushesReachTheRegisteredPagesOnly();
    void requestLinesAreShownAsTheyCame_data();
    void requestLinesAreShownAsTheyCame();
    void aBurstOfRequestsIsLoggedInBatches();
    void reloadReachesPagesServedFromAFolderAbove_data();
    void reloadReachesPagesServedFromAFolderAbove();

private:
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    std::shared_ptr<BcDialogRunner> m_previous;
    QTemporaryDir m_dir;
};

void TestWebServerDialog::init()
{
    QSettings().remove(QStringLiteral("webserver"));
    m_runner = std::make_shared<BcFakeDialogRunner>();
    m_previous = BcDialogRunner::setCurrent(m_runner);
}

void TestWebServerDialog::cleanup()
{
    BcDialogRunner::setCurrent(m_previous);
    QSettings().remove(QStringLiteral("webserver"));
}

void TestWebServerDialog::showsItsAddressAndIsNotBlank()
{
    BcWebServerDialog dialog;
    QCOMPARE(BcWebServerDialog::existing(), &dialog);
    QCOMPARE(m_runner->runs, 0);
    QVERIFY(dialog.serverPort() != 0);
    const QString link = QStringLiteral("http://127.0.0.1:%1/").arg(dialog.serverPort());
    QCOMPARE(dialog.addressLabel()->text(), QStringLiteral("Address: <a href=\"%1\">%1</a><br>\n").arg(link));
    QCOMPARE(dialog.speedLimitBox()->text(), QStringLiteral("None"));
    QCOMPARE(dialog.previewUrl(QStringLiteral("/abc/")), QStringLiteral("http://localhost:%1/abc/").arg(dialog.serverPort()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QCOMPARE(dialog.logView()->toPlainText(), QStringLiteral("Web server log"));
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.width() >= 600);
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    }
    QVERIFY(colours.size() > 3);
    dialog.speedLimitBox()->setValue(40);
    QCOMPARE(dialog.plainServer()->speedLimit(), 40);
    QCOMPARE(QSettings().value(BcAppSettings::webServerSpeedLimit.key()).toInt(), 40);
}

void TestWebServerDialog::everythingShowsAtTheDefaultSize_data()
{
    QTest::addColumn<bool>("localOnly");
    QTest::newRow("this machine only") << true;
    // The addresses carry the access token: far longer lines.
    QTest::newRow("the local network") << false;
}

void TestWebServerDialog::everythingShowsAtTheDefaultSize()
{
    QFETCH(bool, localOnly);
    QSettings().setValue(BcAppSettings::webServerLocalOnly.key(), localOnly);
    BcWebServerDialog dialog;
    QCOMPARE(dialog.addressLabel()->text().contains(QStringLiteral("?token=")), !localOnly);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.width() >= 600 && dialog.height() >= 300);
    // Every text and control gets the room it asks for: no address, label or button cut;
    // also after a restart into the local network, as a change of the preferences makes,
    // which lengthens the addresses of a window opened for this machine only.
    for (int round = 0; round < 2; ++round) {
        const QList<QWidget *> widgets = dialog.findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            if (!widget->isVisible() || !(qobject_cast<QLabel *>(widget) || qobject_cast<QPushButton *>(widget)
                                           || qobject_cast<QSpinBox *>(widget)))
                continue;
            const QString name = QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()),
                                                               widget->property("text").toString());
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(name));
            const QRect inWindow(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            QVERIFY2(dialog.rect().contains(inWindow), qPrintable(name));
        }
        QSettings().setValue(BcAppSettings::webServerLocalOnly.key(), false);
        dialog.restartWebserver();
        QVERIFY(dialog.addressLabel()->text().contains(QStringLiteral("?token=")));
        QCoreApplication::processEvents();
    }
    QSettings().remove(BcAppSettings::webServerLocalOnly.key());
}

void TestWebServerDialog::prefixesCannotBeMadeFromThePathAlone()
{
    const QString path = m_dir.filePath(QStringLiteral("output"));
    const QString prefix = BcWebServerDialog::prefixForPath(path);
    QCOMPARE(prefix.size(), 8);
    QCOMPARE(BcWebServerDialog::prefixForPath(path), prefix);
    QVERIFY(BcWebServerDialog::prefixForPath(path + QLatin1Char('2')) != prefix);
    // Not the path's plain MD5, which anyone can compute.
    QString plain = QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toBase64());
    plain.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
    QVERIFY(prefix != plain.left(8));
    // The secret is this installation's, kept where only its owner reads it and never
    // written into the log.
    const QString secretFile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/sslserver/prefix.secret");
    QFile secret(secretFile);
    QVERIFY(secret.open(QIODevice::ReadOnly));
    const QByteArray bytes = secret.readAll();
    QCOMPARE(bytes.size(), 32);
    QCOMPARE(secret.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                     | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    BcWebServerDialog dialog;
    dialog.addBasePath(m_dir.path());
    QVERIFY(!dialog.logView()->toPlainText().contains(QString::fromLatin1(bytes.toBase64())));
    QVERIFY(!dialog.logView()->toPlainText().contains(QString::fromLatin1(bytes.toHex())));
}

void TestWebServerDialog::aProjectFolderIsServedWhenItHoldsTheProject_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("served");
    // %1: the folder that holds the project's folder; %2: the home folder. The output is
    // the name of the project's configuration output; the fixture what lies there:
    // "export" an object configuration as an export writes it, "package" a package that
    // holds one, "link" a link to an export's configuration elsewhere.
    QTest::newRow("the project file's own folder") << "" << "" << "" << true;
    QTest::newRow("a folder above the project file") << "%1" << "" << "" << true;
    QTest::newRow("a folder of the system") << "/etc" << "" << "" << false;
    QTest::newRow("a private folder beside the project") << "%1/.ssh" << "" << "" << false;
    QTest::newRow("a folder of images beside the project") << "%1/images" << "" << "" << false;
    QTest::newRow("the system's folder through an output named hostname") << "/etc" << "hostname" << "" << false;
    QTest::newRow("the system's folder through an output named passwd") << "/etc" << "passwd" << "" << false;
    QTest::newRow("a link to the system's folder with an output named hostname")
        << "%1/etclink" << "hostname" << "" << false;
    QTest::newRow("the home's .ssh through an output named as its key") << "%2/.ssh" << "id_ed25519" << "" << false;
    QTest::newRow("the home's .ssh even with an export in it") << "%2/.ssh" << "object.xml" << "export" << false;
    QTest::newRow("a folder whose file is named as the output") << "%1/images" << "a.jpg" << "" << false;
    QTest::newRow("an export's configuration linked in from elsewhere") << "%1/images" << "object.xml" << "link" << false;
    QTest::newRow("a folder holding an export's configuration") << "%1/site" << "object.xml" << "export" << true;
    QTest::newRow("a folder holding an export's package") << "%1/site" << "site.bcpkg" << "package" << true;
    QTest::newRow("a folder of the home holding an export") << "%2/site" << "object.xml" << "export" << true;
}

void TestWebServerDialog::aProjectFolderIsServedWhenItHoldsTheProject()
{
    QFETCH(QString, basePath);
    QFETCH(QString, output);
    QFETCH(QString, fixture);
    QFETCH(bool, served);
    const QString root = m_dir.filePath(QStringLiteral("projects"));
    // A home of the test's own, with a private folder as users have one.
    const QString home = m_dir.filePath(QStringLiteral("home"));
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(home));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    QVERIFY(writeFile(home + QStringLiteral("/.ssh/id_ed25519"), "private key"));
    QVERIFY(writeFile(root + QStringLiteral("/.ssh/id_ed25519"), "private key"));
    QVERIFY(writeFile(root + QStringLiteral("/images/a.jpg"), "image"));
    QFile::link(QStringLiteral("/etc"), root + QStringLiteral("/etclink"));
    const QString base = QString(basePath).replace(QLatin1String("%1"), root).replace(QLatin1String("%2"), home);
    const QByteArray configuration("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<vrobject version=\"4.0\"><input/></vrobject>\n");
    const QString outputFile = QDir(base.isEmpty() ? root + QStringLiteral("/mug") : base).filePath(output);
    if (fixture == QLatin1String("export")) {
        QVERIFY(writeFile(outputFile, configuration));
    } else if (fixture == QLatin1String("link")) {
        QVERIFY(writeFile(root + QStringLiteral("/elsewhere/object.xml"), configuration));
        QVERIFY(QFile::link(root + QStringLiteral("/elsewhere/object.xml"), outputFile));
    } else if (fixture == QLatin1String("package")) {
        QVERIFY(QDir().mkpath(base));
        QuaZip zip(outputFile);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile member(&zip);
        QVERIFY(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("object.xml"))));
        QCOMPARE(member.write(configuration), configuration.size());
        member.close();
        zip.close();
    }
    const QString projectFile = root + QStringLiteral("/mug/mug.tscr");
    QVERIFY(writeFile(projectFile, QStringLiteral("<turnscopeconfig version=\"4.0\"><object><basepath>%1</basepath>"
                                                  "<output><htmlcss><filename>%2</filename></htmlcss></output>"
                                                  "</object></turnscopeconfig>").arg(base, output).toUtf8()));
    BcObjectProject project;
    QCOMPARE(project.load(projectFile, BcProgressSPtr::create(), QString()), 0);
    const QString canonicalBase = QFileInfo(project.baseFolder(true)).canonicalFilePath();
    QVERIFY(!canonicalBase.isEmpty());

    BcWebServerDialog dialog;
    const QString prefix = dialog.addProjectFolder(project);
    QCOMPARE(!prefix.isEmpty(), served);
    QCOMPARE(dialog.plainServer()->prefixTable().values().contains(canonicalBase), served);
    if (!served) {
        QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Not served: ") + canonicalBase));
        const QString unknown = BcWebServerDialog::prefixForPath(canonicalBase);
        for (const QString &file : {QStringLiteral("a.jpg"), QStringLiteral("shadow"), QStringLiteral("id_ed25519")})
            QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/%2").arg(unknown, file)).status, 403);
    }
}

void TestWebServerDialog::aTakenPortFallsBackToOneTheSystemChooses()
{
    QTcpServer taken;
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    QSettings().setValue(BcAppSettings::webServerPort.key(), taken.serverPort());
    BcWebServerDialog dialog;
    QCOMPARE(m_runner->runs, 1);
    QVERIFY(dialog.serverPort() != 0);
    QVERIFY(dialog.serverPort() != taken.serverPort());
    QVERIFY(dialog.logView()->toPlainText().contains(
        QStringLiteral("Listening on 127.0.0.1 auto-port %1").arg(dialog.serverPort())));
    QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Error: ")));
}

void TestWebServerDialog::aFolderGetsOnePrefix()
{
    const QString folder = m_dir.filePath(QStringLiteral("output"));
    QVERIFY(QDir().mkpath(folder));
    const QString link = m_dir.filePath(QStringLiteral("link"));
    QVERIFY(QFile::link(folder, link));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder);
    QCOMPARE(prefix.size(), 8);
    QCOMPARE(prefix, BcWebServerDialog::prefixForPath(QFileInfo(folder).canonicalFilePath()));
    QCOMPARE(dialog.addBasePath(link), prefix);
    QCOMPARE(countLines(dialog.logView(), QStringLiteral("New base path: ")), 1);
    QCOMPARE(dialog.plainServer()->prefixTable().value(prefix), QFileInfo(folder).canonicalFilePath());
    QCOMPARE(dialog.addBasePath(m_dir.filePath(QStringLiteral("missing"))), QString());
    QCOMPARE(dialog.addBasePath(QStringLiteral("relative/folder")), QString());
}

void TestWebServerDialog::foldersThatMayNotBeServed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("served");
    const QString home = QDir::homePath();
    QTest::newRow("the file system's root") << "/" << false;
    QTest::newRow("the root named with dots") << "/tmp/.." << false;
    QTest::newRow("the home folder") << home << false;
    QTest::newRow("the home folder with a trailing slash") << home + QLatin1Char('/') << false;
    QTest::newRow("the folder above home") << QFileInfo(home).absolutePath() << false;
    QTest::newRow("a folder of the system") << "/etc" << false;
    QTest::newRow("a folder below one of the system") << "/usr/share" << false;
    QTest::newRow("the system's processes through a link") << "/proc/self" << false;
    QTest::newRow("the system's temporary folder that lasts") << "/var/tmp" << false;
    QTest::newRow("a project folder") << QString() << true;
}

void TestWebServerDialog::foldersThatMayNotBeServed()
{
    QFETCH(QString, folder);
    QFETCH(bool, served);
    if (folder.isEmpty()) {
        folder = m_dir.filePath(QStringLiteral("project"));
        QVERIFY(QDir().mkpath(folder));
    }
    QVERIFY(QFileInfo(folder).isDir());
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder);
    QCOMPARE(!prefix.isEmpty(), served);
    QCOMPARE(BcHttpServer::mayServeFolder(folder), served);
    // The server itself refuses the folder too, whoever registers it.
    BcHttpServer server;
    QCOMPARE(server.setPrefix(QStringLiteral("R"), folder), served);
    QCOMPARE(server.prefixTable().contains(QStringLiteral("R")), served);
    if (!served) {
        QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Not served: ")));
        const Reply reply = get(dialog.serverPort(), QStringLiteral("/%1/etc/hostname").arg(BcWebServerDialog::prefixForPath(
                                                          QFileInfo(folder).canonicalFilePath())));
        QCOMPARE(reply.status, 403);
    }
}

void TestWebServerDialog::packagesAndRelativePaths()
{
    BcWebServerDialog dialog;
    const QString package = m_dir.filePath(QStringLiteral("object.bcpkg"));
    const QString prefix = dialog.addPackagePath(package);
    QCOMPARE(prefix, BcWebServerDialog::prefixForPath(package));
    QCOMPARE(dialog.addPackagePath(package), prefix);
    QCOMPARE(countLines(dialog.logView(), QStringLiteral("New package path: ")), 1);
    QCOMPARE(countLines(dialog.logView(), QStringLiteral("Updated package path: ")), 1);
    QCOMPARE(dialog.plainServer()->packageTable().value(prefix), package);
    QCOMPARE(dialog.addPackagePath(m_dir.filePath(QStringLiteral("object.txt"))), QString());
    QCOMPARE(dialog.addPackagePath(QStringLiteral("object.bcpkg")), QString());
}

void TestWebServerDialog::dropsRegisterFoldersAndPackages()
{
    const QString folder = m_dir.filePath(QStringLiteral("dropped"));
    const QString zipFolder = m_dir.filePath(QStringLiteral("zips"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(writeFile(zipFolder + QStringLiteral("/archive.zip"), "PK"));
    const QString package = m_dir.filePath(QStringLiteral("dropped.bcpkg"));
    QVERIFY(writeFile(package, "PK"));
    BcWebServerDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(package), QUrl::fromLocalFile(zipFolder + QStringLiteral("/archive.zip")),
                  QUrl(QStringLiteral("https://example.invalid/x"))});
    const QPoint at = dialog.rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &drop);
    const QMap<QString, QString> prefixes = dialog.plainServer()->prefixTable();
    QVERIFY(prefixes.values().contains(QFileInfo(folder).canonicalFilePath()));
    QVERIFY(prefixes.values().contains(QFileInfo(zipFolder).canonicalFilePath()));
    QCOMPARE(dialog.plainServer()->packageTable().values(), QStringList{package});
    QCOMPARE(prefixes.size(), 3);
}

void TestWebServerDialog::restartKeepsTheHandlersOfOthers()
{
    BcWebServerDialog dialog;
    dialog.addServerHandler(std::make_shared<TextHandler>(QStringLiteral("/doc_redir/"), "help"));
    dialog.addBasePath(m_dir.path());
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/doc_redir/")).body, QByteArray("help"));
    dialog.restartWebserver();
    QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Restarting Server")));
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/doc_redir/")).body, QByteArray("help"));
    QCOMPARE(dialog.plainServer()->handlers().size(), 1);
    // What was served stays served: open pages and handed-out addresses go on working.
    const QString folder = QFileInfo(m_dir.path()).canonicalFilePath();
    QCOMPARE(dialog.plainServer()->prefixTable().value(BcWebServerDialog::prefixForPath(folder)), folder);
}

void TestWebServerDialog::pushesReachTheRegisteredPagesOnly()
{
    BcWebServerDialog dialog;
    const QString folder = m_dir.filePath(QStringLiteral("pages"));
    QVERIFY(QDir().mkpath(folder));
    const QString prefix = dialog.addBasePath(folder);
    QCOMPARE(BcWebServerDialog::reloadPagesOf(folder), 0);
    QVERIFY(!BcWebServerDialog::hasLivePagesOf(folder));

    QWebSocket page;
    QSignalSpy messages(&page, &QWebSocket::textMessageReceived);
    QVERIFY(openPage(page, dialog, prefix));
    // A re-export asks this before it opens a browser tab of its own.
    QVERIFY(BcWebServerDialog::hasLivePagesOf(folder));
    QVERIFY(!BcWebServerDialog::hasLivePagesOf(m_dir.path()));

    QCOMPARE(dialog.wsSendAction(QStringLiteral("other"), QStringLiteral("reload")), 0);
    QCOMPARE(dialog.wsSendAction(prefix, QStringLiteral("reload")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
    QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral(R"({"action":"reload","prefix":"%1"})").arg(prefix));
    QCOMPARE(dialog.wsSendAction(prefix, QStringLiteral("goto"), QStringLiteral("http://localhost/x")), 1);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 2, 30000);
    QVERIFY(messages.at(1).at(0).toString().contains(QStringLiteral("\"url\":\"http://localhost/x\"")));
    QCOMPARE(BcWebServerDialog::reloadPagesOf(folder), 1);
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 3, 30000);
}

void TestWebServerDialog::requestLinesAreShownAsTheyCame_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("shown");
    QTest::newRow("markup stays text") << "/P/%3Cb%3Ebold%3C%2Fb%3E" << "GET <b>bold</b> not found";
    QTest::newRow("an image tag loads nothing")
        << "/P/%3Cimg%20src=%22/dev/null%22%3E" << "GET <img src=\"/dev/null\"> not found";
    QTest::newRow("an entity stays as typed") << "/P/a&amp;b" << "GET a&amp;b not found";
}

void TestWebServerDialog::requestLinesAreShownAsTheyCame()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // The paths come from the network: a page of any site can make the browser ask for one.
    BcWebServerDialog dialog;
    QCOMPARE(get(dialog.serverPort(), path).status, 403);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.logView()->toPlainText().contains(QStringLiteral(" not found")), 30000);
    QVERIFY2(dialog.logView()->toPlainText().contains(shown), qPrintable(dialog.logView()->toPlainText()));
}

void TestWebServerDialog::aBurstOfRequestsIsLoggedInBatches()
{
    // Every request line reaches the window, a few batches a second rather than one
    // update per request, and the view keeps a bounded number of lines.
    BcWebServerDialog dialog;
    const QString folder = m_dir.filePath(QStringLiteral("burst"));
    QVERIFY(writeFile(folder + QStringLiteral("/tile.jpg"), QByteArray(100, 't')));
    const QString prefix = dialog.addBasePath(folder);
    QSignalSpy batches(dialog.plainServer(), &BcHttpServer::logLines);
    const int requests = 400;
    const quint16 port = dialog.serverPort();
    QByteArray pipelined;
    for (int i = 0; i < requests; ++i)
        pipelined += "GET /" + prefix.toUtf8() + "/tile.jpg?n=" + QByteArray::number(i) + " HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
    pipelined += "GET /" + prefix.toUtf8() + "/last.jpg HTTP/1.1\r\n" + hostHeader(port) + "Connection: close\r\n\r\n";
    const Reply reply = exchange(port, pipelined, false, true);
    QCOMPARE(reply.raw.count("HTTP/1.1 200 OK"), requests);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.logView()->toPlainText().contains(QStringLiteral("last.jpg not found")), 30000);
    int lines = 0;
    for (const QList<QVariant> &batch : std::as_const(batches))
        lines += int(batch.at(0).toStringList().size());
    QCOMPARE(lines, requests + 1);
    QVERIFY2(batches.size() < requests / 4, qPrintable(QString::number(batches.size())));
    QVERIFY(dialog.logView()->blockCount() <= 5000);
}

void TestWebServerDialog::reloadReachesPagesServedFromAFolderAbove_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("told");
    QTest::newRow("the served folder itself") << "site" << 1;
    QTest::newRow("a folder below the served one") << "site/html" << 1;
    QTest::newRow("a sibling whose name begins alike") << "site2" << 0;
    QTest::newRow("the folder above the served one") << "." << 0;
}

void TestWebServerDialog::reloadReachesPagesServedFromAFolderAbove()
{
    QFETCH(QString, written);
    QFETCH(int, told);
    // The output dock serves the folder that holds both the page and its configuration;
    // an export then names the page's own folder.
    const QString served = m_dir.filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(served + QStringLiteral("/html")));
    QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("site2"))));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(served);

    QWebSocket page;
    QSignalSpy messages(&page, &QWebSocket::textMessageReceived);
    QVERIFY(openPage(page, dialog, prefix));

    QCOMPARE(BcWebServerDialog::reloadPagesOf(m_dir.filePath(written)), told);
    if (told > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral(R"({"action":"reload","prefix":"%1"})").arg(prefix));
    }
}

TURNSCOPE_TEST(TestWebServerDialog);
#include "tst_webserverdialog.moc"
