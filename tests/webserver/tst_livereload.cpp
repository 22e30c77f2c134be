// A page open in a real browser reloads when the program tells the pages of its folder to,
// and finds its server again when the server moves or comes back.
#include "../resources/browserlookup.h"
#include "common/bcappsettings.h"
#include "testsupport/testsupport.h"
#include "webserver/bcwebserverdialog.h"
#include "webservertest.h"

#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Starts a driver script of the data folder in node with the browser tools; false with
// skip set when a tool is missing.
bool startDriver(QProcess &driver, const QString &script, const QStringList &arguments, bool *skip)
{
    const QString node = browserlookup::findNode();
    const QString chromium = browserlookup::findChromium();
    const QString playwright = browserlookup::findPlaywright();
    *skip = node.isEmpty() || chromium.isEmpty() || playwright.isEmpty();
    if (*skip)
        return false;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("TURNSCOPE_PLAYWRIGHT"), playwright);
    env.insert(QStringLiteral("TURNSCOPE_CHROMIUM"), chromium);
    driver.setProcessEnvironment(env);
    driver.setProcessChannelMode(QProcess::MergedChannels);
    driver.start(node, QStringList{TestSupport::dataPath(QStringLiteral("livereload/") + script)} + arguments);
    return driver.waitForStarted();
}

// The browser side of one reload: drive_reload.js opens page under the preview server,
// the page is written again with second and the server tells the open page to reload.
// Returns what the driver printed; empty with skip set when a tool is missing.
QByteArray reloadInBrowser(const QString &folder, const QByteArray &second, const QString &view, bool *skip)
{
    QSettings().remove(QStringLiteral("webserver"));
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder, WebServerTest::projectFileIn(folder));
    if (prefix.isEmpty())
        return QByteArray("ERROR no prefix");

    QProcess driver;
    // The preview address the output dock opens: prefix, "~" and a fresh random part.
    QStringList arguments{dialog.previewUrl(QStringLiteral("/%1~k3x9/index.html").arg(prefix))};
    if (!view.isEmpty())
        arguments << view;
    if (!startDriver(driver, QStringLiteral("drive_reload.js"), arguments, skip))
        return *skip ? QByteArray() : QByteArray("ERROR the driver did not start");
    QByteArray output;
    auto readOutput = [&] {
        output += driver.readAll();
        return output;
    };
    // The output says what happened either way.
    static_cast<void>(QTest::qWaitFor(
        [&] { return readOutput().contains("TITLE ") || driver.state() == QProcess::NotRunning; }, 180000));
    if (!output.contains("TITLE "))
        return output;
    if (!QTest::qWaitFor([&] { return dialog.wsIsPrefixOpen(prefix); }, 60000))
        return output + "ERROR the page did not register";

    QFile page(folder + QStringLiteral("/index.html"));
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(second) != second.size())
        return output + "ERROR cannot write the page again";
    page.close();
    if (BcWebServerDialog::reloadPagesOf(folder) != 1)
        return output + "ERROR no page told to reload";
    static_cast<void>(QTest::qWaitFor([&] { readOutput(); return driver.state() == QProcess::NotRunning; }, 180000));
    readOutput();
    return output;
}

// A port no one listens on now.
quint16 freePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// A page with the program's object player reading object.xml beside it.
QByteArray playerPage(const QByteArray &title)
{
    return "<html><head><title>" + title + "</title></head><body>"
           "<div id=\"container\" style=\"width:320px;height:240px\"></div>"
           "<script src=\"turnscope_player.js\"></script>"
           "<script>var obj = new turnscopePlayer(\"container\"); obj.readConfigUrl(\"object.xml\");</script>"
           + title + " export</body></html>";
}

} // namespace

class TestLiveReload : public QObject
{
    Q_OBJECT

private slots:
    void anOpenPageReloadsWhenItsFolderIsWrittenAgain();
    void aReloadedPlayerKeepsItsView();
    void aPageFindsItsServerAgain_data();
    void aPageFindsItsServerAgain();
};

void TestLiveReload::anOpenPageReloadsWhenItsFolderIsWrittenAgain()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("output"));
    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/index.html"),
                                     "<html><head><title>first</title></head><body>first export</body></html>"));
    bool skip = false;
    const QByteArray output = reloadInBrowser(
        folder, "<html><head><title>second</title></head><body>second export</body></html>", QString(), &skip);
    if (skip)
        QSKIP("node, chromium or playwright-core is missing");
    QVERIFY2(output.contains("TITLE first"), output.constData());
    QVERIFY2(output.contains("RELOADED second export"), output.constData());
}

void TestLiveReload::aReloadedPlayerKeepsItsView()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("output"));
    QFile player(QStringLiteral(":/resources/turnscope_player_gc.js"));
    QVERIFY(player.open(QIODevice::ReadOnly));
    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/turnscope_player.js"), player.readAll()));
    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/object.xml"),
                                     "<vrobject><input columns=\"36\" rows=\"3\" states=\"2\" width=\"320\" "
                                     "height=\"240\"/><view><zoom max=\"4\"/></view></vrobject>"));
    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/index.html"), playerPage("first")));
    bool skip = false;
    // Column 7 of row 2, zoomed in 2.5 times and panned left and up, in the second view state.
    const QByteArray output =
        reloadInBrowser(folder, playerPage("second"), QStringLiteral("7 2 2.5 1 0.3 0.35"), &skip);
    if (skip)
        QSKIP("node, chromium or playwright-core is missing");
    QVERIFY2(output.contains("VIEW BEFORE 7 2 2.5 1 0.30 0.35"), output.constData());
    QVERIFY2(output.contains("RELOADED ") && output.contains("second export"), output.constData());
    QVERIFY2(output.contains("VIEW AFTER 7 2 2.5 1 0.30 0.35"), output.constData());
    QVERIFY2(!output.contains("PAGEERROR"), output.constData());
}

void TestLiveReload::aPageFindsItsServerAgain_data()
{
    QTest::addColumn<bool>("moves");
    QTest::newRow("the server moves to another port (Settings > Web Server)") << true;
    QTest::newRow("the server stops without a word, then comes back at its address") << false;
}

void TestLiveReload::aPageFindsItsServerAgain()
{
    QFETCH(bool, moves);
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("output"));
    QVERIFY(WebServerTest::writeFile(folder + QStringLiteral("/index.html"),
                                     "<html><head><title>served</title></head><body>export</body></html>"));
    QSettings().remove(QStringLiteral("webserver"));
    QSettings().setValue(BcAppSettings::webServerPort.key(), freePort());
    const auto restore = qScopeGuard([] { QSettings().remove(QStringLiteral("webserver")); });
    BcWebServerDialog dialog;
    const QString prefix = dialog.addBasePath(folder, WebServerTest::projectFileIn(folder));
    QVERIFY(!prefix.isEmpty());
    QProcess driver;
    bool skip = false;
    const bool started = startDriver(driver, QStringLiteral("drive_moved.js"),
                                     {dialog.previewUrl(QStringLiteral("/%1~k3x9/index.html").arg(prefix))}, &skip);
    if (skip)
        QSKIP("node, chromium or playwright-core is missing");
    QVERIFY(started);
    QByteArray output;
    auto printed = [&](const QByteArray &text) {
        output += driver.readAll();
        return output.contains(text);
    };
    QVERIFY2(QTest::qWaitFor([&] { return printed("TITLE served"); }, 180000), output.constData());
    QVERIFY(QTest::qWaitFor([&] { return dialog.wsIsPrefixOpen(prefix); }, 60000));

    if (moves) {
        const quint16 moved = freePort();
        QSettings().setValue(BcAppSettings::webServerPort.key(), moved);
        dialog.restartWebserver();
        QCOMPARE(dialog.serverPort(), moved);
        const QByteArray url = QStringLiteral("URL http://localhost:%1/%2~k3x9/index.html").arg(moved).arg(prefix).toUtf8();
        QVERIFY2(QTest::qWaitFor([&] { return printed(url); }, 60000), output.constData());
    } else {
        // As a server that crashed would; the page says it is gone, then finds it again.
        const quint16 port = dialog.serverPort();
        dialog.plainServer()->close();
        QVERIFY2(QTest::qWaitFor([&] { return printed("NOTICE SHOWN"); }, 60000), output.constData());
        dialog.restartWebserver();
        QCOMPARE(dialog.serverPort(), port);
        QVERIFY2(QTest::qWaitFor([&] { return printed("NOTICE GONE"); }, 60000), output.constData());
    }
    // Live again: a new export reloads it.
    QVERIFY2(QTest::qWaitFor([&] { return dialog.wsIsPrefixOpen(prefix); }, 60000), output.constData());
    QCOMPARE(BcWebServerDialog::reloadPagesOf(folder), 1);
    QVERIFY2(!output.contains("PAGEERROR") && (!moves || !output.contains("NOTICE SHOWN")), output.constData());
    driver.closeWriteChannel();
    QVERIFY(driver.waitForFinished(60000));
}

TURNSCOPE_TEST(TestLiveReload);
#include "tst_livereload.moc"
