// A page open in a real browser reloads when the program tells the pages of its folder to.
#include "../resources/browserlookup.h"
#include "testsupport/testsupport.h"
#include "webserver/bcwebserverdialog.h"
#include "webservertest.h"

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestLiveReload : public QObject
{
    Q_OBJECT

private slots:
    void anOpenPageReloadsWhenItsFolderIsWrittenAgain();
};

void TestLiveReload::anOpenPageReloadsWhenItsFolderIsWrittenAgain()
{
    const QString node = browserlookup::findNode();
    const QString chromium = browserlookup::findChromium();
    const QString playwright = browserlookup::findPlaywright();
    if (node.isEmpty() || chromium.isEmpty() || playwright.isEmpty())
        QSKIP("node, chromium or playwright-core is missing");

    QSettings().remove(QStringLiteral("webserver"));
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("output"));
    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/index.html"),
                                     "<html><head><title>first</title></head><body>first export</body></html>"));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder);
    QVERIFY(!prefix.isEmpty());

    QProcess driver;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TURNSCOPE_PLAYWRIGHT"), playwright);
    env.insert(QStringLiteral("TURNSCOPE_CHROMIUM"), chromium);
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    // The preview address the output dock opens: prefix, "~" and a fresh random part.
    driver.start(node, {TestSupport::dataPath(QStringLiteral("livereload/drive_reload.js")),
                        dialog.previewUrl(QStringLiteral("/%1~k3x9/index.html").arg(prefix))});
    QVERIFY(driver.waitForStarted());
    QByteArray output;
    auto readOutput = [&] {
        output += driver.readAll();
        return output;
    };
    QVERIFY2(QTest::qWaitFor([&] { return readOutput().contains("TITLE first") || driver.state() == QProcess::NotRunning; }, 180000),
             output.constData());
    QVERIFY2(output.contains("TITLE first"), output.constData());
    QTRY_VERIFY_WITH_TIMEOUT(dialog.wsIsPrefixOpen(prefix), 60000);

    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/index.html"),
                                     "<html><head><title>second</title></head><body>second export</body></html>"));
    QCOMPARE(BcWebServerDialog::reloadPagesOf(folder), 1);
    QVERIFY2(QTest::qWaitFor([&] { readOutput(); return driver.state() == QProcess::NotRunning; }, 180000),
             output.constData());
    readOutput();
    QVERIFY2(output.contains("RELOADED second export"), output.constData());
}

TURNSCOPE_TEST(TestLiveReload);
#include "tst_livereload.moc"
