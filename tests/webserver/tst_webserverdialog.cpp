// The server window: start-up and its fallback port, prefixes, drops, restarts and pushes.
#include "common/bcappsettings.h"
#include "common/bcdialogrunner.h"
#include "common/boundary/bcexportrecord.h"
#include "common/bcplatformhelpers.h"
#include "common/bcprogress.h"
#include "project/bcobjectproject.h"
#include "testsupport/testsupport.h"
#include "webserver/bchttpresponse.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcserverlogview.h"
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
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QWebSocket>
#include <QtTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace WebServerTest;

namespace {

// Drives the server window and the BcHttpServer inside it over real connections. A typical test
// writes files below a temporary folder, registers the folder with addBasePath, requests files
// under the returned prefix and compares the status, the log and the prefix table. Registration
// comes first, as the prefix is part of the address. Which folders may be shown is checked in
// three places that must agree: mayServe, the server's own setPrefix and the window. The settings
// and the current dialog runner belong to the whole process, so init and cleanup reset them around
// each test.
int countLines(const BcServerLogView *log, const QString &start)
{
    // Escaped and anchored, the text is taken literally and only at the start of a line; a line
    // that has it further on is not counted.
    return int(log->toPlainText().split(QLatin1Char('\n')).filter(QRegularExpression(QLatin1Char('^') + QRegularExpression::escape(start))).size());
}

// A page of the window's plain server, registered under prefix as the live-reload
// script registers it.
bool openPage(QWebSocket &page, BcWebServerDialog &dialog, const QString &prefix)
{
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/").arg(dialog.serverPort())));
    // open only starts the connection. qWaitFor runs the event loop, which the page and the
    // window's server both need to finish the handshake.
    if (!QTest::qWaitFor([&] { return page.state() == QAbstractSocket::ConnectedState; }, 30000))
        return false;
    page.sendTextMessage(QStringLiteral(R"({"action":"register","folder":"%1"})").arg(prefix));
    // Having sent the message does not mean it has arrived. Waiting until the window reports the
    // prefix as open lets the caller push at once without a race.
    return QTest::qWaitFor([&] { return dialog.wsIsPrefixOpen(prefix); }, 30000);
}

} // namespace

// A slot whose name ends in _data fills the table for the slot named before that ending. QTest
// runs the latter once per row, with init and cleanup around every row.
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
    void aProjectShowsItsOwnFolderOnly_data();
    void aProjectShowsItsOwnFolderOnly();
    void theServersRegistrationFollowsTheRule_data();
    void theServersRegistrationFollowsTheRule();
    void aRecordServesOnlyTheFolderItWasWrittenInto_data();
    void aRecordServesOnlyTheFolderItWasWrittenInto();
    void anOutputFolderIsServedForWhatItsRecordLists_data();
    void anOutputFolderIsServedForWhatItsRecordLists();
    void aReExportedFileIsServedAtOnce();
    void aRecordReplacedBetweenRequestsIsSeenAtOnce_data();
    void aRecordReplacedBetweenRequestsIsSeenAtOnce();
    void aListedFolderReplacedByALinkIsNotFollowed();
    void aTakenPortFallsBackToOneTheSystemChooses();
    void aFolderGetsOnePrefix();
    void foldersThatMayNotBeServed_data();
    void foldersThatMayNotBeServed();
    void packagesAndRelativePaths();
    void dropsRegisterFoldersAndPackages();
    void restartKeepsTheHandlersOfOthers();
    void restartKeepsWhatIsHeld_data();
    void restartKeepsWhatIsHeld();
    void pushesReachTheRegisteredPagesOnly();
    void requestLinesAreShownAsTheyCame_data();
    void requestLinesAreShownAsTheyCame();
    void aBurstOfRequestsIsLoggedInBatches();
    void requestsBeforeTheFirstShowStayInTheLog();
    void reloadReachesPagesServedFromAFolderAbove_data();
    void reloadReachesPagesServedFromAFolderAbove();

private:
    // Takes the place of the real runner during a test, so that no message waits for a click. Its
    // runs count tells whether the window wanted to show one.
    std::shared_ptr<BcFakeDialogRunner> m_runner;
    // The runner that was current before init, put back by cleanup.
    std::shared_ptr<BcDialogRunner> m_previous;
    // Made once for the object, not once per test: what one test or row leaves in it is still
    // there for the next. Tests that rename or replace files use a QTemporaryDir of their own.
    QTemporaryDir m_dir;
};

void TestWebServerDialog::init()
{
    // A port, speed limit or access setting left over from before would change what the window
    // does when it is built.
    QSettings().remove(QStringLiteral("webserver"));
    m_runner = std::make_shared<BcFakeDialogRunner>();
    // setCurrent hands back the runner it replaces. This must happen before a window is built,
    // since the constructor itself may bring up a message, as it does for a taken port.
    m_previous = BcDialogRunner::setCurrent(m_runner);
}

void TestWebServerDialog::cleanup()
{
    BcDialogRunner::setCurrent(m_previous);
    // Some tests store a port, a speed limit or the local network setting, which would otherwise
    // outlast them.
    QSettings().remove(QStringLiteral("webserver"));
}

void TestWebServerDialog::showsItsAddressAndIsNotBlank()
{
    BcWebServerDialog dialog;
    // existing() finds the window as soon as it is built, before it is shown, and the server is
    // listening by then too.
    QCOMPARE(BcWebServerDialog::existing(), &dialog);
    QCOMPARE(m_runner->runs, 0);
    QVERIFY(dialog.serverPort() != 0);
    const QString link = QStringLiteral("http://127.0.0.1:%1/").arg(dialog.serverPort());
    // arg replaces every occurrence of %1, so one value fills both the link's target and its text.
    QCOMPARE(dialog.addressLabel()->text(), QStringLiteral("Address: <a href=\"%1\">%1</a><br>\n").arg(link));
    QCOMPARE(dialog.speedLimitBox()->text(), QStringLiteral("None"));
    QCOMPARE(dialog.previewUrl(QStringLiteral("/abc/")), QStringLiteral("http://localhost:%1/abc/").arg(dialog.serverPort()));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QVERIFY(dialog.logView()->toPlainText().startsWith(QStringLiteral("Web server log")));
    const QImage shot = dialog.grab().toImage();
    QVERIFY(shot.width() >= 600);
    QSet<QRgb> colours;
    // Looking at every seventh pixel in both directions reads about one in 49, which is enough to
    // tell a painted window from an empty one.
    for (int y = 0; y < shot.height(); y += 7) {
        for (int x = 0; x < shot.width(); x += 7)
            colours.insert(shot.pixel(x, y));
    }
    // An empty window would show its background and little else; more than three colours mean that
    // text or controls were drawn.
    QVERIFY(colours.size() > 3);
    // One change of the box has to reach both the running server and the stored settings.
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
    // Stored before the window is built, because the label is checked right after construction.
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
        // Collected anew in each round, so that widgets added or replaced by the restart are
        // measured as well.
        const QList<QWidget *> widgets = dialog.findChildren<QWidget *>();
        for (QWidget *widget : widgets) {
            // Hidden children are passed over, as a layout gives them no room to measure.
            if (!widget->isVisible() || !(qobject_cast<QLabel *>(widget) || qobject_cast<QPushButton *>(widget)
                                           || qobject_cast<QSpinBox *>(widget)))
                continue;
            // Names the widget in a failure message. Reading text as a property lets one
            // expression serve labels, buttons and spin boxes.
            const QString name = QStringLiteral("%1 \"%2\"").arg(QLatin1String(widget->metaObject()->className()),
                                                               widget->property("text").toString());
            QVERIFY2(widget->width() >= widget->sizeHint().width(), qPrintable(name));
            // A widget's own position is relative to its parent. mapTo turns its corner into
            // window coordinates, so nested widgets can be held against the window's rectangle.
            const QRect inWindow(widget->mapTo(&dialog, QPoint(0, 0)), widget->size());
            QVERIFY2(dialog.rect().contains(inWindow), qPrintable(name));
        }
        // Prepares the second round: the first measures the window as it was opened, the second
        // after the restart has lengthened the addresses.
        QSettings().setValue(BcAppSettings::webServerLocalOnly.key(), false);
        dialog.restartWebserver();
        QVERIFY(dialog.addressLabel()->text().contains(QStringLiteral("?token=")));
        // A longer text only posts a request for a new layout. Without handling events here, the
        // next round would measure the old sizes.
        QCoreApplication::processEvents();
    }
    QSettings().remove(BcAppSettings::webServerLocalOnly.key());
}

void TestWebServerDialog::prefixesCannotBeMadeFromThePathAlone()
{
    const QString path = m_dir.filePath(QStringLiteral("output"));
    const QString prefix = BcWebServerDialog::prefixForPath(path);
    QCOMPARE(prefix.size(), 8);
    // A path has to give the same prefix each time. Later tests depend on it when they work out a
    // refused folder's address with prefixForPath, having got no prefix back.
    QCOMPARE(BcWebServerDialog::prefixForPath(path), prefix);
    QVERIFY(BcWebServerDialog::prefixForPath(path + QLatin1Char('2')) != prefix);
    // Not the path's plain MD5, which anyone can compute.
    QString plain = QString::fromLatin1(QCryptographicHash::hash(path.toUtf8(), QCryptographicHash::Md5).toBase64());
    // Plus and slash are swapped for the characters usual in addresses, so that a different
    // alphabet cannot be what makes the two texts differ.
    plain.replace(QLatin1Char('+'), QLatin1Char('-')).replace(QLatin1Char('/'), QLatin1Char('_'));
    QVERIFY(prefix != plain.left(8));
    // The secret is this installation's, kept where only its owner reads it and never
    // written into the log.
    const QString secretFile = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
        + QStringLiteral("/sslserver/prefix.secret");
    // Read after the calls to prefixForPath, which need the secret, so the file is there even if
    // the data folder started out empty.
    QFile secret(secretFile);
    QVERIFY(secret.open(QIODevice::ReadOnly));
    const QByteArray bytes = secret.readAll();
    QCOMPARE(bytes.size(), 32);
    // The mask picks out read and write for the group and for others; what remains of the file's
    // permissions after it must be nothing.
    QCOMPARE(secret.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                     | QFileDevice::WriteOther),
             QFileDevice::Permissions());
    BcWebServerDialog dialog;
    // Registering a folder first puts a prefix and its messages into the log, so the two searches
    // below have something to look through.
    QVERIFY(!dialog.addBasePath(m_dir.path(), projectFileIn(m_dir.path())).isEmpty());
    QVERIFY(!dialog.logView()->toPlainText().contains(QString::fromLatin1(bytes.toBase64())));
    QVERIFY(!dialog.logView()->toPlainText().contains(QString::fromLatin1(bytes.toHex())));
}

void TestWebServerDialog::aProjectShowsItsOwnFolderOnly_data()
{
    QTest::addColumn<QString>("basePath");
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("served");
    // %1: the folder that holds the project's folder "mug"; %2: the home folder. The output
    // is the name of the project's configuration output; the fixture what lies there:
    // "planted" the twelve bytes of a configuration's root tag, "package" a package that
    // holds a configuration, "link" a link to a configuration elsewhere. Beside it lies a
    // secret.
    QTest::newRow("the project file's own folder") << "" << "" << "" << true;
    // An empty base path means the folder of the project file; from here on the rows name a base
    // path of their own.
    QTest::newRow("a folder below the project file's") << "%1/mug/images" << "" << "" << true;
    QTest::newRow("the folder above the project file's") << "%1" << "" << "" << false;
    // A configuration found at the place the project names as its output does not open the folder.
    // The planted, packaged and linked variants that follow are refused alike.
    QTest::newRow("the folder above with a configuration planted as the output")
        << "%1" << "object.xml" << "planted" << false;
    QTest::newRow("a folder beside with a configuration planted as the output")
        << "%1/site" << "object.xml" << "planted" << false;
    QTest::newRow("a folder beside with a package planted as the output") << "%1/site" << "site.bcpkg" << "package" << false;
    QTest::newRow("a configuration linked in from elsewhere") << "%1/images" << "object.xml" << "link" << false;
    // By name mug/up lies in the project's folder, but it resolves to the folder above, and the
    // resolved path is what counts.
    QTest::newRow("a link in the project's folder leading above it") << "%1/mug/up" << "" << "" << false;
    QTest::newRow("a folder of images beside the project") << "%1/images" << "" << "" << false;
    QTest::newRow("a folder of the system") << "/etc" << "" << "" << false;
    // The output names a file the system commonly has itself, so the row needs no fixture and
    // nothing is written into /etc.
    QTest::newRow("the system's folder through an output named hostname") << "/etc" << "hostname" << "" << false;
    QTest::newRow("a link to the system's folder with an output named hostname")
        << "%1/mug/etclink" << "hostname" << "" << false;
    // Lying below the project's folder is not enough here: the name begins with a dot.
    QTest::newRow("a hidden folder in the project's folder") << "%1/mug/.ssh" << "" << "" << false;
    QTest::newRow("the home's .ssh with a configuration planted in it") << "%2/.ssh" << "object.xml" << "planted" << false;
    QTest::newRow("a folder of the home with a configuration planted in it")
        << "%2/site" << "object.xml" << "planted" << false;
}

void TestWebServerDialog::aProjectShowsItsOwnFolderOnly()
{
    QFETCH(QString, basePath);
    QFETCH(QString, output);
    QFETCH(QString, fixture);
    QFETCH(bool, served);
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("projects"));
    // A home of the test's own, with a private folder as users have one.
    const QString home = dir.filePath(QStringLiteral("home"));
    const QByteArray previousHome = qgetenv("HOME");
    // On Unix QDir::homePath follows HOME, so the rules about the home folder now apply to the
    // test's folder and not to that of the user running the test.
    qputenv("HOME", QFile::encodeName(home));
    // Runs on every way out, including the early return of a failed QVERIFY. Declared after dir,
    // it also runs before dir is removed, so HOME is not left pointing at a deleted folder.
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    QVERIFY(writeFile(home + QStringLiteral("/.ssh/id_ed25519"), "private key"));
    QVERIFY(writeFile(root + QStringLiteral("/mug/.ssh/id_ed25519"), "private key"));
    QVERIFY(writeFile(root + QStringLiteral("/mug/images/a.jpg"), "image"));
    QVERIFY(writeFile(root + QStringLiteral("/images/a.jpg"), "image"));
    QVERIFY(QFile::link(QStringLiteral("/etc"), root + QStringLiteral("/mug/etclink")));
    QVERIFY(QFile::link(root, root + QStringLiteral("/mug/up")));
    // Rows without a marker, such as /etc, pass through unchanged. An empty base stays empty for
    // the project file, while baseFolder holds the folder it stands for.
    const QString base = QString(basePath).replace(QLatin1String("%1"), root).replace(QLatin1String("%2"), home);
    const QString baseFolder = base.isEmpty() ? root + QStringLiteral("/mug") : base;
    // Only into folders of the test's own, never through a link into the system's.
    const QString realBase = QFileInfo(baseFolder).canonicalFilePath();
    // An empty canonical path means the folder does not exist yet, as with %1/site, and writing
    // the file creates it. For mug/etclink the canonical path is /etc, outside the temporary
    // folder, so nothing is written.
    if (realBase.isEmpty() || isPathAtOrBelow(realBase, QFileInfo(dir.path()).canonicalFilePath()))
        QVERIFY(writeFile(baseFolder + QStringLiteral("/secret.txt"), "secret"));
    const QByteArray configuration("<vrobject/>\n");
    const QString outputFile = QDir(baseFolder).filePath(output);
    // Rows with an empty fixture match none of the branches and plant nothing.
    if (fixture == QLatin1String("planted")) {
        QVERIFY(writeFile(outputFile, configuration));
    } else if (fixture == QLatin1String("link")) {
        QVERIFY(writeFile(root + QStringLiteral("/elsewhere/object.xml"), configuration));
        QVERIFY(QFile::link(root + QStringLiteral("/elsewhere/object.xml"), outputFile));
    } else if (fixture == QLatin1String("package")) {
        QuaZip zip(outputFile);
        QVERIFY(zip.open(QuaZip::mdCreate));
        QuaZipFile member(&zip);
        QVERIFY(member.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("object.xml"))));
        QCOMPARE(member.write(configuration), configuration.size());
        // The member is closed before the archive, which writes its table of contents on closing;
        // the other way round the package would be incomplete.
        member.close();
        zip.close();
    }
    const QString projectFile = root + QStringLiteral("/mug/mug.tscr");
    // Given both strings in one call, arg fills the markers in a single pass, so a percent sign
    // inside base cannot be taken for another marker.
    QVERIFY(writeFile(projectFile, QStringLiteral("<turnscopeconfig version=\"4.0\"><object><basepath>%1</basepath>"
                                                  "<output><htmlcss><filename>%2</filename></htmlcss></output>"
                                                  "</object></turnscopeconfig>").arg(base, output).toUtf8()));
    BcObjectProject project;
    QCOMPARE(project.load(projectFile, BcProgressSPtr::create(), QString()), 0);
    const QString canonicalBase = QFileInfo(project.baseFolder(true)).canonicalFilePath();
    // A folder that does not exist would be refused for that reason alone, and the rows that
    // expect a refusal would prove nothing.
    QVERIFY(!canonicalBase.isEmpty());

    BcWebServerDialog dialog;
    const QString prefix = dialog.addProjectFolder(project);
    QCOMPARE(!prefix.isEmpty(), served);
    QCOMPARE(dialog.plainServer()->prefixTable().values().contains(canonicalBase), served);
    // Worked out here because a refused folder yields an empty prefix. The address it would have
    // had is then asked for and must lead nowhere.
    const QString address = BcWebServerDialog::prefixForPath(canonicalBase);
    // 403 is the answer for a prefix the server does not know. A missing or unlisted file under a
    // known prefix gives 404, so the two statuses tell which check refused.
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/secret.txt").arg(address)).status, served ? 200 : 403);
    if (!served) {
        QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Not served: ") + canonicalBase));
        // The names come from the different folders tried: a.jpg from images, shadow from /etc and
        // id_ed25519 from .ssh. Each is asked for in every refused row.
        for (const QString &file : {QStringLiteral("a.jpg"), QStringLiteral("shadow"), QStringLiteral("id_ed25519")})
            QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/%2").arg(address, file)).status, 403);
    }
}

void TestWebServerDialog::theServersRegistrationFollowsTheRule_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("record");
    QTest::addColumn<bool>("served");
    // The project lies in "x" of the test's folder, which holds a secret; the record, when
    // given, is what an export keeps of the files it wrote into the path.
    QTest::newRow("the project's own folder") << "x" << "" << true;
    // The paths are relative to the test's folder unless they begin with a slash.
    QTest::newRow("a folder below the project's") << "x/images" << "" << true;
    QTest::newRow("a package in the project's folder") << "x/movie.bcpkg" << "" << true;
    QTest::newRow("an export's output folder elsewhere") << "out" << "index.html" << true;
    QTest::newRow("a package an export wrote elsewhere") << "out/movie.bcpkg" << "movie.bcpkg" << true;
    QTest::newRow("the folder above the project's") << "." << "" << false;
    QTest::newRow("a folder beside the project's") << "y" << "" << false;
    QTest::newRow("a folder beside with a planted configuration") << "planted" << "" << false;
    QTest::newRow("a package beside the project's") << "y/movie.bcpkg" << "" << false;
    QTest::newRow("a link in the project's folder leading above it") << "x/up" << "" << false;
    QTest::newRow("a link in the project's folder leading beside it") << "x/side" << "" << false;
    // A package is a file that may be registered by itself; an ordinary file may not, even inside
    // the project's folder.
    QTest::newRow("a plain file in the project's folder") << "x/notes.txt" << "" << false;
    QTest::newRow("a folder that does not exist") << "x/missing" << "" << false;
    QTest::newRow("a folder beside with an export's record another user put there")
        << "shared" << "index.html" << false;
    QTest::newRow("the home folder with an export's record") << "home" << "index.html" << false;
    // The recorded file does exist in this folder, and the folder is refused all the same.
    QTest::newRow("a hidden folder of the home with an export's record") << "home/.ssh" << "id_ed25519" << false;
    QTest::newRow("a folder of the system") << "/etc" << "" << false;
}

void TestWebServerDialog::theServersRegistrationFollowsTheRule()
{
    QFETCH(QString, path);
    QFETCH(QString, record);
    QFETCH(bool, served);
    QTemporaryDir dir;
    const QString root = dir.path();
    QVERIFY(writeFile(root + QStringLiteral("/secret.txt"), "secret"));
    QVERIFY(writeFile(root + QStringLiteral("/x/images/a.jpg"), "image"));
    QVERIFY(writeFile(root + QStringLiteral("/x/notes.txt"), "notes"));
    QVERIFY(writeFile(root + QStringLiteral("/x/movie.bcpkg"), "PK"));
    QVERIFY(writeFile(root + QStringLiteral("/y/movie.bcpkg"), "PK"));
    QVERIFY(writeFile(root + QStringLiteral("/y/secret.txt"), "secret"));
    QVERIFY(writeFile(root + QStringLiteral("/planted/object.xml"), "<vrobject/>"));
    QVERIFY(writeFile(root + QStringLiteral("/planted/secret.txt"), "secret"));
    QVERIFY(writeFile(root + QStringLiteral("/out/index.html"), "<html></html>"));
    QVERIFY(writeFile(root + QStringLiteral("/out/movie.bcpkg"), "PK"));
    QVERIFY(QFile::link(root, root + QStringLiteral("/x/up")));
    QVERIFY(QFile::link(root + QStringLiteral("/y"), root + QStringLiteral("/x/side")));
    QVERIFY(writeFile(root + QStringLiteral("/home/.ssh/id_ed25519"), "private key"));
    const QByteArray previousHome = qgetenv("HOME");
    qputenv("HOME", QFile::encodeName(root + QStringLiteral("/home")));
    const auto restoreHome = qScopeGuard([&] { qputenv("HOME", previousHome); });
    const QString projectFile = projectFileIn(root + QStringLiteral("/x"));
    // cleanPath works on the text alone: "." becomes the test's folder itself, but x/up stays a
    // link that the code under test has to resolve.
    const QString full = QDir::isAbsolutePath(path) ? path : QDir::cleanPath(root + QLatin1Char('/') + path);
    if (!record.isEmpty()) {
        const QString folder = QFileInfo(full).isDir() ? full : QFileInfo(full).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(writeExportRecord(folder, {record}));
        if (path == QLatin1String("shared")) {
            if (::geteuid() != 0)
                QSKIP("Only the administrator can give a file to another user");
            const QByteArray recordFile = QFile::encodeName(QDir(folder).filePath(exportRecordFileName()));
            QCOMPARE(::chown(recordFile.constData(), 65534, 65534), 0);
        }
    }
    const bool package = full.endsWith(QLatin1String(".bcpkg"));

    QCOMPARE(BcHttpServer::mayServe(full, {projectFile}), served);
    // The server's own registration refuses it too, whoever registers it.
    BcHttpServer server;
    // setPrefix takes no project as an argument, so the server is told beforehand which project is
    // open.
    QVERIFY(server.addOpenedFile(projectFile));
    QCOMPARE(server.setPrefix(QStringLiteral("R"), full), served);
    // setPackage takes packages only. For x the two calls give true and false, for x/movie.bcpkg
    // true and true.
    QCOMPARE(server.setPackage(QStringLiteral("Q"), full), served && package);
    QCOMPARE(server.prefixTable().contains(QStringLiteral("R")), served);
    // As does the window, which then answers nothing under the folder's address.
    if (!package) {
        BcWebServerDialog dialog;
        const QString prefix = dialog.addBasePath(full, projectFile);
        QCOMPARE(!prefix.isEmpty(), served);
        const QString address = BcWebServerDialog::prefixForPath(QFileInfo(full).canonicalFilePath());
        // Compares whether the answer is 403, not the status itself: a served folder such as x has
        // no secret.txt and so does not answer 200 either.
        QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/secret.txt").arg(address)).status == 403, !served);
    }
}

void TestWebServerDialog::aRecordServesOnlyTheFolderItWasWrittenInto_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("served");
    // An export's record of out (index.html, object.xml, skin.js and other/index.html);
    // other/ beside it holds the user's files of those names and a private folder.
    QTest::newRow("the output folder it was written into") << "none" << "out" << true;
    QTest::newRow("a record copied with its times into the user's folder") << "copy" << "other" << false;
    // The files and the record inside are unchanged; only the folder's name differs from the one
    // the record was written under.
    QTest::newRow("the output folder renamed") << "rename" << "moved" << false;
    // The record lists other/index.html, and one level up a file of that name exists as well. A
    // list that happens to fit must not be enough.
    QTest::newRow("a record copied into the folder above the user's") << "above" << "." << false;
}

void TestWebServerDialog::aRecordServesOnlyTheFolderItWasWrittenInto()
{
    QFETCH(QString, how);
    QFETCH(QString, folder);
    QFETCH(bool, served);
    QTemporaryDir dir;
    const QString root = dir.path();
    const QString out = root + QStringLiteral("/out");
    // other/index.html is listed so that the record, copied into the folder above, also matches a
    // file of the user's there.
    const QStringList names{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js"),
                            QStringLiteral("other/index.html")};
    for (const QString &name : names)
        QVERIFY(writeFile(out + QLatin1Char('/') + name, "written"));
    QVERIFY(writeExportRecord(out, names));
    for (const char *name : {"other/index.html", "other/object.xml", "other/skin.js", "other/private/taxes.txt"})
        QVERIFY(writeFile(root + QLatin1Char('/') + QLatin1String(name), "mine"));
    const QString record = out + QLatin1Char('/') + exportRecordFileName();
    // The -p option keeps the times and the mode, so the copy cannot be told from the original by
    // those.
    if (how == QLatin1String("copy"))
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), record, root + QStringLiteral("/other/")}), 0);
    else if (how == QLatin1String("above"))
        QCOMPARE(QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-p"), record, root + QLatin1Char('/')}), 0);
    else if (how == QLatin1String("rename"))
        QVERIFY(QDir().rename(out, root + QStringLiteral("/moved")));
    const QString projectFile = projectFileIn(root + QStringLiteral("/x"));
    const QString full = QDir::cleanPath(root + QLatin1Char('/') + folder);

    QCOMPARE(BcHttpServer::mayServe(full, {projectFile}), served);
    // Holds in every row, also where out itself is served: a record says nothing about the folder
    // beside it.
    QCOMPARE(BcHttpServer::mayServe(root + QStringLiteral("/other"), {projectFile}), false);
    BcHttpServer server;
    QVERIFY(server.addOpenedFile(projectFile));
    QCOMPARE(server.setPrefix(QStringLiteral("R"), full), served);
    BcWebServerDialog dialog;
    QCOMPARE(!dialog.addBasePath(full, projectFile).isEmpty(), served);
    const QString address = BcWebServerDialog::prefixForPath(QFileInfo(full).canonicalFilePath());
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/index.html").arg(address)).status, served ? 200 : 403);
    // The first path would fit if the folder above were served, the second if other were. Neither
    // file exists in out, so the check holds for the served row too.
    for (const QString &file : {QStringLiteral("other/private/taxes.txt"), QStringLiteral("private/taxes.txt")})
        QVERIFY(get(dialog.serverPort(), QStringLiteral("/%1/%2").arg(address, file)).status != 200);
}

void TestWebServerDialog::anOutputFolderIsServedForWhatItsRecordLists_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    // dl2 beside the project's folder x holds an export's output, recorded, and the user's
    // own files; x holds the very same files and is served whole, as the project's.
    const QList<QPair<const char *, int>> requests{{"index.html", 200},
                                                   {"object.xml", 200},
                                                   {"skin.js", 200},
                                                   {"tiles/c0_l0_0_0.jpg", 200},
                                                   {"media/clip.mp4", 200},
                                                   {"private/taxes.txt", 404},
                                                   {"notes.html", 404},
                                                   {"photo.jpg", 404},
                                                   {"tiles/holiday.jpg", 404},
                                                   {".turnscope-export", 404}};
    for (const auto &request : requests) {
        QTest::addRow("an output beside the project: %s", request.first) << "dl2" << request.first << request.second;
        // A name beginning with a dot is served from no folder.
        QTest::addRow("the project's own folder: %s", request.first)
            << "x" << request.first << (request.first[0] == '.' ? 404 : 200);
    }
}

void TestWebServerDialog::anOutputFolderIsServedForWhatItsRecordLists()
{
    QFETCH(QString, folder);
    QFETCH(QString, path);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString root = dir.path();
    // Together with the list after it, this must match the requests of the data function: written
    // holds the names expected as 200 in dl2, users those expected as 404.
    const QStringList written{QStringLiteral("index.html"), QStringLiteral("object.xml"), QStringLiteral("skin.js"),
                              QStringLiteral("tiles/c0_l0_0_0.jpg"), QStringLiteral("media/clip.mp4")};
    const QStringList users{QStringLiteral("private/taxes.txt"), QStringLiteral("notes.html"), QStringLiteral("photo.jpg"),
                            QStringLiteral("tiles/holiday.jpg"), QStringLiteral(".turnscope-export")};
    for (const QString &base : {QStringLiteral("dl2"), QStringLiteral("x")}) {
        // Each file's content is its own relative path, so a reply shows which file it came from,
        // and a refusal can be searched for leaked content.
        for (const QString &name : written + users)
            QVERIFY(writeFile(root + QLatin1Char('/') + base + QLatin1Char('/') + name, "content of " + name.toUtf8()));
    }
    // Only dl2 gets a record. x needs none, as it holds the project file and is served by that.
    QVERIFY(writeExportRecord(root + QStringLiteral("/dl2"), written));
    const QString projectFile = projectFileIn(root + QStringLiteral("/x"));
    const QString full = root + QLatin1Char('/') + folder;
    const bool output = folder == QLatin1String("dl2");

    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(full, projectFile);
    QVERIFY(!prefix.isEmpty());
    const Reply reply = get(dialog.serverPort(), QStringLiteral("/%1/%2").arg(prefix, path));
    QCOMPARE(reply.status, status);
    if (status == 200)
        QCOMPARE(reply.body, "content of " + path.toUtf8());
    else
        QVERIFY(!reply.body.contains("content of"));
    // A listing names what may be asked for, and nothing else.
    const QString listed = QFileInfo(path).path() == QLatin1String(".") ? QString() : QFileInfo(path).path();
    const Reply listing = get(dialog.serverPort(), QStringLiteral("/%1/%2").arg(prefix, listed));
    // In dl2 nothing below private is recorded, so the folder itself answers 404 and its existence
    // is not given away. In x it is listed like the others.
    QCOMPARE(listing.status, output && listed == QLatin1String("private") ? 404 : 200);
    // A listing and the requests must agree: a name appears just when asking for the file answers
    // 200.
    if (path.endsWith(QLatin1String(".html")) || path.endsWith(QLatin1String(".jpg")))
        QCOMPARE(listing.body.contains(QFileInfo(path).fileName().toUtf8()), status == 200);
    // The angle brackets stand for the whole text of an element, so a longer name containing the
    // word would not count.
    if (listed.isEmpty())
        QCOMPARE(listing.body.contains(">private<"), !output);
}

void TestWebServerDialog::aReExportedFileIsServedAtOnce()
{
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("dl2"));
    QVERIFY(writeFile(out + QStringLiteral("/index.html"), "page"));
    QVERIFY(writeFile(out + QStringLiteral("/extra.html"), "extra"));
    // Both files are on disk from the start, so from here on the answer for extra.html depends on
    // the record alone.
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html")}));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(out, projectFileIn(dir.filePath(QStringLiteral("x"))));
    QVERIFY(!prefix.isEmpty());
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/index.html").arg(prefix)).status, 200);
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/extra.html").arg(prefix)).status, 404);
    // Nothing tells the window about the new record: the very next request has to go by it,
    // without a restart or another registration.
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html"), QStringLiteral("extra.html")}));
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/extra.html").arg(prefix)).status, 200);
    QVERIFY(get(dialog.serverPort(), QStringLiteral("/%1/").arg(prefix)).body.contains("extra.html"));
    // Dropped from the record, it is no longer served, even where it was answered before.
    QVERIFY(writeExportRecord(out, {QStringLiteral("index.html")}));
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/extra.html").arg(prefix)).status, 404);
}

void TestWebServerDialog::aRecordReplacedBetweenRequestsIsSeenAtOnce_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("newStatus");
    // The record of out lists a.html when it is first asked; then, under the same name and
    // with names of the same length, it lists b.html instead.
    QTest::newRow("written anew") << "whole" << 200;
    QTest::newRow("rewritten in place, same file") << "inPlace" << 200;
    // Both names answer 404 after this change: a.html is no longer listed, and a record written
    // for another folder does not count for out.
    QTest::newRow("swapped for another folder's record") << "swapped" << 404;
}

void TestWebServerDialog::aRecordReplacedBetweenRequestsIsSeenAtOnce()
{
    QFETCH(QString, how);
    QFETCH(int, newStatus);
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    const QString other = dir.filePath(QStringLiteral("other"));
    for (const QString &folder : {out, other}) {
        QVERIFY(writeFile(folder + QStringLiteral("/a.html"), "page"));
        QVERIFY(writeFile(folder + QStringLiteral("/b.html"), "page"));
    }
    const QString record = out + QLatin1Char('/') + exportRecordFileName();
    // Written only to get its bytes: a genuine record of out that lists b.html. The in-place row
    // later puts them over the record that lists a.html.
    QVERIFY(writeExportRecord(out, {QStringLiteral("b.html")}));
    QFile first(record);
    QVERIFY(first.open(QIODevice::ReadOnly));
    const QByteArray listingB = first.readAll();
    first.close();
    QVERIFY(writeExportRecord(other, {QStringLiteral("b.html")}));
    QVERIFY(writeExportRecord(out, {QStringLiteral("a.html")}));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(out, projectFileIn(dir.filePath(QStringLiteral("x"))));
    QVERIFY(!prefix.isEmpty());
    // These two requests make the server consult the record once, so an outdated copy it kept
    // would show in the answers after the change.
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/a.html").arg(prefix)).status, 200);
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/b.html").arg(prefix)).status, 404);

    if (how == QLatin1String("whole")) {
        QVERIFY(writeExportRecord(out, {QStringLiteral("b.html")}));
    } else if (how == QLatin1String("inPlace")) {
        // The same file, overwritten without truncation; its times are set apart from
        // the ones it had, as a clock coarser than two writes would not.
        struct stat before {};
        QCOMPARE(::stat(QFile::encodeName(record).constData(), &before), 0);
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QCOMPARE(file.write(listingB), listingB.size());
        // Cuts off whatever the old content had beyond the new length, as opening without
        // truncation would leave it in place.
        QVERIFY(file.resize(listingB.size()));
        file.close();
        // The access time stays, and the modification time goes back by a second, not forward: a
        // check that looks only for a newer file would miss the change.
        const struct timespec times[2] = {before.st_atim, {before.st_mtim.tv_sec - 1, before.st_mtim.tv_nsec}};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(record).constData(), times, 0), 0);
        struct stat after {};
        QCOMPARE(::stat(QFile::encodeName(record).constData(), &after), 0);
        // An equal inode number proves that the file was overwritten and not replaced by another,
        // which is the case this row is for.
        QCOMPARE(after.st_ino, before.st_ino);
    } else {
        // QFile::rename does not overwrite an existing file, so the old record has to go first.
        QVERIFY(QFile::remove(record));
        QVERIFY(QFile::rename(other + QLatin1Char('/') + exportRecordFileName(), record));
    }
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/a.html").arg(prefix)).status, 404);
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/b.html").arg(prefix)).status, newStatus);
}

void TestWebServerDialog::aListedFolderReplacedByALinkIsNotFollowed()
{
    // The record lists tiles/c.jpg; tiles is then a link to a folder outside holding a
    // file of that name.
    QTemporaryDir dir;
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(writeFile(out + QStringLiteral("/tiles/c.jpg"), "tile"));
    QVERIFY(writeFile(dir.filePath(QStringLiteral("elsewhere/c.jpg")), "not a tile"));
    QVERIFY(writeExportRecord(out, {QStringLiteral("tiles/c.jpg")}));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(out, projectFileIn(dir.filePath(QStringLiteral("x"))));
    QVERIFY(!prefix.isEmpty());
    // The first request shows that the listed file is served while tiles is a real folder, so the
    // refusal below comes from the exchange.
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/%1/tiles/c.jpg").arg(prefix)).body, QByteArray("tile"));
    // A link cannot be created where the folder still stands. The record is left alone and goes on
    // listing tiles/c.jpg.
    QVERIFY(QDir(out + QStringLiteral("/tiles")).removeRecursively());
    QVERIFY(QFile::link(dir.filePath(QStringLiteral("elsewhere")), out + QStringLiteral("/tiles")));
    const Reply reply = get(dialog.serverPort(), QStringLiteral("/%1/tiles/c.jpg").arg(prefix));
    // Which error it is stays open; what matters is that the request fails and brings nothing from
    // the other folder.
    QVERIFY(reply.status != 200);
    QVERIFY(!reply.body.contains("not a tile"));
}

void TestWebServerDialog::aTakenPortFallsBackToOneTheSystemChooses()
{
    QTcpServer taken;
    // Stays open until the end of the test, so the port is occupied when the window tries it.
    QVERIFY(taken.listen(QHostAddress::LocalHost, 0));
    QSettings().setValue(BcAppSettings::webServerPort.key(), taken.serverPort());
    BcWebServerDialog dialog;
    // The user is told once about the port. With the fake runner in place, the constructor goes on
    // without waiting for an answer.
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
    const QString prefix = dialog.addBasePath(folder, projectFileIn(m_dir.path()));
    QCOMPARE(prefix.size(), 8);
    QCOMPARE(prefix, BcWebServerDialog::prefixForPath(QFileInfo(folder).canonicalFilePath()));
    // The call names no project and relies on the one given in the call before. The link resolves
    // to the same folder, so it gets the same prefix and, as the count shows, no second message.
    QCOMPARE(dialog.addBasePath(link), prefix);
    QCOMPARE(countLines(dialog.logView(), QStringLiteral("New base path: ")), 1);
    QCOMPARE(dialog.plainServer()->prefixTable().value(prefix), QFileInfo(folder).canonicalFilePath());
    // A refusal is an empty prefix, both for a folder that is missing and for a relative path.
    QCOMPARE(dialog.addBasePath(m_dir.filePath(QStringLiteral("missing"))), QString());
    QCOMPARE(dialog.addBasePath(QStringLiteral("relative/folder")), QString());
}

void TestWebServerDialog::foldersThatMayNotBeServed_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<bool>("served");
    const QString home = QDir::homePath();
    QTest::newRow("the file system's root") << "/" << false;
    // The two dots resolve to the root, so comparing the text with a single slash would let this
    // one through.
    QTest::newRow("the root named with dots") << "/tmp/.." << false;
    QTest::newRow("the home folder") << home << false;
    QTest::newRow("the home folder with a trailing slash") << home + QLatin1Char('/') << false;
    // Serving the parent would show the home folder with it.
    QTest::newRow("the folder above home") << QFileInfo(home).absolutePath() << false;
    QTest::newRow("a folder of the system") << "/etc" << false;
    QTest::newRow("a folder below one of the system") << "/usr/share" << false;
    // /proc/self is a link to the folder of the running process, so its resolved path has another
    // name but still lies below /proc.
    QTest::newRow("the system's processes through a link") << "/proc/self" << false;
    QTest::newRow("the system's temporary folder that lasts") << "/var/tmp" << false;
    // The empty name stands for a folder the test creates in m_dir; it is the one row that must be
    // accepted, so refusing everything would not pass.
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
    // A system folder absent on this machine would be refused for being missing; the row fails
    // here instead of passing for the wrong reason.
    QVERIFY(QFileInfo(folder).isDir());
    // Whatever project vouches for it.
    const QString projectFile = projectFileIn(m_dir.filePath(QStringLiteral("project")));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder, projectFile);
    QCOMPARE(!prefix.isEmpty(), served);
    QCOMPARE(BcHttpServer::mayServe(folder, {projectFile}), served);
    // The server itself refuses the folder too, whoever registers it.
    BcHttpServer server;
    QVERIFY(server.addOpenedFile(projectFile));
    QCOMPARE(server.setPrefix(QStringLiteral("R"), folder), served);
    QCOMPARE(server.prefixTable().contains(QStringLiteral("R")), served);
    if (!served) {
        QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Not served: ")));
        // If the root were being served, this path would lead to /etc/hostname.
        const Reply reply = get(dialog.serverPort(), QStringLiteral("/%1/etc/hostname").arg(BcWebServerDialog::prefixForPath(
                                                          QFileInfo(folder).canonicalFilePath())));
        QCOMPARE(reply.status, 403);
    }
}

void TestWebServerDialog::packagesAndRelativePaths()
{
    BcWebServerDialog dialog;
    // A package the user opens is served wherever it lies.
    const QString package = m_dir.filePath(QStringLiteral("object.bcpkg"));
    // Two bytes are no complete archive, so registering a package cannot depend on opening it as
    // one.
    QVERIFY(writeFile(package, "PK"));
    const QString prefix = dialog.addPackagePath(package);
    QCOMPARE(prefix, BcWebServerDialog::prefixForPath(package));
    // A second registration gives the same prefix but is logged as an update, which is why each of
    // the two messages is counted once.
    QCOMPARE(dialog.addPackagePath(package), prefix);
    QCOMPARE(countLines(dialog.logView(), QStringLiteral("New package path: ")), 1);
    QCOMPARE(countLines(dialog.logView(), QStringLiteral("Updated package path: ")), 1);
    QCOMPARE(dialog.plainServer()->packageTable().value(prefix), package);
    QCOMPARE(dialog.addPackagePath(m_dir.filePath(QStringLiteral("object.txt"))), QString());
    QCOMPARE(dialog.addPackagePath(QStringLiteral("object.bcpkg")), QString());
}

void TestWebServerDialog::dropsRegisterFoldersAndPackages()
{
    // Dropped folders follow the rule of the project the window was told of; a dropped
    // package is one the user opens.
    const QString project = m_dir.filePath(QStringLiteral("project"));
    const QString folder = project + QStringLiteral("/dropped");
    const QString zipFolder = project + QStringLiteral("/zips");
    const QString elsewhere = m_dir.filePath(QStringLiteral("elsewhere"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(writeFile(zipFolder + QStringLiteral("/archive.zip"), "PK"));
    const QString package = m_dir.filePath(QStringLiteral("dropped.bcpkg"));
    QVERIFY(writeFile(package, "PK"));
    BcWebServerDialog dialog;
    // Tells the window which project the drops are judged by: folder and zipFolder lie below it,
    // elsewhere does not.
    QVERIFY(!dialog.addBasePath(project, projectFileIn(project)).isEmpty());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(folder), QUrl::fromLocalFile(package), QUrl::fromLocalFile(zipFolder + QStringLiteral("/archive.zip")),
                  QUrl::fromLocalFile(elsewhere), QUrl(QStringLiteral("https://example.invalid/x"))});
    const QPoint at = dialog.rect().center();
    // The events are built by hand and delivered directly, without a mouse. The enter event goes
    // first, because Qt delivers a drop only where the drag has been accepted.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&dialog, &drop);
    const QMap<QString, QString> prefixes = dialog.plainServer()->prefixTable();
    QVERIFY(prefixes.values().contains(QFileInfo(folder).canonicalFilePath()));
    // An ordinary archive is not treated as a package: the folder that holds it is registered
    // instead.
    QVERIFY(prefixes.values().contains(QFileInfo(zipFolder).canonicalFilePath()));
    QVERIFY(!prefixes.values().contains(QFileInfo(elsewhere).canonicalFilePath()));
    QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Not served: ") + QFileInfo(elsewhere).canonicalFilePath()));
    QCOMPARE(dialog.plainServer()->packageTable().values(), QStringList{QFileInfo(package).canonicalFilePath()});
    // Three of the four are the project, the dropped folder and the folder of the archive;
    // elsewhere is not among them.
    QCOMPARE(prefixes.size(), 4);
}

void TestWebServerDialog::restartKeepsTheHandlersOfOthers()
{
    BcWebServerDialog dialog;
    dialog.addServerHandler(std::make_shared<TextHandler>(QStringLiteral("/doc_redir/"), "help"));
    dialog.addBasePath(m_dir.path(), projectFileIn(m_dir.path()));
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/doc_redir/")).body, QByteArray("help"));
    dialog.restartWebserver();
    QVERIFY(dialog.logView()->toPlainText().contains(QStringLiteral("Restarting Server")));
    QCOMPARE(get(dialog.serverPort(), QStringLiteral("/doc_redir/")).body, QByteArray("help"));
    // Still exactly one: the restart neither loses the handler nor adds it a second time.
    QCOMPARE(dialog.plainServer()->handlers().size(), 1);
    // What was served stays served: open pages and handed-out addresses go on working.
    const QString folder = QFileInfo(m_dir.path()).canonicalFilePath();
    // The table is looked up by the prefix worked out from the path, so both the folder and its
    // address are shown to be unchanged.
    QCOMPARE(dialog.plainServer()->prefixTable().value(BcWebServerDialog::prefixForPath(folder)), folder);
}

void TestWebServerDialog::restartKeepsWhatIsHeld_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("status");
    QTest::newRow("the folder as it was") << "none" << 200;
    QTest::newRow("the folder renamed, a link in its place") << "link" << 403;
    QTest::newRow("the folder renamed, a new one in its place") << "new" << 403;
}

// A restart takes over what the old server holds and never opens a folder by its path
// again: what stands there now, put in its place before the restart, is not served.
void TestWebServerDialog::restartKeepsWhatIsHeld()
{
    QFETCH(QString, change);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("out"));
    const QString secret = dir.filePath(QStringLiteral("secret"));
    QVERIFY(writeFile(folder + QStringLiteral("/page.txt"), "page"));
    // The same file name as in the served folder, so that following the path after the exchange
    // would give a successful but wrong answer.
    QVERIFY(writeFile(secret + QStringLiteral("/page.txt"), "SECRET"));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder, projectFileIn(dir.path()));
    QVERIFY(!prefix.isEmpty());
    if (change != QLatin1String("none")) {
        // A folder held open stays the same folder when it is renamed, while its old path now
        // leads to whatever is put there. The restart meets both at once.
        QVERIFY(QDir().rename(folder, folder + QStringLiteral(".moved")));
        if (change == QLatin1String("link"))
            QVERIFY(QFile::link(secret, folder));
        else
            QVERIFY(writeFile(folder + QStringLiteral("/page.txt"), "SECRET"));
    }
    dialog.restartWebserver();
    const Reply reply = get(dialog.serverPort(), QStringLiteral("/%1/page.txt").arg(prefix));
    // In the two changed rows the prefix is dropped altogether, hence 403 and not 404, and the log
    // names it as no longer served.
    QCOMPARE(reply.status, status);
    QVERIFY(!reply.body.contains("SECRET"));
    QCOMPARE(dialog.plainServer()->prefixTable().contains(prefix), status == 200);
    QCOMPARE(dialog.logView()->toPlainText().contains(QStringLiteral("Not served any more: ")), status != 200);
}

void TestWebServerDialog::pushesReachTheRegisteredPagesOnly()
{
    BcWebServerDialog dialog;
    const QString folder = m_dir.filePath(QStringLiteral("pages"));
    QVERIFY(QDir().mkpath(folder));
    const QString prefix = dialog.addBasePath(folder, projectFileIn(folder));
    // No page has registered yet, so nothing is told, although the folder is already served.
    QCOMPARE(BcWebServerDialog::reloadPagesOf(folder), 0);
    QVERIFY(!BcWebServerDialog::hasLivePagesOf(folder));

    QWebSocket page;
    // The spy is attached before the page connects, so no message can arrive unseen.
    QSignalSpy messages(&page, &QWebSocket::textMessageReceived);
    QVERIFY(openPage(page, dialog, prefix));
    // A re-export asks this before it opens a browser tab of its own.
    QVERIFY(BcWebServerDialog::hasLivePagesOf(folder));
    // The question is about pages showing the given folder; this one is the folder above the
    // served one.
    QVERIFY(!BcWebServerDialog::hasLivePagesOf(m_dir.path()));

    QCOMPARE(dialog.wsSendAction(QStringLiteral("other"), QStringLiteral("reload")), 0);
    QCOMPARE(dialog.wsSendAction(prefix, QStringLiteral("reload")), 1);
    // The count returned by wsSendAction says how many pages were sent to. The message itself
    // arrives later through the event loop, so it has to be waited for.
    QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
    // Compared as a whole, so the order of the fields counts as well. The goto message below is
    // only searched for its address.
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
    // The log shows the path decoded and without its prefix: %3Cb%3E becomes <b>, and %3C%2Fb%3E
    // becomes </b>. Read as rich text, the line would lose these tags and show the word in bold.
    QTest::newRow("markup stays text") << "/P/%3Cb%3Ebold%3C%2Fb%3E" << "GET <b>bold</b> not found";
    QTest::newRow("an image tag loads nothing")
        << "/P/%3Cimg%20src=%22/dev/null%22%3E" << "GET <img src=\"/dev/null\"> not found";
    // Nothing is percent-encoded here, and the entity must not turn into a bare ampersand, as it
    // would in a view that reads markup.
    QTest::newRow("an entity stays as typed") << "/P/a&amp;b" << "GET a&amp;b not found";
}

void TestWebServerDialog::requestLinesAreShownAsTheyCame()
{
    QFETCH(QString, path);
    QFETCH(QString, shown);
    // The paths come from the network: a page of any site can make the browser ask for one.
    BcWebServerDialog dialog;
    // P is not a registered prefix, so the request is refused with 403, yet its line still reaches
    // the log, worded as not found.
    QCOMPARE(get(dialog.serverPort(), path).status, 403);
    // Lines reach the view in batches some time after the reply, so the test waits for them.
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
    const QString prefix = dialog.addBasePath(folder, projectFileIn(folder));
    // Attached before the requests are sent, so that the number of lines can be summed over all
    // batches.
    QSignalSpy batches(dialog.plainServer(), &BcHttpServer::logLines);
    const int requests = 400;
    const quint16 port = dialog.serverPort();
    QByteArray pipelined;
    // All requests go out on one connection without waiting for replies. The running number makes
    // each line different from the others.
    for (int i = 0; i < requests; ++i)
        pipelined += "GET /" + prefix.toUtf8() + "/tile.jpg?n=" + QByteArray::number(i) + " HTTP/1.1\r\n" + hostHeader(port) + "\r\n";
    // Asks for a file that does not exist: its line is the only one reading last.jpg not found, so
    // it marks the end of the log, and Connection: close ends the exchange.
    pipelined += "GET /" + prefix.toUtf8() + "/last.jpg HTTP/1.1\r\n" + hostHeader(port) + "Connection: close\r\n\r\n";
    const Reply reply = exchange(port, pipelined, false, true);
    QCOMPARE(reply.raw.count("HTTP/1.1 200 OK"), requests);
    QTRY_VERIFY_WITH_TIMEOUT(dialog.logView()->toPlainText().contains(QStringLiteral("last.jpg not found")), 30000);
    int lines = 0;
    // Each emission is one batch, and its first argument is the list of lines in it.
    for (const QList<QVariant> &batch : std::as_const(batches))
        lines += int(batch.at(0).value<BcHttpRequestLog::Lines>().size());
    // The 400 tiles and the last request make 401; a smaller sum would mean that a line was lost
    // between two batches.
    QCOMPARE(lines, requests + 1);
    // With 400 requests there may be at most 99 batches, far fewer than one update for each
    // request.
    QVERIFY2(batches.size() < requests / 4, qPrintable(QString::number(batches.size())));
    QVERIFY(dialog.logView()->lineCount() <= 5000);
}

void TestWebServerDialog::requestsBeforeTheFirstShowStayInTheLog()
{
    // The server runs from the first preview on, long before anyone opens its window.
    BcWebServerDialog dialog;
    // Logged before the view has ever been visible; the first show must keep this line and put the
    // heading above it.
    dialog.addLogMsg(QStringLiteral("GET /before-the-window.jpg"));
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QString shown = dialog.logView()->toPlainText();
    QVERIFY2(shown.startsWith(QStringLiteral("Web server log\n")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("before-the-window.jpg")), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("Listening on")), qPrintable(shown));

    // Shown again by the program, the window starts a fresh log.
    dialog.hide();
    dialog.show();
    // The second show leaves the heading alone, whereas the first one kept all earlier lines.
    QCOMPARE(dialog.logView()->toPlainText(), QStringLiteral("Web server log"));
}

void TestWebServerDialog::reloadReachesPagesServedFromAFolderAbove_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<int>("told");
    QTest::newRow("the served folder itself") << "site" << 1;
    QTest::newRow("a folder below the served one") << "site/html" << 1;
    // site2 begins with the letters of site, so a plain comparison of the beginnings would tell
    // this page by mistake; the match has to end at a folder boundary.
    QTest::newRow("a sibling whose name begins alike") << "site2" << 0;
    // The relation goes one way: a page hears of writes in its served folder and below it, not of
    // writes above.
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
    const QString prefix = dialog.addBasePath(served, projectFileIn(served));

    QWebSocket page;
    QSignalSpy messages(&page, &QWebSocket::textMessageReceived);
    QVERIFY(openPage(page, dialog, prefix));

    // Called on the class and not on the window, with a path that may differ from the registered
    // one: site/html has no prefix of its own and is matched through site.
    QCOMPARE(BcWebServerDialog::reloadPagesOf(m_dir.filePath(written)), told);
    // Where no page is told there is no arrival to wait for, so the count returned above is the
    // whole check.
    if (told > 0) {
        QTRY_COMPARE_WITH_TIMEOUT(messages.size(), 1, 30000);
        QCOMPARE(messages.at(0).at(0).toString(), QStringLiteral(R"({"action":"reload","prefix":"%1"})").arg(prefix));
    }
}

// The moc output is included after the class because a Q_OBJECT class declared in a source file
// needs its generated code in the same unit.
TURNSCOPE_TEST(TestWebServerDialog);
#include "tst_webserverdialog.moc"
