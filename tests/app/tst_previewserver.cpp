// The preview server's window and the project windows: a loaded project's folder is served.
#include "app/dlgobjectmainwindow.h"
#include "common/bcdialogrunner.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"

#include "testsupport/testsupport.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestPreviewServer : public QObject
{
    Q_OBJECT

private slots:
    void aLoadedProjectIsServedWhileTheWindowExists();
    void aProjectBasedOnTheRootIsNotServed();
};

void TestPreviewServer::aLoadedProjectIsServedWhileTheWindowExists()
{
    QSettings().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mug.tscr"));
    QVERIFY(QFile::copy(TestSupport::dataPath(QStringLiteral("batch/template.tscr")), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);

    auto *window = new DlgObjectMainWindow(0);
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    QVERIFY(!BcWebServerDialog::existing());

    BcWebServerDialog server;
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    const QString folder = QFileInfo(window->project()->baseFolder(true)).canonicalFilePath();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(server.plainServer()->prefixTable().value(BcWebServerDialog::prefixForPath(folder)), folder);
    delete window;
}

void TestPreviewServer::aProjectBasedOnTheRootIsNotServed()
{
    // A project file may name any base folder: one naming the root must not put the
    // whole file system on the server, whether the window opens before or after it.
    QSettings().clear();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("root.tscr"));
    QFile source(TestSupport::dataPath(QStringLiteral("batch/template.tscr")));
    QVERIFY(source.open(QIODevice::ReadOnly));
    QByteArray text = source.readAll();
    QVERIFY(text.contains("<object>"));
    text.replace("<object>", "<object>\n  <basepath>/</basepath>");
    QFile target(path);
    QVERIFY(target.open(QIODevice::WriteOnly));
    QCOMPARE(target.write(text), text.size());
    target.close();

    BcWebServerDialog server;
    auto *window = new DlgObjectMainWindow(0);
    QCOMPARE(window->loadProjectFile(path, QString()), 0);
    QCOMPARE(window->project()->baseFolder(true), QStringLiteral("/"));
    const QMap<QString, QString> table = server.plainServer()->prefixTable();
    QVERIFY(!table.values().contains(QStringLiteral("/")));
    QVERIFY(!table.contains(BcWebServerDialog::prefixForPath(QStringLiteral("/"))));
    delete window;
}

TURNSCOPE_TEST(TestPreviewServer);
#include "tst_previewserver.moc"
