// Update checks: when they run, which feed they read and what the feed offers.
#include "app/bcautoupdater.h"
#include "app/bcupdatecheck.h"
#include "common/bcappsettings.h"
#include "common/bcbrowserview.h"
#include "common/widgettestsupport.h"

#include "apptestsupport.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

// Exercises update checks at three levels: static functions of BcUpdateCheck and BcAutoUpdater are
// called directly, whole checks are run through startUpdater against a loopback server or an
// address that cannot answer, and the resulting window is operated by hand. Outcomes are read from
// QSettings, from m_boxes, which the fake dialog responder fills with message texts, and from the
// visible top-level windows. Settings and messages are emptied before each test and each data row,
// so rows do not affect one another. A test that runs a check spies on checkFinished and waits for
// it before it looks at the outcome.
struct Release {
    QByteArray version;
    QByteArray os;
};

// Each release becomes one item whose short version is "4.0." plus the build, so 20950 is
// announced as 4.0.20950, the text feeds() looks for. The values are inserted without XML
// escaping, so pass only text that needs none.
QByteArray appcast(const QList<Release> &releases)
{
    QByteArray xml = "<?xml version=\"1.0\"?><rss xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">"
                     "<channel><title>Updates</title>";
    for (const Release &release : releases) {
        xml += "<item><title>Build " + release.version + "</title><description><![CDATA[<p>Notes of " + release.version
            + "</p>]]></description><enclosure sparkle:os=\"" + release.os + "\" sparkle:version=\"" + release.version
            + "\" sparkle:shortVersionString=\"4.0." + release.version + "\" url=\"https://example.org/setup.exe\"/>"
            + "</item>";
    }
    return xml + "</channel></rss>";
}

// In seconds, like the times given to claimAutomaticCheck. The type matters too: 6 * day is then a
// qint64, which is what the sinceLast column requires.
constexpr qint64 day = 24 * 3600;

// The browser is loaded before the application object, as the window program does.
const bool updaterBrowserLoaded = BcBrowser::load();

} // namespace

class TestUpdater : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and again before each data row.
    void init()
    {
        QSettings().clear();
        m_boxes.clear();
        // The responder keeps the address of m_boxes, so the list is cleared in place and never
        // replaced by another object.
        m_dialogs.fake->respond = answerDialogs(&m_boxes);
    }

    // Runs after a failed row as well, so no stored setting outlives its test.
    void cleanup() { QSettings().clear(); }

    // Each row gives the running version, the stored settings and the seconds since the last
    // check, and expects both whether a check is due and which feed path applies. The path is
    // expected even where no check is due.
    void schedule_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QVariantMap>("settings");
        QTest::addColumn<qint64>("sinceLast");
        QTest::addColumn<bool>("due");
        QTest::addColumn<QString>("path");
        const QVariantMap none;
        const QVariantMap custom{{BcAppSettings::updateFeed.key(), QStringLiteral("https://example.org/f")}};
        const QVariantMap beta{{BcAppSettings::checkUpdatesBeta.key(), true}};
        const QVariantMap both{{BcAppSettings::checkUpdatesBeta.key(), true},
                               {BcAppSettings::checkUpdatesAlpha.key(), true}};
        const QVariantMap off{{BcAppSettings::checkUpdates.key(), false}};
        const QString stable = QStringLiteral("/appcast/turnscope/4/stable");
        const QString betaPath = QStringLiteral("/appcast/turnscope/4/beta");
        const QString alphaPath = QStringLiteral("/appcast/turnscope/alpha_q5w9k1pz7rx");
        // This row and the next enclose the stable interval: 518400 seconds is too soon, 691200 is
        // enough.
        QTest::newRow("stable, six days ago: not yet") << "4.0.1a" << none << 6 * day << false << stable;
        QTest::newRow("stable, eight days ago: due") << "4.0.1a" << none << 8 * day << true << stable;
        // 901 and 840 seconds lie on either side of 15 minutes (900). The expected path stays the
        // stable one, because a custom feed replaces the address in feedAddress, not the path.
        QTest::newRow("own feed every 15 minutes") << "4.0.1a" << custom << qint64(901) << true << stable;
        QTest::newRow("own feed, 14 minutes ago") << "4.0.1a" << custom << qint64(840) << false << stable;
        // 10801 seconds, one more than three hours. The stable rows show that the same wait would
        // be far too short without the beta setting.
        QTest::newRow("beta setting: three hours") << "4.0.1a" << beta << qint64(3 * 3600 + 1) << true << betaPath;
        // No setting is stored here, so the version text alone selects the beta path and its
        // shorter interval.
        QTest::newRow("beta build: beta path") << "4.1 Beta 2" << none << qint64(3 * 3600 + 1) << true << betaPath;
        QTest::newRow("alpha build: pre-release path") << "4.1alpha" << none << 8 * day << true << alphaPath;
        // With both settings on, alpha wins over beta for the path. Ten seconds is too soon, so
        // this row also shows that the path does not depend on a check being due.
        QTest::newRow("beta and alpha settings: pre-release") << "4.0.1a" << both << qint64(10) << false << alphaPath;
        // Thirty days would be due on any schedule above, so only the setting can hold the check
        // back.
        QTest::newRow("switched off") << "4.0.1a" << off << 30 * day << false << stable;
    }

    void schedule()
    {
        QFETCH(QString, version);
        QFETCH(QVariantMap, settings);
        QFETCH(qint64, sinceLast);
        QFETCH(bool, due);
        QFETCH(QString, path);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            QSettings().setValue(it.key(), it.value());
        // A fixed moment instead of the clock keeps the arithmetic exact: for eight days the
        // stored last check is 2000000000 - 691200 = 1999308800.
        const qint64 now = 2000000000;
        QSettings().setValue(BcAppSettings::lastUpdateCheck.key(), now - sinceLast);
        QCOMPARE(BcUpdateCheck::claimAutomaticCheck(now, version), due);
        // A granted claim stores the new time at once, while a refused one must leave the old time
        // alone. If refusals moved it, a program started often would keep postponing its check and
        // never reach the interval.
        QCOMPARE(QSettings().value(BcAppSettings::lastUpdateCheck.key()).toLongLong(), due ? now : now - sinceLast);
        QCOMPARE(BcUpdateCheck::appcastPath(version), path);
    }

    void feedAddress()
    {
        // Without a custom feed the path is appended to the built-in host.
        QCOMPARE(BcUpdateCheck::feedAddress(QStringLiteral("/appcast/turnscope/4/stable")),
                 QUrl(QStringLiteral("https://turnscope.app/appcast/turnscope/4/stable")));
        QSettings().setValue(BcAppSettings::updateFeed.key(), QStringLiteral("https://example.org/own"));
        // A custom feed is used whole: nothing of the path "/x" appears in the result.
        QCOMPARE(BcUpdateCheck::feedAddress(QStringLiteral("/x")), QUrl(QStringLiteral("https://example.org/own")));
    }

    // Digits at the start count and a letter after them is ignored; text without a number gives 0.
    // The u suffixes are needed because Qt Test requires the value's type to match the uint
    // column.
    void buildString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<uint>("build");
        QTest::newRow("digits") << "20869" << 20869u;
        QTest::newRow("modified mark") << "20869m" << 20869u;
        QTest::newRow("upper-case S") << "20869S" << 20869u;
        QTest::newRow("no number") << "build" << 0u;
    }

    void buildString()
    {
        QFETCH(QString, text);
        QFETCH(uint, build);
        QCOMPARE(BcAutoUpdater::buildFromString(text), build);
    }

    // An empty body means the feed is not served at all. An empty box means no message may appear,
    // a star in it stands for any text, and offered is the build the window must announce, with 0
    // for no window.
    void feeds_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("manual");
        QTest::addColumn<int>("skip");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("offered");
        // The macos release has the highest number, so choosing by number alone would give 21500,
        // and taking the last windows64 entry would give 20900. Only 20950 is right.
        const QByteArray three = appcast({{"20950", "windows64"}, {"21500", "macos"}, {"20900", "windows64"}});
        QTest::newRow("highest windows64 above the build") << three << true << 0 << QString() << 20950;
        QTest::newRow("the same build: no updates") << appcast({{"20869", "windows64"}}) << true << 0
                                                    << "No updates available." << 0;
        QTest::newRow("only other systems") << appcast({{"30000", "macos"}}) << true << 0 << "No updates available." << 0;
        // Nothing is offered in place of the skipped build: 20900 is also newer than the running
        // 20869, yet the check stays silent.
        QTest::newRow("skipped version: automatic stays silent") << three << false << 20950 << QString() << 0;
        QTest::newRow("skipped version: manual still offers") << three << true << 20950 << QString() << 20950;
        // Skipping holds for builds up to the stored one, so 20950 is still offered after 20900
        // was skipped.
        QTest::newRow("a higher version than the skipped one") << three << false << 20900 << QString() << 20950;
        QTest::newRow("non-numeric version") << appcast({{"new", "windows64"}}) << true << 0 << "No updates available."
                                             << 0;
        // Broken XML gives no message even in a manual check, whereas the next row, well-formed
        // but with another root element, counts as a feed without updates.
        QTest::newRow("not XML: nothing shown") << QByteArray("<rss><channel>") << true << 0 << QString() << 0;
        QTest::newRow("wrong root") << QByteArray("<feed><item/></feed>") << true << 0 << "No updates available." << 0;
        QTest::newRow("missing feed, manual: the server's answer is named")
            << QByteArray() << true << 0 << "Connection Error\n\n*server replied: Not Found" << 0;
        QTest::newRow("connection error, automatic") << QByteArray() << false << 0 << QString() << 0;
    }

    void feeds()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, manual);
        QFETCH(int, skip);
        QFETCH(QString, box);
        QFETCH(int, offered);
        LoopbackHttp server;
        // A path that was never served is answered with "Not Found", which produces the connection
        // error rows.
        if (!body.isEmpty())
            server.serve(QStringLiteral("/feed"), body);
        QSettings().setValue(BcAppSettings::skippedRelease.key(), skip);
        // The last argument says whether the check is automatic, hence the negation.
        BcAutoUpdater *updater = BcUpdateCheck::startUpdater(server.url(QStringLiteral("/feed")), QStringLiteral("20869"),
                                                            !manual);
        // The spy is attached after the check has started, so this relies on checkFinished not
        // being emitted inside startUpdater; such a signal would be missed and the wait would time
        // out.
        QSignalSpy finished(updater, &BcAutoUpdater::checkFinished);
        QVERIFY(finished.wait(30000));
        if (box.contains(QLatin1Char('*'))) {
            // The text around the star, with whatever the system said in between.
            QCOMPARE(m_boxes.size(), 1);
            // "Connection Error\n\n*server replied: Not Found" splits into the start and the end
            // the message must have.
            const QStringList ends = box.split(QLatin1Char('*'));
            QVERIFY2(m_boxes.first().startsWith(ends.first()) && m_boxes.first().endsWith(ends.last()),
                     qPrintable(m_boxes.first()));
        } else {
            // Comparing the whole list also catches a second, unexpected message.
            QCOMPARE(m_boxes, box.isEmpty() ? QStringList() : QStringList{box});
        }
        // An updater without a window is gone by now: look for the window itself.
        QDialog *window = updateWindow();
        // Checks both directions: a window where none is expected fails just like a missing one.
        QCOMPARE(window != nullptr, offered != 0);
        if (offered) {
            const QString text = QStringLiteral("Turnscope Version 4.0.%1 is now available.").arg(offered);
            const QList<QLabel *> labels = window->findChildren<QLabel *>();
            QVERIFY(std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel *label) { return label->text() == text; }));
            // The guard becomes null when the window is destroyed, which happens later in the
            // event loop. Waiting for that keeps this window from being found by updateWindow() in
            // the next row.
            QPointer<QDialog> guard = window;
            window->close();
            QTRY_VERIFY(!guard);
        }
    }

    void plainFeedsElsewhereAreRefused()
    {
        // The check is manual, so the refusal is shown. Names under .invalid never resolve, so a
        // request that was really sent would end in a different message.
        BcAutoUpdater *updater =
            BcUpdateCheck::startUpdater(QUrl(QStringLiteral("http://example.invalid/feed")), QStringLiteral("1"), false);
        QSignalSpy finished(updater, &BcAutoUpdater::checkFinished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("Connection Error\n\nThe update address is not a secure (HTTPS) "
                                                     "address.")});
    }

    void offlineCheckNamesTheCause()
    {
        // A port nobody listens on, as on a machine whose network is down.
        QTcpServer probe;
        // Listening without a port number lets the system pick a free one.
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        // The port must be closed before the check starts; while the probe listens, the connection
        // would be accepted rather than refused.
        probe.close();
        BcAutoUpdater *updater = BcUpdateCheck::startUpdater(
            QUrl(QStringLiteral("http://127.0.0.1:%1/feed").arg(port)), QStringLiteral("20869"), false);
        QSignalSpy finished(updater, &BcAutoUpdater::checkFinished);
        QVERIFY(finished.wait(30000));
        QCOMPARE(m_boxes, QStringList{QStringLiteral("Connection Error\n\nConnection refused")});
    }

    // Plain http passes only for this machine, which is what allows the other tests to read feeds
    // from the loopback server.
    void secureAddresses_data()
    {
        QTest::addColumn<QUrl>("address");
        QTest::addColumn<bool>("secure");
        QTest::newRow("https") << QUrl(QStringLiteral("https://example.org/f")) << true;
        QTest::newRow("http elsewhere") << QUrl(QStringLiteral("http://example.org/f")) << false;
        QTest::newRow("http on this machine") << QUrl(QStringLiteral("http://127.0.0.1:8080/f")) << true;
        QTest::newRow("file") << QUrl(QStringLiteral("file:///tmp/f")) << false;
        QTest::newRow("javascript") << QUrl(QStringLiteral("javascript:alert(1)")) << false;
    }

    void secureAddresses()
    {
        QFETCH(QUrl, address);
        QFETCH(bool, secure);
        QCOMPARE(BcAutoUpdater::isSecureAddress(address), secure);
    }

    void windowSkipsAndOpensOnlyHttpsLinks()
    {
        LoopbackHttp server;
        server.serve(QStringLiteral("/feed"), appcast({{"20950", "windows64"}}));
        BcAutoUpdater *updater = BcUpdateCheck::startUpdater(server.url(QStringLiteral("/feed")), QStringLiteral("20869"),
                                                            false);
        QSignalSpy finished(updater, &BcAutoUpdater::checkFinished);
        QVERIFY(finished.wait(30000));
        // The updater may still be used here because it has offered a window; after a check
        // without one it is already gone.
        QPointer<QDialog> window = updater->updateWindow();
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Software Update"));
        // The picture taken next means something only once the window is really on screen.
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QVERIFY(WidgetTestSupport::isNotBlank(window->grab().toImage()));
        // The release notes are shown by the browser, which the window program loads.
        auto *notes = window->findChild<BcBrowserView *>();
        QVERIFY(notes);
        QVERIFY(updaterBrowserLoaded);
        QVERIFY(notes->hasEngine());

        // Must exist before the clicks, since it collects the addresses that are opened from then
        // on.
        OpenedUrls opened;
        updater->linkClicked(QUrl(QStringLiteral("javascript:alert(1)")));
        updater->linkClicked(QUrl(QStringLiteral("http://example.org/notes")));
        updater->linkClicked(QUrl(QStringLiteral("https://example.org/notes")));
        // One exact list covers all three clicks: the script and the plain http link must have
        // left no entry.
        QCOMPARE(opened.urls, QList<QUrl>{QUrl(QStringLiteral("https://example.org/notes"))});

        // Skipping stores the offered build, the number the skip rows of feeds() start from, and
        // then closes the window.
        updater->skipVersion();
        QCOMPARE(QSettings().value(BcAppSettings::skippedRelease.key()).toInt(), 20950);
        QTRY_VERIFY(!window);
    }

private:
    // Searches the application's windows rather than asking an updater, so it also works after the
    // updater has been deleted. Returns null when no such window is visible.
    static QDialog *updateWindow()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *widget : windows) {
            auto *dialog = qobject_cast<QDialog *>(widget);
            // The visibility test passes over a window that is closed but not yet deleted.
            if (dialog && dialog->windowTitle() == QLatin1String("Software Update") && dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }

    WidgetTestSupport::FakeDialogs m_dialogs;
    // Message texts in the order they appeared since init().
    QStringList m_boxes;
};

// The moc output is included below because a class with Q_OBJECT is declared in this .cpp file.
TURNSCOPE_TEST(TestUpdater);
#include "tst_updater.moc"
