// The preview server's window and the project windows: a loaded project's folder is served.
#include "app/dlgobjectmainwindow.h"
#include "common/bcdialogrunner.h"
#include "preferences/dialogobjectsettings.h"
#include "webserver/bchttpserver.h"
#include "webserver/bcwebserverdialog.h"

#include "testsupport/testsupport.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTcpServer>
#include <QTimer>
#include <QTemporaryDir>
#include <QtTest>

class TestPreviewServer : public QObject
{
    Q_OBJECT

private slots:
    void aLoadedProjectIsServedWhileTheWindowExists();
    void aProjectBasedOnTheRootIsNotServed();
    void acceptedSettingsTakeEffectAtOnce();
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
    QCOMPARE(window->autoBackupTimer()->interval(), 5 * 60000);

    quint16 freePort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        freePort = probe.serverPort();
    }
    runner->respond = [freePort](QDialog *dialog) {
        auto *settings = qobject_cast<DialogObjectSettings *>(dialog);
        if (!settings)
            return int(QDialog::Rejected);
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
    window->openSettings();

    QCOMPARE(int(server.plainServer()->serverPort()), int(freePort));
    QCOMPARE(server.plainServer()->prefixTable().value(prefix), folder);
    QVERIFY(window->autoBackupTimer());
    QCOMPARE(window->autoBackupTimer()->interval(), 60000);
    QVERIFY(window->autoBackupTimer()->isActive());

    delete window;
    BcDialogRunner::setCurrent(previous);
    QSettings().clear();
}

TURNSCOPE_TEST(TestPreviewServer);
#include "tst_previewserver.moc"
