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

TURNSCOPE_TEST(TestPreviewServer);
#include "tst_previewserver.moc"
